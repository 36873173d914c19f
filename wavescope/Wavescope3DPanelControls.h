// TWavescope3DPanelControls: the waveform component's controls bar
// (PanelControls), a black strip above the graph with clickable text labels:
// the follow-playback toggle ("✔" and "Scroll"), "Select all", "⇤" and "⇥"
// (select from the start, to the end), "Zoom", "Show all", the play/pause
// glyph, the host's own labels (ControlsCustom), and on the right the cursor
// position, the selection's start, end and length and the total length, as
// texts the host supplies.
//
// The component makes it hidden and 0 high; DisplayControls (at every device
// initialisation while ShowControls is on) shows it, sizes it to its font and
// builds the labels the first time. Settings changed after that first build
// leave the built labels as they are. GUI thread only: the render thread's
// selection texts arrive through the component's event().
#pragma once

#include <QLabel>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "FatScrollBar.h"
#include "model/WavescopeItemSettings.h"

namespace wavescope {

class TWavescope3D;
class TWavescopeItem;

// A label of the bar: as wide as its text (SetCaption keeps it so), opaque,
// clicked when the left button comes up over it.
class TControlsLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TControlsLabel(QWidget* parent = nullptr);

  // The text, the label resized to it in its font.
  void SetCaption(const QString& text);

  int Tag = 0;
  TNotifyEvent OnClick;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
};

class TWavescope3DPanelControls : public QWidget {
  Q_OBJECT

 public:
  explicit TWavescope3DPanelControls(TWavescope3D* parent);

  TWavescope3D* ParentWavescope3D;
  // One label per line, right of the play/pause glyph, and its hint.
  QStringList ControlsCustom;
  QStringList ControlsCustomHints;
  // Build the five texts on the right.
  bool ShowControlsPositions = true;
  // The font every label copies (8 points, lime).
  TWavescopeFont ControlsFont{"Tahoma", 8, 0x00FF00};
  // The colour of a label under the mouse, 0x00BBGGRR (yellow).
  std::uint32_t ControlsFontHotColor = 0x00FFFF;
  // Pixels between neighbouring labels.
  int ControlsSpacing = 18;

  // Null until built.
  TControlsLabel* LabelZoom = nullptr;
  TControlsLabel* LabelShowAll = nullptr;
  TControlsLabel* LabelSelectAll = nullptr;
  TControlsLabel* LabelScrollCheck = nullptr;
  TControlsLabel* LabelScroll = nullptr;
  TControlsLabel* LabelSelectFromStart = nullptr;
  TControlsLabel* LabelSelectToEnd = nullptr;
  TControlsLabel* LabelPlayPause = nullptr;
  TControlsLabel* LabelPosition = nullptr;
  TControlsLabel* LabelSelection = nullptr;
  TControlsLabel* LabelStart = nullptr;
  TControlsLabel* LabelEnd = nullptr;
  TControlsLabel* LabelTotal = nullptr;
  std::vector<TControlsLabel*> LabelsCustom;

  // Shows the bar, sizes it to the font, and builds the labels once.
  void DisplayControls();
  // "▶" while stopped or paused, "⏸" while playing, as the host's
  // OnNeedPlayStatus tells; nothing without an active item or the label.
  void SetPlayPauseLabel();

  void LabelScrollClick(QObject* Sender);
  void LabelSelectAllClick(QObject* Sender);
  void LabelSelectFromStartClick(QObject* Sender);
  void LabelSelectToEndClick(QObject* Sender);
  void LabelZoomClick(QObject* Sender);
  void LabelShowAllClick(QObject* Sender);
  void LabelPlayPauseClick(QObject* Sender);
  void LabelCustomClick(QObject* Sender);
  void LabelMouseEnter(QObject* Sender);
  void LabelMouseLeave(QObject* Sender);
  void LabelScrollMouseEnter(QObject* Sender);
  void LabelScrollMouseLeave(QObject* Sender);

 private:
  void BuildLabels();
};

// What the play/pause label and the space key do, with CriticalSection held:
// OnPlay from the item's selection start while stopped, OnPause while playing
// or paused, nothing while recording, as OnNeedPlayStatus tells (stopped when
// it is not assigned). Sender is what OnPlay and OnPause get.
void PlayOrPause(TWavescope3D& component, TWavescopeItem& item, QObject* Sender);

// The texts of the bar.
inline const QString kScrollChecked = QStringLiteral("\u2714");
inline const QString kScrollUnchecked = QStringLiteral("   ");
inline const QString kPlayGlyph = QStringLiteral("\u25B6");
inline const QString kPauseGlyph = QStringLiteral("\u23F8");

}  // namespace wavescope
