// The main window's controls: their creation, their design rectangles and
// fonts through the display scale's rule, the panels that fill the client
// area, the anchored controls, and the resize arithmetic of FormResize and
// PanelBottomResize.
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <limits>
#include <optional>

#include "Main.h"
#include "PathfinchDefs.h"
#include "ScaleFunctions.h"
#include "StandardDialogs.h"
#include "ToolBar.h"

namespace {

// Design sizes, in pixels at 96 pixels per inch.
constexpr int kFontPoints = 8;
// The minimum width exceeds the client width, so at 96 pixels per inch the window starts 1548
// wide, not 1530. Its height starts at 673 plus the menu bar.
constexpr QSize kClientSize(1530, 673);
constexpr QSize kMinimumSize(1548, 500);
constexpr int kStatusBarHeight = 19;
// A start value only: FormResize gives panel 0 whatever panel 1 leaves, 1548 - 450 = 1098 at the
// starting width.
constexpr int kStatusPanel0Width = 750;
constexpr int kStatusPanel1Width = 450;

constexpr int kToolButtonHeight = 30;
constexpr int kToolSeparatorWidth = 8;
// Relative to PanelTop; the next one is relative to PanelBottom.
constexpr QPoint kToolBar1Position(8, 8);
constexpr QPoint kToolBarFilesPosition(8, 8);

// The parameters: each label right-aligned in front of its spin edit.
constexpr QRect kGroupBox3(710, 0, 810, 46);
// The parts of one parameter stand 4 apart: the label ends at 4 + 111 = 115, the spin edit runs
// from 119 to 179, the unit starts at 183. The next parameter follows 2 behind the unit, at 205. A
// wider part means moving everything to its right.
constexpr QRect kLabelMinSilenceLength(4, 18, 111, 22);
constexpr QRect kSpinEditMinSilenceLength(119, 18, 60, 22);
constexpr QRect kLabelMinSilenceLengthUnit(183, 18, 20, 22);
constexpr QRect kLabelMaxSilenceVolume(205, 18, 122, 22);
constexpr QRect kSpinEditMaxSilenceVolume(331, 18, 60, 22);
constexpr QRect kLabelMaxSilenceVolumeUnit(395, 18, 12, 22);
constexpr QRect kLabelPrepend(409, 18, 95, 22);
constexpr QRect kSpinEditPrepend(508, 18, 60, 22);
constexpr QRect kLabelPrependUnit(572, 18, 20, 22);
constexpr QRect kLabelAppend(594, 18, 90, 22);
constexpr QRect kSpinEditAppend(688, 18, 60, 22);
constexpr QRect kLabelAppendUnit(752, 18, 20, 22);

// Only left and top last. AlignControls derives width and height from PanelTop, and 284 comes out
// again when the panel is 343 high: 343 - 52 - 7.
constexpr QRect kWavescope3D1(8, 52, 1514, 284);

// Top and height are kept. The left edge moves behind the tool bar and the width follows the
// panel.
constexpr QRect kGroupBox4(670, 0, 852, 70);
constexpr QRect kLabelBatch(8, 18, 52, 17);
// The width of both bars is replaced in FormResize; left, top and height stay.
constexpr QRect kProgressBarBatch(64, 18, 700, 17);
constexpr QRect kLabelCurrent(8, 41, 52, 17);
constexpr QRect kProgressBarCurrent(64, 41, 700, 17);
constexpr QPoint kLabelOutputFolder(8, 50);
// The label ends a gap before the box even when its font's text is wider
// than the design's.
constexpr int kLabelOutputFolderRight = 80;
// The row reads from left to right: label up to 80, edit 84 to 514, button 520 to 543, check box
// from 550.
constexpr QRect kEditOutputFolder(84, 47, 430, 21);
constexpr QRect kButton1(520, 46, 23, 23);
constexpr QPoint kCheckBoxOutputFolderSameAsSource(550, 47);
constexpr QRect kListViewFiles(8, 76, 1514, 196);
// Holds the 16 pixel icon of the list; the path in the same column is drawn transparent.
constexpr int kColumnXWidth = 20;
constexpr int kColumnFileNameWidth = 600;
constexpr int kColumnDurationWidth = 125;

// What the design leaves between the anchored controls and the right and
// bottom edges of their panels.
constexpr int kWavescope3D1RightMargin = 8;
// Together with the top of 52 this decides the waveform's height, so a change of either shifts the
// other's effect.
constexpr int kWavescope3D1BottomMargin = 7;
constexpr int kGroupBox4RightMargin = 8;
constexpr int kListViewFilesRightMargin = 8;
constexpr int kListViewFilesBottomMargin = 5;

// The resize arithmetic's margins.
constexpr int kGap = 8;
constexpr int kToolBar2RightMargin = 12;
// Has to equal the top in kListViewFiles: PanelBottomResize moves the list here, while Anchor
// computes its height from wherever it stands.
constexpr int kListViewFilesTop = 76;
// Covers the bars' left edge of 64, the tool bar's right margin of 12 and a gap of 14 between bar
// and tool bar.
constexpr int kProgressBarReserve = 90;
// The left edge of 8 plus the right margin of 8, so FormResize and Anchor agree: in a panel 1544
// wide both give 1528 at 96 pixels per inch.
constexpr int kWavescope3D1WidthReserve = 16;

constexpr int kSpinEditStep = 10;
// In milliseconds. The append length uses it in both directions, from -10000 to 10000.
constexpr int kSpinEditLengthMaximum = 10000;

// Made without a parent, as each button goes on to the AddButtons call of its tool bar. An empty
// caption leaves a button with just its picture.
QToolButton* MakeToolButton(const char* name, const char* caption) {
  auto* button = new QToolButton;
  button->setObjectName(QLatin1String(name));
  button->setText(QLatin1String(caption));
  return button;
}

// Returns the control in its own type, so creating, naming and assigning fit into one expression.
template <class TControl>
TControl* Named(TControl* control, const char* name) {
  control->setObjectName(QLatin1String(name));
  return control;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, Qt::Alignment alignment) {
  auto* label = Named(new QLabel(QLatin1String(text), parent), name);
  label->setAlignment(alignment);
  return label;
}

// A new QSpinBox ranges from 0 to 99, so the range has to be set before any value; setValue would
// otherwise cut 500 down to 99.
QSpinBox* MakeSpinEdit(QWidget* parent, const char* name, int minimum, int maximum, int step) {
  auto* spin = Named(new QSpinBox(parent), name);
  spin->setRange(minimum, maximum);
  spin->setSingleStep(step);
  return spin;
}

// 0 to 100 suits a percentage; the commands that count files set their own maximum. The value is
// set because a new bar does not have one yet.
QProgressBar* MakeProgressBar(QWidget* parent, const char* name) {
  auto* bar = Named(new QProgressBar(parent), name);
  bar->setTextVisible(false);
  bar->setRange(0, 100);
  bar->setValue(0);
  return bar;
}

// The client area of a group box as its controls fill it: inside its frame
// and below its caption.
QRect GroupBoxClientRect(const QGroupBox& box) {
  // A box of 1548 x 360 whose caption is 13 high gives a rectangle at (2, 15) of 1544 x 343. A box
  // too small for frame and caption gives a size of 0, not a negative one.
  const int caption = QFontMetrics(box.font()).height();
  constexpr int kFrame = 2;
  return QRect(kFrame, caption + kFrame, std::max(0, box.width() - 2 * kFrame),
               std::max(0, box.height() - caption - 2 * kFrame));
}

// A control anchored to its parent's right edge, and to the bottom edge
// when bottomMargin is given: its size follows the parent's, its left and
// top stay.
void Anchor(QWidget& control, int rightMargin, std::optional<int> bottomMargin) {
  // Reads the parent's size and the control's position as they are now, so the parent must have
  // its new size and the control its place before the call.
  const QSize parent = control.parentWidget()->size();
  const int width = std::max(0, parent.width() - control.x() - Scaled(rightMargin));
  // The collapsed upper group shows why the limit is there: 66 less a caption of 13 and the frame
  // of 4 leaves 49, and 49 - 52 - 7 is negative, so the waveform gets height 0. Without a bottom
  // margin the present height is kept.
  const int height =
      bottomMargin ? std::max(0, parent.height() - control.y() - Scaled(*bottomMargin)) : control.height();
  control.resize(width, height);
}

// The limit covers a parent narrower than the fixed parts that are subtracted from its width.
void SetWidth(QWidget& control, int width) { control.resize(std::max(0, width), control.height()); }

}  // namespace

