/*
 * Lays out the bar's labels and turns what the mouse does on them into calls on the component or
 * events to the host. DisplayControls sets the bar's height first, then BuildLabels places each
 * label from its neighbour's edge and wires its callbacks to the handlers below. The selection and
 * zoom handlers leave the locking to the component's methods, while SetPlayPauseLabel and
 * LabelPlayPauseClick take CriticalSection themselves because they work on the active item
 * directly. Label pointers are null until built, so code that can run earlier tests them first.
 */
#include "Wavescope3DPanelControls.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPalette>

#include <cmath>
#include <mutex>
#include <utility>

#include "Wavescope3D.h"
#include "WavescopeFont.h"

namespace wavescope {

namespace {

// What the bar's height is measured on: capitals with accents and a descender.
const QString kHeightText = QStringLiteral("Q\u00DB\u00CDYy");
constexpr int kBarPadding = 8;
constexpr int kLabelTop = 4;
constexpr int kPlayTop = 3;
constexpr int kPauseTop = 2;
constexpr int kScrollCheckLeft = 16;
// The arrows' box is taller than the font's character height by this factor.
constexpr double kArrowHeightFactor = 1.325;
// Used for the play/pause label only; the other labels keep the name in ControlsFont.
const char* const kSymbolFontName = "Segoe UI Symbol";

const QString kScrollHint = QStringLiteral("Scroll the display if zoomed as playback position advances.");

// The first pixel column right of the label, so a neighbour moved there would touch it without
// overlapping.
int RightEdge(const QWidget* label) { return label->x() + label->width(); }

// The play status as the host tells it; stopped when it does not.
TWavescopePlayStatus PlayStatus(TWavescope3D& component, TWavescopeItem& item) {
  return component.OnNeedPlayStatus ? component.OnNeedPlayStatus(&component, &item) : TWavescopePlayStatus::wspsStoped;
}

}  // namespace

// SetCaption makes the label exactly as wide as its text's advance, so a margin or an indent would
// push part of the text out of view.
TControlsLabel::TControlsLabel(QWidget* parent) : QLabel(parent) {
  setAutoFillBackground(true);
  setMargin(0);
  setIndent(0);
}

// Measures with the font set at the time of the call: set the font first, and call this again
// after changing it. The left edge stays put, so a longer text grows to the right and no neighbour
// moves.
void TControlsLabel::SetCaption(const QString& text) {
  setText(text);
  const QFontMetrics metrics(font());
  resize(metrics.horizontalAdvance(text), metrics.height());
}

// Qt sends the release to the label that got the press, even when the mouse has left it meanwhile;
// the rect test lets the user cancel a click by dragging off the label.
void TControlsLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) FireEvent(OnClick, this);
}

void TControlsLabel::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  FireEvent(OnMouseEnter, this);
}

void TControlsLabel::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  FireEvent(OnMouseLeave, this);
}

TWavescope3DPanelControls::TWavescope3DPanelControls(TWavescope3D* parent) : QWidget(parent), ParentWavescope3D(parent) {
  setAutoFillBackground(true);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  resize(width(), 0);
  hide();
}

// The bar must have its height before BuildLabels runs, which centres the arrows on height().
// LabelZoom stands for the whole set: once it is not null, later calls only show and resize the
// bar. With a text height of 13 the bar becomes 13 + 8 = 21 pixels high.
void TWavescope3DPanelControls::DisplayControls() {
  show();
  resize(width(), QFontMetrics(ToQFont(ControlsFont)).size(Qt::TextSingleLine, kHeightText).height() + kBarPadding);
  if (!LabelZoom) BuildLabels();
}

