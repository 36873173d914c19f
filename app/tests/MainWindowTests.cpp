// The main window as the user meets it: started by the program block on a
// 1920 x 1080 screen of its own, driven by real mouse and key events on its
// named controls, and the files it writes. MPEG files are made at test time;
// ffprobe and mutagen read what the window lists and what the batch writes.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "DetectSilence.h"
#include "DialogTestSupport.h"
#include "HelpPages.h"
#include "LastList.h"
#include "LoadIcons.h"
#include "MainWindowTestSupport.h"
#include "PathfinchDefs.h"
#include "RequiredTools.h"
#include "ScaleFunctions.h"
#include "Settings.h"
#include "TimeText.h"
#include "ToolBar.h"

namespace {

using testsupport::Bytes;
using testsupport::TempDir;
using windowtest::ErrorBox;
using windowtest::InformationBox;
using windowtest::Q;
using windowtest::TBoxSeen;
using windowtest::TMessageBoxWatcher;
using windowtest::WaitUntil;

// The text of a refusal box behind the file's name. It opens with a line break, so the reason
// stands on a line of its own, and the comparison with the box is exact, so the CR LF is part of
// what is tested.
const QString kNotSupported = QStringLiteral("\r\nFile format not supported.");

// Searches the whole tree of children below the window by object name and by class, so a control
// with the right name but another class fails as well. A failure is noted and null is returned,
// since a function with a result cannot use ASSERT; a caller that goes on to use the pointer in a
// loop asserts it itself.
template <class T>
T* Control(const char* name) {
  T* control = FormMain->findChild<T*>(QLatin1String(name));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

// Sends press and release directly, so the button's handler has run to its end when this returns.
// For a handler that opens a modal window or runs the batch, that means the window is closed or
// the batch is over. Whatever has to act in between (a dialog driver, a box watcher, a zero timer)
// must be in place before the click.
void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// Opens the menu of the menu bar and clicks its item, as a user does.
void ClickMenuItem(QMenu* menu, QAction* item) {
  QMenuBar* bar = FormMain->MainMenu1;
  // The item can only be aimed at once the menu is open, so the title in the bar is clicked first
  // and its place is taken from the bar's own layout.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
  // The assertion leaves this helper only, not the test that called it; the checks behind the call
  // then show that nothing happened.
  ASSERT_TRUE(WaitUntil([menu] { return menu->isVisible(); }));
  // If the item opens a modal window, this click returns when that window has closed.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

// Reads one column from top to bottom. Column 0 carries the full path although it is only 20
// pixels wide under the "X" header, so Column(0) tells which files are listed and in which order;
// column 1 is the bare name and column 2 the play time.
QStringList Column(int column) {
  QStringList texts;
  for (int i = 0; i < FormMain->ListViewFiles->topLevelItemCount(); ++i)
    texts << FormMain->ListViewFiles->topLevelItem(i)->text(column);
  return texts;
}

// Sends the files to the window's native window the way a drop on the file
// list arrives from the platform: Qt finds the widget that takes it. True
// when the window took the drop.
bool Drop(const QList<QUrl>& urls) {
  QWindow* window = FormMain->windowHandle();
  const QWidget* list = FormMain->ListViewFiles->viewport();
  // The events go to the window, not to the list, so the point is converted from the list's
  // viewport to window coordinates. The middle of the viewport keeps it inside the list at any
  // window size.
  const QPoint at = list->mapTo(FormMain, list->rect().center());
  // The events keep only a pointer to this object, so it has to outlive both of them.
  QMimeData data;
  data.setUrls(urls);
  // The enter has to come first: Qt's window remembers the widget that accepted it and hands the
  // later drop to that widget.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  // A refused enter is the end of a drag, as on the platform, so no drop is sent. The result false
  // therefore covers a refusal at either step.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
  QCoreApplication::processEvents();  // the window takes the files once the drop is over
  return drop.isAccepted();
}

QUrl FileUrl(const std::string& path) { return QUrl::fromLocalFile(Q(path)); }

// The play time a row shows for a file ffprobe counts `frames` frames in.
QString PlayTimeText(long long frames, const mpegfixtures::TFormatCase& format) {
  // Frames times samples per frame over the sample rate, rounded to milliseconds. 250 frames of
  // 1152 samples at 44100 Hz are 6.5306 s, so 6531 ms. The wording comes from the program's own
  // MillisecondsToTimeText, so this checks the length a row shows and not the format of the text.
  const double seconds = static_cast<double>(frames) * format.SamplesPerFrame / format.SampleRate;
  return QString::fromStdU16String(MillisecondsToTimeText(static_cast<std::int64_t>(std::nearbyint(seconds * 1000))));
}

// The fixture behind nearly all tests here. ProgramTest starts and ends the program; this adds a
// folder for sources and outputs, two known sources, and a check of what a cut must write.
// TearDown runs before the members are destroyed, so the program has ended before its files are
// removed.
class MainWindow : public windowtest::ProgramTest {
 protected:
  // Two files of the audio layer's fixtures, the first with an Info frame
  // and a tag, the second a Layer II file.
  void MakeBatchSources() {
    // The encoder writes the whole file, so the tag can only be added afterwards. The tag includes
    // a "TLEN" frame on purpose: the outputs must come without it, which is what kFirstTagFrames
    // states.
    first =
        windowtest::MakeAudioFile(files, "First song.mp3", windowtest::FormatCase("Mpeg1Layer3At44100StereoWithInfo"));
    windowtest::TagWithMutagen(first, "First song");
    // This file never gets a tag, so its outputs are expected to have no tag frames at all.
    second = windowtest::MakeAudioFile(files, "Second.mp2", windowtest::FormatCase("Mpeg1Layer2At44100Stereo"));
  }

  // The outputs of one source as the cut makes them: the source's frames of
  // each segment the scan finds with the window's values, behind its tag
  // less "TLEN".
  void ExpectCutOutputs(const std::string& source, const std::string& folder, const char* format,
                        const std::string& tagFrames) {
    // The format gives the frame length used for the sums below, so it must be the one the source
    // was made with. The folder must end in a slash, because the output name is appended to it as
    // it is.
    const auto& c = windowtest::FormatCase(format);
    TAudioSegments segments;
    // The expected segments come from running the scan a second time. The four numbers must match
    // what a fresh window holds, because the tests that use this leave the spin boxes alone; if a
    // default changes, they have to change with it.
    ScanAudioForLoudParts(segments, Q(source).toStdU16String(), 0.5, 0.1, 0.1, -0.1);
    // The signal has two loud stretches. Without this check a scan that found nothing would leave
    // the loop empty and the test would pass without looking at any file.
    ASSERT_EQ(segments.size(), 2u);
    const double frameSeconds = static_cast<double>(c.SamplesPerFrame) / c.SampleRate;
    const std::filesystem::path path(source);
    for (std::size_t i = 0; i < segments.size(); ++i) {
      // Gives names such as "First song - 001.mp3". The two zeros are fixed text, which fits
      // numbers 1 to 9 and so the two segments expected here.
      const std::string output =
          folder + path.stem().string() + " - 00" + std::to_string(i + 1) + path.extension().string();
      ASSERT_TRUE(std::filesystem::exists(output)) << output;
      // The start is cut down to a whole frame and the length is rounded to the nearest, each on
      // its own. With 1152 samples at 44100 Hz a frame lasts 0.02612 s: a start at 0.9 s is 34.45
      // frames and begins at frame 34, and a length of 2.0 s is 76.56 frames and takes 77.
      const auto firstFrame = static_cast<std::size_t>(std::trunc(segments[i].StartPosition / frameSeconds));
      const auto count = static_cast<std::size_t>(std::nearbyint(segments[i].Duration / frameSeconds));
      // Comparing bytes shows that the cut copies the source's frames unchanged instead of
      // encoding them again. The tag is skipped first because it differs from the source's.
      EXPECT_EQ(windowtest::AudioBehindTag(testsupport::ReadFileBytes(output)),
                windowtest::SourceFrames(source, firstFrame, count))
          << output;
      // SourceFrames stops at the last frame of the source, so near the end the byte comparison
      // alone could agree on fewer frames than planned. The count closes that gap.
      EXPECT_EQ(mpegfixtures::ProbePackets(output).size(), count) << output;
      EXPECT_EQ(windowtest::MutagenFrames(output), tagFrames) << output;
    }
  }

  // The program started with both sources in its list, and "Same as source".
  void StartWithTheBatchSourcesBesideTheirOutputs() {
    MakeBatchSources();
    // An assertion inside Start leaves only Start, so the failure is passed on here before
    // FormMain is used. The tests wrap their call of this method in the same way for the same
    // reason.
    ASSERT_NO_FATAL_FAILURE(Start());
    FormMain->AddAudioFileToList(Q(first));
    FormMain->AddAudioFileToList(Q(second));
    // With this box checked the outputs land in the folder of the sources, so these tests look for
    // them in the root of the temporary folder and not in an output folder.
    FormMain->CheckBoxOutputFolderSameAsSource->setChecked(true);
  }

  // The outputs of the two batch sources.
  void ExpectFirstOutputs(const std::string& folder) {
    ExpectCutOutputs(first, folder, "Mpeg1Layer3At44100StereoWithInfo", kFirstTagFrames);
  }
  void ExpectSecondOutputs(const std::string& folder) {
    ExpectCutOutputs(second, folder, "Mpeg1Layer2At44100Stereo", "");
  }
  bool SecondHasOutputs() const {
    // Looks for names that begin with "Second - ", a prefix the source "Second.mp2" itself does
    // not have. The search goes into subfolders, so an output in an unexpected place is found too.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(files.path()))
      if (entry.path().filename().string().rfind("Second - ", 0) == 0) return true;
    return false;
  }

  // What mutagen reads in the first source's outputs: its tag less "TLEN".
  static constexpr char kFirstTagFrames[] = "TIT2=First song\nTPE1=Quorvel Players\n";

  TempDir files;
  // Both paths are empty until MakeBatchSources has run; the methods that check outputs depend on
  // it.
  std::string first;
  std::string second;
};

// -- The window's parts -------------------------------------------------

struct TNamedText {
  const char* Name;
  const char* Text;
};

TEST_F(MainWindow, CarriesEveryControlOfTheDesignUnderItsNameWithItsText) {
  Start();
  EXPECT_EQ(FormMain->objectName(), "FormMain");
  EXPECT_EQ(FormMain->windowTitle(), "Stellbrook");
  // The blanks around the captions belong to the text and are compared with it. The three playback
  // buttons have no caption, only a picture.
  const TNamedText buttons[] = {
      {"ToolButton4", ""},
      {"ToolButton11", ""},
      {"ToolButton12", ""},
      {"ToolButton5", " Scan audio "},
      {"ToolButton15", " Clear results "},
      {"ToolButton22", " Add selection as segment "},
      {"ToolButton6", " Perform the cut "},
      {"ToolButton20", " Close "},
      {"ToolButton1", " Add audio files "},
      {"ToolButton2", " Remove selected files "},
      {"ToolButton3", " Clear list "},
      {"ToolButton9", " Load selected audio file "},
      {"ToolButton8", " Process the list "},
      {"ToolButton19", "Abort"},
  };
  for (const TNamedText& b : buttons) {
    QToolButton* button = Control<QToolButton>(b.Name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), b.Text) << b.Name;
    EXPECT_EQ(button->iconSize(), QSize(24, 24)) << b.Name;
    EXPECT_EQ(button->height(), 30) << b.Name;
    EXPECT_FALSE(button->icon().isNull()) << b.Name;
  }
  // Tool bars, in their order, with separators between the text buttons and
  // behind the three playback buttons.
  auto order = [](TToolBar* bar) {
    // The expected lists hold tool buttons only; separators do not show up in Buttons(), so the
    // gap they make is checked by position below.
    QStringList names;
    for (QToolButton* button : bar->Buttons()) names << button->objectName();
    return names;
  };
  EXPECT_EQ(order(Control<TToolBar>("ToolBar1")),
            QStringList({"ToolButton4", "ToolButton11", "ToolButton12", "ToolButton5", "ToolButton15", "ToolButton22",
                         "ToolButton6", "ToolButton20"}));
  EXPECT_EQ(order(Control<TToolBar>("ToolBarFiles")),
            QStringList({"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton9", "ToolButton8"}));
  EXPECT_EQ(order(Control<TToolBar>("ToolBar2")), QStringList({"ToolButton19"}));
  // Without a separator, ToolButton5 would begin exactly where ToolButton12 ends. Strictly greater
  // therefore shows that there is something between them.
  EXPECT_GT(FormMain->ToolButton5->x(), FormMain->ToolButton12->x() + FormMain->ToolButton12->width());

  const TNamedText groups[] = {{"GroupBox1", " Options: "},
                               {"GroupBox2", " Audio files: "},
                               {"GroupBox3", " Parameters: "},
                               {"GroupBox4", " Progress: "}};
  for (const TNamedText& g : groups) EXPECT_EQ(Control<QGroupBox>(g.Name)->title(), g.Text);
  const TNamedText labels[] = {{"LabelMinSilenceLength", "Min. silence length:"},
                               {"LabelMinSilenceLengthUnit", "ms"},
                               {"LabelMaxSilenceVolume", "Max. silence volume:"},
                               {"LabelMaxSilenceVolumeUnit", "%"},
                               {"LabelPrepend", "Prepend length:"},
                               {"LabelPrependUnit", "ms"},
                               {"LabelAppend", "Append length:"},
                               {"LabelAppendUnit", "ms"},
                               {"LabelBatch", "Batch:"},
                               {"LabelCurrent", "Current:"},
                               {"LabelOutputFolder", "Output folder:"}};
  for (const TNamedText& l : labels) {
    EXPECT_EQ(Control<QLabel>(l.Name)->text(), l.Text);
    // The window's own font is bold and children inherit it, so labels must have been set back to
    // normal weight explicitly. The file list is checked for the same thing.
    EXPECT_FALSE(Control<QLabel>(l.Name)->font().bold()) << l.Name;
  }
  EXPECT_EQ(Control<QPushButton>("Button1")->text(), "...");
  EXPECT_EQ(Control<QCheckBox>("CheckBoxOutputFolderSameAsSource")->text(), "Same as source");
  // Only the presence is tested here: Control itself notes a failure when the name is missing, so
  // the result is dropped.
  for (const char* name : {"PanelTop", "PanelBottom", "Wavescope3D1", "StatusBar"}) Control<QWidget>(name);
  for (const char* name : {"ProgressBarBatch", "ProgressBarCurrent"})
    EXPECT_EQ(Control<QProgressBar>(name)->value(), 0);
  Control<QLineEdit>("EditOutputFolder");

  struct TSpinCase {
    const char* Name;
    int Minimum, Maximum, Step;
  };
  // The volume box has no limits of its own, hence the full range of int. Only the append length
  // may be negative; the silence and prepend lengths start at 1.
  const TSpinCase spins[] = {{"SpinEditMinSilenceLength", 1, 10000, 10},
                             {"SpinEditMaxSilenceVolume", INT_MIN, INT_MAX, 1},
                             {"SpinEditPrepend", 1, 10000, 10},
                             {"SpinEditAppend", -10000, 10000, 10}};
  for (const TSpinCase& s : spins) {
    QSpinBox* spin = Control<QSpinBox>(s.Name);
    EXPECT_EQ(spin->minimum(), s.Minimum) << s.Name;
    EXPECT_EQ(spin->maximum(), s.Maximum) << s.Name;
    EXPECT_EQ(spin->singleStep(), s.Step) << s.Name;
    EXPECT_EQ(spin->size(), QSize(60, 22)) << s.Name;
  }

  const TNamedText items[] = {{"Close1", "Close"},
                              {"Exit1", "Exit"},
                              {"Settings1", "Settings..."},
                              {"Homepage1", "Home page"},
                              {"PrivacyPolicy1", "Privacy Policy..."}};
  for (const TNamedText& i : items) EXPECT_EQ(Control<QAction>(i.Name)->text(), i.Text);
  EXPECT_EQ(Control<QMenu>("File1")->title(), "File");
  EXPECT_EQ(Control<QMenu>("Options1")->title(), "Options");
  EXPECT_EQ(Control<QMenu>("Help1")->title(), "Help");

  QTreeWidget* list = Control<QTreeWidget>("ListViewFiles");
  const QTreeWidgetItem* header = list->headerItem();
  EXPECT_EQ(header->text(0), "X");
  EXPECT_EQ(header->text(1), "File name");
  EXPECT_EQ(header->text(2), "Duration");
  // These are the design widths; at 144 DPI the same columns are 30, 900 and 188.
  EXPECT_EQ(list->header()->sectionSize(0), 20);
  EXPECT_EQ(list->header()->sectionSize(1), 600);
  EXPECT_EQ(list->header()->sectionSize(2), 125);
  EXPECT_EQ(list->header()->sectionResizeMode(0), QHeaderView::Fixed);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(list->iconSize(), QSize(16, 16));
  EXPECT_FALSE(list->font().bold());
  EXPECT_EQ(list->topLevelItemCount(), 0);

  // Non-visual parts.
  EXPECT_EQ(FormMain->ImageListToolBar.Count(), 11);
  EXPECT_EQ(FormMain->ImageListFiles.Count(), 2);
  EXPECT_NE(FormMain->findChild<QObject*>("ApplicationEvents1"), nullptr);
  EXPECT_EQ(FormMain->OpenDialog->objectName(), "OpenDialog");
  // This is a separate list from the one for drops: the dialog offers .mpa, which a drop refuses,
  // and a drop takes .mpg, which the dialog does not offer.
  EXPECT_EQ(FormMain->OpenDialog->Filter, "MPEG Audio Files (*.mp3,*.mp2,*.mp1,*.mpa)|*.mp3;*.mp2;*.mp1;*.mpa");
  const TPathfinch& folder = *FormMain->PathfinchOutputFolder;
  EXPECT_EQ(folder.objectName(), "PathfinchOutputFolder");
  EXPECT_EQ(folder.DialogType(), pndtFolderDialog);
  EXPECT_EQ(folder.MaxFiles(), 1u);
  EXPECT_EQ(folder.Style(), pnsWindows);
  // The last folder is remembered under this identifier in the dialog's settings file, and the
  // batch test looks it up there. A changed value would lose the folder a user chose earlier.
  EXPECT_EQ(folder.DialogGUID(), "{C1A0B228-6935-4C7C-999A-8FC0B620C089}");

  // The window at the design scale: fonts of 8 points are 11 pixels, the
  // window's own bold.
  EXPECT_EQ(DisplayPPI, 96);
  EXPECT_EQ(DefaultUIDPIScaling, 0u);
  // 8 points at 96 DPI are 8 * 96 / 72 = 10.67 pixels, rounded to 11.
  EXPECT_EQ(FormMain->font().pixelSize(), 11);
  EXPECT_TRUE(FormMain->font().bold());
  EXPECT_EQ(FormMain->minimumSize(), QSize(1548, 500));
  EXPECT_EQ(FormMain->GroupBox1->height(), 66);  // collapsed until a file is loaded
  EXPECT_TRUE(FormMain->acceptDrops());
  EXPECT_FALSE(FormMain->windowIcon().isNull());
}

// The design's resize arithmetic, worked for a client area of 1900 x 1000:
// the groups beside the tool bars start 8 behind them and end 8 before the
// panel's edge; the progress bars leave 90 for the "Abort" bar; the "Abort"
// bar stands 12 from the group's right edge and (70 - 30 + 4) div 2 = 22
// from its top; the list starts at 76 and ends 8 and 5 from the panel's
// right and bottom edges; status panel 0 takes the width panel 1 (450)
// leaves.
TEST_F(MainWindow, FollowsTheWindowsSizeByTheDesignsAnchorsAndArithmetic) {
  Start();
  TFormMain& form = *FormMain;
  // The menu bar takes its height from the window, so it is added here to leave a client area of
  // exactly 1000.
  form.resize(1900, 1000 + form.MainMenu1->height());
  // The new size comes back through the window system, so the layout is only measured once the
  // client area has it.
  ASSERT_TRUE(WaitUntil([&] { return form.centralWidget()->size() == QSize(1900, 1000); }));
  // Both panels are held by reference, so the sums below read their current sizes, also after the
  // upper group has been expanded.
  const QWidget& top = *form.PanelTop;
  const QWidget& bottom = *form.PanelBottom;
  EXPECT_EQ(form.GroupBox1->geometry(), QRect(0, 0, 1900, 66));
  EXPECT_EQ(form.StatusBar->geometry(), QRect(0, 1000 - 19, 1900, 19));
  // The lower group fills what is left: 1000 - 66 - 19 = 915 pixels between the upper group and
  // the status bar.
  EXPECT_EQ(form.GroupBox2->geometry(), QRect(0, 66, 1900, 1000 - 66 - 19));
  EXPECT_EQ(form.GroupBox3->x(), form.ToolBar1->x() + form.ToolBar1->width() + 8);
  EXPECT_EQ(form.GroupBox3->width(), top.width() - form.GroupBox3->x() - 8);
  EXPECT_EQ(form.GroupBox4->x(), form.ToolBarFiles->x() + form.ToolBarFiles->width() + 8);
  EXPECT_EQ(form.GroupBox4->width(), bottom.width() - form.GroupBox4->x() - 8);
  EXPECT_EQ(form.ProgressBarBatch->width(), form.GroupBox4->width() - form.ToolBar2->width() - 90);
  EXPECT_EQ(form.ProgressBarCurrent->width(), form.ProgressBarBatch->width());
  // The 22 is a fixed number here, worked out above, while the horizontal position follows the
  // group's width.
  EXPECT_EQ(form.ToolBar2->pos(), QPoint(form.GroupBox4->width() - form.ToolBar2->width() - 12, 22));
  EXPECT_EQ(form.ListViewFiles->geometry(), QRect(8, 76, bottom.width() - 16, bottom.height() - 76 - 5));
  EXPECT_EQ(form.StatusBarPanel0->width(), 1900 - 450);
  EXPECT_EQ(form.StatusBarPanel1->geometry(), QRect(1900 - 450, 0, 450, 19));
  EXPECT_EQ(form.Wavescope3D1->width(), top.width() - 16);
  EXPECT_EQ(form.ToolBar1->pos(), QPoint(8, 8));
  EXPECT_EQ(form.ToolBarFiles->pos(), QPoint(8, 8));
  EXPECT_EQ(form.EditOutputFolder->geometry(), QRect(84, 47, 430, 21));
  EXPECT_EQ(form.Button1->geometry(), QRect(520, 46, 23, 23));

  // Expanded, the upper group gives the lower one 294 pixels less.
  form.SetGroupBox1Height(360);
  EXPECT_EQ(form.GroupBox2->geometry(), QRect(0, 360, 1900, 1000 - 360 - 19));
  // The same sum as before, but the panel is lower now, so the list must have shrunk with it while
  // its top stays at 76.
  EXPECT_EQ(form.ListViewFiles->geometry(), QRect(8, 76, bottom.width() - 16, bottom.height() - 76 - 5));
  form.SetGroupBox1Height(66);
}

// -- Adding files -------------------------------------------------------

TEST_F(MainWindow, AddsTheFilesChosenInTheOpenDialogWithThePlayTimesFfprobeCounts) {
  REQUIRE_TOOLS("sox", "lame", "twolame", "ffprobe");
  // The three formats differ in sample rate, layer and samples per frame (an MPEG-2 Layer III
  // frame holds 576 samples, the others 1152). A play time worked out with one fixed frame length
  // would be wrong for at least one of them.
  const auto& mpeg1 = windowtest::FormatCase("Mpeg1Layer3At44100StereoWithInfo");
  const auto& mpeg2 = windowtest::FormatCase("Mpeg2Layer3At22050StereoWithoutInfo");
  const auto& layer2 = windowtest::FormatCase("Mpeg1Layer2At48000Mono");
  const std::string a = windowtest::MakeAudioFile(files, "a.mp3", mpeg1);
  const std::string b = windowtest::MakeAudioFile(files, "b.mp3", mpeg2);
  const std::string c = windowtest::MakeAudioFile(files, "c.mp2", layer2);
  Start();

  // The driver has to exist before the click, because the click does not return while the dialog
  // is open.
  dialogtest::WhenFileDialogShows driver([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.objectName(), "OpenDialog");
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
    windowtest::SaveScreenshot(dialog, "main-window-open-dialog");
    // Several names go into the dialog's one name box as quoted names separated by blanks.
    dialogtest::TypeFileNameAndReturn(dialog, '"' + Q(a) + "\" \"" + Q(b) + "\" \"" + Q(c) + '"');
  });
  Click(FormMain->ToolButton1);
  EXPECT_TRUE(driver.Ran());

  EXPECT_EQ(Column(0), QStringList({Q(a), Q(b), Q(c)}));
  EXPECT_EQ(Column(1), QStringList({"a.mp3", "b.mp3", "c.mp2"}));
  EXPECT_EQ(Column(2), QStringList({PlayTimeText(mpegfixtures::Probe(a).Frames, mpeg1),
                                    PlayTimeText(mpegfixtures::Probe(b).Frames, mpeg2),
                                    PlayTimeText(mpegfixtures::Probe(c).Frames, layer2)}));
  // Both pictures are brought to one pixel format first, so that the comparison is about the
  // picture and not about how it is stored.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(FormMain->ListViewFiles->topLevelItem(i)->icon(0).pixmap(16).toImage().convertToFormat(
                  QImage::Format_ARGB32_Premultiplied),
              FormMain->ImageListFiles.Image(fliCheck).convertToFormat(QImage::Format_ARGB32_Premultiplied));
  EXPECT_EQ(FormMain->ProgressBarBatch->value(), 0);

  // Cancel adds nothing.
  dialogtest::WhenFileDialogShows cancel([](QFileDialog& dialog) { dialog.reject(); });
  Click(FormMain->ToolButton1);
  EXPECT_TRUE(cancel.Ran());
  EXPECT_EQ(FormMain->ListViewFiles->topLevelItemCount(), 3);
}