// Only creates and configures; geometry and fonts come from PlaceControls. Parents are made before
// their children, which they own from then on, and the order among siblings gives the tab order.
void TFormMain::CreateControls() {
  setObjectName(QStringLiteral("FormMain"));
  setWindowTitle(QStringLiteral("Stellbrook"));
  // As the central widget it is sized by QMainWindow to what the menu bar leaves, so the
  // rectangles of the groups need no allowance for the menu.
  FClient = Named(new QWidget(this), "ClientArea");
  setCentralWidget(FClient);
  CreateMenu();

  GroupBox1 = Named(new QGroupBox(QStringLiteral(" Options: "), FClient), "GroupBox1");
  // A group box draws its caption inside its own area. The extra panel covers what is left below
  // it, so the design positions count from there whatever the height of the caption font.
  PanelTop = Named(new QWidget(GroupBox1), "PanelTop");
  ToolBar1 = Named(new TToolBar(PanelTop), "ToolBar1");
  ToolButton4 = MakeToolButton("ToolButton4", "");
  ToolButton11 = MakeToolButton("ToolButton11", "");
  ToolButton12 = MakeToolButton("ToolButton12", "");
  ToolButton5 = MakeToolButton("ToolButton5", " Scan audio ");
  ToolButton15 = MakeToolButton("ToolButton15", " Clear results ");
  ToolButton22 = MakeToolButton("ToolButton22", " Add selection as segment ");
  ToolButton6 = MakeToolButton("ToolButton6", " Perform the cut ");
  ToolButton20 = MakeToolButton("ToolButton20", " Close ");
  ToolBar1->AddButtons(
      {ToolButton4, ToolButton11, ToolButton12, ToolButton5, ToolButton15, ToolButton22, ToolButton6, ToolButton20});

  GroupBox3 = Named(new QGroupBox(QStringLiteral(" Parameters: "), PanelTop), "GroupBox3");
  constexpr Qt::Alignment kLabelAlignment = Qt::AlignRight | Qt::AlignVCenter;
  constexpr Qt::Alignment kUnitAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  // Minus this value minus 1 is the smallest int, reached without overflow, so the volume field
  // accepts every int and setValue never changes a stored one.
  constexpr int kUnbounded = std::numeric_limits<int>::max();
  LabelMinSilenceLength = MakeLabel(GroupBox3, "LabelMinSilenceLength", "Min. silence length:", kLabelAlignment);
  SpinEditMinSilenceLength =
      MakeSpinEdit(GroupBox3, "SpinEditMinSilenceLength", 1, kSpinEditLengthMaximum, kSpinEditStep);
  LabelMinSilenceLengthUnit = MakeLabel(GroupBox3, "LabelMinSilenceLengthUnit", "ms", kUnitAlignment);
  LabelMaxSilenceVolume = MakeLabel(GroupBox3, "LabelMaxSilenceVolume", "Max. silence volume:", kLabelAlignment);
  SpinEditMaxSilenceVolume = MakeSpinEdit(GroupBox3, "SpinEditMaxSilenceVolume", -kUnbounded - 1, kUnbounded, 1);
  LabelMaxSilenceVolumeUnit = MakeLabel(GroupBox3, "LabelMaxSilenceVolumeUnit", "%", kUnitAlignment);
  LabelPrepend = MakeLabel(GroupBox3, "LabelPrepend", "Prepend length:", kLabelAlignment);
  SpinEditPrepend = MakeSpinEdit(GroupBox3, "SpinEditPrepend", 1, kSpinEditLengthMaximum, kSpinEditStep);
  LabelPrependUnit = MakeLabel(GroupBox3, "LabelPrependUnit", "ms", kUnitAlignment);
  LabelAppend = MakeLabel(GroupBox3, "LabelAppend", "Append length:", kLabelAlignment);
  // The only one of the three lengths that may go below zero; the others start at 1.
  SpinEditAppend =
      MakeSpinEdit(GroupBox3, "SpinEditAppend", -kSpinEditLengthMaximum, kSpinEditLengthMaximum, kSpinEditStep);
  LabelAppendUnit = MakeLabel(GroupBox3, "LabelAppendUnit", "ms", kUnitAlignment);
  // The start values until the settings are read.
  const TScanValues defaults;
  // Comes after the ranges, which would otherwise clamp these values. LoadSettings later reads
  // them back from the controls as its fallback.
  SpinEditMinSilenceLength->setValue(defaults.MinSilenceLength);
  SpinEditMaxSilenceVolume->setValue(defaults.MaxSilenceVolume);
  SpinEditPrepend->setValue(defaults.PrependLength);
  SpinEditAppend->setValue(defaults.AppendLength);

  Wavescope3D1 = Named(new wavescope::TWavescope3D(PanelTop), "Wavescope3D1");
  // Works on Wavescope3D1, so the object has to exist by now.
  CreateWavescope3D1();

  GroupBox2 = Named(new QGroupBox(QStringLiteral(" Audio files: "), FClient), "GroupBox2");
  PanelBottom = Named(new QWidget(GroupBox2), "PanelBottom");
  ToolBarFiles = Named(new TToolBar(PanelBottom), "ToolBarFiles");
  ToolButton1 = MakeToolButton("ToolButton1", " Add audio files ");
  ToolButton2 = MakeToolButton("ToolButton2", " Remove selected files ");
  ToolButton3 = MakeToolButton("ToolButton3", " Clear list ");
  ToolButton9 = MakeToolButton("ToolButton9", " Load selected audio file ");
  ToolButton8 = MakeToolButton("ToolButton8", " Process the list ");
  ToolBarFiles->AddButtons({ToolButton1, ToolButton2, ToolButton3, ToolButton9, ToolButton8});

  GroupBox4 = Named(new QGroupBox(QStringLiteral(" Progress: "), PanelBottom), "GroupBox4");
  LabelBatch = MakeLabel(GroupBox4, "LabelBatch", "Batch:", kLabelAlignment);
  ProgressBarBatch = MakeProgressBar(GroupBox4, "ProgressBarBatch");
  LabelCurrent = MakeLabel(GroupBox4, "LabelCurrent", "Current:", kLabelAlignment);
  ProgressBarCurrent = MakeProgressBar(GroupBox4, "ProgressBarCurrent");
  ToolBar2 = Named(new TToolBar(GroupBox4), "ToolBar2");
  ToolButton19 = MakeToolButton("ToolButton19", "Abort");
  ToolBar2->AddButtons({ToolButton19});

  LabelOutputFolder = MakeLabel(PanelBottom, "LabelOutputFolder", "Output folder:", Qt::AlignLeft | Qt::AlignTop);
  EditOutputFolder = Named(new QLineEdit(PanelBottom), "EditOutputFolder");
  Button1 = Named(new QPushButton(QStringLiteral("..."), PanelBottom), "Button1");
  Button1->setAutoDefault(false);
  CheckBoxOutputFolderSameAsSource =
      Named(new QCheckBox(QStringLiteral("Same as source"), PanelBottom), "CheckBoxOutputFolderSameAsSource");

  ListViewFiles = Named(new QTreeWidget(PanelBottom), "ListViewFiles");
  // Column 0 holds icon and full path, column 1 the bare file name, column 2 the play time;
  // AddAudioFileToList fills them by these numbers.
  ListViewFiles->setColumnCount(3);
  ListViewFiles->setHeaderLabels({QStringLiteral("X"), QStringLiteral("File name"), QStringLiteral("Duration")});
  ListViewFiles->setRootIsDecorated(false);
  ListViewFiles->setItemsExpandable(false);
  // Lets the view measure one row instead of all, which matters for long lists.
  ListViewFiles->setUniformRowHeights(true);
  // A click on a header is a command here, not a sort, and the rows have to keep the order in
  // which they were added, since saving follows it.
  ListViewFiles->setSortingEnabled(false);
  // Several rows can be selected at once, for "Remove selected files" to take them together.
  ListViewFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListViewFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListViewFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListViewFiles->setAllColumnsShowFocus(true);
  ListViewFiles->header()->setSectionsMovable(false);
  // sectionClicked, which ListViewFilesColumnClick depends on, comes only from clickable sections.
  ListViewFiles->header()->setSectionsClickable(true);
  // Otherwise the duration column would grow to the right edge and ignore its design width.
  ListViewFiles->header()->setStretchLastSection(false);
  ListViewFiles->header()->setSectionResizeMode(0, QHeaderView::Fixed);
  // The selection stays visible while another control has the focus.
  QPalette palette = ListViewFiles->palette();
  for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  // palette() returned a copy, so the changed colours take effect only through this call.
  ListViewFiles->setPalette(palette);

  StatusBar = Named(new QWidget(FClient), "StatusBar");
  StatusBarPanel0 = Named(new QLabel(StatusBar), "StatusBarPanel0");
  StatusBarPanel1 = Named(new QLabel(StatusBar), "StatusBarPanel1");
  for (QLabel* panel : {StatusBarPanel0, StatusBarPanel1}) panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);

  // Drops anywhere on the window add files: the boxes do not take them as text.
  for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->setAcceptDrops(false);

  OpenDialog = Named(new TOpenDialog(this), "OpenDialog");
  // Pairs of description and patterns divided by "|", with the patterns divided by ";".
  OpenDialog->Filter = QStringLiteral("MPEG Audio Files (*.mp3,*.mp2,*.mp1,*.mpa)|*.mp3;*.mp2;*.mp1;*.mpa");
  // Multiple selection is what lets ToolButton1Click walk through a list of files.
  OpenDialog->Options = TStandardOpenOptions{TStandardOpenOption::ofAllowMultiSelect,
                                             TStandardOpenOption::ofHideReadOnly, TStandardOpenOption::ofEnableSizing};

  PathfinchOutputFolder = Named(new TPathfinch(this), "PathfinchOutputFolder");
  // The dialog picks a folder; Button1Click adds the trailing delimiter to what it returns.
  PathfinchOutputFolder->SetDialogType(pndtFolderDialog);
  PathfinchOutputFolder->SetOptions({});
  PathfinchOutputFolder->SetMaxFiles(1);
  PathfinchOutputFolder->SetStyle(pnsWindows);
  PathfinchOutputFolder->SetDialogGUID(QStringLiteral("{C1A0B228-6935-4C7C-999A-8FC0B620C089}"));
}

