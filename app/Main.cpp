/*
 * Runs the main window's life and its list of audio files: start-up, settings, rows, drops, menu
 * commands and closing. The constructor creates the controls, places them at the design density,
 * connects them and then runs FormCreate; the previous run's list is read later, at the first
 * activation. Signals, key presses and drops pass through RunHandler into small handlers, and
 * those for files lead to AddAudioFileToList, RemoveSelectedRows or LoadAudioFile. They share
 * FBusy: while it is set, drops and removals do nothing and a close request is only noted.
 * Destruction ends the waveform before the audio library and saves settings and list while the
 * widgets still exist.
 */
#include "Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Bass.h"
#include "HandlerGuard.h"
#include "HelpPages.h"
#include "IconResources.h"
#include "LastList.h"
#include "LoadIcons.h"
#include "MessageBoxes.h"
#include "PathfinchDefs.h"
#include "ProgressBarPosition.h"
#include "ScaleFunctions.h"
#include "Settings.h"
#include "SettingsFolder.h"
#include "SettingsValues.h"
#include "SpecialFolders.h"
#include "StandardDialogs.h"
#include "TimeText.h"
#include "ToolBar.h"

// The constructor does not set it; the destructor clears it only when it still points to the
// window being destroyed.
TFormMain* FormMain = nullptr;

namespace {

// In design pixels, before scaling. The parameters end at 46 within PanelTop and the waveform
// starts at 52, so this height has room for the tool bar and the parameters but not for the
// waveform.
constexpr int kGroupBox1Collapsed = 66;

// BASS_UNICODE because the name is passed as UTF-16, BASS_STREAM_DECODE because the file is only
// measured and not played, and BASS_STREAM_PRESCAN because the length of a variable bit rate file
// would otherwise be an estimate.
constexpr std::uint32_t kAddFileStreamFlags = BASS_UNICODE | BASS_STREAM_DECODE | BASS_STREAM_PRESCAN;
// BASS takes -1 as the system's default output device.
constexpr int kDefaultDevice = -1;
constexpr std::uint32_t kOutputRate = 44100;

// The extensions a drop takes, upper-cased; the open dialog's filter offers
// ".mpa" as well, a drop does not.
constexpr const char16_t* kDropExtensions[] = {u".MP3", u".MP2", u".MP1", u".MPG"};
constexpr char16_t kFormatNotSupported[] = u"File format not supported.";

// The application-wide message hook: every event the application delivers
// passes the window's ApplicationEvents1Message first.
class TApplicationEvents : public QObject {
 public:
  // The window is the parent, but its destructor deletes the filter earlier. Qt drops a destroyed
  // filter object from the application by itself, so nothing has to remove it.
  explicit TApplicationEvents(TFormMain& form) : QObject(&form), FForm(form) {
    setObjectName(QStringLiteral("ApplicationEvents1"));
    if (qApp) qApp->installEventFilter(this);
  }

 protected:
  // An event goes on to its receiver unless ApplicationEvents1Message sets handled; true ends it
  // here.
  bool eventFilter(QObject* watched, QEvent* event) override {
    bool handled = false;
    FForm.ApplicationEvents1Message(watched, event, handled);
    return handled;
  }

 private:
  TFormMain& FForm;
};

// The file's extension with its dot: the text from the last "." of its name on.
QString FileExtension(const QString& fileName) {
  // A dot in a folder's name does not count: "/a.b/track" has no extension, "/a/x.y.mp3" has
  // ".mp3". Without a slash lastIndexOf gives -1, and the + 1 starts at the first character.
  const QString name = fileName.mid(fileName.lastIndexOf(u'/') + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot);
}

// "song.Mp3" becomes ".MP3" and matches. A name without an extension gives an empty text, which
// equals no entry.
bool TakenByDrop(const QString& fileName) {
  const QString extension = FileExtension(fileName).toUpper();
  for (const char16_t* taken : kDropExtensions)
    if (extension == QString::fromUtf16(taken)) return true;
  return false;
}

// Milliseconds of a play time, rounded to the nearest, ties to even; 0 for a
// time that is not a positive finite number of milliseconds.
std::int64_t PlayTimeMilliseconds(double seconds) {
  // 0.0625 s is exactly 62.5 ms and gives 62, 0.1875 s is 187.5 ms and gives 188.
  const double milliseconds = std::nearbyint(seconds * 1000.0);
  // Written as a negated comparison so that NaN lands here too. The upper bound lies just under
  // the largest 64-bit value, since converting a larger double is undefined.
  if (!(milliseconds > 0) || milliseconds >= 9.2e18) return 0;
  return static_cast<std::int64_t>(milliseconds);
}

// The position goes back to 0 when a command that stepped the bar ends,
// also through an exception.
class TBarReset {
 public:
  // Keeps a reference, so the bar has to outlive the command that declares this object.
  explicit TBarReset(QProgressBar& bar) : FBar(bar) {}
  ~TBarReset() { FBar.setValue(0); }
  // A copy would set the bar back when it dies, possibly in the middle of the command.
  TBarReset(const TBarReset&) = delete;
  TBarReset& operator=(const TBarReset&) = delete;

