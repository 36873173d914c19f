// The waveform display's model in one include: the component's base, its
// items with their graph items, markers and settings, and the helpers that
// go with them.
#pragma once

#include "FloatFormat.h"
#include "FormatByteSize.h"
#include "SaturatingConversion.h"
#include "WS3DMatrix.h"
#include "Wavescope3DBase.h"
#include "WavescopeGraphItem.h"
#include "WavescopeItem.h"
#include "WavescopeItemSettings.h"
#include "WavescopeMarker.h"
#include "WavescopeTypes.h"