// Needed before the first PlaceControls, which sets the menus' fonts and adds the menu bar's
// height to the window's.
void TFormMain::CreateMenu() {
  MainMenu1 = Named(new QMenuBar(this), "MainMenu1");
  setMenuBar(MainMenu1);
  // The menu creates and owns the action, so it is named afterwards here and not through Named.
  auto item = [](QMenu* menu, const char* name, const char* text) {
    QAction* action = menu->addAction(QLatin1String(text));
    action->setObjectName(QLatin1String(name));
    return action;
  };
  File1 = Named(MainMenu1->addMenu(QStringLiteral("File")), "File1");
  Close1 = item(File1, "Close1", "Close");
  Exit1 = item(File1, "Exit1", "Exit");
  Options1 = Named(MainMenu1->addMenu(QStringLiteral("Options")), "Options1");
  Settings1 = item(Options1, "Settings1", "Settings...");
  Help1 = Named(MainMenu1->addMenu(QStringLiteral("Help")), "Help1");
  Homepage1 = item(Help1, "Homepage1", "Home page");
  PrivacyPolicy1 = item(Help1, "PrivacyPolicy1", "Privacy Policy...");
}

// With a menu bar 22 high the result is 1548 x 695: the width comes from the minimum, the height
// from the client area. FormCreate asks after the placement at the design density, so the menu
// bar's height is measured with the design's font.
QSize TFormMain::DesignFrameSize() const {
  // The window cannot be smaller than its minimum; the menu bar lies
  // outside the client area. The frame the window manager adds is not known
  // before the window is first shown; the monitor's height reserve covers
  // a title bar.
  return QSize(std::max(kClientSize.width(), kMinimumSize.width()),
               std::max(kClientSize.height() + MainMenu1->sizeHint().height(), kMinimumSize.height()));
}

