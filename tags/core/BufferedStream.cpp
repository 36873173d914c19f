/*
 * Keeps one window of bytes over the inner stream: FStreamPos is where the window begins there,
 * FBufSize how much of it is valid, and FStreamPos + FBufPos the position the caller sees. While
 * writing, the inner stream stands at the window's start; while reading, it stands at its end.
 * Each change of direction therefore repositions the inner stream and empties the window.
 * FStreamSize already counts written bytes that are still buffered.
 */
#include "core/BufferedStream.h"

#include <algorithm>
#include <cstring>

namespace tags {

TBufferedStream::TBufferedStream(TStream& stream)
    : FStream(stream), FStreamPos(stream.Position()), FStreamSize(stream.Size()) {}

std::int64_t TBufferedStream::GetSize() { return FStreamSize; }

void TBufferedStream::WriteOut() {
  if (FBufSize == 0) return;
  try {
    FStream.WriteBuffer(FBuf.data(), FBufSize);
  } catch (const EStreamError&) {
    // A write that broke off moved the inner stream: back to where the
    // bytes, still buffered, belong, so that a second try puts them there.
    FStream.SetPosition(FStreamPos);
    throw;
  }
}

void TBufferedStream::FlushBuffer() {
  WriteOut();
  // Reached only when WriteOut did not throw, so a failed write keeps both the window and its
  // position for another try.
  FStreamPos += FBufSize;
  FBufPos = FBufSize = 0;
}

void TBufferedStream::PassOn() {
  if (!FWriting || FBufSize == 0) return;
  const std::int64_t logical = FStreamPos + FBufPos;
  FlushBuffer();
  // While writing, the inner stream stands at FStreamPos: keep that true for
  // a caller who had seeked back inside the buffer.
  if (logical != FStreamPos) {
    FStream.SetPosition(logical);
    FStreamPos = logical;
  }
}

bool TBufferedStream::Flush() {
  try {
    PassOn();
  } catch (const EStreamError&) {
    return false;
  }
  return FStream.Flush();
}

void TBufferedStream::SetSize(std::int64_t newSize) {
  if (newSize == FStreamSize) return;
  // Buffered bytes must land first, since the window is dropped below. A changed size also moves
  // the position to the new end, whatever it was before.
  if (FWriting && FBufSize > 0) FlushBuffer();
  FStream.SetSize(newSize);
  FStream.SetPosition(newSize);
  FStreamPos = FStreamSize = newSize;
  FBufPos = FBufSize = 0;
}

bool TBufferedStream::Reserve(std::int64_t newSize) {
  if (newSize <= FStreamSize) return true;
  PassOn();
  const bool reserved = FStream.Reserve(newSize);
  // Reserving may lengthen the inner stream, so the cached size is read again even after a
  // refusal.
  FStreamSize = FStream.Size();
  return reserved;
}

std::int64_t TBufferedStream::Read(void* buffer, std::int64_t count) {
  if (FWriting) {
    WriteOut();
    FWriting = false;
    // Adds FBufPos, not FBufSize: after a seek back inside the window, reading goes on from the
    // caller's position.
    FStreamPos += FBufPos;
    FStream.SetPosition(FStreamPos);
    FBufPos = FBufSize = 0;
  }
  if (count <= 0) return 0;
  if (count > kBufferSize) {
    // The inner stream is ahead of the caller here: with 1024 bytes buffered from 0 and 10
    // consumed, it stands at 1024 but the read must start at 10.
    FStream.SetPosition(FStreamPos + FBufPos);
    const std::int64_t n = FStream.Read(buffer, count);
    FStreamPos = FStream.Position();
    FBufPos = FBufSize = 0;
    return n;
  }
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    if (FBufPos == FBufSize) {
      FStreamPos += FBufSize;
      FBufPos = 0;
      FBufSize = static_cast<int>(FStream.Read(FBuf.data(), kBufferSize));
      // An empty refill means the end of the stream; the caller gets the shorter count.
      if (FBufSize == 0) break;
    }
    const int n = static_cast<int>(std::min<std::int64_t>(count - done, FBufSize - FBufPos));
    std::memcpy(out + done, FBuf.data() + FBufPos, static_cast<std::size_t>(n));
    FBufPos += n;
    done += n;
  }
  return done;
}

std::int64_t TBufferedStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  if (count > kBufferSize) {
    // Taken before FlushBuffer, which moves FStreamPos to the end of the window.
    const std::int64_t logical = FStreamPos + FBufPos;
    if (FWriting && FBufSize > 0) {
      FlushBuffer();
      FWriting = false;
    }
    FStream.SetPosition(logical);
    const std::int64_t n = FStream.Write(buffer, count);
    FStreamPos = FStream.Position();
    FStreamSize = FStream.Size();
    FBufPos = FBufSize = 0;
    return n;
  }
  if (!FWriting) {
    FWriting = true;
    FStreamPos += FBufPos;
    FStream.SetPosition(FStreamPos);
    FBufPos = FBufSize = 0;
  }
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    const int n = static_cast<int>(std::min<std::int64_t>(count - done, kBufferSize - FBufPos));
    std::memcpy(FBuf.data() + FBufPos, in + done, static_cast<std::size_t>(n));
    FBufPos += n;
    done += n;
    // Overwriting after a seek back leaves the valid length alone; only bytes beyond it extend the
    // window and perhaps the stream.
    if (FBufPos > FBufSize) {
      FBufSize = FBufPos;
      FStreamSize = std::max(FStreamSize, FStreamPos + FBufSize);
    }
    if (FBufPos == kBufferSize) FlushBuffer();
  }
  return count;
}

std::int64_t TBufferedStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t target = offset;
  if (origin == soCurrent) target = FStreamPos + FBufPos + offset;
  if (origin == soEnd) target = FStreamSize + offset;
  target = std::clamp<std::int64_t>(target, 0, FStreamSize);
  // The end of the window counts as inside, so appending continues in the buffer. With FStreamPos
  // 2048 and 100 valid bytes, targets 2048 to 2148 only move FBufPos.
  if (target >= FStreamPos && target <= FStreamPos + FBufSize) {
    FBufPos = static_cast<int>(target - FStreamPos);
    return target;
  }
  if (FWriting && FBufSize > 0) FlushBuffer();
  FStream.SetPosition(target);
  FStreamPos = target;
  FBufPos = FBufSize = 0;
  return target;
}

}  // namespace tags
