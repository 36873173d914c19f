// TWavescope3D: the panel tree, the widget's properties, and the lifecycle
// of its device (Initialize, InitD3D, D3DFree, ReInitialize, the resize
// handling, StreamClose, destruction). Captions and panel layout are in
// Wavescope3DCaptions.cpp, the view in Wavescope3DView.cpp, input in
// Wavescope3DInput.cpp.
#include "Wavescope3D.h"

#include <QEvent>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>
#include <QTimer>

#include <mutex>
#include <stdexcept>

#include "LocaleNumberTexts.h"
#include "PanelSample.h"
#include "SamplePicture.h"
#include "SampleScrollBar.h"
#include "Wavescope3DPanelControls.h"

namespace wavescope {

namespace {

const QString kDefaultCaption = QStringLiteral("Quorvel's TWavescope3D");

// Bars and their steps: a page of 1000 over a range of 1000 at zoom 1.
constexpr int kInitialScrollBarHeight = 14;
constexpr int kScrollBarMax = 1000;
constexpr int kScrollBarPageSize = 1000;
constexpr int kScrollBarLargeChange = 1000;
constexpr int kScrollBarSmallChange = 500;
constexpr int kCaptionTimerInterval = 50;  // ms

void SetBackground(QWidget* widget, TColor color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

}  // namespace

TWavescope3D::TWavescope3D(QWidget* parent) : QWidget(parent) {
  ApplyLocaleNumberTexts(QLocale::system());

  PanelControls = new TWavescope3DPanelControls(this);
  PanelControls->ParentWavescope3D = this;
  PanelControls->setObjectName(QStringLiteral("PanelControls"));

  PanelGraph = new QWidget(this);
  PanelGraph->setObjectName(QStringLiteral("PanelGraph"));
  SetBackground(PanelGraph, clBlack);

  const auto makeCaptionPanel = [this](const char* name) {
    auto* panel = new QWidget(PanelGraph);
    panel->setObjectName(QString::fromLatin1(name));
    // Empty until AdjustPanels places it (an axis placed nowhere leaves it so).
    panel->resize(0, 0);
    SetBackground(panel, clBlack);
    panel->hide();
    return panel;
  };
  PanelCaptionsTop = makeCaptionPanel("PanelCaptionsTop");
  PanelCaptionsLeft = makeCaptionPanel("PanelCaptionsLeft");
  PanelCaptionsBottom = makeCaptionPanel("PanelCaptionsBottom");
  PanelCaptionsRight = makeCaptionPanel("PanelCaptionsRight");

  // Paints its parent's background: the container shows PanelGraph's black.
  FPanelContainer = new QWidget(PanelGraph);
  FPanelContainer->setObjectName(QStringLiteral("FPanelContainer"));
  FPanelContainer->hide();

  PanelSample = new TPanelSample(FPanelContainer, Surface());
  PanelSample->setObjectName(QStringLiteral("PanelSample"));
  PanelSample->ContentParent = this;
  PanelSample->SetCaption(kDefaultCaption);

  const auto setUpBar = [this](auto* bar, const char* name) {
    bar->setObjectName(QString::fromLatin1(name));
    bar->setFixedHeight(kInitialScrollBarHeight);
    bar->SetMin(0);
    bar->SetMax(kScrollBarMax);
    bar->SetPageSize(kScrollBarPageSize);
    bar->SetLargeChange(kScrollBarLargeChange);
    bar->SetSmallChange(kScrollBarSmallChange);
    bar->SetPosition(0);
    bar->OnChange = [this](QObject* sender) { OnScrollBarChange(sender); };
    bar->hide();
  };
  ScrollBarSample = new TSampleScrollBar(this);
  setUpBar(ScrollBarSample, "ScrollBarSample");
  FlatScrollBarSample = new TSampleFlatScrollBar(this);
  setUpBar(FlatScrollBarSample, "FlatScrollBarSample");

  Picture = new TSamplePicture(this);
  Picture->setObjectName(QStringLiteral("Picture"));
  Picture->hide();

  FCaptionTimer = new QTimer(this);
  FCaptionTimer->setInterval(kCaptionTimerInterval);
  connect(FCaptionTimer, &QTimer::timeout, this, [this] { CaptionTimerTick(); });

  SetBackgroundColor(clBlack);
  // The component's own font (the display's default "Tahoma", 8 points) in white.
  setFont(ToQFont(TWavescopeFont{}));
  SetTextColor(this, kColorWhite);
  FCanvasFont = font();
  SetPacketReceiver(this);
  AlignChildren();
}

TWavescope3D::~TWavescope3D() {
  // The render thread ends first, the device goes next; then the children
  // and the items, and the lock (the core's) last of all.
  StopRendering();
  D3DFree();
  FCaptionTimer->stop();
  SetPacketReceiver(nullptr);
  const auto free = [](auto*& child) { delete std::exchange(child, nullptr); };
  free(PanelSample);
  free(FPanelContainer);
  Items().Clear();
  free(ScrollBarSample);
  free(PanelCaptionsTop);
  free(PanelCaptionsLeft);
  free(PanelCaptionsBottom);
  free(PanelCaptionsRight);
  FCaptionLabelsX.clear();  // freed with their panels
  FCaptionLabelsY.clear();
  free(Picture);
  free(PanelGraph);
  free(PanelControls);
  free(FlatScrollBarSample);
}

// ---- Properties ------------------------------------------------------------

void TWavescope3D::SetActiveIndex(std::int32_t value) {
  std::lock_guard lock(CriticalSection);
  FActiveIndex.store(value);
  TWavescopeItem* item = ActiveItem();
  if (!item) return;
  if (Animate() && Animations().Contains(TWavescopeAnimation::wsaStartupRotation)) SetupStartupAnim(value);
  // Only the active item is rebuilt on a new device: one built on an
  // earlier device gets its geometry now.
  if (Renderer) {
    bool stale = false;
    for (int g = 0; g < item->GraphItems.Count(); ++g) {
      const auto& buffer = item->GraphItems.GetItem(g)->VertexBufferSamples;
      stale = stale || (buffer && !IsLive(buffer));
    }
    if (stale) {
      InitD3D(value);
      InitializeGeometries(value);
    }
  }
  SetScrollBar();
}

int TWavescope3D::ScrollBarHeight() const { return ScrollBarSample->height(); }

void TWavescope3D::SetScrollBarHeight(int value) {
  ScrollBarSample->setFixedHeight(value);
  FlatScrollBarSample->setFixedHeight(value);
  AlignChildren();
}

void TWavescope3D::SetScrollBarType(TWavescopeScrollBarType value) {
  FScrollBarType = value;
  ApplyScrollBarVisibility();
}

void TWavescope3D::ApplyScrollBarVisibility() {
  const bool logo = !Picture->isHidden();
  ScrollBarSample->setVisible(!logo && FScrollBarType == TWavescopeScrollBarType::wssbtWindows);
  FlatScrollBarSample->setVisible(!logo && FScrollBarType == TWavescopeScrollBarType::wssbtFlat);
  AlignChildren();
}

TWavescopeFont& TWavescope3D::ControlsFont() { return PanelControls->ControlsFont; }

void TWavescope3D::SetControlsFont(const TWavescopeFont& value) { PanelControls->ControlsFont = value; }

QString TWavescope3D::Caption() const { return PanelSample->Caption(); }

void TWavescope3D::SetCaption(const QString& value) { PanelSample->SetCaption(value); }

void TWavescope3D::SetBackgroundColor(TColor value) {
  FBackgroundColor = value;
  for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(PanelSample), FPanelContainer,
                          PanelCaptionsTop, PanelCaptionsLeft, PanelCaptionsBottom, PanelCaptionsRight})
    SetBackground(widget, value);
}