// Can run again at another density, because sizes start from the design constants and not from the
// present geometry, so nothing is scaled twice. The order within is fixed: fonts, tool bars, the
// groups beside them, the window's size and at last the alignment, each reading what came before.
void TFormMain::PlaceControls(int pixelsPerInch) {
  const int ppi = pixelsPerInch;
  const QFont bold = ScaledFont(kFontPoints, ppi, true);
  const QFont regular = ScaledFont(kFontPoints, ppi);
  auto place = [ppi](QWidget* control, const QRect& design) { control->setGeometry(ScaleRect(design, ppi)); };
  // For controls whose size depends on their text: the design gives the position, adjustSize the
  // rest. It measures with the current font, so the fonts are set first.
  auto at = [ppi](QWidget* control, const QPoint& design) {
    control->move(ScaleValue(design.x(), ppi), ScaleValue(design.y(), ppi));
    control->adjustSize();
  };

  // The window's font passes down to the children that have none of their own, so captions and
  // buttons turn bold; the calls below set the exceptions back to regular.
  setFont(bold);
  MainMenu1->setFont(regular);
  for (QMenu* menu : {File1, Options1, Help1}) menu->setFont(regular);
  for (QLabel* label : findChildren<QLabel*>()) label->setFont(regular);
  EditOutputFolder->setFont(regular);
  CheckBoxOutputFolderSameAsSource->setFont(regular);
  ListViewFiles->setFont(regular);  // its rows show in the regular style
  StatusBar->setFont(regular);

  // The image lists, and with them the tool buttons' pictures.
  ImageListFiles.SetSize(ScaleValue(16, ppi), ScaleValue(16, ppi));
  ImageListToolBar.SetSize(ScaleValue(24, ppi), ScaleValue(24, ppi));
  const QSize toolIcon(ImageListToolBar.Width(), ImageListToolBar.Height());
  // The widths that result place the groups further down, so the bars are arranged once fonts and
  // icon size are known and before any group is moved.
  for (TToolBar* bar : {ToolBar1, ToolBarFiles, ToolBar2})
    bar->Arrange(ScaleValue(kToolButtonHeight, ppi), ScaleValue(kToolSeparatorWidth, ppi), toolIcon);
  ToolBar1->move(ScaleValue(kToolBar1Position.x(), ppi), ScaleValue(kToolBar1Position.y(), ppi));
  ToolBarFiles->move(ScaleValue(kToolBarFilesPosition.x(), ppi), ScaleValue(kToolBarFilesPosition.y(), ppi));

  // The groups beside the tool bars start a gap behind them, as the design
  // has them; the resize arithmetic keeps them there.
  place(GroupBox3, kGroupBox3);
  // The design's left edge of 710 holds for a tool bar 694 wide: 8 + 694 + 8. A wider caption font
  // pushes the group to the right instead of under the buttons.
  GroupBox3->move(ToolBar1->x() + ToolBar1->width() + ScaleValue(kGap, ppi), GroupBox3->y());
  place(LabelMinSilenceLength, kLabelMinSilenceLength);
  place(SpinEditMinSilenceLength, kSpinEditMinSilenceLength);
  place(LabelMinSilenceLengthUnit, kLabelMinSilenceLengthUnit);
  place(LabelMaxSilenceVolume, kLabelMaxSilenceVolume);
  place(SpinEditMaxSilenceVolume, kSpinEditMaxSilenceVolume);
  place(LabelMaxSilenceVolumeUnit, kLabelMaxSilenceVolumeUnit);
  place(LabelPrepend, kLabelPrepend);
  place(SpinEditPrepend, kSpinEditPrepend);
  place(LabelPrependUnit, kLabelPrependUnit);
  place(LabelAppend, kLabelAppend);
  place(SpinEditAppend, kSpinEditAppend);
  place(LabelAppendUnit, kLabelAppendUnit);
  place(Wavescope3D1, kWavescope3D1);

  place(GroupBox4, kGroupBox4);
  GroupBox4->move(ToolBarFiles->x() + ToolBarFiles->width() + ScaleValue(kGap, ppi), GroupBox4->y());
  place(LabelBatch, kLabelBatch);
  place(ProgressBarBatch, kProgressBarBatch);
  place(LabelCurrent, kLabelCurrent);
  place(ProgressBarCurrent, kProgressBarCurrent);
  at(LabelOutputFolder, kLabelOutputFolder);
  // At 96 pixels per inch a label 72 wide stays at 8 and ends at 80; one 76 wide moves to 4 and
  // still ends at 80. A narrower one keeps its design position.
  LabelOutputFolder->move(
      std::min(LabelOutputFolder->x(), ScaleValue(kLabelOutputFolderRight, ppi) - LabelOutputFolder->width()),
      LabelOutputFolder->y());
  place(EditOutputFolder, kEditOutputFolder);
  place(Button1, kButton1);
  at(CheckBoxOutputFolderSameAsSource, kCheckBoxOutputFolderSameAsSource);
  place(ListViewFiles, kListViewFiles);

  // The file list's columns; "X" keeps the width of its icon.
  QHeaderView* header = ListViewFiles->header();
  // Comes before the column widths, because a header does not make a section narrower than its
  // minimum.
  header->setMinimumSectionSize(ScaleValue(kColumnXWidth, ppi));
  header->resizeSection(0, ScaleValue(kColumnXWidth, ppi));
  header->resizeSection(1, ScaleValue(kColumnFileNameWidth, ppi));
  header->resizeSection(2, ScaleValue(kColumnDurationWidth, ppi));
  ListViewFiles->setIconSize(QSize(ImageListFiles.Width(), ImageListFiles.Height()));

  // Only the height counts here. AlignControls reads it back to place the bar at the bottom and to
  // limit the lower group, and it sets the width itself.
  StatusBar->resize(StatusBar->width(), ScaleValue(kStatusBarHeight, ppi));
  StatusBarPanel0->setGeometry(0, 0, ScaleValue(kStatusPanel0Width, ppi), StatusBar->height());
  StatusBarPanel1->setGeometry(StatusBarPanel0->width(), 0, ScaleValue(kStatusPanel1Width, ppi), StatusBar->height());

  // Set before the resize, which reads minimumWidth() and minimumHeight() back as its lower
  // limits.
  setMinimumSize(ScaleValue(kMinimumSize.width(), ppi), ScaleValue(kMinimumSize.height(), ppi));
  const QSize client = ScaleRect(QRect(QPoint(), kClientSize), ppi).size();
  resize(std::max(client.width(), minimumWidth()),
         std::max(client.height() + MainMenu1->sizeHint().height(), minimumHeight()));
  // Until the window is shown, Qt has not sized its client area yet.
  FClient->resize(width(), height() - MainMenu1->sizeHint().height());
  // Called directly, as the filter that reacts to resize events is not installed yet on the first
  // pass. FormResize has to follow, since it computes from the panel widths set by AlignControls.
  AlignControls();
  FormResize();
}