void TWavescope3DPanelControls::BuildLabels() {
  // The font goes in before SetCaption, which measures with it. The explicit show() is needed
  // because the bar is already visible, and Qt keeps a child added to a visible parent hidden
  // until it is shown. The bar owns the labels as their Qt parent.
  const auto make = [this](const QString& text, const TWavescopeFont& font, const QString& hint) {
    auto* label = new TControlsLabel(this);
    label->setFont(ToQFont(font));
    SetTextColor(label, ControlsFont.Color);
    label->setToolTip(hint);
    label->SetCaption(text);
    label->show();
    return label;
  };
  const auto hover = [this](TControlsLabel* label) {
    label->OnMouseEnter = [this](QObject* sender) { LabelMouseEnter(sender); };
    label->OnMouseLeave = [this](QObject* sender) { LabelMouseLeave(sender); };
  };
  // A label at x 40 and 50 wide puts the next one at 40 + 50 + 18 = 108 with the default spacing.
  const auto after = [this](const QWidget* label) { return RightEdge(label) + ControlsSpacing; };

  TWavescopeFont arrowFont = ControlsFont;
  arrowFont.Size *= 2;
  TWavescopeFont symbolFont = ControlsFont;
  symbolFont.Name = kSymbolFontName;

  const bool scroll = ParentWavescope3D && ParentWavescope3D->SampleScroll();
  LabelScrollCheck = make(scroll ? kScrollChecked : kScrollUnchecked, ControlsFont, kScrollHint);
  LabelScrollCheck->move(kScrollCheckLeft, kLabelTop);
  LabelScroll = make(QStringLiteral("Scroll"), ControlsFont, kScrollHint);
  // Half the font size (8 / 2 = 4 pixels) instead of ControlsSpacing, so that the check mark and
  // the word read as one control; both get the same handlers below.
  LabelScroll->move(RightEdge(LabelScrollCheck) + ControlsFont.Size / 2, kLabelTop);
  for (TControlsLabel* label : {LabelScrollCheck, LabelScroll}) {
    label->OnClick = [this](QObject* sender) { LabelScrollClick(sender); };
    label->OnMouseEnter = [this](QObject* sender) { LabelScrollMouseEnter(sender); };
    label->OnMouseLeave = [this](QObject* sender) { LabelScrollMouseLeave(sender); };
  }

  LabelSelectAll = make(QStringLiteral("Select all"), ControlsFont,
                        QStringLiteral("Select all samples from start to the end."));
  LabelSelectAll->move(after(LabelScroll), kLabelTop);
  LabelSelectAll->OnClick = [this](QObject* sender) { LabelSelectAllClick(sender); };

  LabelSelectFromStart = make(QStringLiteral("\u21E4"), arrowFont,
                              QStringLiteral("Select beginning as start position for selection."));
  const int arrowHeight = QFontMetrics(LabelSelectFromStart->font()).height();
  // Centres a box 1.325 times the arrow's font height on the bar, in integer steps. With a bar of
  // 21 and an arrow height of 26: 19 / 2 = 9, trunc(34.45) / 2 = 17, so the top is -8. A negative
  // top is normal here: the glyph's box is taller than the bar.
  const int arrowTop =
      (height() - 2) / 2 - static_cast<int>(std::trunc(kArrowHeightFactor * arrowHeight)) / 2;
  LabelSelectFromStart->move(after(LabelSelectAll), arrowTop);
  LabelSelectFromStart->OnClick = [this](QObject* sender) { LabelSelectFromStartClick(sender); };
  LabelSelectToEnd =
      make(QStringLiteral("\u21E5"), arrowFont, QStringLiteral("Select end as end position for selection."));
  LabelSelectToEnd->move(after(LabelSelectFromStart), arrowTop);
  LabelSelectToEnd->OnClick = [this](QObject* sender) { LabelSelectToEndClick(sender); };

  LabelZoom = make(QStringLiteral("Zoom"), ControlsFont, QStringLiteral("Zoom to selection."));
  LabelZoom->move(after(LabelSelectToEnd), kLabelTop);
  LabelZoom->OnClick = [this](QObject* sender) { LabelZoomClick(sender); };
  LabelShowAll = make(QStringLiteral("Show all"), ControlsFont, QStringLiteral("Zoom out and show all samples."));
  LabelShowAll->move(after(LabelZoom), kLabelTop);
  LabelShowAll->OnClick = [this](QObject* sender) { LabelShowAllClick(sender); };
  LabelPlayPause =
      make(kPlayGlyph, symbolFont, QStringLiteral("Play from selection start or pause playback."));
  LabelPlayPause->move(after(LabelShowAll), kPlayTop);
  LabelPlayPause->OnClick = [this](QObject* sender) { LabelPlayPauseClick(sender); };
  for (TControlsLabel* label : {LabelSelectAll, LabelSelectFromStart, LabelSelectToEnd, LabelZoom, LabelShowAll,
                                LabelPlayPause})
    hover(label);

  // The host's labels continue the row. Tag keeps the index into ControlsCustom that
  // LabelCustomClick reports; a label without a matching hint gets an empty tool tip.
  const QWidget* previous = LabelPlayPause;
  for (int i = 0; i < ControlsCustom.size(); ++i) {
    TControlsLabel* label =
        make(ControlsCustom[i], ControlsFont, i < ControlsCustomHints.size() ? ControlsCustomHints[i] : QString());
    label->Tag = i;
    label->move(after(previous), kLabelTop);
    label->OnClick = [this](QObject* sender) { LabelCustomClick(sender); };
    hover(label);
    LabelsCustom.push_back(label);
    previous = label;
  }

  // Leaves the five position labels null, so whoever sets their captions has to test for that.
  if (!ShowControlsPositions) return;
  // Right-aligned from the bar's width now; they stay where they are built.
  const std::pair<TControlsLabel**, const char*> positions[] = {
      {&LabelTotal, "Total: 00:00:00.00"},
      {&LabelEnd, "End: 00:00:00.00"},
      {&LabelStart, "Start: 00:00:00.00"},
      {&LabelSelection, "Selection: 00:00:00.00"},
      {&LabelPosition, "Position: 00:00:00.00"},
  };
  // Runs from the right edge leftwards, hence Total first. The zero times reserve the width: in a
  // bar 800 wide, a Total text of 100 lands at 800 - 118 = 682. A longer caption set later eats
  // into the spacing on its right.
  int left = width();
  for (const auto& [field, text] : positions) {
    *field = make(QString::fromLatin1(text), ControlsFont, QString());
    left -= (*field)->width() + ControlsSpacing;
    (*field)->move(left, kLabelTop);
  }
}

