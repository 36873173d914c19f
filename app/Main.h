// Module Main: the main window FormMain (TFormMain), the whole of the
// program's user interface. The upper group holds the segment tools, the four
// scan values and the waveform's place; the lower group the list of audio
// files, the output folder, the two progress bars and the batch.
//
// The program block creates the window once, before the settings window, and
// frees it after its loop; the destructor runs FormDestroy, which saves the
// settings and the file list. Every control carries its name as its object
// name. Controls sit at their design rectangles (pixels at 96 pixels per
// inch) passed through the display scale's rule and follow the window's size
// by the anchors and the resize arithmetic below, in code; no Qt layout
// places them.
//
// The window is the cut's and the batch's host (TCutHost). While either runs
// and lets events through, every command but "Abort" is disabled, and a
// close request acts as "Abort": the window closes once the current file is
// done. A load's sampling, which lets events through as well, runs in the
// same busy state; a close request then waits until sampling returns.
//
// GUI thread only.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QString>
#include <QUrl>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "CutHost.h"
#include "DetectSilence.h"
#include "ImageList.h"
#include "Wavescope3D.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QToolButton;
class QTreeWidget;
class TOpenDialog;
class TPathfinch;
class TToolBar;

class TFormMain : public QMainWindow, public TCutHost {
 public:
  explicit TFormMain(QWidget* parent = nullptr);
  ~TFormMain() override;
  TFormMain(const TFormMain&) = delete;
  TFormMain& operator=(const TFormMain&) = delete;

  // Public fields, in this order (AbortBatch comes with TCutHost).
  bool Startup = true;              // from creation until the first activation
  QString LoadedFileName;           // the file loaded into the waveform; empty when none
  // Its playable stream (after " Close " the freed handle's value). The
  // waveform's render thread reads it while the GUI thread writes it.
  std::atomic<std::uint32_t> LoadedChannel{0};
  TAudioSegmentList ScannedAudioSegments;

  // Appends a row for a playable file: its full path as the caption, its
  // name, its play time and the check icon (the cross for a length of 0).
  // Nothing for a file that is not there or does not decode.
  void AddAudioFileToList(const QString& FileName);

  // The six "Settings" values of the INI file, read into the controls or
  // written from them.
  void LoadSettings();
  void SaveSettings();

  // "Last.list": the list of the previous run, read at the first activation
  // and written at destruction.
  void LoadLastAudioFileList();
  void SaveLastAudioFileList();

  // The waveform host (MainWaveform.cpp). LoadAudioFile opens the file's
  // playable stream, builds the waveform's item with one graph per channel,
  // samples the file into it and starts rendering; a file that does not open
  // gives the box "Error opening audio file!" and the closed state.
  void LoadAudioFile(const QString& FileName);
  // Fills item 0's graphs with every s-th sample frame of a second, decoding
  // stream and sets the item's length (AudioSampling.h). Events are pumped
  // about every 250 ms, in the busy state.
  void SampleAudioStream(const QString& FileName);
  // Item 0's markers rebuilt from the segments: a green start and a
  // dark-green end marker per segment. Nothing without an item.
  void DisplayAudioSegments(const TAudioSegmentList& AudioSegments);

  // The scan's progress: ProgressBarCurrent from 0 to 100. Always true.
  bool ScanAudioForLoudPartsProgressCallback(std::int32_t Progress);

  // Fills the image lists (sized by the display scale) and gives the tool
  // buttons their pictures.
  void LoadIcons();

  // Files dropped on the window, in the drop's order.
  void WMDropFiles(const QList<QUrl>& files);