// Stores the unscaled height, so a later alignment can scale it afresh. The widths do not change,
// so FormResize is not needed; AlignControls calls PanelBottomResize itself when the lower panel
// changes.
void TFormMain::SetGroupBox1Height(int designHeight) {
  FGroupBox1DesignHeight = designHeight;
  AlignControls();
}

void TFormMain::AlignControls() {
  const QSize client = FClient->size();
  // Never taller than the client area. StatusBar keeps the height it got from PlaceControls.
  const int groupBox1Height = std::min(Scaled(FGroupBox1DesignHeight), client.height());
  const int statusBarHeight = StatusBar->height();
  GroupBox1->setGeometry(0, 0, client.width(), groupBox1Height);
  StatusBar->setGeometry(0, client.height() - statusBarHeight, client.width(), statusBarHeight);
  // Takes what is left: with a client area 673 high, 673 - 360 - 19 = 294 when the upper group is
  // expanded and 588 when it is collapsed to 66.
  GroupBox2->setGeometry(0, groupBox1Height, client.width(),
                         std::max(0, client.height() - groupBox1Height - statusBarHeight));
  // The panels follow their groups and the anchored controls below follow the panels, so these
  // steps cannot change places.
  PanelTop->setGeometry(GroupBoxClientRect(*GroupBox1));
  PanelBottom->setGeometry(GroupBoxClientRect(*GroupBox2));

  Anchor(*Wavescope3D1, kWavescope3D1RightMargin, kWavescope3D1BottomMargin);
  Anchor(*GroupBox4, kGroupBox4RightMargin, std::nullopt);
  Anchor(*ListViewFiles, kListViewFilesRightMargin, kListViewFilesBottomMargin);

  // The tool bar beside the progress bars is placed from the width GroupBox4 has just received, so
  // this comes after the anchors. The size is stored before the call, and an unchanged panel skips
  // it.
  if (PanelBottom->size() != FPanelBottomSize) {
    FPanelBottomSize = PanelBottom->size();
    PanelBottomResize();
  }
}

