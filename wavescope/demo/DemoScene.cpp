/*
 * Turns command-line arguments into options and, from these, sets up a waveform widget with an
 * item and the callbacks that describe it. SetUpDemo empties the item list, adds a sine or a
 * decoded file, dresses it, installs the handlers and last adjusts the active item. The handlers
 * share the decoded audio, through which TimeText turns byte positions into milliseconds. Clearing
 * the list and the closing edits take the widget's CriticalSection, which Render also holds for a
 * whole frame.
 */
#include "DemoScene.h"

#include <QPainter>

#include <memory>
#include <mutex>

#include "Wavescope3DPanelControls.h"
#include "WavescopeAudio.h"
#include "WavescopeDemoScene.h"

namespace wavescope::demo {

namespace {

// The captions' and the bar's texts: milliseconds of the decoded stream.
QString TimeText(const TDecodedAudio& audio, double bytes) {
  // The byte position of second 1 is the stream's bytes per second. For stereo floats at 44.1 kHz
  // that is 352800, so 17640 bytes give "50.0 ms".
  const double seconds = bytes / BytePosition(audio, 1.0);
  return QString::number(seconds * 1000, 'f', 1) + QStringLiteral(" ms");
}

}  // namespace

TDemoOptions ParseDemoOptions(const QStringList& arguments) {
  TDemoOptions options;
  for (const QString& argument : arguments) {
    // Everything after the first '=', so a file name may itself contain one; empty when the
    // argument has none.
    const QString value = argument.section(QLatin1Char('='), 1);
    if (argument.startsWith(QLatin1String("--bar="))) {
      // A value that matches none of the names leaves the option as it was.
      if (value == QLatin1String("flat")) options.ScrollBar = TWavescopeScrollBarType::wssbtFlat;
      if (value == QLatin1String("none")) options.ScrollBar = TWavescopeScrollBarType::wssbtNone;
      if (value == QLatin1String("windows")) options.ScrollBar = TWavescopeScrollBarType::wssbtWindows;
    } else if (argument.startsWith(QLatin1String("--display="))) {
      if (value == QLatin1String("mono")) options.Display = TWavescopeType::wstMono;
      if (value == QLatin1String("stereo")) options.Display = TWavescopeType::wstStereo;
      if (value == QLatin1String("multi")) options.Display = TWavescopeType::wstMulti;
    } else if (argument.startsWith(QLatin1String("--antialiasing="))) {
      // Text that is not a number gives 0 here, not the default.
      options.Antialiasing = value.toUInt();
    } else if (argument.startsWith(QLatin1String("--file="))) {
      options.File = value;
    } else if (argument.startsWith(QLatin1String("--screenshot="))) {
      options.Screenshot = value;
    } else if (argument == QLatin1String("--logo")) {
      options.Logo = true;
    } else if (argument.startsWith(QLatin1String("--size="))) {
      const QStringList size = value.split(QLatin1Char('x'));
      // "800x600" splits into two parts and is taken; "800" alone is one part and keeps the
      // default size.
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
  // A new pixmap's pixels are undefined until filled.
  logo.fill(ToQColor(kBackColor));
  QPainter painter(&logo);
  painter.setPen(ToQColor(kStartMarkerColor));
  painter.setFont(ToQFont(TWavescopeFont{"Tahoma", 20, kStartMarkerColor}));
  painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("Wavescope3D"));
  return logo;
}

bool SetUpDemo(TWavescope3D& widget, const TDemoOptions& options) {
  widget.SetScrollBarType(options.ScrollBar);
  widget.SetAntialiasing(options.Antialiasing);
  widget.SetShowControls(true);
  widget.SetAllowAmplitudeChangeWithKey(true);
  widget.SetPanel3DPicture(DemoLogo(options.Width, options.Height));
  widget.PanelControls->ControlsCustom = QStringList{QStringLiteral("Demo")};
  widget.PanelControls->ControlsCustomHints = QStringList{QStringLiteral("A label of the host's own.")};
  {
    // Held only for the clearing, so that no frame is using an item while it is removed.
    std::lock_guard lock(widget.CriticalSection);
    widget.Items().Clear();
  }
  const TDecodedAudio audio = options.File.isEmpty() ? AddSineItem44k(widget, kSineSeconds)
                                                     : LoadMpegItem(widget, options.File.toStdString());
  // The core's scene: markers, selection, the cursor (shown), zoom 1.
  DressDemoItem(widget, kCursor, 1, 0);

  // The handlers capture audio by value because they run after this function has returned.
  const auto text = [audio](double bytes) { return TimeText(audio, bytes).toStdString(); };
  widget.OnNeedAxisXText = [audio](QObject*, TWavescopeItem*, double value) { return TimeText(audio, value); };
  // Never playing, so AutoScroll leaves the view where it is.
  widget.OnNeedPlayStatus = [](TWavescope3DBase*, TWavescopeItem*) { return TWavescopePlayStatus::wspsStoped; };
  widget.OnSelectionTextNeeded = [text](TWavescope3DBase*, TWavescopeItem* item, TWavescopeGraphItem*,
                                        std::string& start, std::string& end, std::string& length,
                                        std::string& total) {
    start = "Start: " + text(item->SelectionStart);
    end = "End: " + text(item->SelectionEnd);
    length = "Selection: " + text(item->SelectionEnd - item->SelectionStart);
    total = "Total: " + text(item->Length());
  };
  widget.OnCursorPositionTextNeeded = [audio](QObject*, TWavescopeItem*, TWavescopeGraphItem*, double position,
                                              QString& cursor) {
    cursor = QStringLiteral("Position: ") + TimeText(audio, position);
  };

  // Held until the return: a frame sees the item either before these changes or with all of them.
  std::lock_guard lock(widget.CriticalSection);
  TWavescopeItem* item = widget.ActiveItem();
  if (!item) return false;
  // Not black: the selection brightens what lies under it.
  item->BackColor = kBackColor;
  item->DisplayType = options.Display;
  item->MultiCount = item->GraphItems.Count();
  item->Axis.AxisY.RangeType = TWavescopeItemAxisRangeType::wsiartCustom;
  item->Axis.AxisY.GridCount = 4;
  item->Axis.CenterLinePosition = TWavescopeItemCenterLinePosition::wsiclpFront;
  for (int g = 0; g < item->GraphItems.Count(); ++g) {
    TWavescopeGraphItem* graph = item->GraphItems.GetItem(g);
    graph->Name = "Channel " + std::to_string(g + 1);
    graph->Group = g;
    graph->Color = g == 0 ? 0x00BB00 : 0xD0A020;  // $00BBGGRR: green, a light blue
  }
  // Tested last, so an item without frames is still dressed and stays in the list.
  return audio.Frames > 0;
}

}  // namespace wavescope::demo
