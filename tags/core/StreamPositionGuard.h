// Puts a stream back where it was when the guard leaves its scope, also on
// the way out of an exception; used by the readers and checks that must
// keep their caller's position.
#pragma once

#include <cstdint>

#include "core/Stream.h"

namespace tags {

class TStreamPositionGuard {
 public:
  explicit TStreamPositionGuard(TStream& stream) : FStream(stream), FPosition(stream.Position()) {}
  ~TStreamPositionGuard() {
    try {
      FStream.SetPosition(FPosition);
    } catch (...) {
      // A stream that cannot seek back has failed already; that failure is
      // what the caller sees.
    }
  }
  TStreamPositionGuard(const TStreamPositionGuard&) = delete;
  TStreamPositionGuard& operator=(const TStreamPositionGuard&) = delete;

 private:
  TStream& FStream;
  std::int64_t FPosition;
};

}  // namespace tags