 private:
  QProgressBar& FBar;
};

}  // namespace

// The order matters. The control pointers have no value before CreateControls, and the application
// filter sends events to the window from its creation on, so it comes second. FormCreate is last
// because it reads and fills the placed controls.
TFormMain::TFormMain(QWidget* parent) : QMainWindow(parent) {
  CreateControls();
  ApplicationEvents1 = new TApplicationEvents(*this);
  PlaceControls(kDesignPixelsPerInch);
  ConnectHandlers();
  FormCreate();
}

// The child widgets are deleted only by the base classes, after this body, so FormDestroy can
// still read the values and rows it saves.
TFormMain::~TFormMain() {
  delete ApplicationEvents1;  // before the window's own parts go
  ApplicationEvents1 = nullptr;
  try {
    FormDestroy();
  } catch (...) {
    // Nothing may leave a destructor; what could be saved was.
  }
  if (FormMain == this) FormMain = nullptr;
}

void TFormMain::ConnectHandlers() {
  // The inner lambda takes no arguments, so the checked flag of clicked and triggered is dropped.
  // With the window as context object, the connection ends when the window does.
  auto on = [this](auto* sender, auto signal, void (TFormMain::*handler)()) {
    connect(sender, signal, this, [this, handler] { RunHandler([&] { (this->*handler)(); }); });
  };
  on(ToolButton1, &QToolButton::clicked, &TFormMain::ToolButton1Click);
  on(ToolButton2, &QToolButton::clicked, &TFormMain::ToolButton2Click);
  on(ToolButton3, &QToolButton::clicked, &TFormMain::ToolButton3Click);
  on(ToolButton9, &QToolButton::clicked, &TFormMain::ToolButton9Click);
  on(ToolButton6, &QToolButton::clicked, &TFormMain::ToolButton6Click);
  on(ToolButton8, &QToolButton::clicked, &TFormMain::ToolButton8Click);
  on(ToolButton19, &QToolButton::clicked, &TFormMain::ToolButton19Click);
  on(ToolButton4, &QToolButton::clicked, &TFormMain::ToolButton4Click);
  on(ToolButton5, &QToolButton::clicked, &TFormMain::ToolButton5Click);
  on(ToolButton11, &QToolButton::clicked, &TFormMain::ToolButton11Click);
  on(ToolButton12, &QToolButton::clicked, &TFormMain::ToolButton12Click);
  on(ToolButton15, &QToolButton::clicked, &TFormMain::ToolButton15Click);
  on(ToolButton20, &QToolButton::clicked, &TFormMain::ToolButton20Click);
  on(ToolButton22, &QToolButton::clicked, &TFormMain::ToolButton22Click);
  on(Button1, &QPushButton::clicked, &TFormMain::Button1Click);
  on(Close1, &QAction::triggered, &TFormMain::Close1Click);
  on(Exit1, &QAction::triggered, &TFormMain::Exit1Click);
  on(Settings1, &QAction::triggered, &TFormMain::Settings1Click);
  on(Homepage1, &QAction::triggered, &TFormMain::Homepage1Click);
  on(PrivacyPolicy1, &QAction::triggered, &TFormMain::PrivacyPolicy1Click);
  // Connected by itself because the handler needs the column number, which the helper above would
  // drop.
  connect(ListViewFiles->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { RunHandler([&] { ListViewFilesColumnClick(column); }); });
  // The list widget receives the keys but its viewport receives the mouse, so both are watched.
  // The client area is watched for its resize events.
  ListViewFiles->installEventFilter(this);
  ListViewFiles->viewport()->installEventFilter(this);
  FClient->installEventFilter(this);
}