TEST_F(MainWindow, DropsTakeMp3Mp2Mp1AndMpgInAnyCaseAndRefuseOtherFilesWithABox) {
  REQUIRE_TOOLS("sox", "lame");
  const auto& format = windowtest::FormatCase("Mpeg1Layer3At44100StereoWithoutInfo");
  const std::string song = windowtest::MakeAudioFile(files, "song.MPG", format);
  // This file holds the same audio format as song.MPG and is still refused, so the extension
  // decides and not the content.
  const std::string mpa = windowtest::MakeAudioFile(files, "offered by the dialog.mpa", format);
  const std::string cover = files / "cover.jpg";
  testsupport::WriteFileBytes(cover, Bytes{0xFF, 0xD8, 0xFF, 0xE0});
  Start();

  TMessageBoxWatcher watcher;
  watcher.ScreenshotName = QStringLiteral("main-window-drop-box");
  // Five entries, two taken and three refused. The refused ones lie between and behind the good
  // ones, so a refusal must not stop the rest. The web address is refused although it ends in
  // .mp3, because it names no local file. The drop as a whole counts as accepted.
  EXPECT_TRUE(Drop(
      {FileUrl(song), FileUrl(cover), FileUrl(mpa), FileUrl(song), QUrl(QStringLiteral("https://example.org/a.mp3"))}));

  EXPECT_EQ(Column(0), QStringList({Q(song), Q(song)}));  // the same file twice: two rows
  EXPECT_EQ(Column(1), QStringList({"song.MPG", "song.MPG"}));
  // One box for each refused entry, in the order of the drop. The web address has no local path,
  // so its box shows the address itself.
  EXPECT_EQ(watcher.Boxes, QList<TBoxSeen>({ErrorBox(Q(cover) + kNotSupported), ErrorBox(Q(mpa) + kNotSupported),
                                            ErrorBox("https://example.org/a.mp3" + kNotSupported)}));
}

