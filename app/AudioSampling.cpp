/*
 * Thins a file's decoded audio to every s-th frame and stores the picks in the graphs of item 0.
 * SampleAudioStream opens a decoding stream of its own, sizes the graphs from the announced
 * length, then repeats: decode a block, copy its picks under the component's lock, release the
 * lock, and now and then run events. Two values cross block borders: countdown says where the next
 * pick lies, stored where it goes in the graphs. At the end the graphs are cut to what was stored.
 */
#include "AudioSampling.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

#include "model/SaturatingConversion.h"

using namespace wavescope;

namespace {

// BASS_SAMPLE_FLOAT makes each sample a 32-bit float; kBytesPerSample and the float buffer depend
// on it.
constexpr std::uint32_t kPlayableFlags = BASS_UNICODE | BASS_STREAM_PRESCAN | BASS_SAMPLE_FLOAT;
constexpr std::uint32_t kDecodeFlags = kPlayableFlags | BASS_STREAM_DECODE;
constexpr std::uint32_t kVertexCountStep = 250000;
constexpr int kBytesPerSample = 4;
// Blocks of 2^20 floats a channel (4 MiB).
constexpr int kBlockShift = 20;
constexpr double kCapacityHeadRoom = 1.2;
constexpr double kPumpInterval = 250.0;  // ms

double SteadyMilliseconds() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A 64-bit length or position of the audio layer, read as signed (an error is -1).
std::int64_t Signed(std::uint64_t value) { return static_cast<std::int64_t>(value); }

// A failed call (-1) or a length of 0 gives 0, which also keeps the division from a zero divisor.
std::int32_t ProgressPercent(const TScanAudioOperations& audio, HSTREAM stream) {
  const std::int64_t length = Signed(audio.ChannelGetLength(stream, BASS_POS_BYTE));
  const std::int64_t position = Signed(audio.ChannelGetPosition(stream, BASS_POS_BYTE));
  if (length <= 0 || position < 0) return 0;
  return SaturatingTrunc<std::int32_t>(static_cast<double>(position) / static_cast<double>(length) * 100.0);
}

}  // namespace

std::int64_t SamplingStep(std::int64_t frames, std::int64_t maximumVertexCount) {
  if (maximumVertexCount < 1) return 1;
  // Adding 0.5 before rounding pushes the quotient up, so the picks stay within the budget: 1000
  // frames for 300 points give 3.33 + 0.5 = 3.83, so step 4 and 250 points.
  const std::int64_t step =
      SaturatingRound<std::int64_t>(static_cast<double>(frames) / static_cast<double>(maximumVertexCount) + 0.5);
  return std::max<std::int64_t>(step, 1);
}

std::int64_t SamplingCapacity(std::int64_t frames, std::int64_t step) {
  if (frames <= 0 || step < 1) return 0;
  // The integer division comes first: 1000 frames at step 4 are 250 picks, with head room 300.
  return SaturatingRound<std::int64_t>(static_cast<double>(frames / step) * kCapacityHeadRoom);
}

std::uint32_t SamplingMaximumVertexCount(std::int32_t trackBarPosition, std::uint32_t channels) {
  if (channels == 0) return 0;
  return static_cast<std::uint32_t>(trackBarPosition) * kVertexCountStep / channels;
}

std::int32_t VerticalAxisFontPoints(std::uint32_t channels) { return channels >= 5 ? 5 : 6; }