void TFormMain::FormCreate() {
  // The constructor has already placed everything at the design density, so only another density
  // needs a second pass. FitPixelsPerInch gets the window's design size and the monitor's size
  // first; without a monitor DisplayPPI stays as it is.
  if (DisplayPPI != kDesignPixelsPerInch) {
    const QScreen* monitor = MonitorNearestToCursor();
    if (monitor) DisplayPPI = FitPixelsPerInch(DesignFrameSize(), monitor->geometry().size(), DisplayPPI);
    DefaultUIDPIScaling = static_cast<std::uint32_t>(DisplayPPI);
    PlaceControls(DisplayPPI);
  }
  Startup = true;
  setAcceptDrops(true);
  // Until here the group had its expanded height of 360. This collapses it and realigns everything
  // below.
  SetGroupBox1Height(kGroupBox1Collapsed);
  // PlaceControls sets the sizes of the image lists, so they are filled after the last placement.
  LoadIcons();
  Wavescope3D1FormCreate();
  ListViewFiles->clear();
  LoadSettings();
  // Has to come before the first stream is created, and that happens at the earliest when the list
  // is read at activation. BASS wants a native window handle, which winId() creates if there is
  // none yet.
  BASS_Init(kDefaultDevice, kOutputRate, 0, reinterpret_cast<void*>(winId()), nullptr);
  FreeAudioSegments(ScannedAudioSegments);
}

// Reached from every window activation and from the timer in showEvent; Startup lets only the
// first call through. It is cleared before the load, so a call made during the load returns at
// once, and SaveLastAudioFileList then knows that the list was read.
void TFormMain::FormActivate() {
  if (!Startup) return;
  Startup = false;
  LoadLastAudioFileList();
}

// The waveform goes first because its render thread asks the audio library for position and play
// status, and BASS_Free releases the device together with its streams.
void TFormMain::FormDestroy() {
  Wavescope3D1FormDestroy();
  BASS_Free();
  SaveSettings();
  SaveLastAudioFileList();
  FreeAudioSegments(ScannedAudioSegments);
}

// The leading :: calls the free function of the same name; without it the name would be looked up
// as this method.
void TFormMain::LoadIcons() {
  ::LoadIcons(ImageListFiles, ImageListToolBar);
  // Some pictures serve two buttons: tbiAdd, tbiClear and tbiCut each appear once in the upper bar
  // and once in the lower one.
  const std::pair<QToolButton*, TToolBarIcon> pictures[] = {
      {ToolButton4, tbiPlay},   {ToolButton11, tbiStop},  {ToolButton12, tbiPause}, {ToolButton5, tbiScan},
      {ToolButton15, tbiClear}, {ToolButton22, tbiAdd},   {ToolButton6, tbiCut},    {ToolButton20, tbiEject},
      {ToolButton1, tbiAdd},    {ToolButton2, tbiRemove}, {ToolButton3, tbiClear},  {ToolButton9, tbiOpenFolder},
      {ToolButton8, tbiCut},    {ToolButton19, tbiAbort}};
  for (const auto& [button, icon] : pictures) button->setIcon(ImageListToolBar.Icon(icon));
  setWindowIcon(MainIcon());
}

// Settings.

void TFormMain::LoadSettings() {
  // Filled from the controls and the user's music folder first, so a value that the reader leaves
  // alone keeps its start value.
  TMainWindowSettings settings{SpinEditMinSilenceLength->value(),
                               SpinEditMaxSilenceVolume->value(),
                               SpinEditPrepend->value(),
                               SpinEditAppend->value(),
                               IncludeTrailingPathDelimiter(GetSpecialFolderPath(CSIDL_MYMUSIC)).toStdU16String(),
                               CheckBoxOutputFolderSameAsSource->isChecked()};
  ReadMainWindowSettings(GetIniFileName(), settings);
  // The spin edits hold the values within their own bounds.
  SpinEditMinSilenceLength->setValue(settings.MinSilenceLength);
  SpinEditMaxSilenceVolume->setValue(settings.MaxSilenceVolume);
  // setValue clamps to the range given in CreateControls: a stored 0 becomes 1 and 20000 becomes
  // 10000.
  SpinEditPrepend->setValue(settings.PrependLength);
  SpinEditAppend->setValue(settings.AppendLength);
  EditOutputFolder->setText(QString::fromStdU16String(settings.OutputFolder));
  CheckBoxOutputFolderSameAsSource->setChecked(settings.OutputFolderSameAsSource);
}

void TFormMain::SaveSettings() {
  // The values are matched to the fields by position, so the order must follow
  // TMainWindowSettings; two swapped integers would still compile.
  const TMainWindowSettings settings{SpinEditMinSilenceLength->value(),
                                     SpinEditMaxSilenceVolume->value(),
                                     SpinEditPrepend->value(),
                                     SpinEditAppend->value(),
                                     EditOutputFolder->text().toStdU16String(),
                                     CheckBoxOutputFolderSameAsSource->isChecked()};
  WriteMainWindowSettings(GetIniFileName(), settings);
}

