// The main window as the waveform's host: Wavescope3D1 with its settings and
// events, the load of a file into it (its playable stream, one item with a
// graph per channel, the sampling), the segments as marker pairs, the play
// buttons, " Close ", and the wheel turns that the application-wide filter
// hands to the waveform.
//
// Every change of the waveform's model is made under its CriticalSection,
// taken around the change and released before events are pumped and before
// StartRendering or StopRendering. The render thread's handlers read
// LoadedChannel (an atomic) and the item's selection, ask the audio layer and
// build texts; nothing else.
#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressBar>
#include <QSlider>
#include <QSpinBox>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "AudioSampling.h"
#include "Batch.h"
#include "Main.h"
#include "MessageBoxes.h"
#include "PanelSample.h"
#include "ProgressBarPosition.h"
#include "ScaleFunctions.h"
#include "SegmentMarkers.h"
#include "Settings.h"
#include "SettingsValues.h"
#include "WaveformPosition.h"

using namespace wavescope;

namespace {

constexpr int kGroupBox1Collapsed = 66;
constexpr int kGroupBox1Expanded = 360;
// The waveform ends this far above the upper panel's bottom edge.
constexpr int kWavescope3D1BottomReserve = 59;

constexpr std::uint32_t kPlayableStreamFlags = BASS_UNICODE | BASS_STREAM_PRESCAN | BASS_SAMPLE_FLOAT;

constexpr std::uint32_t kGraphColor = 0x227722;        // $00BBGGRR
constexpr std::uint32_t kGraphBottomColor = 0x00FF00;  // lime
constexpr std::uint32_t kControlsFontColor = 0x00FF00;
// The controls bar's font: 13 pixels at 96 pixels per inch (10 points).
constexpr std::int32_t kControlsFontPoints = 10;
constexpr int kControlsFontPixels = 13;
constexpr std::int32_t kAxisXFontPoints = 8;
constexpr int kAxisYGridCount = 4;
constexpr int kScrollBarHeight = 16;

const QString kOpenError = QStringLiteral("Error opening audio file!");

QString Text(const std::u16string& text) { return QString::fromStdU16String(text); }

// The component's fonts are points that it turns into pixels at 96 pixels
// per inch, whatever the screen: the points that give these pixels there.
// The program's fonts are pixels at the display scale, so a size scaled here
// is not scaled again by the screen's logical DPI.
std::int32_t ComponentPoints(int pixels) {
  const std::int32_t guess = std::max(1, static_cast<int>(std::lround(pixels * 0.75)));
  for (const std::int32_t points : {guess, guess - 1, guess + 1})
    if (points >= 1 && wavescope::FontPixelSize(points) == pixels) return points;
  return guess;  // no whole number of points gives exactly these pixels
}

// A font of the design's points (8 pt: 11 pixels) at the display scale.
std::int32_t ScaledPoints(std::int32_t points) { return ComponentPoints(FontPixelSize(points, DisplayPPI)); }

// The settings window's track bar, or its default before that window exists.
std::int32_t VertexCountTrackBarPosition() {
  if (FormSettings && FormSettings->TrackBar1) return FormSettings->TrackBar1->value();
  return VertexCountToTrackBarPosition(kDefaultMaximumVertexCount);
}

}  // namespace