// Touches the label only when the glyph really changes, so repeated calls cost no resize or move.
// While recording, the glyph stays as it is.
void TWavescope3DPanelControls::SetPlayPauseLabel() {
  try {
    if (!ParentWavescope3D || !LabelPlayPause || !LabelShowAll) return;
    // Keeps the item valid for the status query. The host's OnNeedPlayStatus runs with the lock
    // held; the mutex is recursive, so it may call locking methods of the component on this
    // thread.
    std::lock_guard lock(ParentWavescope3D->CriticalSection);
    TWavescopeItem* item = ParentWavescope3D->ActiveItem();
    if (!item) return;
    // Taken from LabelShowAll and not from the label's own place, so the pause glyph's one-pixel
    // shift does not add up over many toggles.
    const int left = RightEdge(LabelShowAll) + ControlsSpacing;
    switch (PlayStatus(*ParentWavescope3D, *item)) {
      case TWavescopePlayStatus::wspsStoped:
      case TWavescopePlayStatus::wspsPaused:
        if (LabelPlayPause->text() != kPlayGlyph) {
          LabelPlayPause->SetCaption(kPlayGlyph);
          LabelPlayPause->move(left, kPlayTop);
        }
        break;
      case TWavescopePlayStatus::wspsPlaying:
        // The pause glyph sits a pixel further left and up.
        if (LabelPlayPause->text() != kPauseGlyph) {
          LabelPlayPause->SetCaption(kPauseGlyph);
          LabelPlayPause->move(left - 1, kPauseTop);
        }
        break;
      case TWavescopePlayStatus::wspsRecording:
        break;
    }
  } catch (...) {
    // The glyph stays as it was; the next caption tick tries again.
  }
}

void TWavescope3DPanelControls::LabelScrollClick(QObject*) {
  if (!ParentWavescope3D) return;
  const bool scroll = !ParentWavescope3D->SampleScroll();
  ParentWavescope3D->SetSampleScroll(scroll);
  // Only the check mark's label is resized; "Scroll" stays where the first build put it.
  if (LabelScrollCheck) LabelScrollCheck->SetCaption(scroll ? kScrollChecked : kScrollUnchecked);
}