TEST_F(MainWindow, LeavesOutFilesThatAreNotThereOrDoNotDecodeWithoutABox) {
  const std::string noise = files / "noise.mp3";
  // An MPEG frame header begins with a byte 0xFF. A file of nothing but 0x55 has none, so no
  // decoder can find a frame in it.
  testsupport::WriteFileBytes(noise, Bytes(4096, 0x55));
  std::filesystem::create_directory(files / "folder.mp3");
  Start();
  TMessageBoxWatcher watcher;
  // Four kinds of unusable names: a file that is missing, one that does not decode, a folder with
  // a fitting extension, and an empty name.
  for (const std::string& name : {files / "missing.mp3", noise, files / "folder.mp3", std::string()})
    FormMain->AddAudioFileToList(Q(name));
  // The extensions are accepted, so the drop is taken and no refusal box appears; the files then
  // fail to open or decode and are left out silently.
  EXPECT_TRUE(Drop({FileUrl(files / "missing.mp3"), FileUrl(noise)}));
  EXPECT_EQ(FormMain->ListViewFiles->topLevelItemCount(), 0);
  EXPECT_TRUE(watcher.Boxes.isEmpty());
}

// -- Removing and clearing ---------------------------------------------

class MainWindowRows : public MainWindow {
 protected:
  // Encodes one file and copies it, so that four rows cost one run of the encoder. The final
  // assertion ties row number i to names[i], which the tests of this class rely on when they speak
  // of rows by number.
  void SetUp() override {
  REQUIRE_TOOLS("sox", "lame");
    song = windowtest::MakeAudioFile(files, "song.mp3", windowtest::FormatCase("Mpeg1Layer3At32000Mono"));
    for (const char* name : {"0.mp3", "1.mp3", "2.mp3", "3.mp3"}) {
      std::filesystem::copy_file(song, files / name);
      names << Q(files / name);
    }
    Start();
    for (const QString& name : names) FormMain->AddAudioFileToList(name);
    ASSERT_EQ(Column(0), names);
  }

