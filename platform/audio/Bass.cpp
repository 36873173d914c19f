// The audio layer's operations: handle lookups and argument checks in front
// of the streams. Every operation catches everything, so no exception leaves
// the layer.
#include "Bass.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "ChannelTable.h"
#include "DecodingChannel.h"
#include "Mpg123Decoder.h"
#include "OutputDevice.h"
#include "PlaybackChannel.h"
#include "Utf16Path.h"
#include "core/FileName.h"

namespace {

using audio::TChannel;

// The channel flags BASS_ChannelGetInfo reports.
constexpr std::uint32_t kReportedFlags = BASS_SAMPLE_FLOAT | BASS_STREAM_PRESCAN | BASS_STREAM_DECODE;

// The table is built on the first call, and the language guarantees one construction even when
// several threads arrive together. The operations reach it from inside their try blocks, so a
// failure to build it becomes their error result.
audio::TChannelTable& Channels() {
  static audio::TChannelTable table;
  return table;
}

// The caller shares ownership of the channel, so it outlives the call even when another thread
// frees the handle meanwhile. Handle 0, which a failed create returns, skips the table.
std::shared_ptr<TChannel> Find(std::uint32_t handle) {
  return handle == 0 ? nullptr : Channels().Find(handle);
}

std::optional<std::string> FileNameOf(const void* file, std::uint32_t flags) {
  if (!file) return std::nullopt;
  if (flags & BASS_UNICODE) return audio::Utf16NameToUtf8(static_cast<const char16_t*>(file));
  // A UTF-8 name is read no further than the longest path a file can have.
  const auto* name = static_cast<const char*>(file);
  // The extra byte tells a name of exactly kMaxPathBytes, which passes, from a longer one, which
  // counts as kMaxPathBytes + 1 and is refused on the next line instead of being cut short.
  const std::size_t length = strnlen(name, tags::kMaxPathBytes + 1);
  if (length == 0 || length > tags::kMaxPathBytes) return std::nullopt;
  return std::string(name, length);
}

}  // namespace

bool BASS_Init(int device, std::uint32_t, std::uint32_t, void*, const void*) {
  try {
    return audio::InitOutput(device);
  } catch (...) {
    return false;
  }
}

bool BASS_Free() {
  try {
    // Without output this returns before touching the table, so decoding streams opened without
    // BASS_Init stay alive.
    if (!audio::OutputInitialised()) return false;
    // Streams first: their outputs must be closed before PortAudio ends.
    for (auto& channel : Channels().RemoveAll()) channel->Shutdown();
    audio::FreeOutput();
    return true;
  } catch (...) {
    return false;
  }
}

HSTREAM BASS_StreamCreateFile(bool mem, const void* file, std::uint64_t offset, std::uint64_t length,
                              std::uint32_t flags) {
  try {
    if (mem || offset != 0 || length != 0) return 0;
    const std::optional<std::string> path = FileNameOf(file, flags);
    if (!path) return 0;
    const bool decodeOnly = (flags & BASS_STREAM_DECODE) != 0;
    // Tested before the decoder is opened, so a refused playable stream never touches the file.
    // Decoding streams need no output and pass.
    if (!decodeOnly && !audio::OutputInitialised()) return 0;
    auto decoder = audio::TMpg123Decoder::Open(*path, (flags & BASS_STREAM_PRESCAN) != 0);
    if (!decoder) return 0;
    // Drops the bits that only steer this call: 0x80220100 (UTF-16 name, decode, prescan, float)
    // is stored as 0x220100. The float bit must survive, because TChannel derives 4 or 2 bytes a
    // sample from it.
    const std::uint32_t channelFlags = flags & kReportedFlags;
    std::shared_ptr<TChannel> channel;
    if (decodeOnly)
      channel = std::make_shared<audio::TDecodingChannel>(std::move(decoder), channelFlags);
    else
      channel = std::make_shared<audio::TPlaybackChannel>(std::move(decoder), channelFlags);
    const HSTREAM handle = Channels().Add(channel);
    // With no handle, neither BASS_StreamFree nor BASS_Free could ever reach this channel, so its
    // work is ended here before the last reference goes.
    if (handle == 0) channel->Shutdown();
    return handle;
  } catch (...) {
    return 0;
  }
}