void TWavescope3DPanelControls::LabelSelectAllClick(QObject*) {
  if (ParentWavescope3D) ParentWavescope3D->SelectAll();
}

// Moves the selection's start to 0 and leaves its end alone; LabelSelectToEndClick is the
// counterpart for the end.
void TWavescope3DPanelControls::LabelSelectFromStartClick(QObject*) {
  if (ParentWavescope3D) ParentWavescope3D->SelectFromBeginning();
}

void TWavescope3DPanelControls::LabelSelectToEndClick(QObject*) {
  if (ParentWavescope3D) ParentWavescope3D->SelectToEnd();
}

// With the zoom animation on, this returns only after the last step, and the GUI thread handles no
// events until then. An empty selection, or one over the whole item, changes nothing.
void TWavescope3DPanelControls::LabelZoomClick(QObject*) {
  if (ParentWavescope3D) ParentWavescope3D->Zoom();
}

void TWavescope3DPanelControls::LabelShowAllClick(QObject*) {
  if (ParentWavescope3D) ParentWavescope3D->ShowAll();
}

void PlayOrPause(TWavescope3D& component, TWavescopeItem& item, QObject* Sender) {
  switch (PlayStatus(component, item)) {
    case TWavescopePlayStatus::wspsStoped:
      FireEvent(component.OnPlay, Sender, &item, item.SelectionStart);
      break;
    // Both states raise OnPause, so the host has to tell pausing from resuming by its own status.
    case TWavescopePlayStatus::wspsPlaying:
    case TWavescopePlayStatus::wspsPaused:
      FireEvent(component.OnPause, Sender, &item);
      break;
    case TWavescopePlayStatus::wspsRecording:
      break;
  }
}

// The events get the component as sender, not the label. The status is asked again afterwards, so
// the glyph shows the state the host's handler left, not the one expected from the click.
void TWavescope3DPanelControls::LabelPlayPauseClick(QObject*) {
  if (!ParentWavescope3D) return;
  {
    std::lock_guard lock(ParentWavescope3D->CriticalSection);
    TWavescopeItem* item = ParentWavescope3D->ActiveItem();
    if (!item) return;
    PlayOrPause(*ParentWavescope3D, *item, ParentWavescope3D);
  }
  SetPlayPauseLabel();
}

void TWavescope3DPanelControls::LabelCustomClick(QObject* Sender) {
  // A sender that is not a TControlsLabel gives null here and the click is dropped.
  const auto* label = qobject_cast<TControlsLabel*>(Sender);
  if (ParentWavescope3D && label) FireEvent(ParentWavescope3D->OnCustomControlClick, ParentWavescope3D, label->Tag);
}

void TWavescope3DPanelControls::LabelMouseEnter(QObject* Sender) {
  if (auto* label = qobject_cast<QWidget*>(Sender)) SetTextColor(label, ControlsFontHotColor);
}

// Reads ControlsFont.Color anew instead of a saved colour, so a label built before that colour
// changed takes the new one once the mouse leaves it.
void TWavescope3DPanelControls::LabelMouseLeave(QObject* Sender) {
  if (auto* label = qobject_cast<QWidget*>(Sender)) SetTextColor(label, ControlsFont.Color);
}

// Ignores which of the two was entered and colours both, as they act as one control.
void TWavescope3DPanelControls::LabelScrollMouseEnter(QObject*) {
  for (QWidget* label : {static_cast<QWidget*>(LabelScroll), static_cast<QWidget*>(LabelScrollCheck)})
    if (label) SetTextColor(label, ControlsFontHotColor);
}

void TWavescope3DPanelControls::LabelScrollMouseLeave(QObject*) {
  for (QWidget* label : {static_cast<QWidget*>(LabelScroll), static_cast<QWidget*>(LabelScrollCheck)})
    if (label) SetTextColor(label, ControlsFont.Color);
}

}  // namespace wavescope
