// The waveform's position unit and the texts and values built on it. Every
// position the waveform holds for the program (cursor, selection, markers,
// the item's length) is a byte offset into the decoded 32-bit float stream
// of the loaded file, kept as a double; the playable stream is float as
// well, so an offset means the same instant in both. The audio layer turns
// offsets into seconds and back on the loaded channel.
//
//   PositionSeconds(channel, marker.Position)      // seconds of Trunc(position)
//   PositionTimeText(channel, x)                   // the time text T(x)
//   SecondsToPosition(channel, segment.StartPosition)
//
// A position is truncated before it is converted, saturating: below 0 it is
// byte 0, NaN is byte 0. A freed or zero handle gives what the audio layer's
// conversions give (-1 s, "00:00:-1.00"). Safe from any thread: the render
// thread's handlers use these.
#pragma once

#include <cstdint>
#include <string>

#include "Bass.h"
#include "model/WavescopeTypes.h"

// Trunc(position) as a byte offset.
std::uint64_t PositionBytes(double position);

// Seconds of Trunc(position).
double PositionSeconds(HSTREAM channel, double position);

// MillisecondsToTimeText of Trunc(seconds × 1000).
std::u16string SecondsTimeText(double seconds);

// T(x): MillisecondsToTimeText of Trunc(seconds of Trunc(x) × 1000).
std::u16string PositionTimeText(HSTREAM channel, double position);

// The byte offset of a time, read as a signed number (an error gives -1).
double SecondsToPosition(HSTREAM channel, double seconds);

// The playing position in bytes, read as a signed number (an error gives -1).
double PlaybackPosition(HSTREAM channel);

// Playing is wspsPlaying; stalled and paused are wspsPaused; anything else
// (a stopped, freed or zero handle) wspsStoped.
wavescope::TWavescopePlayStatus PlayStatus(HSTREAM channel);

// "Total: " of the controls bar without its label: the stream's length as a
// time text.
std::u16string LengthTimeText(HSTREAM channel);