  // Handlers.
  void FormCreate();
  void FormActivate();
  void FormResize();
  void PanelBottomResize();
  void FormDestroy();
  void ToolButton1Click();   // " Add audio files "
  void ToolButton2Click();   // " Remove selected files "
  void ToolButton3Click();   // " Clear list "
  void ToolButton9Click();   // " Load selected audio file "
  void ToolButton6Click();   // " Perform the cut "
  void ToolButton8Click();   // " Process the list "
  void ToolButton19Click();  // "Abort"
  void ListViewFilesKeyDown(int Key);
  void ListViewFilesColumnClick(int Column);
  void ListViewFilesDblClick();
  void Button1Click();  // the output folder's "..."
  void Close1Click();
  void Exit1Click();
  void Settings1Click();
  void Homepage1Click();
  void PrivacyPolicy1Click();

  // The waveform host's handlers and its steps of creation and destruction.
  void ToolButton4Click();   // play
  void ToolButton5Click();   // " Scan audio "
  void ToolButton11Click();  // stop
  void ToolButton12Click();  // pause
  void ToolButton15Click();  // " Clear results "
  void ToolButton20Click();  // " Close "
  void ToolButton22Click();  // " Add selection as segment "
  void Wavescope3D1FormCreate();
  void Wavescope3D1FormDestroy();
  // The application-wide event filter: a wheel turn over the waveform aimed
  // at another of this window's widgets goes to Wavescope3D1's PanelSample.
  void ApplicationEvents1Message(QObject* Receiver, QEvent* Message, bool& Handled);

  // The waveform's events. The three marked render thread run there, under
  // the component's lock: they only ask the audio layer and build texts.
  void Wavescope3D1MarkerChange(wavescope::TWavescope3DBase* Sender, wavescope::TWavescopeItem* Item,
                                wavescope::TWavescopeMarker* Marker, wavescope::TWavescopeMarkerChangeType Change,
                                bool& Allow);
  void Wavescope3D1CursorPositionTextNeeded(QObject* Sender, wavescope::TWavescopeItem* Item,
                                            wavescope::TWavescopeGraphItem* GraphItem, double Position,
                                            QString& CursorPosition);
  // Render thread and GUI thread.
  void Wavescope3D1SelectionTextNeeded(wavescope::TWavescope3DBase* Sender, wavescope::TWavescopeItem* Item,
                                       wavescope::TWavescopeGraphItem* GraphItem, std::string& SelectionStart,
                                       std::string& SelectionEnd, std::string& SelectionLength,
                                       std::string& TotalPlaytime);
  QString Wavescope3D1NeedAxisXText(QObject* Sender, wavescope::TWavescopeItem* Item, double Value);
  // Render thread.
  double Wavescope3D1NeedPlaybackPosition(wavescope::TWavescope3DBase* Sender, wavescope::TWavescopeItem* Item);
  // Render thread and GUI thread.
  wavescope::TWavescopePlayStatus Wavescope3D1NeedPlayStatus(wavescope::TWavescope3DBase* Sender,
                                                             wavescope::TWavescopeItem* Item);
  void Wavescope3D1Play(QObject* Sender, wavescope::TWavescopeItem* Item, double Position);
  void Wavescope3D1Pause(QObject* Sender, wavescope::TWavescopeItem* Item);

  // TCutHost.
  bool OutputFolderSameAsSource() override;
  std::u16string OutputFolderText() override;
  TScanValues ScanValues() override;
  void SetProgressBarCurrent(std::int32_t position) override;
  void SetProgressBarBatchMaximum(std::int32_t maximum) override;
  void SetProgressBarBatchPosition(std::int32_t position) override;
  void StepProgressBarBatch() override;
  void ShowMessageBox(TMessageBoxKind kind, const std::u16string& text, TMessageBoxButton button) override;
  std::int32_t BatchItemCount() override;
  std::u16string BatchItemCaption(std::int32_t index) override;
  void ShowBatchItem(std::int32_t index) override;
  void ProcessMessages() override;

  // True while the cut, the batch or a load's sampling runs.
  bool Busy() const { return FBusy; }

  // The upper group's height (design pixels, scaled here): 66 collapsed,
  // 360 expanded.
  void SetGroupBox1Height(int designHeight);

