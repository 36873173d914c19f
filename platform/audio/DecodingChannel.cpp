// Pull decoding for the scan, the sampling and the list durations.
#include "DecodingChannel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Bass.h"

namespace audio {

namespace {

// BASS_ChannelGetData: the low bits are the byte count, the high bits flags.
constexpr std::uint32_t kDataLengthMask = 0x0FFFFFFF;
// 16-bit output is converted through a small float buffer of this many frames.
constexpr std::int64_t kScratchFrames = 4096;

// Full scale is 32768, so 0.5 becomes 16384, while 1.0 scales to 32768, one above the range, and
// is clamped to 32767. Both bounds are tested before the cast because converting an out-of-range
// float or NaN to an integer is undefined behaviour.
std::int16_t ToInt16(float x) {
  const float scaled = std::nearbyint(x * 32768.0f);
  if (!(scaled > -32768.0f)) return -32768;  // also NaN
  if (scaled > 32767.0f) return 32767;
  return static_cast<std::int16_t>(scaled);
}

}  // namespace

// The base class is initialised before FDecoder, so the decoder is still owned by the parameter
// when its format is read here.
TDecodingChannel::TDecodingChannel(std::unique_ptr<TMpg123Decoder> decoder, std::uint32_t flags)
    : TChannel(decoder->Channels(), decoder->SampleRate(), decoder->LengthFrames(), flags),
      FDecoder(std::move(decoder)) {
  FActive = !FDecoder->AtEnd();
}

std::uint64_t TDecodingChannel::PositionBytes() const {
  return static_cast<std::uint64_t>(FPositionFrames.load()) * BytesPerFrame();
}

// The offset is rounded down to a whole frame: at 4 bytes a frame, byte 10 means frame 2. The
// length itself is accepted as a position.
bool TDecodingChannel::SetPositionBytes(std::uint64_t bytes) {
  const std::uint64_t frame = bytes / BytesPerFrame();
  if (frame > static_cast<std::uint64_t>(LengthFrames())) return false;
  std::lock_guard<std::mutex> guard(FLock);
  if (!FDecoder) return false;
  const bool ok = FDecoder->Seek(static_cast<std::int64_t>(frame));
  // A failed seek leaves the decoder at its end, so the position is set to the length to agree
  // with it.
  FPositionFrames = ok ? static_cast<std::int64_t>(frame) : LengthFrames();
  FActive = !FDecoder->AtEnd();
  return ok;
}

// GetData calls this with FLock held. A request for 10,000 frames is served in chunks of 4096,
// 4096 and 1808.
std::int64_t TDecodingChannel::ReadAsInt16(void* out, std::int64_t frames) {
  const auto samplesPerChunk = static_cast<std::size_t>(kScratchFrames * Channels());
  FScratch.resize(samplesPerChunk);
  FScratch16.resize(samplesPerChunk);
  auto* dst = static_cast<unsigned char*>(out);
  std::int64_t done = 0;
  while (done < frames) {
    const std::int64_t n = FDecoder->Read(FScratch.data(), std::min(kScratchFrames, frames - done));
    const auto samples = static_cast<std::size_t>(n * Channels());
    std::transform(FScratch.begin(), FScratch.begin() + static_cast<std::ptrdiff_t>(samples), FScratch16.begin(), ToInt16);
    // A byte copy, so the caller's buffer needs no 16-bit alignment.
    std::memcpy(dst + static_cast<std::size_t>(done * Channels()) * sizeof(std::int16_t), FScratch16.data(),
                samples * sizeof(std::int16_t));
    done += n;
    if (n == 0 || FDecoder->AtEnd()) break;
  }
  return done;
}

std::uint32_t TDecodingChannel::GetData(void* buffer, std::uint32_t length) {
  const std::uint32_t flags = length & ~kDataLengthMask;
  if (!buffer || (flags & ~BASS_DATA_FLOAT) != 0) return kBassError32;
  const bool asFloat = (flags & BASS_DATA_FLOAT) || (Flags() & BASS_SAMPLE_FLOAT);
  const std::uint64_t outFrameBytes = static_cast<std::uint64_t>(Channels()) * (asFloat ? 4u : 2u);
  // A partial frame at the end of the request is dropped: 1002 bytes of 16-bit stereo give 250
  // frames, 1000 bytes.
  const auto frames = static_cast<std::int64_t>((length & kDataLengthMask) / outFrameBytes);

  std::lock_guard<std::mutex> guard(FLock);
  // Tested before the zero-length case, so an empty request at the end reports the error and not
  // 0.
  if (!FDecoder || FDecoder->AtEnd()) return kBassError32;
  if (frames == 0) return 0;
  const std::int64_t got = asFloat ? FDecoder->Read(buffer, frames)
                                   : ReadAsInt16(buffer, frames);
  // Counted in frames, so reads in either sample format advance the position alike.
  FPositionFrames += got;
  FActive = !FDecoder->AtEnd();
  if (got == 0) return kBassError32;
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(got) * outFrameBytes);
}

std::uint32_t TDecodingChannel::IsActive() const {
  return FActive ? BASS_ACTIVE_PLAYING : BASS_ACTIVE_STOPPED;
}

void TDecodingChannel::Shutdown() {
  // Waits for a running read or seek; later ones find FDecoder null and fail.
  std::lock_guard<std::mutex> guard(FLock);
  FDecoder.reset();
  FActive = false;
}

}  // namespace audio