TSamplingResult SampleAudioStream(TWavescope3DBase& component, HSTREAM loadedChannel, const std::u16string& fileName,
                                  std::int64_t maximumVertexCount, const TSamplingEvents& events,
                                  const TScanAudioOperations& audio) {
  TSamplingResult result;
  const HSTREAM stream = audio.StreamCreateFile(false, fileName.c_str(), 0, 0, kDecodeFlags);
  if (stream == 0) return result;
  TAudioStreamGuard guard(audio, stream);
  // Set before the channel check, so Opened with Channels 0 tells a failed query of the loaded
  // channel from a file that did not open.
  result.Opened = true;

  const auto progress = [&](std::int32_t position) {
    if (events.Progress) events.Progress(position);
  };
  const auto now = [&] { return events.Milliseconds ? events.Milliseconds() : SteadyMilliseconds(); };

  progress(0);
  BASS_CHANNELINFO info{};
  if (!audio.ChannelGetInfo(loadedChannel, &info) || info.chans == 0) return result;
  const std::uint32_t channels = info.chans;
  result.Channels = channels;
  const std::int64_t length = Signed(audio.ChannelGetLength(stream, BASS_POS_BYTE));
  // A length of -1 ends as 0 frames, which gives step 1 and capacity 0; the first block with data
  // then finds no room and ends the loop.
  result.Frames = std::max<std::int64_t>(0, length / channels / kBytesPerSample);
  result.Step = SamplingStep(result.Frames, maximumVertexCount);
  result.Capacity = SamplingCapacity(result.Frames, result.Step);

  // The graphs written: one a channel, as many as both have.
  const auto graphCount = [&]() -> int {
    if (component.Items().Count() == 0) return 0;
    return std::min<int>(component.Items().GetItem(0)->GraphItems.Count(), static_cast<int>(channels));
  };
  {
    // The block ends the lock before the decoding starts.
    std::lock_guard lock(component.CriticalSection);
    if (component.Items().Count() == 0) return result;
    TWavescopeGraphItems& graphs = component.Items().GetItem(0)->GraphItems;
    for (int i = 0; i < graphs.Count(); ++i) graphs.GetItem(i)->SetSamplesLength(result.Capacity);
  }

  std::vector<float> buffer(static_cast<std::size_t>(channels) << kBlockShift);
  // The count is in bytes, hence 2 more bits of shift: for stereo 2 << 22 = 8388608 bytes, exactly
  // the 2097152 floats of the buffer.
  const std::uint32_t request = (channels << (kBlockShift + 2)) | BASS_DATA_FLOAT;
  double t0 = now();
  const std::int64_t step = result.Step;
  // Frames up to and including the next pick, so the first pick is frame step - 1.
  std::int64_t countdown = step;
  std::int64_t stored = 0;
  bool full = false;
  while (!full && audio.ChannelIsActive(stream) != BASS_ACTIVE_STOPPED) {
    const std::uint32_t bytes = audio.ChannelGetData(stream, buffer.data(), request);
    // A failed read counts as 0 frames: countdown and stored stay as they are, and the loop goes
    // on until the stream stops.
    const std::int64_t frames =
        bytes == kBassError32 ? 0 : std::min<std::int64_t>(bytes / kBytesPerSample / channels, buffer.size() / channels);
    {
      std::lock_guard lock(component.CriticalSection);
      const int count = graphCount();
      if (count == 0) break;
      TWavescopeGraphItems& graphs = component.Items().GetItem(0)->GraphItems;
      // Room left in the smallest graph: nothing is written past it.
      std::int64_t room = INT64_MAX;
      for (int i = 0; i < count; ++i)
        room = std::min<std::int64_t>(room, graphs.GetItem(i)->SampleCount());
      room = std::max<std::int64_t>(0, room - stored);
      // Frames countdown - 1, countdown - 1 + s, ... of this block.
      std::int64_t j = countdown - 1;
      std::int64_t written = 0;
      // Counts the picks once, so every graph gets the same number and stored holds for all of
      // them.
      for (; j < frames && written < room; j += step) ++written;
      for (int i = 0; i < count; ++i) {
        auto* samples = static_cast<float*>(graphs.GetItem(i)->Samples()) + stored;
        // The channels are interleaved. With 2 channels, step 4 and countdown 3, channel 1 reads
        // floats 5, 13, 21 and so on.
        const float* source = buffer.data() + (countdown - 1) * channels + i;
        for (std::int64_t k = 0; k < written; ++k) samples[k] = source[k * step * channels];
      }
      stored += written;
      if (j < frames && written == room) full = true;  // more frames than the room holds
      // Here j is the first pick beyond the block. With step 4 and 10 frames the picks are 3 and
      // 7, j is 11 and countdown 2: frame 1 of the next block, frame 11 overall.
      countdown = j - frames + 1;
    }
    if (now() - t0 > kPumpInterval) {
      // Restarted before the callbacks, so the time they take counts towards the next interval.
      t0 = now();
      progress(ProgressPercent(audio, stream));
      if (events.ProcessMessages) events.ProcessMessages();
    }
  }
  result.Stored = stored;

  std::lock_guard lock(component.CriticalSection);
  if (component.Items().Count() > 0) {
    TWavescopeItem* item = component.Items().GetItem(0);
    // Asked while the stream still exists; an error leaves the item's length unchanged.
    const std::int64_t finalLength = Signed(audio.ChannelGetLength(stream, BASS_POS_BYTE));
    if (finalLength >= 0) item->SetLength(static_cast<double>(finalLength));
    guard.Free();
    // A graph without a channel of its own got nothing.
    for (int i = 0; i < item->GraphItems.Count(); ++i)
      item->GraphItems.GetItem(i)->SetSamplesLength(i < static_cast<int>(channels) ? stored : 0);
  }
  progress(0);
  return result;
}