void TWavescope3D::SetBevelOuter(TWavescopeBevel value) {
  if (value == FBevelOuter) return;
  FBevelOuter = value;
  // As a resize of the panels: the surface is laid out and its device made anew.
  AlignChildren();
  PublishSurfaceState();
  PanelResize();
  update();
}

QPixmap TWavescope3D::Panel3DPicture() const { return Picture->pixmap(); }

void TWavescope3D::SetPanel3DPicture(const QPixmap& value) { Picture->setPixmap(value); }

bool TWavescope3D::Panel3DPictureVisible() const { return !Picture->isHidden(); }

void TWavescope3D::SetPanel3DPictureVisible(bool value) {
  Picture->setVisible(value);
  if (value) Picture->raise();
}

// ---- Lifecycle -------------------------------------------------------------

bool TWavescope3D::Initialize(int Index) {
  const bool windowed =
      SamplesVertexBufferUsageType() == TWavescopeSamplesVertexBufferUsageType::wssvbutDynamic ||
      SamplesVertexBufferUsageType() == TWavescopeSamplesVertexBufferUsageType::wssvbutDynamicAlways;
  if (SamplesManagement() == TWavescopeSamplesManagement::wssmFlush && windowed)
    throw std::runtime_error(kSettingsCombinationError);
  if (Animate() && Animations().Contains(TWavescopeAnimation::wsaStartupRotation)) SetupStartupAnim(Index);
  InitD3D(Index);
  if (Renderer) InitializeGeometries(Index);
  return true;
}