void TFormMain::CreateWavescope3D1() {
  TWavescope3D& w = *Wavescope3D1;
  w.SetCaption(QStringLiteral("Loading audio file..."));
  w.SetBackgroundColor(clBlack);
  w.SetBevelOuter(TWavescopeBevel::bvLowered);
  w.SetAnimate(true);
  w.SetAnimations(TWavescopeAnimations::All());
  w.SetActiveIndex(-1);
  w.SetScrollBarHeight(kScrollBarHeight);
  w.SetScrollBarType(TWavescopeScrollBarType::wssbtWindows);
  w.SetShowCursor(true);
  w.SetAllowQuickPlay(false);
  w.SetAllowAmplitudeChangeWithKey(false);
  w.SetSamplesVertexBufferUsageType(TWavescopeSamplesVertexBufferUsageType::wssvbutStatic);
  TWavescopeFont& controls = w.ControlsFont();
  controls.Name = "Tahoma";  // the system's sans font stands in for it
  controls.Size = kControlsFontPoints;
  controls.Color = kControlsFontColor;

  w.OnMarkerChange = [this](TWavescope3DBase* sender, TWavescopeItem* item, TWavescopeMarker* marker,
                            TWavescopeMarkerChangeType change, bool& allow) {
    Wavescope3D1MarkerChange(sender, item, marker, change, allow);
  };
  w.OnPlay = [this](QObject* sender, TWavescopeItem* item, double position) {
    Wavescope3D1Play(sender, item, position);
  };
  w.OnPause = [this](QObject* sender, TWavescopeItem* item) { Wavescope3D1Pause(sender, item); };
  w.OnNeedPlaybackPosition = [this](TWavescope3DBase* sender, TWavescopeItem* item) {
    return Wavescope3D1NeedPlaybackPosition(sender, item);
  };
  w.OnNeedAxisXText = [this](QObject* sender, TWavescopeItem* item, double value) {
    return Wavescope3D1NeedAxisXText(sender, item, value);
  };
  w.OnNeedPlayStatus = [this](TWavescope3DBase* sender, TWavescopeItem* item) {
    return Wavescope3D1NeedPlayStatus(sender, item);
  };
  w.OnSelectionTextNeeded = [this](TWavescope3DBase* sender, TWavescopeItem* item, TWavescopeGraphItem* graph,
                                   std::string& start, std::string& end, std::string& length, std::string& total) {
    Wavescope3D1SelectionTextNeeded(sender, item, graph, start, end, length, total);
  };
  w.OnCursorPositionTextNeeded = [this](QObject* sender, TWavescopeItem* item, TWavescopeGraphItem* graph,
                                        double position, QString& text) {
    Wavescope3D1CursorPositionTextNeeded(sender, item, graph, position, text);
  };
}

void TFormMain::Wavescope3D1FormCreate() { Wavescope3D1->SetCaptureMouseOnHover(false); }

void TFormMain::Wavescope3D1FormDestroy() { Wavescope3D1->StopRendering(); }

// Loading.

void TFormMain::LoadAudioFile(const QString& FileName) {
  if (FBusy) return;
  SetGroupBox1Height(kGroupBox1Expanded);
  Wavescope3D1->resize(Wavescope3D1->width(), PanelTop->height() - Scaled(kWavescope3D1BottomReserve));

  LoadedFileName.clear();
  BASS_StreamFree(LoadedChannel);
  const std::u16string name = FileName.toStdU16String();
  LoadedChannel = BASS_StreamCreateFile(false, name.c_str(), 0, 0, kPlayableStreamFlags);
  if (LoadedChannel == 0) {
    // The previous item would stay on screen over a freed stream: the
    // window goes to the state " Close " leaves, then tells why.
    ToolButton20Click();
    ShowErrorBox(this, kOpenError, QMessageBox::Ok);
    return;
  }

  LoadedFileName = FileName;
  BASS_CHANNELINFO info{};
  BASS_ChannelGetInfo(LoadedChannel, &info);
  const std::uint32_t channels = info.chans;

  TWavescope3D& w = *Wavescope3D1;
  w.Items().Clear();
  w.SetShowCursor(true);
  w.SetSolidCursor(true);
  w.SetAllowQuickPlay(true);
  w.SetShowControls(true);
  w.SetSampleScroll(true);
  const std::uint32_t vertexCount = SamplingMaximumVertexCount(VertexCountTrackBarPosition(), channels);
  if (vertexCount > 0) w.SetMaximumVertexCount(vertexCount);
  // Set from the design size at each load, so that loads do not scale it again.
  w.ControlsFont().Size = ComponentPoints(Scaled(kControlsFontPixels));

  {
    std::lock_guard lock(w.CriticalSection);
    TWavescopeItem* item = w.Items().Add();
    item->DisplayType = TWavescopeType::wstMulti;
    item->MultiCount = static_cast<std::int32_t>(channels);
    item->Axis.AxisY.RangeType = TWavescopeItemAxisRangeType::wsiartCustom;
    item->Axis.AxisY.CustomRangeMaximum = 1.0;
    item->Axis.AxisY.GridCount = kAxisYGridCount;
    item->Axis.AxisY.Font.Size = ScaledPoints(VerticalAxisFontPoints(channels));
    item->Axis.AxisX.Font.Size = ScaledPoints(kAxisXFontPoints);
    item->Axis.AxisX.Position = TWavescopeItemAxisXPosition::wsiapxBottom;  // under the controls bar's top
    item->Axis.CenterLine = true;
    item->Axis.CenterLinePosition = TWavescopeItemCenterLinePosition::wsiclpFront;
    item->Caption.Text = QFileInfo(FileName).fileName().toStdString();
    for (std::uint32_t i = 0; i < channels; ++i) {
      TWavescopeGraphItem* graph = item->GraphItems.Add();
      graph->Name = "Channel " + std::to_string(i + 1);
      graph->Color = kGraphColor;
      graph->BottomColor = kGraphBottomColor;
      graph->Group = static_cast<std::int32_t>(i);
    }
  }

  if (!SampleInBusyState(FileName)) return;  // the window closed meanwhile

  w.Initialize(0);
  w.StartRendering();
}

