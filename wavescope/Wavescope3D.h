// TWavescope3D: the waveform display as a widget. A host places it in a
// window, fills its Items (model/WavescopeItem.h), calls Initialize on the
// item to draw and StartRendering; the render thread of TWavescope3DCore
// then draws into the drawing surface, a QWindow inside PanelSample.
//
//   auto* w = new TWavescope3D(parent);
//   { std::lock_guard lock(w->CriticalSection); TWavescopeItem* item = w->Items().Add(); ... }
//   w->Initialize(0);        // throws on a bad settings combination or a failed device
//   w->StartRendering();
//   ...
//   w->StopRendering();      // never while holding CriticalSection
//   { w->Items().Clear(); }  // closing a file
//
// The panel tree (children of the widget unless said otherwise):
//   PanelControls   the controls bar, at the top, hidden until DisplayControls
//   PanelGraph      the rest of the client area, holding
//     PanelCaptionsTop/Left/Bottom/Right   the axis caption strips (AdjustPanels)
//     FPanelContainer                      fills PanelGraph, holding
//       PanelSample                        the drawing surface's widget
//   ScrollBarSample, FlatScrollBarSample   at the bottom, one shown by ScrollBarType
//   Picture         the logo, over everything while no device exists
//
// Inherited from TWavescope3DCore (and its bases): the lock CriticalSection,
// Items, ActiveIndex (read), Renderer, StartRendering/StopRendering/Render,
// the render-thread events (OnNeedPlayStatus, OnNeedPlaybackPosition,
// OnSelectionTextNeeded, Before/AfterD3DRender, Before/AfterD3DSamplesRender),
// OnNeedSamples, OnMarkerChange, OnSelection, the settings the render thread
// and the builders read (ShowMarkers, ShowSelection, ShowCursor, SolidCursor,
// CursorColor, ShowControls, SampleScroll, Animate, Animations,
// AnimationDuration, AllowSelect, MaximumVertexCount, SamplesManagement,
// SamplesVertexBufferUsageType, SleepBetweenFrames, SuppressErrors,
// CameraDistanceOffset), FPS, VisibleLength, FActiveMarker,
// GraphIsInDynamicMode, GraphIsInDynamicAlwaysMode, the geometry builders and
// FindItem.
//
// Everything here runs on the GUI thread. Exceptions of the operations reach
// the caller; those raised inside Qt event handlers go on to the
// application's QApplication::notify.
#pragma once

#include <QFont>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "Canvas.h"
#include "FatScrollBar.h"
#include "SampleFlatScrollBar.h"
#include "Wavescope3DCore.h"
#include "WavescopeFont.h"
#include "model/WavescopeModel.h"

class QLabel;
class QTimer;
class QWheelEvent;

namespace wavescope {

class TPanelSample;
class TSamplePicture;
class TSampleScrollBar;
class TWavescope3DPanelControls;

// Which scroll bar the component shows under the graph.
enum class TWavescopeScrollBarType : std::uint8_t {
  wssbtWindows = 0,  // the standard bar, ScrollBarSample
  wssbtFlat = 1,     // the owner-drawn bar, FlatScrollBarSample
  wssbtNone = 2,
};

// The component's outer edge: a 1 px frame inside its rectangle, in the
// palette's shadow and light colours (lowered: shadow at the top and left);
// the panels lie within it.
enum class TWavescopeBevel : std::uint8_t {
  bvNone = 0,
  bvLowered = 1,
  bvRaised = 2,
};

// Events of the widget. Sender is the component unless the event says
// otherwise; TNotifyEvent, TMouseEvent and TMouseMoveEvent come from
// FatScrollBar.h.
using TWavescope3DOnDblClickEvent = std::function<void(QObject* Sender, int X, int Y, TWavescopeItem* WavescopeItem,
                                                       TWavescopeMarker* Marker)>;
// WheelDelta in and out: the handler may change it.
using TWavescope3DOnMouseWheelEvent = std::function<void(QObject* Sender, std::int16_t& WheelDelta)>;
// CharCode: the virtual-key code in and out; 0 stops the component's handling.
using TWavescope3DOnKeyDownEvent = std::function<void(QObject* Sender, std::uint16_t& CharCode)>;
using TWavescope3DOnPlayEvent = std::function<void(QObject* Sender, TWavescopeItem* WavescopeItem, double Position)>;
using TWavescope3DOnPauseEvent = std::function<void(QObject* Sender, TWavescopeItem* WavescopeItem)>;
// CursorPosition arrives empty.
using TWavescope3DOnCursorPositionTextNeededEvent =
    std::function<void(QObject* Sender, TWavescopeItem* WavescopeItem, TWavescopeGraphItem* WavescopeGraphItem,
                       double Position, QString& CursorPosition)>;
// The text of one axis caption at Value (item units for X, signed amplitude
// for Y); an empty text gives no caption.
using TWavescope3DOnNeedAxisTextEvent =
    std::function<QString(QObject* Sender, TWavescopeItem* WavescopeItem, double Value)>;
// The result is not used.
using TWavescope3DOnZoomEvent = std::function<QString(QObject* Sender, TWavescopeItem* WavescopeItem, double NewZoom)>;
using TWavescope3DOnCustomControlClickEvent = std::function<void(QObject* Sender, int Index)>;

class TWavescope3D : public QWidget, public TWavescope3DCore {
  Q_OBJECT

