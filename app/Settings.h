// Module Settings: the settings window FormSettings (TFormSettings), which
// edits the waveform's point budget, "Maximum vertex count" in the INI file.
//
// Created once at start-up, after the main window, and kept hidden until the
// main window shows it modally (exec()). The track bar's live position is
// what the waveform uses at the next load, saved or not: "Save" writes it and
// closes; "Cancel" reads the saved value back and closes; closing the window
// otherwise keeps the moved position for this run without writing it.
//
// The window follows the platform's own scaling, the screen's pixels per
// inch, and takes no part in the program's display scale (DisplayPPI): its
// design rectangles pass through the scaling rule at that value.
#pragma once

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLocale;
class QPushButton;
class QSlider;

class TFormSettings : public QDialog {
 public:
  // pixelsPerInch: the scale of the window's design sizes; the screen's by
  // default.
  explicit TFormSettings(QWidget* owner, int pixelsPerInch = 0);

  // Read or write "Maximum vertex count" (position × 250000). SaveSettings
  // is false when the INI file could not be written.
  void LoadSettings();
  bool SaveSettings();

  // Handlers.
  void FormCreate();
  void TrackBar1Change();
  void Button1Click();  // "Cancel"
  void Button2Click();  // "Save"

  QGroupBox* GroupBox1;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* LabelVertexCountValue;
  QSlider* TrackBar1;
  QPushButton* Button1;
  QPushButton* Button2;

 private:
  int FPixelsPerInch;
};

extern TFormSettings* FormSettings;

// The value label's text for a track-bar position: position × 250000 /
// 1000000 in the locale's number format, then " million" (2: "0.5 million").
QString VertexCountLabelText(int position, const QLocale& locale);