void TFormMain::SampleAudioStream(const QString& FileName) { SampleInBusyState(FileName); }

bool TFormMain::SampleInBusyState(const QString& FileName) {
  return RunBusy([&] {
    const TSamplingEvents events{
        [this](std::int32_t position) {
          ProgressBarCurrent->setMaximum(100);
          SetProgressPosition(*ProgressBarCurrent, position);
        },
        [] { QCoreApplication::processEvents(); }, nullptr};
    ::SampleAudioStream(*Wavescope3D1, LoadedChannel, FileName.toStdU16String(), Wavescope3D1->MaximumVertexCount(),
                        events);
  });
}

// Segments and markers.

void TFormMain::DisplayAudioSegments(const TAudioSegmentList& AudioSegments) {
  std::lock_guard lock(Wavescope3D1->CriticalSection);
  // Without an item (a scan with nothing loaded) there is nothing to show.
  if (Wavescope3D1->Items().Count() == 0) return;
  ::DisplayAudioSegments(*Wavescope3D1->Items().GetItem(0), AudioSegments, LoadedChannel);
}

void TFormMain::ToolButton5Click() {
  if (FBusy) return;
  TAudioSegments segments;
  ScanAudioWithValues(segments, LoadedFileName.toStdU16String(), ScanValues(),
                      [this](std::int32_t progress) { return ScanAudioForLoudPartsProgressCallback(progress); });
  AudioSegmentsToList(segments, ScannedAudioSegments);
  DisplayAudioSegments(ScannedAudioSegments);
}

void TFormMain::Wavescope3D1MarkerChange(TWavescope3DBase*, TWavescopeItem* Item, TWavescopeMarker* Marker,
                                         TWavescopeMarkerChangeType Change, bool&) {
  if (!Item || !Marker) return;
  SegmentMarkerChange(ScannedAudioSegments, LoadedChannel, *Item, *Marker, Change);
}

void TFormMain::ToolButton15Click() {
  if (FBusy) return;
  {
    std::lock_guard lock(Wavescope3D1->CriticalSection);
    if (Wavescope3D1->Items().Count() == 0) return;
    Wavescope3D1->Items().GetItem(0)->Markers.Clear();
  }
  FreeAudioSegments(ScannedAudioSegments);
}

void TFormMain::ToolButton22Click() {
  if (FBusy) return;
  std::lock_guard lock(Wavescope3D1->CriticalSection);
  if (Wavescope3D1->Items().Count() == 0) return;
  AddSelectionAsSegment(*Wavescope3D1->Items().GetItem(0), ScannedAudioSegments, LoadedChannel);
}

void TFormMain::ToolButton20Click() {
  if (FBusy) return;
  SetGroupBox1Height(kGroupBox1Collapsed);
  LoadedFileName.clear();
  BASS_StreamFree(LoadedChannel);
  Wavescope3D1->Items().Clear();
  Wavescope3D1->StopRendering();
}

// Texts and values the waveform asks for.

