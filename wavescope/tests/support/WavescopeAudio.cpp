/*
 * Decodes a whole audio file through BASS into the per-channel sample arrays of a new waveform
 * item. The stream's byte length sizes the arrays, blocks of interleaved floats are then split
 * over them, and the arrays are finally set to the number of frames that really arrived.
 */
#include "WavescopeAudio.h"

#include <mutex>
#include <vector>

#include "Bass.h"

namespace wavescope {

TDecodedAudio LoadMpegItem(TWavescope3DCore& core, const std::string& path) {
  TDecodedAudio audio;
  const HSTREAM stream =
      BASS_StreamCreateFile(false, path.c_str(), 0, 0, BASS_STREAM_DECODE | BASS_SAMPLE_FLOAT | BASS_STREAM_PRESCAN);
  // Held until the return, so other holders of the lock do not see the item half filled.
  std::lock_guard lock(core.CriticalSection);
  TWavescopeItem& item = *core.Items().Add();
  BASS_CHANNELINFO info{};
  if (!stream || !BASS_ChannelGetInfo(stream, &info) || info.chans == 0) {
    BASS_StreamFree(stream);
    return audio;
  }
  const std::uint64_t bytes = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
  // Four bytes a float: 800 bytes of stereo make 800 / 4 / 2 = 100 frames.
  const auto frames = static_cast<std::int64_t>(bytes / 4 / info.chans);
  item.DisplayType = info.chans == 2 ? TWavescopeType::wstStereo : TWavescopeType::wstMono;
  std::vector<TWSGISample*> channels;
  for (std::uint32_t c = 0; c < info.chans; ++c) {
    TWavescopeGraphItem& graph = *item.GraphItems.Add();
    // Even channels go left and odd ones right, also beyond two channels.
    graph.StereoID = c % 2 ? TWavescopeGraphItemStereoID::wsgisidRight : TWavescopeGraphItemStereoID::wsgisidLeft;
    graph.SetSamplesLength(frames);
    channels.push_back(static_cast<TWSGISample*>(graph.Samples()));
  }
  std::vector<float> block(65536 * info.chans);
  std::int64_t frame = 0;
  while (frame < frames) {
    const std::uint32_t got =
        BASS_ChannelGetData(stream, block.data(), static_cast<std::uint32_t>(block.size() * 4) | BASS_DATA_FLOAT);
    if (got == kBassError32 || got == 0) break;
    const std::uint32_t gotFrames = got / 4 / info.chans;
    // The second condition keeps the writes inside the arrays if the decoder delivers more than
    // the length promised.
    for (std::uint32_t i = 0; i < gotFrames && frame < frames; ++i, ++frame)
      for (std::uint32_t c = 0; c < info.chans; ++c) channels[c][frame].Value = block[i * info.chans + c];
  }
  BASS_StreamFree(stream);
  // Measured again over what was written.
  for (int c = 0; c < item.GraphItems.Count(); ++c) item.GraphItems.GetItem(c)->SetSamplesLength(frame);
  item.SetLength(static_cast<double>(bytes));
  audio = {info.freq, info.chans, frame};
  return audio;
}

}  // namespace wavescope