// Each line builds on the ones before: the groups are moved before their widths are taken from the
// space to their right, and GroupBox4 has its width before the bars inside it are measured.
void TFormMain::FormResize() {
  GroupBox3->move(ToolBar1->x() + ToolBar1->width() + Scaled(kGap), GroupBox3->y());
  SetWidth(*GroupBox3, PanelTop->width() - GroupBox3->x() - Scaled(kGap));
  GroupBox4->move(ToolBarFiles->x() + ToolBarFiles->width() + Scaled(kGap), GroupBox4->y());
  SetWidth(*GroupBox4, PanelBottom->width() - GroupBox4->x() - Scaled(kGap));
  // With the group 866 wide and the tool bar 60, the bar gets 866 - 60 - 90 = 716 and ends at 64 +
  // 716 = 780; the tool bar starts at 866 - 60 - 12 = 794.
  SetWidth(*ProgressBarBatch, GroupBox4->width() - ToolBar2->width() - Scaled(kProgressBarReserve));
  // Copied from the batch bar, so the two always end at the same place.
  SetWidth(*ProgressBarCurrent, ProgressBarBatch->width());
  // The right panel keeps its width and is then moved to the new end of the left one.
  SetWidth(*StatusBarPanel0, FClient->width() - StatusBarPanel1->width());
  StatusBarPanel1->move(StatusBarPanel0->width(), 0);
  SetWidth(*Wavescope3D1, PanelTop->width() - Scaled(kWavescope3D1WidthReserve));
}

void TFormMain::PanelBottomResize() {
  ListViewFiles->move(ListViewFiles->x(), Scaled(kListViewFilesTop));
  // Puts the tool bar at the right end of GroupBox4, 2 pixels below its exact middle: a bar 30
  // high in a group of 70 gets (70 - 30 + 4) / 2 = 22 instead of 20.
  ToolBar2->move(GroupBox4->width() - ToolBar2->width() - Scaled(kToolBar2RightMargin),
                 (GroupBox4->height() - ToolBar2->height() + 4) / 2);
}