bool BASS_StreamFree(HSTREAM handle) {
  try {
    if (handle == 0) return false;
    // Removed before it is shut down, so new lookups miss it while it ends. A call that found it
    // earlier may still hold it, which is why a channel must still answer queries after Shutdown.
    const std::shared_ptr<TChannel> channel = Channels().Remove(handle);
    if (!channel) return false;
    channel->Shutdown();
    return true;
  } catch (...) {
    return false;
  }
}

bool BASS_ChannelGetInfo(std::uint32_t handle, BASS_CHANNELINFO* info) {
  try {
    const auto channel = Find(handle);
    // Both checks come before the first write, so a failed call leaves info as it was.
    if (!channel || !info) return false;
    info->freq = static_cast<std::uint32_t>(channel->SampleRate());
    info->chans = static_cast<std::uint32_t>(channel->Channels());
    info->flags = channel->Flags();
    return true;
  } catch (...) {
    return false;
  }
}

std::uint64_t BASS_ChannelGetLength(std::uint32_t handle, std::uint32_t mode) {
  try {
    const auto channel = Find(handle);
    if (!channel || mode != BASS_POS_BYTE) return kBassError64;
    // Frames times bytes a frame: 44,100 frames of stereo float give 44,100 x 8 = 352,800 bytes.
    return channel->LengthBytes();
  } catch (...) {
    return kBassError64;
  }
}

std::uint64_t BASS_ChannelGetPosition(std::uint32_t handle, std::uint32_t mode) {
  try {
    const auto channel = Find(handle);
    if (!channel || mode != BASS_POS_BYTE) return kBassError64;
    return channel->PositionBytes();
  } catch (...) {
    return kBassError64;
  }
}

bool BASS_ChannelSetPosition(std::uint32_t handle, std::uint64_t pos, std::uint32_t mode) {
  try {
    const auto channel = Find(handle);
    if (!channel || mode != BASS_POS_BYTE) return false;
    // pos goes on as given; rounding and limiting it are left to the channel.
    return channel->SetPositionBytes(pos);
  } catch (...) {
    return false;
  }
}

std::uint32_t BASS_ChannelGetData(std::uint32_t handle, void* buffer, std::uint32_t length) {
  try {
    const auto channel = Find(handle);
    if (!channel) return kBassError32;
    // length still carries BASS_DATA_FLOAT when the caller added it, so the channel must split the
    // flag from the byte count.
    return channel->GetData(buffer, length);
  } catch (...) {
    return kBassError32;
  }
}

std::uint32_t BASS_ChannelIsActive(std::uint32_t handle) {
  try {
    const auto channel = Find(handle);
    // A bad handle reads as stopped, not as an error, so a loop that polls until the stream stops
    // also ends once it is freed.
    return channel ? channel->IsActive() : BASS_ACTIVE_STOPPED;
  } catch (...) {
    return BASS_ACTIVE_STOPPED;
  }
}

bool BASS_ChannelPlay(std::uint32_t handle, bool restart) {
  try {
    const auto channel = Find(handle);
    // A false result covers both an unknown handle and a refusal by the channel.
    return channel && channel->Play(restart);
  } catch (...) {
    return false;
  }
}

bool BASS_ChannelPause(std::uint32_t handle) {
  try {
    const auto channel = Find(handle);
    return channel && channel->Pause();
  } catch (...) {
    return false;
  }
}

bool BASS_ChannelStop(std::uint32_t handle) {
  try {
    const auto channel = Find(handle);
    return channel && channel->Stop();
  } catch (...) {
    return false;
  }
}

double BASS_ChannelBytes2Seconds(std::uint32_t handle, std::uint64_t pos) {
  try {
    const auto channel = Find(handle);
    // -1.0 cannot be mistaken for a time, since byte counts are unsigned. For 16-bit stereo at
    // 44,100 Hz, 176,400 bytes give 1.0.
    return channel ? channel->Bytes2Seconds(pos) : -1.0;
  } catch (...) {
    return -1.0;
  }
}

std::uint64_t BASS_ChannelSeconds2Bytes(std::uint32_t handle, double pos) {
  try {
    const auto channel = Find(handle);
    // Half a second of stereo float at 44,100 Hz is 22,050 frames, so 176,400 bytes.
    return channel ? channel->Seconds2Bytes(pos) : kBassError64;
  } catch (...) {
    return kBassError64;
  }
}