void TFormMain::Wavescope3D1CursorPositionTextNeeded(QObject*, TWavescopeItem*, TWavescopeGraphItem*, double Position,
                                                     QString& CursorPosition) {
  CursorPosition = QStringLiteral("Position: ") + Text(PositionTimeText(LoadedChannel, Position));
}

void TFormMain::Wavescope3D1SelectionTextNeeded(TWavescope3DBase*, TWavescopeItem* Item, TWavescopeGraphItem*,
                                                std::string& SelectionStart, std::string& SelectionEnd,
                                                std::string& SelectionLength, std::string& TotalPlaytime) {
  if (!Item) return;
  const HSTREAM channel = LoadedChannel;
  const auto utf8 = [](const char* label, const std::u16string& time) {
    return label + QString::fromStdU16String(time).toStdString();
  };
  SelectionStart = utf8("Start: ", PositionTimeText(channel, Item->SelectionStart));
  SelectionEnd = utf8("End: ", PositionTimeText(channel, Item->SelectionEnd));
  SelectionLength = utf8("Selection: ", PositionTimeText(channel, Item->SelectionEnd - Item->SelectionStart));
  TotalPlaytime = utf8("Total: ", LengthTimeText(channel));
}

QString TFormMain::Wavescope3D1NeedAxisXText(QObject*, TWavescopeItem*, double Value) {
  return Text(PositionTimeText(LoadedChannel, Value));
}

double TFormMain::Wavescope3D1NeedPlaybackPosition(TWavescope3DBase*, TWavescopeItem*) {
  return PlaybackPosition(LoadedChannel);
}

TWavescopePlayStatus TFormMain::Wavescope3D1NeedPlayStatus(TWavescope3DBase*, TWavescopeItem*) {
  return PlayStatus(LoadedChannel);
}

// Playback.

void TFormMain::Wavescope3D1Play(QObject*, TWavescopeItem*, double Position) {
  BASS_ChannelSetPosition(LoadedChannel, PositionBytes(Position), BASS_POS_BYTE);
  BASS_ChannelPlay(LoadedChannel, false);
}

void TFormMain::Wavescope3D1Pause(QObject*, TWavescopeItem*) { ToolButton12Click(); }

void TFormMain::ToolButton12Click() {
  if (BASS_ChannelIsActive(LoadedChannel) == BASS_ACTIVE_PAUSED) {
    BASS_ChannelPlay(LoadedChannel, false);
  } else {
    BASS_ChannelPause(LoadedChannel);
  }
}

void TFormMain::ToolButton4Click() { BASS_ChannelPlay(LoadedChannel, false); }

void TFormMain::ToolButton11Click() {
  BASS_ChannelStop(LoadedChannel);
  BASS_ChannelSetPosition(LoadedChannel, 0, BASS_POS_BYTE);
}

// The wheel.

void TFormMain::ApplicationEvents1Message(QObject* Receiver, QEvent* Message, bool& Handled) {
  if (!Wavescope3D1 || !Wavescope3D1->PanelSample) return;
  QWidget* panel = Wavescope3D1->PanelSample;
  // Events aimed at the component itself are its own: its wheel handling is
  // the panel's, and the render thread's packets to it are read by it first.
  if (Receiver == Wavescope3D1 || Receiver == panel) return;
  auto* widget = qobject_cast<QWidget*>(Receiver);
  // Only turns aimed at this window's own widgets: one over a dialog above
  // the waveform stays that dialog's; one aimed at the panel already would
  // come round again.
  if (!widget || Message->type() != QEvent::Wheel || widget->window() != this || !Wavescope3D1->isVisible()) return;
  auto* wheel = static_cast<QWheelEvent*>(Message);
  const QPoint global = wheel->globalPosition().toPoint();
  const QRect screenRect(Wavescope3D1->mapToGlobal(QPoint(0, 0)), Wavescope3D1->size());
  if (!screenRect.contains(global)) return;
  QWheelEvent forwarded(panel->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(), wheel->pixelDelta(),
                        wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                        wheel->source());
  QCoreApplication::sendEvent(panel, &forwarded);
  Handled = true;
}
