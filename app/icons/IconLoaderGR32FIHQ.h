// Module IconLoaderGR32FIHQ: appends one of the program's icons to an image
// list, decoded by FreeImage and resampled with the Lanczos kernel from its
// source size to the list's size.
#pragma once

#include <QString>

#include "ImageList.h"

// Appends exactly one picture of the list's size: the icon "name" taken at
// size × size, or a blank (transparent black) when it cannot be had (no such
// icon or size, no FreeImage, a picture that does not decode), so that the
// icons behind it keep their positions. Never throws.
void AddIconToImageList(const QString& name, TImageList& list, int size);
