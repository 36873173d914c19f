// The fixture of the frame engine's copy tests: a folder holding
// source.mp3, an ID3v2 tag of a chosen size (none for 0) in front of 1000
// standard frames (see MpegFrames.h), and the name of a destination beside it.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "MpegFrames.h"
#include "TagBytes.h"
#include "TestSupport.h"

namespace fixture {

using namespace mpegframes;

class TSourceFileTest : public testing::Test {
 protected:
  explicit TSourceFileTest(std::size_t tagSize = 0) : FTagSize(tagSize) {}

  void SetUp() override {
    FFrames = StandardFrames(1000);
    FSource = FDir / "source.mp3";
    testsupport::WriteFileBytes(FSource, FTagSize > 0 ? Concat({tagbytes::ID3v2TagOfSize(FTagSize), FFrames}) : FFrames);
    FDestination = FDir / "out.mp3";
  }

  // Frames first .. first + count - 1 of the source, as bytes.
  Bytes SourceFrames(std::size_t first, std::size_t count) const {
    return Slice(FFrames, first * kMpeg1L3_128k_44100_Length, count * kMpeg1L3_128k_44100_Length);
  }

  testsupport::TempDir FDir;
  Bytes FFrames;
  std::string FSource, FDestination;

 private:
  std::size_t FTagSize;
};

}  // namespace fixture