// The file list.

void TFormMain::AddAudioFileToList(const QString& FileName) {
  // Empty names, missing files and folders are dropped without a message. The empty lines of a
  // saved list end here as well.
  const QFileInfo file(FileName);
  if (FileName.isEmpty() || !file.exists() || file.isDir()) return;
  const std::u16string name = FileName.toStdU16String();
  // The two zeros are offset and length and mean the whole file. The text behind c_str() has to
  // live until the call returns, hence the local string.
  const HSTREAM stream = BASS_StreamCreateFile(false, name.c_str(), 0, 0, kAddFileStreamFlags);
  if (stream == 0) return;
  const double duration = BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetLength(stream, BASS_POS_BYTE));
  // Only the length was needed; without this each added file would keep a stream open.
  BASS_StreamFree(stream);

  auto* row = new QTreeWidgetItem(ListViewFiles);
  // Column 0 is the row's data, not just its look: SaveLastAudioFileList and ToolButton9Click take
  // the full path from here.
  row->setText(0, FileName);
  // The caption is the row's own: too long for its column, it is not shown.
  row->setForeground(0, Qt::transparent);
  row->setText(1, file.fileName());
  // A file that opens but has no positive length still gets its row, with the time of 0 and the
  // cross.
  const bool playable = duration > 0;
  row->setText(2, QString::fromStdU16String(MillisecondsToTimeText(playable ? PlayTimeMilliseconds(duration) : 0)));
  row->setIcon(0, ImageListFiles.Icon(playable ? fliCheck : fliCross));
}

void TFormMain::LoadLastAudioFileList() {
  const TLastList lines = ReadLastListFile(GetLastListFileName());
  if (lines.empty()) return;
  TBarReset reset(*ProgressBarBatch);
  // Every line counts as a step, whether or not it yields a row: three lines with one empty give a
  // maximum of 3, three steps and at most two rows. The size is capped because the bar counts in
  // int.
  ProgressBarBatch->setMaximum(static_cast<int>(std::min<std::size_t>(lines.size(), INT32_MAX)));
  SetProgressPosition(*ProgressBarBatch, 0);
  for (const std::u16string& line : lines) {
    AddAudioFileToList(QString::fromStdU16String(line));
    StepProgress(*ProgressBarBatch);
  }
}

void TFormMain::SaveLastAudioFileList() {
  // A list the window never read would replace the previous run's with an
  // empty one.
  if (Startup) return;
  // Rows are read from top to bottom, which is the order they were added in, as the list does not
  // sort.
  TLastList lines;
  for (int i = 0; i < ListViewFiles->topLevelItemCount(); ++i) {
    const QString caption = ListViewFiles->topLevelItem(i)->text(0);
    // One path a line: a name with a line break in it cannot be kept.
    if (caption.contains(u'\r') || caption.contains(u'\n')) continue;
    lines.push_back(caption.toStdU16String());
  }
  WriteLastListFile(GetLastListFileName(), lines);
}

void TFormMain::ToolButton1Click() {
  if (!OpenDialog->Execute(this)) return;
  const QStringList files = OpenDialog->Files;
  TBarReset reset(*ProgressBarBatch);
  SetProgressPosition(*ProgressBarBatch, 0);
  ProgressBarBatch->setMaximum(static_cast<int>(files.size()));
  for (const QString& file : files) {
    AddAudioFileToList(file);
    StepProgress(*ProgressBarBatch);
  }
}

// The batch addresses rows by index, so none may vanish while it runs. selectedItems returns a
// list of its own, and deleting an item takes it out of the tree, so the loop is not disturbed.
void TFormMain::RemoveSelectedRows() {
  if (FBusy) return;
  qDeleteAll(ListViewFiles->selectedItems());
}

void TFormMain::ToolButton2Click() { RemoveSelectedRows(); }

void TFormMain::ToolButton3Click() {
  if (FBusy) return;
  ListViewFiles->clear();
}

void TFormMain::ToolButton9Click() {
  if (FBusy) return;
  // The selection comes in no promised order, hence the search below: with rows 5 and 2 selected,
  // row 2 is loaded. The test for an empty selection protects the dereference of min_element's
  // result.
  const QList<QTreeWidgetItem*> selected = ListViewFiles->selectedItems();
  if (selected.isEmpty()) return;
  // The first selected row in the list's order.
  const QTreeWidgetItem* first = *std::min_element(selected.begin(), selected.end(), [this](auto* a, auto* b) {
    return ListViewFiles->indexOfTopLevelItem(a) < ListViewFiles->indexOfTopLevelItem(b);
  });
  LoadAudioFile(first->text(0));
}

