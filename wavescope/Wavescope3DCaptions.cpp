// TWavescope3D's axis captions and panel layout: AdjustPanels sizes the four
// caption strips from the axis fonts and places the drawing surface between
// them; UpdateCaptions makes one label per caption (a re-creating pass) or
// gives the existing labels new texts (an in-place pass, the 50 ms timer's).
// Rows and columns come from CaptionLayout.h; texts from OnNeedAxisXText /
// OnNeedAxisYText or the axis's number format.
#include <QFontMetrics>
#include <QLabel>
#include <QTimer>

#include <mutex>

#include "CaptionLayout.h"
#include "PanelSample.h"
#include "SamplePicture.h"
#include "SampleScrollBar.h"
#include "Wavescope3D.h"
#include "Wavescope3DPanelControls.h"

namespace wavescope {

namespace {

// The strips' budgets around the measured text.
constexpr int kMarginHorizontalExtra = 4;
constexpr int kMarginVerticalExtra = 2;
// The surface sits 1 pixel inside its strips and leaves 3 pixels in all.
constexpr int kSurfaceInset = 1;
constexpr int kSurfaceShrink = 3;
// Where the caption labels sit in their strips.
constexpr int kLeftCaptionLeft = 3;
constexpr int kRightCaptionLeft = 2;
constexpr int kHorizontalCaptionTop = 1;
constexpr int kVerticalCaptionRaise = 3;

// Position alone is tested in these helpers. A caller that does not ask Visible still gets right
// offsets, because HideStrip leaves a switched-off strip with no width or height.
bool HasLeft(TWavescopeItemAxisYPosition p) {
  return p == TWavescopeItemAxisYPosition::wsiapyLeft || p == TWavescopeItemAxisYPosition::wsiapyBoth;
}
bool HasRight(TWavescopeItemAxisYPosition p) {
  return p == TWavescopeItemAxisYPosition::wsiapyRight || p == TWavescopeItemAxisYPosition::wsiapyBoth;
}
bool HasBottom(TWavescopeItemAxisXPosition p) {
  return p == TWavescopeItemAxisXPosition::wsiapxBottom || p == TWavescopeItemAxisXPosition::wsiapxBoth;
}
bool HasTop(TWavescopeItemAxisXPosition p) {
  return p == TWavescopeItemAxisXPosition::wsiapxTop || p == TWavescopeItemAxisXPosition::wsiapxBoth;
}

// A hidden widget keeps its size, and the layout reads the strips' sizes whether or not they show,
// so the size across the strip has to go to 0 as well.
void HideStrip(QWidget* strip, bool vertical) {
  strip->hide();
  if (vertical) {
    strip->resize(0, strip->height());
  } else {
    strip->resize(strip->width(), 0);
  }
}

}  // namespace

TWavescopeItem* TWavescope3D::CaptionItem() const { return FCaptionItem ? FCaptionItem : ActiveItem(); }

// Margins come from the fonts, strips from the margins, the surface from what the strips leave,
// and captions from the surface's size. UpdateCaptions takes CriticalSection again at the end, so
// the lock must be re-entrant.
void TWavescope3D::AdjustPanels() {
  std::lock_guard lock(CriticalSection);
  TWavescopeItem* item = ActiveItem();
  QRect measured;
  if (item) {
    const TWavescopeItemAxisY& axisY = item->Axis.AxisY;
    const TWavescopeItemAxisX& axisX = item->Axis.AxisX;
    FCanvasFont = ToQFont(axisY.Font);
    DrawCaptionCalcTextRect(CaptionMarginText(axisY.MarginWidthChars), measured);
    FMarginHorizontal = measured.width() + kMarginHorizontalExtra;
    FCanvasFont = ToQFont(axisX.Font);
    // Only the height counts here, and it is the font's line height whatever the text: 16 px gives
    // a strip 18 px high.
    DrawCaptionCalcTextRect(CaptionMarginText(axisX.MarginWidthChars), measured);
    FMarginVertical = measured.height() + kMarginVerticalExtra;

    std::vector<QWidget*> placed;
    if (!axisY.Visible) {
      HideStrip(PanelCaptionsLeft, true);
      HideStrip(PanelCaptionsRight, true);
    } else {
      if (axisY.Position == TWavescopeItemAxisYPosition::wsiapyLeft) HideStrip(PanelCaptionsRight, true);
      if (axisY.Position == TWavescopeItemAxisYPosition::wsiapyRight) HideStrip(PanelCaptionsLeft, true);
      // Text 40 px wide gives a margin of 44 and strips 42 wide. With the graph and the widget
      // both 800 wide, the left strip covers columns 1 to 42 and the right one 757 to 798.
      const int width = FMarginHorizontal - 2;
      const int height = this->height() - 2;
      if (HasLeft(axisY.Position)) {
        PanelCaptionsLeft->setGeometry(1, 1, width, height);
        placed.push_back(PanelCaptionsLeft);
      }
      if (HasRight(axisY.Position)) {
        PanelCaptionsRight->setGeometry(this->width() - FMarginHorizontal + 1, 1, width, height);
        placed.push_back(PanelCaptionsRight);
      }
    }
    if (!axisX.Visible) {
      HideStrip(PanelCaptionsTop, false);
      HideStrip(PanelCaptionsBottom, false);
    } else {
      if (axisX.Position == TWavescopeItemAxisXPosition::wsiapxBottom) HideStrip(PanelCaptionsTop, false);
      if (axisX.Position == TWavescopeItemAxisXPosition::wsiapxTop) HideStrip(PanelCaptionsBottom, false);
      const int width = PanelGraph->width() - 2;
      if (HasBottom(axisX.Position)) {
        PanelCaptionsBottom->setGeometry(1, PanelGraph->height() - FMarginVertical, width, FMarginVertical);
        placed.push_back(PanelCaptionsBottom);
      }
      if (HasTop(axisX.Position)) {
        PanelCaptionsTop->setGeometry(1, 1, width, FMarginVertical);
        placed.push_back(PanelCaptionsTop);
      }
    }
    for (QWidget* strip : placed) {
      // Each strip goes beneath those lowered before it, so where strips cross in the corners the
      // vertical ones lie above the horizontal ones.
      strip->lower();
      if (Renderer) strip->show();
    }
  } else {
    // Without an item only the margins change; the strips keep the size they had, and the surface
    // is placed by it.
    FCanvasFont = font();
    DrawCaptionCalcTextRect(kCaptionMeasureText, measured);
    FMarginHorizontal = measured.width() + kMarginHorizontalExtra;
    FMarginVertical = measured.height() + kMarginVerticalExtra;
  }

  const bool surface = Renderer != nullptr;
  PanelSample->setVisible(surface);
  FPanelContainer->setVisible(surface);
  // The container fills the graph, so it is lowered after the strips; above them it would cover
  // them.
  FPanelContainer->lower();
  // This can hide the logo but not bring back a hidden one. isHidden, unlike isVisible, does not
  // take a logo for hidden just because its parent is not on screen yet.
  Picture->setVisible(!Picture->isHidden() && !surface);

  // With both vertical strips 42 wide in an 800 px graph, the surface starts at 43 and is 800 - 42
  // - 42 - 3 = 713 wide. It ends at column 755, one column short of the right strip at 757.
  PanelSample->setGeometry(
      PanelCaptionsLeft->width() + kSurfaceInset, PanelCaptionsTop->height() + kSurfaceInset,
      PanelGraph->width() - PanelCaptionsRight->width() - PanelCaptionsLeft->width() - kSurfaceShrink,
      PanelGraph->height() - PanelCaptionsTop->height() - PanelCaptionsBottom->height() - kSurfaceShrink);
  PanelSample->raise();
  if (!Picture->isHidden()) Picture->raise();
  PublishSurfaceState();

  // The bars stay aligned to the bottom; repaint them and the widget.
  AlignChildren();
  ScrollBarSample->update();
  FlatScrollBarSample->update();
  update();

  // Comes last because caption rows and columns are computed from the surface's new height and
  // width.
  if (item && item->Length() != 0) UpdateCaptions(item, true, true, true);
}

void TWavescope3D::UpdateCaptions() {
  std::lock_guard lock(CriticalSection);
  if (TWavescopeItem* item = ActiveItem()) UpdateCaptions(item, true, true, true);
}

// An in-place pass finds a label only by its number in drawing order. With captions on both sides
// the Y labels are stored left, right, left, right, so the second caption's right label is number
// 3. A change of grid count or axis position therefore needs a re-creating pass.
void TWavescope3D::UpdateCaptions(TWavescopeItem* WavescopeItem, bool ReCreate, bool X, bool Y) {
  std::lock_guard lock(CriticalSection);  // the render thread moves Position
  // Cleared before any value is read, so a request raised later in the pass stays for the next
  // tick. Both are cleared whichever axes are asked for.
  FCaptionsXNeedUpdating.store(false);
  FCaptionsYNeedUpdating.store(false);
  if (!WavescopeItem) return;
  TWavescopeItem& item = *WavescopeItem;
  const TWavescopeItemAxisY& axisY = item.Axis.AxisY;
  const TWavescopeItemAxisX& axisX = item.Axis.AxisX;
  if (!axisX.Visible && !axisY.Visible) return;

  // An amplitude of 0 (the amplitude keys allow it) has no range to label:
  // the vertical captions stay as they are until it changes.
  const bool verticalPass = Y && item.SampleAmplitude != 0;
  // From here the Draw functions use this item, which need not be the active one. The early
  // returns stand above this line so that none leaves the pointer set.
  FCaptionItem = &item;
  FReCreatingCaptions = ReCreate;
  FCaptionIndexX = 0;
  FCaptionIndexY = 0;
  if (ReCreate) {
    // Visible is not asked, so an axis switched off while the other stays on loses its labels here
    // and gets no new ones below.
    if (X) DeleteAllCaptionLabelsX();
    if (verticalPass) DeleteAllCaptionLabelsY();
  }

  FCanvasFont = ToQFont(axisY.Font);
  if (verticalPass && axisY.Visible) {
    const double halfPoints = axisY.Font.Size / 2.0;
    for (const TVerticalCaption& caption :
         VerticalCaptions(item.DisplayType, PanelSample->height(), axisY.GridCount, item.MultiCount,
                          VerticalCaptionRange(item), VerticalCaptionBase(item))) {
      // The handler's text replaces sign and number together.
      const QString text =
          OnNeedAxisYText
              ? OnNeedAxisYText(this, &item, caption.Value)
              : QString::fromUtf8(caption.Upper ? "+" : "-") +
                    QString::fromStdString(FloatToStrF(caption.Shown, axisY.FloatFormat, axisY.Precision, axisY.Digits));
      // Only the corner matters, as the label sizes itself. Half the font size roughly centres the
      // text on its row: row 50 with size 8 gives 46.
      const QRect rect(kLeftCaptionLeft, SaturatingTrunc<int>(caption.Y - halfPoints), 0, 0);
      if (HasLeft(axisY.Position)) DrawCaptionYLeft(text, rect, axisY.Font.Color);
      if (HasRight(axisY.Position)) DrawCaptionYRight(text, rect, axisY.Font.Color);
    }
  }

  FCanvasFont = ToQFont(axisX.Font);
  if (X && axisX.Visible) {
    for (const THorizontalCaption& caption :
         HorizontalCaptions(item.Position(), item.Length(), item.Zoom(), axisX.GridCount, PanelSample->width())) {
      const QString text =
          OnNeedAxisXText
              ? OnNeedAxisXText(this, &item, caption.Value)
              : QString::fromStdString(FloatToStrF(caption.Value, axisX.FloatFormat, axisX.Precision, axisX.Digits));
      QRect measured;
      DrawCaptionCalcTextRect(text, measured);
      // Centres the text on its column: column 100 with text 31 px wide gives 100 - 15 = 85.
      const QRect rect(caption.X - measured.width() / 2, kHorizontalCaptionTop, 0, 0);
      if (HasBottom(axisX.Position)) DrawCaptionXBottom(text, rect, axisX.Font.Color);
      if (HasTop(axisX.Position)) DrawCaptionXTop(text, rect, axisX.Font.Color);
    }
  }
  FCaptionItem = nullptr;
}

QLabel* TWavescope3D::CaptionLabel(const QString& Text, QWidget* panel, const TWavescopeFont& font, QPoint place,
                                   std::vector<QLabel*>& labels, int& index) {
  if (!FReCreatingCaptions) {
    // The label keeps its place in this pass and takes only text and size. Captions beyond the
    // last label are dropped.
    const int at = index++;
    if (at >= static_cast<int>(labels.size())) return nullptr;
    labels[static_cast<std::size_t>(at)]->setText(Text);
    labels[static_cast<std::size_t>(at)]->adjustSize();
    return labels[static_cast<std::size_t>(at)];
  }
  // The strip owns the label as its Qt parent; the vector only lists it.
  auto* label = new QLabel(Text, panel);
  label->setAutoFillBackground(false);
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->setFont(ToQFont(font));
  SetTextColor(label, font.Color);
  label->setContentsMargins(0, 0, 0, 0);
  label->adjustSize();
  label->move(place);
  label->show();
  labels.push_back(label);
  return label;
}

void TWavescope3D::DrawCaptionXTop(const QString& Text, const QRect& DrawRect, TColor /*Color*/) {
  const TWavescopeItem* item = CaptionItem();
  if (Text.isEmpty() || !item) return;
  // DrawRect counts from the surface's left edge, the strip from the graph's. With a left strip 42
  // wide, 85 becomes 127; the strip itself starts at 1, so the label lands at 128 in the graph,
  // the surface's start of 43 plus 85.
  const int left = DrawRect.left() + (HasLeft(item->Axis.AxisY.Position) ? PanelCaptionsLeft->width() : 0);
  CaptionLabel(Text, PanelCaptionsTop, item->Axis.AxisX.Font, QPoint(left, DrawRect.top()), FCaptionLabelsX,
               FCaptionIndexX);
}

void TWavescope3D::DrawCaptionXBottom(const QString& Text, const QRect& DrawRect, TColor /*Color*/) {
  const TWavescopeItem* item = CaptionItem();
  if (Text.isEmpty() || !item) return;
  const int left = DrawRect.left() + (HasLeft(item->Axis.AxisY.Position) ? PanelCaptionsLeft->width() : 0);
  CaptionLabel(Text, PanelCaptionsBottom, item->Axis.AxisX.Font, QPoint(left, 0), FCaptionLabelsX, FCaptionIndexX);
}

// Rows count from the surface, which starts below the top strip, while the vertical strips start
// at the top of the graph. A top strip 18 high turns 46 into 46 + 18 - 3 = 61; without one it is
// 43.
int TWavescope3D::VerticalCaptionTop(const TWavescopeItem& item, const QRect& DrawRect) const {
  return HasTop(item.Axis.AxisX.Position) ? DrawRect.top() + PanelCaptionsTop->height() - kVerticalCaptionRaise
                                          : DrawRect.top() - kVerticalCaptionRaise;
}

void TWavescope3D::DrawCaptionYLeft(const QString& Text, const QRect& DrawRect, TColor /*Color*/) {
  const TWavescopeItem* item = CaptionItem();
  if (Text.isEmpty() || !item) return;
  CaptionLabel(Text, PanelCaptionsLeft, item->Axis.AxisY.Font, QPoint(DrawRect.left(), VerticalCaptionTop(*item, DrawRect)),
               FCaptionLabelsY, FCaptionIndexY);
}

void TWavescope3D::DrawCaptionYRight(const QString& Text, const QRect& DrawRect, TColor /*Color*/) {
  const TWavescopeItem* item = CaptionItem();
  if (Text.isEmpty() || !item) return;
  // DrawRect carries the left strip's offset, so the right strip uses its own.
  CaptionLabel(Text, PanelCaptionsRight, item->Axis.AxisY.Font,
               QPoint(kRightCaptionLeft, VerticalCaptionTop(*item, DrawRect)), FCaptionLabelsY, FCaptionIndexY);
}

void TWavescope3D::DrawCaptionCalcTextRect(const QString& Text, QRect& CalcRect) const {
  const QFontMetrics metrics(FCanvasFont);
  CalcRect = QRect(0, 0, metrics.horizontalAdvance(Text), metrics.height());
}

void TWavescope3D::DeleteAllCaptionLabelsX() {
  while (!FCaptionLabelsX.empty()) {
    // Deleting a label also removes it from its strip's children, so the strip will not delete it
    // again.
    delete FCaptionLabelsX.back();
    FCaptionLabelsX.pop_back();
  }
}

void TWavescope3D::DeleteAllCaptionLabelsY() {
  while (!FCaptionLabelsY.empty()) {
    delete FCaptionLabelsY.back();
    FCaptionLabelsY.pop_back();
  }
}

void TWavescope3D::CaptionTimerTick() {
  {
    std::lock_guard lock(CriticalSection);
    TWavescopeItem* item = ActiveItem();  // none for any index outside the items
    // This leaves the whole tick, so the play label is not refreshed either.
    if (!item) return;
    // Both flags are read first because UpdateCaptions clears both; one not passed on would be
    // lost.
    const bool x = FCaptionsXNeedUpdating.load();
    const bool y = FCaptionsYNeedUpdating.load();
    // The labels are reused, as this can run 20 times a second.
    if (x || y) UpdateCaptions(item, false, x, y);
  }
  if (ShowControls()) PanelControls->SetPlayPauseLabel();
}

}  // namespace wavescope
