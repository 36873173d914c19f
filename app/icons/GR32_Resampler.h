// Module GR32_Resampler: fitting a size into a box, and resampling a device
// bitmap into a 32-bit bitmap of a given size.
#pragma once

#include "Bitmap32.h"
#include "DeviceBitmap.h"

// Shrinks or grows the box width × height to the largest size of the source's
// proportions inside it, rounded to the nearest integer, ties to even. With
// onlyShrink, a source smaller than the box in both directions keeps its own
// size. A source without pixels leaves the box as it is. Always true.
bool FitSizeKeepAspect(int sourceWidth, int sourceHeight, bool onlyShrink, int& width, int& height);

// Resamples source to width × height into target with kernel number kernel
// (see Kernels.h): proportions kept when keepAspect is set, never enlarged
// when onlyShrink is set, centred on a width × height target filled with
// fillColour when centre is set. A source already of the target's size, or
// smaller with onlyShrink (and no centring), is copied as it is. A source
// that cannot be queried is copied as nothing on that path, and otherwise
// gives a target of the drawn size, all fillColour. Always true.
bool ResampleBitmapTo32(const TDeviceBitmap& source, int width, int height, TBitmap32& target, bool keepAspect,
                        bool onlyShrink, bool centre, int kernel, TColor32 fillColour);
