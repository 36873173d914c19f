/*
 * Builds the fixed-size settings dialog and moves one value, the maximum vertex count, between the
 * INI file and a track bar. The constructor creates and connects the controls, then loads the
 * stored value; Save writes the track bar's count and Cancel loads the stored one again. The label
 * follows the track bar through TrackBar1Change. The controls have Qt parents, so deleting the
 * form frees them.
 */
#include "Settings.h"

#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSlider>

#include "DPIFunctions.h"
#include "ScaleFunctions.h"
#include "SettingsFolder.h"
#include "SettingsValues.h"

// Set by StartProgram and deleted by EndProgram before FormMain. The order matters: FormMain is
// the parent and would delete this form itself, leaving the pointer dangling.
TFormSettings* FormSettings = nullptr;

namespace {

// Design sizes at 96 pixels per inch.
constexpr QSize kClientSize(619, 119);
constexpr int kFontPoints = 8;
constexpr QRect kGroupBox1(8, 6, 520, 107);
constexpr QRect kLabel1(12, 22, 0, 0);  // sized by its text
constexpr QRect kTrackBar1(8, 40, 300, 36);
constexpr QRect kLabelVertexCountValue(8, 78, 300, 14);
constexpr QRect kLabel2(320, 22, 188, 72);
constexpr QRect kButton2(536, 57, 75, 25);
constexpr QRect kButton1(536, 88, 75, 25);

constexpr int kTrackBarMinimum = 1;
constexpr int kTrackBarMaximum = 48;
constexpr int kTrackBarInitialPosition = 2;

// Names a control, gives it its font and puts it at its design rectangle
// scaled (an empty size keeps the control's own).
template <class TControl>
TControl* Place(TControl* control, const char* name, const QFont& font, const QRect& design, int ppi) {
  control->setObjectName(QLatin1String(name));
  control->setFont(font);
  const QRect scaled = ScaleRect(design, ppi);
  // QRect counts a width or height of 0 as empty, which is how kLabel1 asks for its position only.
  if (design.isEmpty()) {
    control->move(scaled.topLeft());
  } else {
    control->setGeometry(scaled);
  }
  return control;
}

}  // namespace

// Up to 15 significant digits without trailing zeros: a count of 500000 reads "0.5 million", or
// "0,5 million" in a locale with a decimal comma.
QString VertexCountLabelText(int position, const QLocale& locale) {
  const double millions = static_cast<double>(TrackBarPositionToVertexCount(position)) / 1000000.0;
  return locale.toString(millions, 'g', 15) + QStringLiteral(" million");
}

// A scale of 0 or less selects the screen's own. CustomizeWindowHint switches off the default
// title-bar hints, so the window has just the title, system menu and close button listed with it.
// FormCreate runs last because it uses the track bar and the label.
TFormSettings::TFormSettings(QWidget* owner, int pixelsPerInch)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      FPixelsPerInch(pixelsPerInch > 0 ? pixelsPerInch : ScreenPixelsPerInch()) {
  const int ppi = FPixelsPerInch;
  const QFont regular = ScaledFont(kFontPoints, ppi);
  const QFont bold = ScaledFont(kFontPoints, ppi, true);

  setObjectName(QStringLiteral("FormSettings"));
  setWindowTitle(QStringLiteral("Settings"));
  setFont(regular);
  // The size is that of the client area, without the frame; at 144 it is 929 x 179, as 928.5 and
  // 178.5 round up.
  setFixedSize(ScaleValue(kClientSize.width(), ppi), ScaleValue(kClientSize.height(), ppi));

  GroupBox1 = Place(new QGroupBox(QStringLiteral(" Options: "), this), "GroupBox1", bold, kGroupBox1, ppi);
  Label1 = Place(new QLabel(QStringLiteral("Sample display max. vertex count:"), GroupBox1), "Label1", regular,
                 kLabel1, ppi);
  // Needs the font Place has just set, since the text's extent depends on it.
  Label1->adjustSize();

  TrackBar1 = Place(new QSlider(Qt::Horizontal, GroupBox1), "TrackBar1", regular, kTrackBar1, ppi);
  TrackBar1->setRange(kTrackBarMinimum, kTrackBarMaximum);
  TrackBar1->setPageStep(1);
  TrackBar1->setSingleStep(1);
  TrackBar1->setTickPosition(QSlider::TicksBothSides);
  TrackBar1->setTickInterval(1);
  // No slot is connected yet, so this does not reach TrackBar1Change, which would use a label that
  // is not created until the next step.
  TrackBar1->setValue(kTrackBarInitialPosition);

  LabelVertexCountValue = Place(new QLabel(QStringLiteral("0.5 million"), GroupBox1), "LabelVertexCountValue",
                                regular, kLabelVertexCountValue, ppi);
  LabelVertexCountValue->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

  Label2 = Place(new QLabel(QStringLiteral("In case of slow display when loading files decrease the value. "
                                           "An RTX 3080 can manage more than 8 million vertexes."),
                            GroupBox1),
                 "Label2", regular, kLabel2, ppi);
  Label2->setWordWrap(true);
  Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  Button2 = Place(new QPushButton(QStringLiteral("Save"), this), "Button2", bold, kButton2, ppi);
  Button1 = Place(new QPushButton(QStringLiteral("Cancel"), this), "Button1", bold, kButton1, ppi);

  // Return in the track bar does not press a button behind the user's back.
  for (QPushButton* button : {Button1, Button2}) {
    // Push buttons in a QDialog are auto-default unless told otherwise, so clearing the default
    // flag alone would not be enough.
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  setTabOrder(TrackBar1, Button2);
  setTabOrder(Button2, Button1);

  // Connected only now that the label exists; from here on a changed position rewrites its text.
  connect(TrackBar1, &QSlider::valueChanged, this, &TFormSettings::TrackBar1Change);
  connect(Button1, &QPushButton::clicked, this, &TFormSettings::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TFormSettings::Button2Click);

  FormCreate();
}

void TFormSettings::LoadSettings() {
  // The slider holds the value to its range of 1 to 48, and emits valueChanged only if the
  // position differs from the present one.
  TrackBar1->setValue(VertexCountToTrackBarPosition(ReadMaximumVertexCount(GetIniFileName())));
  // Also when the position stayed: the label then shows the user's format.
  TrackBar1Change();
}

bool TFormSettings::SaveSettings() {
  // Stores the count that belongs to a track bar position, so a count in the INI that matches no
  // position is replaced on Save even if the user moved nothing.
  return WriteMaximumVertexCount(GetIniFileName(), TrackBarPositionToVertexCount(TrackBar1->value()));
}

void TFormSettings::FormCreate() { LoadSettings(); }

void TFormSettings::TrackBar1Change() {
  // Asks for the system locale at each change instead of keeping a copy.
  LabelVertexCountValue->setText(VertexCountLabelText(TrackBar1->value(), QLocale::system()));
}

void TFormSettings::Button1Click() {
  // Closing only hides the form, which is used again until the program ends. Reading the INI again
  // drops an unsaved position that would otherwise still show at the next opening.
  LoadSettings();
  close();
}

void TFormSettings::Button2Click() {
  // Must come before any reload, as the track bar is the only place that holds the unsaved choice.
  SaveSettings();
  close();
}