bool TWavescope3D::InitializeGeometries(int Index) {
  // A render thread of the previous item may be drawing: build under the lock.
  std::lock_guard lock(CriticalSection);
  if (Index < 0 || Index >= Items().Count()) return false;
  TWavescopeItem* item = Items().GetItem(Index);
  for (int g = 0; g < item->GraphItems.Count(); ++g) CreateVertexesFromSamples(Index, g);
  return true;
}

bool TWavescope3D::InitD3D(int Index) {
  std::unique_lock lock(CriticalSection);
  // Any index outside the items has nothing to draw (after StreamClose of
  // the only item a resize would otherwise make a device for nothing).
  if (Index < 0 || Index >= Items().Count()) return false;
  if (!Renderer) {
    D3DFree();
    // Lay the panels out first, then ask the surface's size: a surface that
    // was too small at the last layout must not keep the logo for ever.
    Picture->hide();
    PanelSample->show();
    ApplyScrollBarVisibility();
    if (ShowControls()) {
      PanelControls->DisplayControls();
    } else {
      PanelControls->hide();
    }
    AlignChildren();
    AdjustPanels();
    if (PanelSample->width() < 1 || PanelSample->height() < 1) {
      ShowLogo();
      ApplyScrollBarVisibility();
      return false;
    }
    FPanelContainer->show();
    PanelSample->show();
    for (QWidget* panel : {PanelCaptionsTop, PanelCaptionsLeft, PanelCaptionsBottom, PanelCaptionsRight})
      panel->show();
    PanelSample->SetCaption(QString());
    PublishSurfaceState();
    Renderer = std::make_unique<TDXRenderer>(Surface(), PanelSample->width(), PanelSample->height(), Antialiasing());
  }
  InitCoordGeometry(Index);
  InitGridVertical(Index);
  InitCursorGeometry(Index, 0);
  FCaptionTimer->start();
  FActive = true;
  return true;
}

void TWavescope3D::D3DFree() {
  FCaptionTimer->stop();
  if (Renderer) {
    {
      std::lock_guard lock(CriticalSection);
      Renderer.reset();
    }
    FireEvent(OnD3DDestroy, static_cast<QObject*>(this));
  }
  ShowLogo();
}

void TWavescope3D::ReInitialize() {
  std::lock_guard lock(CriticalSection);
  D3DFree();
  InitD3D(ActiveIndex());
  InitializeGeometries(ActiveIndex());
}