 public:
  explicit TWavescope3D(QWidget* parent = nullptr);
  // Stops the render thread, frees the device, then the children and the
  // items; the lock outlives them all.
  ~TWavescope3D() override;

  // ---- The panel tree (owned by the widget) ----
  TWavescope3DPanelControls* PanelControls = nullptr;
  QWidget* PanelGraph = nullptr;
  QWidget* PanelCaptionsTop = nullptr;
  QWidget* PanelCaptionsLeft = nullptr;
  QWidget* PanelCaptionsBottom = nullptr;
  QWidget* PanelCaptionsRight = nullptr;
  TPanelSample* PanelSample = nullptr;
  TSampleScrollBar* ScrollBarSample = nullptr;
  TSampleFlatScrollBar* FlatScrollBarSample = nullptr;
  TSamplePicture* Picture = nullptr;

  // ---- Events (GUI thread) ----
  TNotifyEvent OnD3DDestroy;  // after D3DFree released the renderer
  TNotifyEvent OnClick;       // every press on the surface or the logo, after OnMouseDown
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TWavescope3DOnMouseWheelEvent OnMouseWheel;
  TWavescope3DOnKeyDownEvent OnKeyDown;
  TWavescope3DOnDblClickEvent OnDblClick;
  TWavescope3DOnPlayEvent OnPlay;
  TWavescope3DOnPauseEvent OnPause;
  TWavescope3DOnCursorPositionTextNeededEvent OnCursorPositionTextNeeded;
  TWavescope3DOnNeedAxisTextEvent OnNeedAxisXText;
  TWavescope3DOnNeedAxisTextEvent OnNeedAxisYText;
  TNotifyEvent OnScroll;
  TWavescope3DOnZoomEvent OnZoom;
  TWavescope3DOnZoomEvent OnZoomAfter;
  TWavescope3DOnCustomControlClickEvent OnCustomControlClick;

