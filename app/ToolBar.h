// TToolBar: a row of tool buttons, as the main window's three tool bars show
// them: buttons of one height side by side in the order they are added, each
// as wide as its picture and caption need (a button without caption shows
// its picture only), separators between groups, a gradient behind them, and
// no wrapping. The bar is exactly as large as its buttons.
//
//   TToolBar* bar = new TToolBar(parent);
//   bar->AddButtons({play, stop, scan});  // QToolButtons the bar takes as its children
//   bar->AddSeparator();
//   bar->Arrange(Scaled(30), Scaled(8), iconSize);
#pragma once

#include <initializer_list>

#include <QList>
#include <QSize>
#include <QWidget>

class QToolButton;

class TToolBar : public QWidget {
 public:
  explicit TToolBar(QWidget* parent);

  void AddButton(QToolButton* button);
  void AddSeparator();
  // The buttons in order, a separator in front of each captioned one that
  // follows another button: between the text buttons, and behind a group
  // of picture-only ones.
  void AddButtons(std::initializer_list<QToolButton*> buttons);

  // Lays the buttons out at the given button height and separator width,
  // their pictures at iconSize, and sizes the bar to them.
  void Arrange(int buttonHeight, int separatorWidth, QSize iconSize);

  const QList<QToolButton*>& Buttons() const { return FButtons; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct TEntry {
    QToolButton* Button;  // null for a separator
  };
  QList<TEntry> FEntries;
  QList<QToolButton*> FButtons;
  QList<int> FSeparatorPositions;  // centre lines of the separators
};