  void ClickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
    QTreeWidget* list = FormMain->ListViewFiles;
    // The rectangle spans all columns and is in viewport coordinates, so the click goes to the
    // viewport. Moving 200 pixels right of the centre keeps it in the file name column, and
    // selecting works by whole rows.
    const QRect rect = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, QPoint(rect.center().x() + 200, rect.center().y()));
  }

  void ClickHeader(int column) {
    QHeaderView* header = FormMain->ListViewFiles->header();
    // The position takes scrolling into account, so it fits the header's viewport, which receives
    // the click.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
  }

  std::string song;
  QStringList names;
};

TEST_F(MainWindowRows, RemoveSelectedFilesDeletesEverySelectedRow) {
  ClickRow(1);
  // Ctrl adds row 3 to row 1, so the selection has a gap. Removing row 1 moves row 3 up to 2, so
  // removal by row numbers noted beforehand would hit the wrong row; names 0 and 2 must remain.
  ClickRow(3, Qt::ControlModifier);
  Click(FormMain->ToolButton2);
  EXPECT_EQ(Column(0), QStringList({names[0], names[2]}));
}

TEST_F(MainWindowRows, TheDeleteKeyDeletesTheSelectedRows) {
  ClickRow(0);
  // Shift extends the selection from row 0 to row 2, so three rows go and only names[3] is left.
  ClickRow(2, Qt::ShiftModifier);
  QTest::keyClick(FormMain->ListViewFiles, Qt::Key_Delete);
  EXPECT_EQ(Column(0), QStringList({names[3]}));
}

