// Helpers for the frame accessor tests: a frame with a given body put into
// a tag, and the body that one setter call writes, either into a new frame
// or over an old body.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "id3v2/ID3v2Tag.h"

namespace frametest {

using Bytes = std::vector<std::uint8_t>;
using TSetter = std::function<bool(tags::TID3v2Tag&, int)>;

// Appends a frame with that ID and body; returns its index.
inline int AddWithBody(tags::TID3v2Frames& list, const std::u16string& id, const Bytes& body) {
  const int i = list.AddFrame(id);
  list.Frames[static_cast<std::size_t>(i)]->Stream.Data() = body;
  return i;
}

// The body one setter call writes into a new frame of that ID; the setter
// must succeed and leave the body's position at its start.
inline Bytes WrittenIntoNewFrame(const std::u16string& id, const TSetter& set) {
  tags::TID3v2Tag tag;
  const int i = tag.AddFrame(id);
  EXPECT_TRUE(set(tag, i));
  EXPECT_EQ(tag.Frames[0]->Stream.Position(), 0);
  return tag.Frames[0]->Stream.Data();
}

// The body one setter call writes into a frame that held AA BB before; the
// setter must succeed, and nothing of the old body may survive.
inline Bytes WrittenOverOldBody(const TSetter& set) {
  tags::TID3v2Tag tag;
  AddWithBody(tag, u"XXXX", {0xAA, 0xBB});
  EXPECT_TRUE(set(tag, 0));
  return tag.Frames[0]->Stream.Data();
}

}  // namespace frametest
