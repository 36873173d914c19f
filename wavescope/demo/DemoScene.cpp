#include "DemoScene.h"

#include <QPainter>

#include <cmath>
#include <mutex>

#include "Wavescope3DPanelControls.h"

namespace wavescope::demo {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Left: a 3 Hz sine under a slow swell; right: two tones beating.
float LeftSample(int frame) {
  const double t = static_cast<double>(frame) / kSampleRate;
  return static_cast<float>(0.85 * std::sin(2 * kPi * 3 * t) * (0.55 + 0.45 * std::sin(2 * kPi * 0.25 * t)));
}
float RightSample(int frame) {
  const double t = static_cast<double>(frame) / kSampleRate;
  return static_cast<float>(0.45 * std::sin(2 * kPi * 7 * t) + 0.35 * std::sin(2 * kPi * 7.5 * t));
}

double Frames(double seconds) { return seconds * kSampleRate; }

}  // namespace

TDemoOptions ParseDemoOptions(const QStringList& arguments) {
  TDemoOptions options;
  for (const QString& argument : arguments) {
    const QString value = argument.section(QLatin1Char('='), 1);
    if (argument.startsWith(QLatin1String("--bar="))) {
      if (value == QLatin1String("flat")) options.ScrollBar = TWavescopeScrollBarType::wssbtFlat;
      if (value == QLatin1String("none")) options.ScrollBar = TWavescopeScrollBarType::wssbtNone;
      if (value == QLatin1String("windows")) options.ScrollBar = TWavescopeScrollBarType::wssbtWindows;
    } else if (argument.startsWith(QLatin1String("--display="))) {
      if (value == QLatin1String("mono")) options.Display = TWavescopeType::wstMono;
      if (value == QLatin1String("stereo")) options.Display = TWavescopeType::wstStereo;
      if (value == QLatin1String("multi")) options.Display = TWavescopeType::wstMulti;
    } else if (argument.startsWith(QLatin1String("--antialiasing="))) {
      options.Antialiasing = value.toUInt();
    } else if (argument.startsWith(QLatin1String("--screenshot="))) {
      options.Screenshot = value;
    } else if (argument == QLatin1String("--logo")) {
      options.Logo = true;
    } else if (argument.startsWith(QLatin1String("--size="))) {
      const QStringList size = value.split(QLatin1Char('x'));
      if (size.size() == 2) {
        options.Width = size[0].toInt();
        options.Height = size[1].toInt();
      }
    }
  }
  return options;
}

QPixmap DemoLogo(int width, int height) {
  QPixmap logo(width, height);
  logo.fill(ToQColor(kBackColor));
  QPainter painter(&logo);
  painter.setPen(ToQColor(kStartMarkerColor));
  QFont font = ToQFont(TWavescopeFont{"Tahoma", 20, kStartMarkerColor});
  painter.setFont(font);
  painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("Wavescope3D"));
  return logo;
}

QString SecondsText(double frames) { return QString::number(frames / kSampleRate, 'f', 2) + QStringLiteral(" s"); }

void SetUpDemo(TWavescope3D& widget, const TDemoOptions& options) {
  widget.SetScrollBarType(options.ScrollBar);
  widget.SetAntialiasing(options.Antialiasing);
  widget.SetShowCursor(true);
  widget.SetShowControls(true);
  widget.SetAllowAmplitudeChangeWithKey(true);
  widget.SetMaximumVertexCount(20000);
  widget.SetPanel3DPicture(DemoLogo(options.Width, options.Height));
  widget.PanelControls->ControlsCustom = QStringList{QStringLiteral("Demo")};
  widget.PanelControls->ControlsCustomHints = QStringList{QStringLiteral("A label of the host's own.")};

  const auto text = [](double frames) { return SecondsText(frames).toStdString(); };
  widget.OnNeedAxisXText = [](QObject*, TWavescopeItem*, double value) { return SecondsText(value); };
  widget.OnNeedPlaybackPosition = [](TWavescope3DBase*, TWavescopeItem*) { return Frames(kCursor); };
  widget.OnNeedPlayStatus = [](TWavescope3DBase*, TWavescopeItem*) { return TWavescopePlayStatus::wspsStoped; };
  widget.OnSelectionTextNeeded = [text](TWavescope3DBase*, TWavescopeItem* item, TWavescopeGraphItem*,
                                        std::string& start, std::string& end, std::string& length,
                                        std::string& total) {
    start = "Start: " + text(item->SelectionStart);
    end = "End: " + text(item->SelectionEnd);
    length = "Selection: " + text(item->SelectionEnd - item->SelectionStart);
    total = "Total: " + text(item->Length());
  };
  widget.OnCursorPositionTextNeeded = [](QObject*, TWavescopeItem*, TWavescopeGraphItem*, double position,
                                         QString& cursor) { cursor = QStringLiteral("Position: ") + SecondsText(position); };

  std::lock_guard lock(widget.CriticalSection);
  widget.Items().Clear();
  TWavescopeItem* item = widget.Items().Add();
  item->DisplayType = options.Display;
  // Not black: the selection brightens what lies under it.
  item->BackColor = kBackColor;
  item->MultiCount = 2;
  item->Axis.AxisY.RangeType = TWavescopeItemAxisRangeType::wsiartCustom;
  item->Axis.AxisY.GridCount = 4;
  item->Axis.CenterLinePosition = TWavescopeItemCenterLinePosition::wsiclpFront;
  for (int channel = 0; channel < 2; ++channel) {
    TWavescopeGraphItem* graph = item->GraphItems.Add();
    graph->Name = "Channel " + std::to_string(channel + 1);
    graph->StereoID = channel == 0 ? TWavescopeGraphItemStereoID::wsgisidLeft : TWavescopeGraphItemStereoID::wsgisidRight;
    graph->Group = channel;
    graph->Color = channel == 0 ? 0x00BB00 : 0xD0A020;  // $00BBGGRR: green, a light blue
    graph->SetSamplesLength(kFrames);
    auto* samples = static_cast<TWSGISample*>(graph->Samples());
    for (int frame = 0; frame < kFrames; ++frame)
      samples[frame].Value = channel == 0 ? LeftSample(frame) : RightSample(frame);
  }
  item->SetLength(kFrames);
  for (const auto& pair : kMarkerPairs) {
    TWavescopeMarker* start = item->Markers.Add();
    start->Position = Frames(pair[0]);
    start->Color = kStartMarkerColor;
    TWavescopeMarker* end = item->Markers.Add();
    end->Position = Frames(pair[1]);
    end->Color = kEndMarkerColor;
  }
  item->SelectionStart = Frames(kSelection[0]);
  item->SelectionEnd = Frames(kSelection[1]);
}

}  // namespace wavescope::demo