TEST_F(MainWindowRows, ClearListAndTheXHeaderDeleteEveryRowAndOtherHeadersDoNothing) {
  ClickHeader(1);
  ClickHeader(2);
  EXPECT_EQ(Column(0), names);
  ClickHeader(0);
  EXPECT_EQ(FormMain->ListViewFiles->topLevelItemCount(), 0);
  // The header click has emptied the list, so it is filled again to give the button something to
  // clear.
  for (const QString& name : names) FormMain->AddAudioFileToList(name);
  Click(FormMain->ToolButton3);
  EXPECT_EQ(FormMain->ListViewFiles->topLevelItemCount(), 0);
}

TEST_F(MainWindowRows, ShowsTheRowsInTheirColumnsWithTheSelectionKeptWithoutFocus) {
  FormMain->resize(FormMain->screen()->availableGeometry().size());  // as a window manager maximises it
  ClickRow(1);
  // The selection must stay visible while another control has the focus, so the focus is moved
  // before the picture is taken.
  FormMain->EditOutputFolder->setFocus();
  const QImage picture = windowtest::SaveScreenshot(*FormMain, "main-window-96");
  // The selected row keeps the highlight colour while the box has the focus.
  QTreeWidget* list = FormMain->ListViewFiles;
  const QRect row = list->visualItemRect(list->topLevelItem(1));
  // 500 pixels into the row is still the file name column but well behind a name as short as
  // "1.mp3", so the pixel shows the background and no part of a letter. It is converted to window
  // coordinates because the picture is of the whole window.
  const QPoint inRow = list->viewport()->mapTo(FormMain, QPoint(row.left() + 500, row.center().y()));
  EXPECT_EQ(picture.pixelColor(inRow), list->palette().color(QPalette::Active, QPalette::Highlight));
}

// -- The batch -----------------------------------------------------------

enum class TFolderChoice { fcTyped, fcBrowsed };

