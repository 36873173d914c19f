/*
 * Converts between waveform positions, seconds and time texts through BASS calls on a channel.
 * PositionTimeText chains the smaller steps: bytes, seconds, then text.
 */
#include "WaveformPosition.h"

#include "TimeText.h"
#include "model/SaturatingConversion.h"

using wavescope::SaturatingTrunc;
using wavescope::TWavescopePlayStatus;

std::uint64_t PositionBytes(double position) { return SaturatingTrunc<std::uint64_t>(position); }

double PositionSeconds(HSTREAM channel, double position) {
  return BASS_ChannelBytes2Seconds(channel, PositionBytes(position));
}

std::u16string SecondsTimeText(double seconds) {
  // 1.2345 s becomes 1234 ms and then "00:00:01.23".
  return MillisecondsToTimeText(SaturatingTrunc<std::int64_t>(seconds * 1000.0));
}

std::u16string PositionTimeText(HSTREAM channel, double position) {
  return SecondsTimeText(PositionSeconds(channel, position));
}

double SecondsToPosition(HSTREAM channel, double seconds) {
  // BASS reports an error as a 64-bit value with all bits set; without the signed cast it would
  // become about 1.8e19 instead of -1.
  return static_cast<double>(static_cast<std::int64_t>(BASS_ChannelSeconds2Bytes(channel, seconds)));
}

double PlaybackPosition(HSTREAM channel) {
  return static_cast<double>(static_cast<std::int64_t>(BASS_ChannelGetPosition(channel, BASS_POS_BYTE)));
}

TWavescopePlayStatus PlayStatus(HSTREAM channel) {
  switch (BASS_ChannelIsActive(channel)) {
    case BASS_ACTIVE_PLAYING:
      return TWavescopePlayStatus::wspsPlaying;
    case BASS_ACTIVE_STALLED:
    // A stalled stream has run out of data but has not ended, so it is grouped with paused.
    case BASS_ACTIVE_PAUSED:
      return TWavescopePlayStatus::wspsPaused;
    default:
      return TWavescopePlayStatus::wspsStoped;
  }
}

std::u16string LengthTimeText(HSTREAM channel) {
  // The length is already a whole byte count, so it needs no PositionBytes.
  return SecondsTimeText(BASS_ChannelBytes2Seconds(channel, BASS_ChannelGetLength(channel, BASS_POS_BYTE)));
}
