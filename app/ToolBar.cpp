/*
 * Lays out tool buttons and separators in one row and paints the background behind them. The add
 * methods only record entries in order; Arrange turns these into button geometry and separator
 * positions, which paintEvent then draws. Arrange therefore has to run after the last addition,
 * and again when sizes change.
 */
#include "ToolBar.h"

#include <algorithm>

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

TToolBar::TToolBar(QWidget* parent) : QWidget(parent) {}

void TToolBar::AddButton(QToolButton* button) {
  button->setParent(this);
  button->setAutoRaise(true);
  // Without focus, a click on the bar leaves the keyboard focus where it was.
  button->setFocusPolicy(Qt::NoFocus);
  // The style is picked from the caption at this moment, so the text must be set before the button
  // is added.
  button->setToolButtonStyle(button->text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
  FEntries.append({button});
  FButtons.append(button);
}

void TToolBar::AddSeparator() { FEntries.append({nullptr}); }

void TToolBar::AddButtons(std::initializer_list<QToolButton*> buttons) {
  for (QToolButton* button : buttons) {
    // Entries from earlier calls count too, so a captioned button gets no separator only when it
    // opens the bar.
    if (!FEntries.isEmpty() && !button->text().isEmpty()) AddSeparator();
    AddButton(button);
  }
}

void TToolBar::Arrange(int buttonHeight, int separatorWidth, QSize iconSize) {
  FSeparatorPositions.clear();
  int x = 0;
  for (const TEntry& entry : FEntries) {
    if (!entry.Button) {
      // After one 30-pixel button, a separator 8 wide has its line at 34 and the next button
      // starts at 38.
      FSeparatorPositions.append(x + separatorWidth / 2);
      x += separatorWidth;
      continue;
    }
    entry.Button->setIconSize(iconSize);
    // A button is as wide with its picture as without it: one not loaded
    // yet (or not loadable) is a blank of the pictures' size.
    if (entry.Button->icon().isNull()) {
      QPixmap blank(iconSize);
      blank.fill(Qt::transparent);
      entry.Button->setIcon(QIcon(blank));
    }
    // A picture-only button is square; a captioned one as wide as its caption needs.
    const int width = entry.Button->text().isEmpty() ? buttonHeight
                                                     : std::max(buttonHeight, entry.Button->sizeHint().width());
    entry.Button->setGeometry(x, 0, width, buttonHeight);
    x += width;
  }
  resize(x, buttonHeight);
  // Separators may have moved although the bar's size stayed the same, so a repaint is requested
  // explicitly.
  update();
}

void TToolBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient gradient(0, 0, 0, height());
  gradient.setColorAt(0, palette().color(QPalette::Light));
  gradient.setColorAt(1, palette().color(QPalette::Button));
  painter.fillRect(rect(), gradient);
  painter.setPen(palette().color(QPalette::Mid));
  // At height 30 the margin is 5 and the lines run from 5 to 24.
  const int margin = height() / 6;
  for (const int x : FSeparatorPositions) painter.drawLine(x, margin, x, height() - margin - 1);
}
