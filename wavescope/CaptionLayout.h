// Where the axis captions of the waveform display go and what they say,
// without any widget: the rows of the vertical captions for each display
// type, the columns of the horizontal ones, the amplitude range they label,
// and the measuring texts that size the caption strips.
//
// The widget (Wavescope3DCaptions.cpp) turns these into labels. Rows and
// columns are pixels of the drawing surface; a caption's label sits with
// its top at Trunc(row - font points / 2).
#pragma once

#include <QString>

#include <vector>

#include "model/WavescopeItem.h"

namespace wavescope {

// "QÛÍYy", and the same followed by 20 zeros: the strips' heights come from
// the first, the vertical strips' widths from the first MarginWidthChars
// characters of the second.
extern const QString kCaptionMeasureText;
extern const QString kCaptionMeasureTextLong;

// The first `chars` characters of kCaptionMeasureTextLong (none for 0 or less,
// the whole text beyond its length).
QString CaptionMarginText(int chars);

struct TVerticalCaption {
  double Y;      // row on the surface
  bool Upper;    // above its band's centre line ("+"), else below ("-")
  double Value;  // what OnNeedAxisYText gets: signed, with the base for the positive types
  double Shown;  // what the text shows after its sign: the value's size
};

// The vertical captions of one side in creation order, for a surface H
// pixels high, N = GridCount, M = MultiCount, the range t and the base of
// the positive types. None for N or M (wstMulti) below 1, or wstAsParent.
std::vector<TVerticalCaption> VerticalCaptions(TWavescopeType type, double H, int N, int M, double t, double base);

// The range the vertical captions label: the item's amplitude (or the custom
// span) over its SampleAmplitude. SampleAmplitude 0 has no range: the caller
// leaves the captions as they are.
double VerticalCaptionRange(const TWavescopeItem& item);
// The value the positive types' captions start from.
double VerticalCaptionBase(const TWavescopeItem& item);

struct THorizontalCaption {
  int X;         // column on the surface
  double Value;  // item units
};

// The horizontal captions between the grid's ends: GridCount - 1 of them
// (none for GridCount below 2), for a surface W pixels wide.
std::vector<THorizontalCaption> HorizontalCaptions(double position, double length, double zoom, int gridCount,
                                                   int W);

}  // namespace wavescope