void TFormMain::ListViewFilesKeyDown(int Key) {
  if (Key == Qt::Key_Delete) RemoveSelectedRows();
}

// The header of the "X" column serves as a second "Clear list" button.
void TFormMain::ListViewFilesColumnClick(int Column) {
  if (Column == 0) ToolButton3Click();
}

// Loads the first selected row, which with several selected need not be the one under the mouse.
void TFormMain::ListViewFilesDblClick() { ToolButton9Click(); }

void TFormMain::WMDropFiles(const QList<QUrl>& files) {
  // Checked again because this runs from a timer after the drop, and a command may have started in
  // between.
  if (FBusy) return;
  for (const QUrl& url : files) {
    const QString name = url.isLocalFile() ? url.toLocalFile() : url.toDisplayString();
    if (url.isLocalFile() && TakenByDrop(name)) {
      AddAudioFileToList(name);
    } else {
      ShowErrorBox(this, name + QStringLiteral("\r\n") + QString::fromUtf16(kFormatNotSupported));
    }
  }
}

bool TFormMain::ScanAudioForLoudPartsProgressCallback(std::int32_t Progress) {
  // Set on each call, so Progress counts as a percentage whatever maximum the bar had before.
  ProgressBarCurrent->setMaximum(100);
  SetProgressPosition(*ProgressBarCurrent, Progress);
  return true;
}

void TFormMain::Button1Click() {
  // The dialog gets the present text to start from; when it is cancelled the edit keeps that text.
  PathfinchOutputFolder->SetFileName(EditOutputFolder->text());
  if (PathfinchOutputFolder->Execute())
    EditOutputFolder->setText(IncludeTrailingPathDelimiter(PathfinchOutputFolder->FileName()));
}

// Menus.

void TFormMain::Close1Click() { ToolButton20Click(); }

// Goes through closeEvent, so a running cut or batch delays it like any other close request.
void TFormMain::Exit1Click() { close(); }

void TFormMain::Settings1Click() {
  if (FormSettings) FormSettings->exec();
}

void TFormMain::Homepage1Click() { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kHomePageAddress))); }

void TFormMain::PrivacyPolicy1Click() { QDesktopServices::openUrl(PrivacyPolicyUrl()); }

// Events.

bool TFormMain::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) RunHandler([this] { FormActivate(); });
  return QMainWindow::event(event);
}

void TFormMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Show events come again whenever the window is shown anew, but the fallback below is needed
  // once. If a real activation came first, its call finds Startup false and returns.
  if (!FFirstShow) return;
  FFirstShow = false;
  // Without a window manager no activation may ever come.
  QTimer::singleShot(0, this, [this] { RunHandler([this] { FormActivate(); }); });
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
  // AlignControls comes first because FormResize computes from the panel widths it sets.
  // FormResize itself runs only when the size differs from the last one seen.
  if (watched == FClient && event->type() == QEvent::Resize) {
    AlignControls();
    if (FClient->size() != FClientSize) {
      FClientSize = FClient->size();
      RunHandler([this] { FormResize(); });
    }
  } else if (watched == ListViewFiles && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    RunHandler([this, key] { ListViewFilesKeyDown(key); });
  } else if (watched == ListViewFiles->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    RunHandler([this] { ListViewFilesDblClick(); });
  }
  // Nothing is swallowed here: the base class returns false, so the list still handles the key or
  // the double click itself.
  return QMainWindow::eventFilter(watched, event);
}

void TFormMain::closeEvent(QCloseEvent* event) {
  if (FBusy) {
    // The cut or the batch finishes its current file first.
    AbortBatch = true;
    FCloseRequested = true;
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void TFormMain::dragEnterEvent(QDragEnterEvent* event) {
  // Without acceptance here Qt sends neither move nor drop events for this drag, so a busy window
  // refuses it from the start.
  if (!FBusy && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TFormMain::dragMoveEvent(QDragMoveEvent* event) {
  // Asked again on each move, as the busy state can change while the drag is over the window.
  if (!FBusy && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TFormMain::dropEvent(QDropEvent* event) {
  if (FBusy || !event->mimeData()->hasUrls()) return;
  // The MIME data belongs to the drag and may be gone when the timer fires, so the addresses are
  // copied out and the lambda keeps its own copy.
  const QList<QUrl> files = event->mimeData()->urls();
  event->acceptProposedAction();
  // The files are taken once the drop is over, so that no box holds the
  // other program's drag.
  QTimer::singleShot(0, this, [this, files] { RunHandler([&] { WMDropFiles(files); }); });
}