  // ---- Properties of the widget ----
  // Under the lock; with Animate, wsaStartupRotation and a valid index starts
  // the item's rotation; fits the bar to a valid item; an item whose geometry
  // lies on a released device is built again.
  void SetActiveIndex(std::int32_t value);
  // The standard bar's height; the setter sets both bars.
  int ScrollBarHeight() const;
  void SetScrollBarHeight(int value);
  // Both bars stay hidden while the logo shows.
  TWavescopeScrollBarType ScrollBarType() const { return FScrollBarType; }
  void SetScrollBarType(TWavescopeScrollBarType value);
  TSampleFlatScrollBar* FlatScrollBar() const { return FlatScrollBarSample; }
  // Re-create the device at every size change once initialised.
  bool AutoReInit() const { return FAutoReInit; }
  void SetAutoReInit(bool value) { FAutoReInit = value; }
  // The controls bar's own font object, changed in place by callers; the
  // setter copies the attributes into it.
  TWavescopeFont& ControlsFont();
  void SetControlsFont(const TWavescopeFont& value);
  bool AllowQuickPlay() const { return FAllowQuickPlay; }
  void SetAllowQuickPlay(bool value) { FAllowQuickPlay = value; }
  bool AllowWheelZoom() const { return FAllowWheelZoom; }
  void SetAllowWheelZoom(bool value) { FAllowWheelZoom = value; }
  bool AllowAmplitudeChangeWithKey() const { return FAllowAmplitudeChangeWithKey; }
  void SetAllowAmplitudeChangeWithKey(bool value) { FAllowAmplitudeChangeWithKey = value; }
  bool CaptureMouseOnHover() const { return FCaptureMouseOnHover; }
  void SetCaptureMouseOnHover(bool value) { FCaptureMouseOnHover = value; }
  // Multisample count of the next device (1: none).
  std::uint32_t Antialiasing() const { return FAntialiasing; }
  void SetAntialiasing(std::uint32_t value) { FAntialiasing = value; }
  // The drawing surface's caption, shown only while no device exists.
  QString Caption() const;
  void SetCaption(const QString& value);
  TWavescopeBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TWavescopeBevel value);
  // 0x00BBGGRR: the widget, the surface, its container and the caption strips.
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor value);
  // The logo's image (copied in) and whether it shows.
  QPixmap Panel3DPicture() const;
  void SetPanel3DPicture(const QPixmap& value);
  bool Panel3DPictureVisible() const;
  void SetPanel3DPictureVisible(bool value);

  // ---- Lifecycle ----
  // Prepares item Index for drawing: the start-up rotation, the device, the
  // sample geometry. Always True; throws the settings-combination message,
  // and the device's "Failed to initialize Direct3D 11!".
  bool Initialize(int Index);
  // CreateVertexesFromSamples for every graph item of item Index, under the
  // lock. False for an invalid Index.
  bool InitializeGeometries(int Index);
  // Makes the device when none exists (laying the panels out first) and the
  // overlay geometry of item Index. True when a device exists afterwards;
  // False, touching nothing, for an index outside the items.
  bool InitD3D(int Index);
  // Releases the device (OnD3DDestroy) and shows the logo.
  void D3DFree();
  // Under the lock: D3DFree, InitD3D and InitializeGeometries of the active item.
  void ReInitialize();
  // Deletes item Index (a bad index is ignored), then releases the device.
  void StreamClose(int Index);
  // Restarts the rotation of item Index at the next frame. False for an
  // invalid Index.
  bool SetupStartupAnim(int Index);
  // OnPause for item Index; True when the event is assigned and the index valid.
  bool PauseStream(int Index);
  // Hides the surface and the caption strips, shows the logo, deletes the
  // caption labels.
  void ShowLogo();
  // The widget's resize handling: with AutoReInit once initialised, ReInitialize.
  void PanelResize();

  // ---- Captions and panel layout (Wavescope3DCaptions.cpp) ----
  // Sizes and places the caption strips, the surface and the bars from the
  // axis fonts; re-creates the captions of an item with a length.
  void AdjustPanels();
  // Builds (ReCreate) or re-texts the caption labels of the chosen axes.
  void UpdateCaptions(TWavescopeItem* WavescopeItem, bool ReCreate, bool X, bool Y);
  // All captions of the active item, re-created; nothing without a valid item.
  void UpdateCaptions();
  // One caption label: created in a re-creating pass, else the next label of
  // its axis takes Text. The colour comes from the axis font, not Color.
  void DrawCaptionXTop(const QString& Text, const QRect& DrawRect, TColor Color);
  void DrawCaptionXBottom(const QString& Text, const QRect& DrawRect, TColor Color);
  void DrawCaptionYLeft(const QString& Text, const QRect& DrawRect, TColor Color);
  void DrawCaptionYRight(const QString& Text, const QRect& DrawRect, TColor Color);
  // (0, 0, width, height) of Text in the measuring font last chosen.
  void DrawCaptionCalcTextRect(const QString& Text, QRect& CalcRect) const;
  void DeleteAllCaptionLabelsX();
  void DeleteAllCaptionLabelsY();
  // The 50 ms tick: re-texts the flagged axes, follows the play status.
  void CaptionTimerTick();

  // ---- View: zoom, scrolling, animations (Wavescope3DView.cpp) ----
  // The selected bar in the standard bar's scale (0 for wssbtNone).
  double GetScrollBarMax() const;
  void SetScrollBarMax(double Value);
  double GetScrollBarPageSize() const;
  double GetScrollBarPosition() const;
  void SetScrollBarPosition(double Value);
  int GetScrollBarTag() const;
  void SetScrollBarTag(int Value);
  // The change handler of both bars.
  void OnScrollBarChange(QObject* Sender);
  void SetScrollBar();
  void UpdateScrollBarPosition();
  double LimitZoom(double ZoomValue) const;
  bool IsPlaying();
  static double EaseOut(double t, double e, double c, double d);
  // Zoom to the active item's selection.
  void Zoom();
  void ShowAll();
  void SelectAll();
  void SelectFromBeginning();
  void SelectToEnd();
  void SetSelection(int Index, double StartPosition, double EndPosition, bool AllItems);
  double VisiblePosition() const;
  // The wheel zoom about the mouse, for the surface, both bars and the widget.
  void WMMouseWheel(QWheelEvent* event);

  // ---- Input (Wavescope3DInput.cpp) ----
  // X and Y are clamped to the surface.
  double MousePosition2XValue(std::int32_t X);
  std::int32_t MousePosition2Index(std::int32_t Y);
  double XPercentValue2ViewPercent(double X) const;
  double SampleLength(int Index, int GraphItemIndex) const;
  void ScrollBarNoUpdate();
  void ScrollBarUpdate();
  // What the drawing surface's mouse does, in its pixels (PanelSample hands
  // its events on).
  void PanelSampleMouseMove(TShiftState Shift, int X, int Y);
  void PanelSampleMouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y);
  void PanelSampleMouseUp(Qt::MouseButton Button, TShiftState Shift, int X, int Y);
  void PanelSampleDblClick(int X, int Y);
  void PanelSampleMouseLeave();
  // A key down on a scroll bar or the surface, as its virtual-key code
  // (VirtualKeyCode.h). False when OnKeyDown set the code to 0: the key's
  // own handling in the bar stops there.
  bool KeyDown(std::uint16_t CharCode);

  // ---- The model's hooks ----
  void RepaintPanelSample() override;
  void ZoomToGraphItemSelection(TWavescopeGraphItem& graphItem) override;  // view

 protected:
  bool event(QEvent* event) override;  // the render thread's packets (view)
  void paintEvent(QPaintEvent* event) override;  // the bevel
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;  // the locale's number texts
  void wheelEvent(QWheelEvent* event) override;  // view

 public:
  // ---- Input state (read by the controls bar, the surface and tests) ----
  std::int32_t FMouseX = 0;
  std::int32_t FMouseY = 0;
  // The vertical captions need new texts (the amplitude keys); cleared by
  // the caption pass.
  std::atomic<bool> FCaptionsYNeedUpdating{false};

 protected:
  // ---- Caption state ----
  int FMarginHorizontal = 0;
  int FMarginVertical = 0;
  bool FReCreatingCaptions = false;
  int FCaptionIndexX = 0;
  int FCaptionIndexY = 0;
  std::vector<QLabel*> FCaptionLabelsX;
  std::vector<QLabel*> FCaptionLabelsY;

  QWidget* FPanelContainer = nullptr;
  QTimer* FCaptionTimer = nullptr;
  // True once InitD3D has made a device; never reset.
  bool FActive = false;

 private:
  void AlignChildren();
  void ApplyScrollBarVisibility();
  // The item of the caption pass in progress, else the active item.
  TWavescopeItem* CaptionItem() const;
  // A new label for the caption (a re-creating pass) or the next one of its
  // axis given Text; null when the axis has no label left.
  QLabel* CaptionLabel(const QString& Text, QWidget* panel, const TWavescopeFont& font, QPoint place,
                       std::vector<QLabel*>& labels, int& index);
  int VerticalCaptionTop(const TWavescopeItem& item, const QRect& DrawRect) const;
  // The surface's width and visibility for the render thread.
  void PublishSurfaceState();

  TWavescopeScrollBarType FScrollBarType = TWavescopeScrollBarType::wssbtWindows;
  bool FAutoReInit = true;
  bool FAllowQuickPlay = true;
  bool FAllowWheelZoom = true;
  bool FAllowAmplitudeChangeWithKey = false;
  bool FCaptureMouseOnHover = true;
  std::uint32_t FAntialiasing = 4;
  TColor FBackgroundColor = clBlack;
  TWavescopeBevel FBevelOuter = TWavescopeBevel::bvNone;
  // The font DrawCaptionCalcTextRect measures with (the canvas font).
  QFont FCanvasFont;
  TWavescopeItem* FCaptionItem = nullptr;
};

// The text of the settings check of Initialize.
inline constexpr const char* kSettingsCombinationError =
    "Error: 'SamplesManagement = wssmFlush' and 'SamplesVertexBufferUsageType = wssvbutDynamic' or "
    "'wssvbutDynamicAlways' is not possible at the same time.";

}  // namespace wavescope