// Runs the same batch with the folder typed and with the folder browsed. A typed folder does not
// exist yet, so the batch has to create both of its levels; a browsed one is created first, since
// the dialog can only choose what is there.
class MainWindowBatch : public MainWindow, public testing::WithParamInterface<TFolderChoice> {
 protected:
  // Chooses the output folder the way the case says.
  void ChooseOutputFolder(const std::string& folder) {
    FormMain->CheckBoxOutputFolderSameAsSource->setChecked(false);
    if (GetParam() == TFolderChoice::fcTyped) {
      FormMain->EditOutputFolder->setFocus();
      // Selects the old text so that the typing replaces it. The typed path has no slash at its
      // end, while the browser adds one; the outputs must land in the same place either way.
      QTest::keyClick(FormMain->EditOutputFolder, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(FormMain->EditOutputFolder, Q(folder));
      return;
    }
    std::filesystem::create_directories(folder);
    dialogtest::WhenFileDialogShows driver(
        [&](QFileDialog& dialog) { dialogtest::TypeFileNameAndReturn(dialog, Q(folder)); });
    Click(FormMain->Button1);
    EXPECT_TRUE(driver.Ran());
    EXPECT_EQ(FormMain->EditOutputFolder->text(), Q(folder) + "/");
    // Choosing in the browser also remembers the folder, under the identifier of the dialog. This
    // reads it back from the settings file in the test's own config home.
    const QSettings remembered(Q(home.Root() + "/Quorvel/Pathfinch.conf"), QSettings::IniFormat);
    EXPECT_EQ(remembered.value("App settings/{C1A0B228-6935-4C7C-999A-8FC0B620C089}/Folder").toString(),
              Q(folder) + "/");
  }
};

TEST_P(MainWindowBatch, ProcessTheListCutsEveryFileOfTheListIntoTheChosenFolder) {
  REQUIRE_TOOLS("sox", "lame", "twolame", "ffprobe", "mutagen");
  MakeBatchSources();
  Start();
  FormMain->AddAudioFileToList(Q(first));
  FormMain->AddAudioFileToList(Q(second));
  const std::string folder = files / "out/cuts";
  ChooseOutputFolder(folder);

  // The first pump of the batch finds every command but "Abort" disabled.
  QList<bool> enabledDuringTheBatch;
  // Queued before the click and therefore run when the batch first lets events through. Afterwards
  // the commands are enabled again, so this is the only moment at which the test can see them
  // disabled.
  QTimer::singleShot(0, FormMain, [&] {
    for (QWidget* control : {static_cast<QWidget*>(FormMain->ToolButton1), static_cast<QWidget*>(FormMain->ToolButton3),
                             static_cast<QWidget*>(FormMain->ToolButton8), static_cast<QWidget*>(FormMain->Button1),
                             static_cast<QWidget*>(FormMain->ToolButton19)})
      enabledDuringTheBatch << control->isEnabled();
    enabledDuringTheBatch << FormMain->Settings1->isEnabled() << FormMain->Exit1->isEnabled();
  });
  // The closing message is modal and opens inside the click, so without a watcher to press its
  // button the click would never return.
  TMessageBoxWatcher watcher;
  Click(FormMain->ToolButton8);
  // In the order of the two lists above: adding, clearing, processing and browsing are off,
  // "Abort" is on, the settings item is off. "Exit" stays on because closing during the batch is
  // allowed and ends it like "Abort".
  EXPECT_EQ(enabledDuringTheBatch, QList<bool>({false, false, false, false, true, false, true}));
  EXPECT_TRUE(FormMain->ToolButton8->isEnabled());
  EXPECT_TRUE(FormMain->Settings1->isEnabled());

  EXPECT_EQ(watcher.Boxes, QList<TBoxSeen>({InformationBox("Batch processing finished.")}));
  ExpectFirstOutputs(folder + "/");
  ExpectSecondOutputs(folder + "/");
  EXPECT_EQ(FormMain->ProgressBarBatch->value(), 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, MainWindowBatch, testing::Values(TFolderChoice::fcTyped, TFolderChoice::fcBrowsed),
                         [](const auto& test) {
                           return std::string(test.param == TFolderChoice::fcTyped ? "Typed" : "Browsed");
                         });

TEST_F(MainWindow, CancelInTheFolderBrowserKeepsTheFolderAndWritesNothing) {
  Start();
  std::filesystem::create_directory(files / "chosen before");
  const QString before = Q(files / "chosen before") + "/";
  FormMain->EditOutputFolder->setText(before);
  dialogtest::WhenFileDialogShows driver([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
    EXPECT_EQ(dialog.directory().absolutePath() + "/", before);  // it starts in the folder the box names
    windowtest::SaveScreenshot(dialog, "main-window-folder-browser");
    dialog.reject();
  });
  Click(FormMain->Button1);
  EXPECT_TRUE(driver.Ran());
  EXPECT_EQ(FormMain->EditOutputFolder->text(), before);
  // The file that remembers folders is only made once a folder is chosen, so a cancelled browser
  // must not leave one behind.
  EXPECT_FALSE(std::filesystem::exists(home.Root() + "/Quorvel/Pathfinch.conf"));
}

TEST_F(MainWindow, AbortClickedWhileTheFirstFileIsCutEndsTheBatchBehindIt) {
  REQUIRE_TOOLS("sox", "lame", "twolame", "ffprobe", "mutagen");
  ASSERT_NO_FATAL_FAILURE(StartWithTheBatchSourcesBesideTheirOutputs());
  // The click waits in the queue; the batch's first pump delivers it.
  const QPoint centre = FormMain->ToolButton19->rect().center();
  // A direct click would arrive before the batch has begun. Posted events wait in the queue and
  // belong to Qt from here on; the button needs both press and release to count as clicked.
  QCoreApplication::postEvent(FormMain->ToolButton19, new QMouseEvent(QEvent::MouseButtonPress, centre,
                                                                      FormMain->ToolButton19->mapToGlobal(centre),
                                                                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(FormMain->ToolButton19, new QMouseEvent(QEvent::MouseButtonRelease, centre,
                                                                      FormMain->ToolButton19->mapToGlobal(centre),
                                                                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  TMessageBoxWatcher watcher;
  Click(FormMain->ToolButton8);
  EXPECT_TRUE(FormMain->AbortBatch);
  EXPECT_EQ(watcher.Boxes, QList<TBoxSeen>({InformationBox("Batch processing aborted by user.")}));
  // The first file is complete with both of its outputs: aborting takes effect between files and
  // does not interrupt the one being cut.
  ExpectFirstOutputs(files.path().string() + "/");
  EXPECT_FALSE(SecondHasOutputs());
}

// The batch lets events through after each file and during each copy: the
// list's commands wait until it is done, so that it finds the rows it
// started with.
TEST_F(MainWindow, TheListCannotBeClearedOrChangedWhileTheBatchRuns) {
  REQUIRE_TOOLS("sox", "lame", "twolame", "ffprobe", "mutagen");
  const std::string third =
      windowtest::MakeAudioFile(files, "third.mp3", windowtest::FormatCase("Mpeg1Layer3At32000Mono"));
  ASSERT_NO_FATAL_FAILURE(StartWithTheBatchSourcesBesideTheirOutputs());
  // With every row selected, the two delete commands would empty the list if they were let
  // through.
  FormMain->ListViewFiles->selectAll();
  // Every way of changing the list, each waiting for the batch's first pump.
  QTimer::singleShot(0, FormMain, [&] {
    Click(FormMain->ToolButton3);
    Click(FormMain->ToolButton2);
    QTest::keyClick(FormMain->ListViewFiles, Qt::Key_Delete);
    // Called directly and not through a click on the header, so the handler itself has to refuse
    // while the batch runs.
    FormMain->ListViewFilesColumnClick(0);
    // The file is one that would be taken at any other time, so a refusal can only come from the
    // running batch.
    EXPECT_FALSE(Drop({FileUrl(third)}));
  });
  TMessageBoxWatcher watcher;
  Click(FormMain->ToolButton8);
  EXPECT_EQ(Column(0), QStringList({Q(first), Q(second)}));
  EXPECT_EQ(watcher.Boxes, QList<TBoxSeen>({InformationBox("Batch processing finished.")}));
  ExpectFirstOutputs(files.path().string() + "/");
  ExpectSecondOutputs(files.path().string() + "/");
}

// A close request while the batch runs acts as "Abort": the file being cut
// is finished, the window closes without a box, and what closing saves is
// saved.
enum class TCloseRequest { crExitItem, crSigterm };

class MainWindowCloseDuringBatch : public MainWindow, public testing::WithParamInterface<TCloseRequest> {};

TEST_P(MainWindowCloseDuringBatch, FinishesTheCurrentFileThenClosesAndSaves) {
  REQUIRE_TOOLS("sox", "lame", "twolame", "ffprobe", "mutagen");
  ASSERT_NO_FATAL_FAILURE(StartWithTheBatchSourcesBesideTheirOutputs());
  if (GetParam() == TCloseRequest::crExitItem) {
    // Queued, so that the item is triggered from inside the batch and not before it starts.
    QMetaObject::invokeMethod(FormMain->Exit1, &QAction::trigger, Qt::QueuedConnection);
  } else {
    std::raise(SIGTERM);  // the handler's byte waits in the pipe until the first pump
  }
  TMessageBoxWatcher watcher;
  Click(FormMain->ToolButton8);
  // Lets what the close request left in the queue run before the window is looked at.
  QCoreApplication::processEvents();
  EXPECT_FALSE(FormMain->isVisible());
  // Neither the "finished" nor the "aborted" message may appear, since the user has asked for the
  // window to go away.
  EXPECT_TRUE(watcher.Boxes.isEmpty());
  ExpectFirstOutputs(files.path().string() + "/");
  EXPECT_FALSE(SecondHasOutputs());
  End();
  // Read after End, when all saving is done. The second file is still listed although it was never
  // cut: an ended batch does not change the list.
  EXPECT_EQ(ReadLastListFile(LastListName()), TLastList({Q(first).toStdU16String(), Q(second).toStdU16String()}));
  EXPECT_NE(IniText().find("Output folder same as source=1"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Requests, MainWindowCloseDuringBatch,
                         testing::Values(TCloseRequest::crExitItem, TCloseRequest::crSigterm), [](const auto& test) {
                           return std::string(test.param == TCloseRequest::crExitItem ? "ExitItem" : "Sigterm");
                         });

TEST_F(MainWindow, CommandsOfTheCutAndTheBatchSayWhatIsMissing) {
  Start();
  TMessageBoxWatcher watcher;
  // A fresh window has neither segments nor files. Each box is answered inside its click, so the
  // two follow one another in a fixed order.
  Click(FormMain->ToolButton6);
  Click(FormMain->ToolButton8);
  EXPECT_EQ(watcher.Boxes, QList<TBoxSeen>({ErrorBox("There are no segments specified."),
                                            ErrorBox("Please add input files to the batch list first.")}));
}

// -- The settings window ----------------------------------------------------

enum class TSettingsClose { scSave, scCancel, scCloseButton };

// One way out of the settings window and what must be left behind by it, in the track bar and in
// the INI file separately, because the two do not always agree.
struct TSettingsCase {
  const char* Name;
  TSettingsClose Close;
  int PositionAfter;        // the track bar's live position once the window is closed
  const char* StoredAfter;  // "Maximum vertex count" in the INI; empty: not written
};

void PrintTo(const TSettingsCase& c, std::ostream* os) { *os << c.Name; }

class MainWindowSettings : public MainWindow, public testing::WithParamInterface<TSettingsCase> {};

// The stored 750,000 is position 3; three steps right make it 6, 1.5 million.
TEST_P(MainWindowSettings, TheMenuShowsTheSettingsWindowModallyAndItsWayOutDecidesWhatIsKept) {
  WriteIni("[Settings]\nMaximum vertex count=750000\n");
  Start();
  // The window exists from the start of the program and is only shown and hidden, which is why its
  // track bar can still be read after it has closed.
  ASSERT_NE(FormSettings, nullptr);
  bool shown = false;
  // The menu click below does not return while the modal window is open, so everything done in
  // that window is queued here and runs in its event loop.
  windowtest::TWhenShown whenShown(FormSettings, [&] {
    shown = QTest::qWaitForWindowExposed(FormSettings) && FormSettings->isModal();
    EXPECT_EQ(FormSettings->TrackBar1->value(), 3);
    FormSettings->TrackBar1->setFocus();
    for (int i = 0; i < 3; ++i) QTest::keyClick(FormSettings->TrackBar1, Qt::Key_Right);
    EXPECT_EQ(FormSettings->LabelVertexCountValue->text(), "1.5 million");
    switch (GetParam().Close) {
      case TSettingsClose::scSave:
        Click(FormSettings->Button2);
        break;
      case TSettingsClose::scCancel:
        Click(FormSettings->Button1);
        break;
      case TSettingsClose::scCloseButton:
        // Closes the native window, the way the close button in the title bar does, and not
        // through one of the dialog's own buttons.
        FormSettings->windowHandle()->close();
        break;
    }
  });
  ClickMenuItem(FormMain->Options1, FormMain->Settings1);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(FormSettings->isVisible());
  EXPECT_EQ(FormSettings->TrackBar1->value(), GetParam().PositionAfter);
  const std::string stored = "Maximum vertex count=" + std::string(GetParam().StoredAfter);
  EXPECT_NE(IniText().find(stored), std::string::npos) << IniText();
}

INSTANTIATE_TEST_SUITE_P(Closes, MainWindowSettings,
                         testing::Values(TSettingsCase{"Save", TSettingsClose::scSave, 6, "1500000"},
                                         TSettingsCase{"Cancel", TSettingsClose::scCancel, 3, "750000"},
                                         TSettingsCase{"CloseButton", TSettingsClose::scCloseButton, 6, "750000"}),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST_F(MainWindow, SigtermWithTheSettingsWindowOpenClosesItAndEndsTheProgram) {
  REQUIRE_TOOLS("sox", "lame");
  Start();
  FormMain->AddAudioFileToList(
      Q(windowtest::MakeAudioFile(files, "kept.mp3", windowtest::FormatCase("Mpeg1Layer3At32000Mono"))));
  bool settingsShown = false;
  windowtest::TWhenShown whenShown(FormSettings, [&] {
    settingsShown = true;
    // Raised from the settings window's own event loop, so the signal has to end two nested loops:
    // that of the modal window and that of the program.
    std::raise(SIGTERM);
  });
  // Waits for exec below, so that the menu is used from the program's real event loop, as in
  // normal running.
  QTimer::singleShot(0, FormMain, [&] { ClickMenuItem(FormMain->Options1, FormMain->Settings1); });
  // Never hang on a failure.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    ADD_FAILURE() << "the program did not end";
    // Makes exec return 1, so the check of its result fails as well and the test goes on to its
    // end.
    QCoreApplication::exit(1);
  });
  watchdog.start(30000);
  EXPECT_EQ(application->exec(), 0);
  EXPECT_TRUE(settingsShown);
  EXPECT_FALSE(FormSettings->isVisible());
  EXPECT_FALSE(FormMain->isVisible());
  End();
  // The list is saved on this way out too, with its one row.
  EXPECT_EQ(ReadLastListFile(LastListName()).size(), 1u);
}

// -- Help ------------------------------------------------------------------

TEST_F(MainWindow, HelpOpensTheHomePageAndTheShippedPrivacyPolicyInTheBrowser) {
  // A recording xdg-open stands first on PATH, where Qt looks for it.
  const TempDir bin;
  const std::string record = bin / "opened.txt";
  const std::string script = bin / "xdg-open";
  // Each call adds its arguments as one line, so the number of lines is the number of calls. The
  // stream is a temporary that closes at the end of the statement; the script has to be complete
  // and closed before it can be run.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> " << testsupport::ShellQuote(record) << "\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  settingstest::ScopedEnvironment environment;
  // The folder goes in front of the existing PATH, which is kept because the script and the
  // program still need the usual tools.
  environment.Set("PATH", bin.path().string() + ":" + std::getenv("PATH"));
  Start();

  ClickMenuItem(FormMain->Help1, FormMain->Homepage1);
  // The script runs as a process of its own, so its result appears some time after the click.
  // Waiting here before the second click also fixes the order of the two lines.
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(record); }));
  ClickMenuItem(FormMain->Help1, FormMain->PrivacyPolicy1);
  // Reads the file afresh on every call, because another process is adding to it while the test
  // waits.
  auto lines = [&] {
    std::ifstream in(record);
    std::vector<std::string> read;
    for (std::string line; std::getline(in, line);) read.push_back(line);
    return read;
  };
  ASSERT_TRUE(WaitUntil([&] { return lines().size() == 2; }));
  EXPECT_EQ(lines()[0], kHomePageAddress);
  const QUrl privacy(Q(lines()[1]));
  ASSERT_TRUE(privacy.isLocalFile()) << lines()[1];
  EXPECT_EQ(privacy.toLocalFile(), QCoreApplication::applicationDirPath() + "/PrivacyPolicy.txt");
  const Bytes text = testsupport::ReadFileBytes(privacy.toLocalFile().toStdString());
  // The opening words are exactly 25 characters long. They show that the address leads to the
  // shipped text and not merely to some file of that name.
  EXPECT_EQ(std::string(text.begin(), text.begin() + 25), "Stellbrook privacy policy");
}

// -- Errors -----------------------------------------------------------------

TEST_F(MainWindow, AnExceptionThatEscapesAHandlerGivesAnErrorBoxAndTheProgramGoesOn) {
  REQUIRE_TOOLS("sox", "lame");
  Start();
  // Adds a throwing handler to a button whose command has nothing to work on while the list is
  // empty, so the single box expected below comes from the exception.
  QObject::connect(FormMain->ToolButton9, &QToolButton::clicked, FormMain,
                   [] { throw std::runtime_error("The handler failed."); });
  TMessageBoxWatcher watcher;
  watcher.ScreenshotName = QStringLiteral("main-window-exception-box");
  Click(FormMain->ToolButton9);
  // This box has an "OK" button, unlike the other error boxes, which have "Cancel".
  EXPECT_EQ(watcher.Boxes, QList<TBoxSeen>({ErrorBox("The handler failed.", QMessageBox::Ok)}));
  // The window goes on.
  FormMain->AddAudioFileToList(
      Q(windowtest::MakeAudioFile(files, "after.mp3", windowtest::FormatCase("Mpeg1Layer3At32000Mono"))));
  EXPECT_EQ(FormMain->ListViewFiles->topLevelItemCount(), 1);
  Click(FormMain->ToolButton3);
  EXPECT_EQ(FormMain->ListViewFiles->topLevelItemCount(), 0);
}

// -- What closing keeps ---------------------------------------------------------

// Closed before its first activation, the window never read the previous
// run's list: it leaves the file as it is instead of replacing it.
TEST_F(MainWindow, ALastListThatWasNeverReadIsNotReplaced) {
  // A UTF-8 byte order mark and one path. A program that read the list and wrote its rows back
  // would drop a file that does not exist, so unchanged bytes show that the list was left alone.
  const Bytes list = {0xEF, 0xBB, 0xBF, '/', 'a', '.', 'm', 'p', '3', '\n'};
  home.WriteFile("Last.list", std::string(list.begin(), list.end()));
  // Starts the program without Start, which waits until Startup is over, the very state this test
  // must not reach. The arguments are static because Qt keeps referring to them for as long as the
  // application object lives.
  static int argc = 1;
  static char name[] = "Stellbrook";
  static char* argv[] = {name, nullptr};
  application = StartProgram(argc, argv);
  ASSERT_TRUE(FormMain->Startup);
  End();
  EXPECT_EQ(testsupport::ReadFileBytes(LastListName()), list);
  EXPECT_NE(IniText().find("[Settings]"), std::string::npos);  // the settings are written all the same
}

// "Last.list" holds one path a line: a name with a line break in it would
// come back as two other names.
TEST_F(MainWindow, ARowWhoseNameHoldsALineBreakIsLeftOutOfTheList) {
  REQUIRE_TOOLS("sox", "lame");
  const auto& format = windowtest::FormatCase("Mpeg1Layer3At32000Mono");
  const std::string plain = windowtest::MakeAudioFile(files, "plain.mp3", format);
  const std::string broken = files / "two\nlines.mp3";
  std::filesystem::copy_file(plain, broken);
  Start();
  // Added first, so that the test also shows that leaving it out does not cost the rows behind it.
  FormMain->AddAudioFileToList(Q(broken));
  FormMain->AddAudioFileToList(Q(plain));
  // The window itself lists both files; only the saved list leaves the first one out.
  ASSERT_EQ(FormMain->ListViewFiles->topLevelItemCount(), 2);
  End();
  EXPECT_EQ(ReadLastListFile(LastListName()), TLastList({Q(plain).toStdU16String()}));
}

// -- The display scale ------------------------------------------------------

// 144 would make the window 1548 x 1.5 = 2322 wide on a 1920-pixel screen:
// the scale drops to 1920 / 1548 x 96 = 119.07, truncated 119 (the height,
// (1080 - 48) / 691 x 96 = 143.4, allows more). At 119 the window's minimum
// is 1548 x 119 / 96 = 1918.9 -> 1919 wide, the tool pictures 24 x 119 / 96
// = 29.75 -> 30, the list's 16 -> 19.8 -> 20, the collapsed group 66 -> 81.8
// -> 82.
TEST_F(MainWindow, AScaleTooLargeForTheMonitorIsLoweredToTheLargestThatFits) {
  WriteIni("[Display]\nScaling=144\n");
  Start();
  EXPECT_EQ(DisplayPPI, 119);
  // Both values must carry the lowered scale and not the 144 of the file, so that everything
  // scaled from either agrees.
  EXPECT_EQ(DefaultUIDPIScaling, 119u);
  EXPECT_EQ(FormMain->minimumWidth(), 1919);
  // The point of the lowering: 1919 fits into the 1920 pixels of the screen, with one pixel to
  // spare.
  EXPECT_LE(FormMain->minimumWidth(), FormMain->screen()->geometry().width());
  EXPECT_EQ(FormMain->ImageListToolBar.Width(), 30);
  EXPECT_EQ(FormMain->ImageListFiles.Width(), 20);
  EXPECT_EQ(FormMain->GroupBox1->height(), 82);
  EXPECT_EQ(FormMain->ListViewFiles->header()->sectionSize(0), 25);  // 20 -> 24.8
}

}  // namespace
