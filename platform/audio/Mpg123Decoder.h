// The decoder behind every stream of the audio layer: one MPEG audio file
// (MPEG-1, 2 and 2.5, Layers I to III) decoded by libmpg123 into interleaved
// 32-bit floats.
//
// The timeline is the one the rest of Stellbrook relies on: gapless trimming
// is off and the Xing/Info/VBRI frame is skipped, so decoded sample 0 is the
// first sample of the first audio frame and every MPEG frame contributes all
// of its samples. With an exact length every frame header is read once at
// open, up to where decoding ends (the end of the file, or a change of rate
// or channel count), and the length is what the decode then delivers.
//
// Not thread-safe: the owning channel serialises every call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct mpg123_handle_struct;

namespace audio {

class TFileReader;

class TMpg123Decoder {
 public:
  // Opens the file at path (UTF-8). Returns nullptr when it is not a regular
  // file that libmpg123 can decode, or when no run of MPEG frames starts near
  // its beginning (HasMpegFramesNearStart). exactLength scans every frame so that
  // LengthFrames() is exact; otherwise it is libmpg123's estimate.
  static std::unique_ptr<TMpg123Decoder> Open(const std::string& path, bool exactLength);

  ~TMpg123Decoder();
  TMpg123Decoder(const TMpg123Decoder&) = delete;
  TMpg123Decoder& operator=(const TMpg123Decoder&) = delete;

  int Channels() const { return FChannels; }
  int SampleRate() const { return FSampleRate; }
  std::int64_t LengthFrames() const { return FLengthFrames; }

  // Copies up to maxFrames sample frames of interleaved floats to out (no
  // alignment needed). Returns the frames copied; fewer than asked only when
  // the data have ended or decoding failed.
  std::int64_t Read(void* out, std::int64_t maxFrames);

  // True once no further sample follows: the data have ended or failed. Known
  // as soon as the last sample has been read, not one call later.
  bool AtEnd() const { return FAtEnd; }

  // Moves to sample frame `frame` (sample-accurate). False when libmpg123
  // cannot go there; the decoder is then at its end.
  bool Seek(std::int64_t frame);

 private:
  TMpg123Decoder() = default;
  void DecodeNextFrame();
  // The sample frames the decode will deliver, read from the frame headers;
  // -1 when the decoder cannot go back to the start afterwards.
  std::int64_t CountDeliverableFrames();
  // True while libmpg123's output format is the one the stream opened with.
  bool SameFormat();

  mpg123_handle_struct* FHandle = nullptr;
  std::unique_ptr<TFileReader> FFile;  // closed after the handle
  int FChannels = 0;
  int FSampleRate = 0;
  std::int64_t FLengthFrames = 0;
  // The not yet delivered rest of the last decoded MPEG frame, inside
  // libmpg123's own buffer (valid until the next libmpg123 call).
  const unsigned char* FPending = nullptr;
  std::int64_t FPendingFrames = 0;
  bool FAtEnd = false;
};

}  // namespace audio