void TWavescope3D::StreamClose(int Index) {
  {
    std::lock_guard lock(CriticalSection);
    try {
      Items().Delete(Index);
    } catch (const std::exception&) {
      // An invalid index: the device goes all the same.
    }
  }
  D3DFree();
}

bool TWavescope3D::SetupStartupAnim(int Index) {
  std::lock_guard lock(CriticalSection);
  if (Index < 0 || Index >= Items().Count()) return false;
  TWavescopeItem* item = Items().GetItem(Index);
  item->StartupAnim = true;
  item->StartupAnimStartTime = 0;
  return true;
}

bool TWavescope3D::PauseStream(int Index) {
  if (!OnPause || Index < 0 || Index >= Items().Count()) return false;
  FireEvent(OnPause, static_cast<QObject*>(this), Items().GetItem(Index));
  return true;
}

void TWavescope3D::ShowLogo() {
  FPanelContainer->hide();
  for (QWidget* panel : {PanelCaptionsTop, PanelCaptionsLeft, PanelCaptionsBottom, PanelCaptionsRight})
    panel->hide();
  Picture->show();
  Picture->raise();
  DeleteAllCaptionLabelsX();
  DeleteAllCaptionLabelsY();
}

void TWavescope3D::PanelResize() {
  if (FAutoReInit && FActive) ReInitialize();
}

// ---- Qt events ------------------------------------------------------------

void TWavescope3D::AlignChildren() {
  const int bevel = FBevelOuter == TWavescopeBevel::bvNone ? 0 : 1;
  QRect client = rect().adjusted(bevel, bevel, -bevel, -bevel);
  // The controls bar has the full width even while hidden: it places its
  // right-aligned labels from that width when it first shows.
  PanelControls->setGeometry(client.left(), client.top(), client.width(), PanelControls->height());
  if (!PanelControls->isHidden()) client.setTop(client.top() + PanelControls->height());
  // The bars stack up from the bottom, the standard one lowest.
  for (QWidget* bar : {static_cast<QWidget*>(ScrollBarSample), static_cast<QWidget*>(FlatScrollBarSample)}) {
    if (bar->isHidden()) continue;
    bar->setGeometry(client.left(), client.bottom() + 1 - bar->height(), client.width(), bar->height());
    client.setBottom(client.bottom() - bar->height());
  }
  PanelGraph->setGeometry(client);
  Picture->setGeometry(client);
  FPanelContainer->setGeometry(PanelGraph->rect());
}

void TWavescope3D::PublishSurfaceState() {
  SetSurfaceWidth(PanelSample->width());
  SetSurfaceVisible(isVisible());
}

void TWavescope3D::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (FBevelOuter == TWavescopeBevel::bvNone || width() < 1 || height() < 1) return;
  const QColor shadow = palette().color(QPalette::Dark);
  const QColor light = palette().color(QPalette::Light);
  const bool lowered = FBevelOuter == TWavescopeBevel::bvLowered;
  const QRect r = rect();
  QPainter painter(this);
  painter.setPen(lowered ? shadow : light);
  painter.drawLine(r.topLeft(), r.topRight());
  painter.drawLine(r.topLeft(), r.bottomLeft());
  painter.setPen(lowered ? light : shadow);
  painter.drawLine(r.bottomLeft(), r.bottomRight());
  painter.drawLine(r.topRight(), r.bottomRight());
}

void TWavescope3D::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  AlignChildren();
  PublishSurfaceState();
  PanelResize();
}

void TWavescope3D::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  PublishSurfaceState();
}

void TWavescope3D::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  PublishSurfaceState();
}

void TWavescope3D::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) ApplyLocaleNumberTexts(QLocale::system());
  QWidget::changeEvent(event);
}

void TWavescope3D::RepaintPanelSample() { PanelSample->update(); }

}  // namespace wavescope