  // Controls.
  QMenuBar* MainMenu1;
  QMenu* File1;
  QAction* Close1;
  QAction* Exit1;
  QMenu* Options1;
  QAction* Settings1;
  QMenu* Help1;
  QAction* Homepage1;
  QAction* PrivacyPolicy1;

  QGroupBox* GroupBox1;
  QWidget* PanelTop;
  TToolBar* ToolBar1;
  QToolButton* ToolButton4;
  QToolButton* ToolButton11;
  QToolButton* ToolButton12;
  QToolButton* ToolButton5;
  QToolButton* ToolButton15;
  QToolButton* ToolButton22;
  QToolButton* ToolButton6;
  QToolButton* ToolButton20;
  QGroupBox* GroupBox3;
  QLabel* LabelMinSilenceLength;
  QSpinBox* SpinEditMinSilenceLength;
  QLabel* LabelMinSilenceLengthUnit;
  QLabel* LabelMaxSilenceVolume;
  QSpinBox* SpinEditMaxSilenceVolume;
  QLabel* LabelMaxSilenceVolumeUnit;
  QLabel* LabelPrepend;
  QSpinBox* SpinEditPrepend;
  QLabel* LabelPrependUnit;
  QLabel* LabelAppend;
  QSpinBox* SpinEditAppend;
  QLabel* LabelAppendUnit;
  wavescope::TWavescope3D* Wavescope3D1;

  QGroupBox* GroupBox2;
  QWidget* PanelBottom;
  TToolBar* ToolBarFiles;
  QToolButton* ToolButton1;
  QToolButton* ToolButton2;
  QToolButton* ToolButton3;
  QToolButton* ToolButton9;
  QToolButton* ToolButton8;
  QGroupBox* GroupBox4;
  QLabel* LabelBatch;
  QProgressBar* ProgressBarBatch;
  QLabel* LabelCurrent;
  QProgressBar* ProgressBarCurrent;
  TToolBar* ToolBar2;
  QToolButton* ToolButton19;
  QLabel* LabelOutputFolder;
  QLineEdit* EditOutputFolder;
  QPushButton* Button1;
  QCheckBox* CheckBoxOutputFolderSameAsSource;
  QTreeWidget* ListViewFiles;

  QWidget* StatusBar;
  QLabel* StatusBarPanel0;
  QLabel* StatusBarPanel1;

  // Non-visual parts.
  TImageList ImageListToolBar{24, 24};
  TImageList ImageListFiles{16, 16};
  TOpenDialog* OpenDialog;
  TPathfinch* PathfinchOutputFolder;
  QObject* ApplicationEvents1;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  class TBusyCommands;

  void CreateControls();
  void CreateMenu();
  void ConnectHandlers();
  // Every control at its design rectangle and font, scaled to pixelsPerInch.
  void PlaceControls(int pixelsPerInch);
  // The panels and groups that fill the client area, then the anchored
  // controls; PanelBottomResize when the lower panel changed its size.
  void AlignControls();
  QSize DesignFrameSize() const;
  void RemoveSelectedRows();
  // Runs the command in the busy state; nothing when busy already. False
  // when a close request that came meanwhile closed the window.
  bool RunBusy(const std::function<void()>& command);
  // SampleAudioStream; false when the window closed meanwhile.
  bool SampleInBusyState(const QString& FileName);
  // The waveform's settings as the window stores them, and its events bound.
  void CreateWavescope3D1();
  void RunPerformTheCut();
  void RunProcessTheList();

  QWidget* FClient;  // the client area (below the menu bar)
  int FGroupBox1DesignHeight = 360;
  QSize FPanelBottomSize;
  QSize FClientSize;
  bool FBusy = false;
  bool FCloseRequested = false;  // a close came while busy: close once done
  bool FFirstShow = true;
};

extern TFormMain* FormMain;
