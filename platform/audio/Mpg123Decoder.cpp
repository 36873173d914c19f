// libmpg123 set up for the audio layer: forced 32-bit float output, gapless
// trimming off, ID3v2 tags skipped unparsed, the file read through a buffer,
// and a one-frame look-ahead so that the end of the data is known the moment
// the last sample is handed out.
#include "Mpg123Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "FileReader.h"
#include "MpegProbe.h"

namespace audio {

namespace {

constexpr int kBytesPerFloat = 4;

// A damaged file could make libmpg123 return frame after frame without audio
// (only format messages, or empty output); after this many in a row the
// decoder gives up instead of spinning through the whole file.
constexpr int kMaxEmptyDecodes = 1 << 16;

void InitLibraryOnce() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });  // a no-op on current versions, needed on old ones
}

mpg123_ssize_t ReadCallback(void* reader, void* out, std::size_t count) {
  return static_cast<mpg123_ssize_t>(static_cast<TFileReader*>(reader)->Read(out, count));
}

off_t SeekCallback(void* reader, off_t offset, int whence) {
  return static_cast<off_t>(static_cast<TFileReader*>(reader)->Seek(offset, whence));
}

}  // namespace

std::unique_ptr<TMpg123Decoder> TMpg123Decoder::Open(const std::string& path, bool exactLength) {
  InitLibraryOnce();
  std::unique_ptr<TMpg123Decoder> decoder(new TMpg123Decoder());
  int error = MPG123_OK;
  decoder->FHandle = mpg123_new(nullptr, &error);
  if (!decoder->FHandle) return nullptr;
  mpg123_handle* h = decoder->FHandle;

  // Float output before the first frame is decoded; every MPEG frame yields
  // all its samples (no gapless trimming), so sample positions map to frames.
  mpg123_param2(h, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_QUIET | MPG123_SKIP_ID3V2, 0.0);
  mpg123_param2(h, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
  mpg123_format_none(h);
  const long* rates = nullptr;
  std::size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (std::size_t i = 0; i < rateCount; ++i)
    mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);

  decoder->FFile = TFileReader::Open(path);
  if (!decoder->FFile || !HasMpegFramesNearStart(*decoder->FFile)) return nullptr;
  if (mpg123_replace_reader_handle(h, &ReadCallback, &SeekCallback, nullptr) != MPG123_OK ||
      mpg123_open_handle(h, decoder->FFile.get()) != MPG123_OK)
    return nullptr;

  long rate = 0;
  int channels = 0;
  int encoding = 0;
  if (mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK) return nullptr;
  if (encoding != MPG123_ENC_FLOAT_32 || (channels != 1 && channels != 2) || rate <= 0) return nullptr;
  decoder->FChannels = channels;
  decoder->FSampleRate = static_cast<int>(rate);

  if (exactLength) {
    const std::int64_t frames = decoder->CountDeliverableFrames();
    if (frames < 0) return nullptr;
    decoder->FLengthFrames = frames;
  } else {
    const off_t length = mpg123_length(h);
    decoder->FLengthFrames = length > 0 ? static_cast<std::int64_t>(length) : 0;
  }

  decoder->DecodeNextFrame();
  return decoder;
}

std::int64_t TMpg123Decoder::CountDeliverableFrames() {
  // mpg123_scan counts every frame of the file, also those behind a change
  // of rate or channel count (two files joined by cat), where decoding
  // stops: the length then promised samples that never come. This walk
  // reads the same frames as the decode (libmpg123's frame-by-frame reader,
  // which also fills the seek index), announces the same format changes,
  // and stops where DecodeNextFrame stops. The first frame was read by
  // mpg123_getformat and is still to be decoded.
  std::int64_t frames = mpg123_spf(FHandle);
  if (frames <= 0) return -1;
  for (;;) {
    const int result = mpg123_framebyframe_next(FHandle);
    if (result == MPG123_NEW_FORMAT) {
      if (!SameFormat()) break;
    } else if (result != MPG123_OK) {
      break;  // MPG123_DONE at the end, or a damaged frame where decoding ends too
    }
    const int samples = mpg123_spf(FHandle);
    if (samples <= 0) break;
    frames += samples;
  }
  if (mpg123_seek(FHandle, 0, SEEK_SET) < 0) return -1;
  return frames;
}

bool TMpg123Decoder::SameFormat() {
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  return mpg123_getformat(FHandle, &rate, &channels, &encoding) == MPG123_OK && rate == FSampleRate &&
         channels == FChannels && encoding == MPG123_ENC_FLOAT_32;
}

TMpg123Decoder::~TMpg123Decoder() {
  if (FHandle) {
    mpg123_close(FHandle);
    mpg123_delete(FHandle);
  }
}

void TMpg123Decoder::DecodeNextFrame() {
  FPending = nullptr;
  FPendingFrames = 0;
  if (FAtEnd) return;
  const std::int64_t frameBytes = static_cast<std::int64_t>(FChannels) * kBytesPerFloat;
  for (int empty = 0; empty < kMaxEmptyDecodes; ++empty) {
    off_t frameNumber = 0;
    unsigned char* audio = nullptr;
    std::size_t bytes = 0;
    const int result = mpg123_decode_frame(FHandle, &frameNumber, &audio, &bytes);
    if (result == MPG123_NEW_FORMAT) {
      // A stream that changes its rate or channel count midway cannot go on
      // in the same interleaved layout: the data end here.
      if (!SameFormat()) break;
    } else if (result != MPG123_OK) {
      break;  // MPG123_DONE at the end, or a decoding error
    }
    if (audio && static_cast<std::int64_t>(bytes) >= frameBytes) {
      FPending = audio;
      FPendingFrames = static_cast<std::int64_t>(bytes) / frameBytes;
      return;
    }
  }
  FAtEnd = true;
}

std::int64_t TMpg123Decoder::Read(void* out, std::int64_t maxFrames) {
  auto* dst = static_cast<unsigned char*>(out);
  const std::int64_t frameBytes = static_cast<std::int64_t>(FChannels) * kBytesPerFloat;
  std::int64_t copied = 0;
  while (copied < maxFrames && FPendingFrames > 0) {
    const std::int64_t n = std::min(maxFrames - copied, FPendingFrames);
    std::memcpy(dst + copied * frameBytes, FPending, static_cast<std::size_t>(n * frameBytes));
    copied += n;
    FPending += n * frameBytes;
    FPendingFrames -= n;
    if (FPendingFrames == 0) DecodeNextFrame();
  }
  return copied;
}

bool TMpg123Decoder::Seek(std::int64_t frame) {
  FPending = nullptr;
  FPendingFrames = 0;
  FAtEnd = false;
  if (mpg123_seek(FHandle, static_cast<off_t>(frame), SEEK_SET) < 0) {
    FAtEnd = true;
    // Standing at the very end is a valid place even where libmpg123 refuses it.
    return frame == FLengthFrames;
  }
  DecodeNextFrame();
  return true;
}

}  // namespace audio
