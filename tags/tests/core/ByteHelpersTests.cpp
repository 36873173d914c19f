// The byte, date and text helpers of the library's core: byte order, dates,
// the text codec, saturating sums, and the stream readers and writers of
// fixed-width and zero bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "core/ByteOrder.h"
#include "core/DateTime.h"
#include "core/MemoryStream.h"
#include "core/SaturatingCast.h"
#include "core/StreamHelpers.h"
#include "core/TextCodec.h"
#include "id3v2/ID3v2Types.h"

using namespace tags;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Takes only so many bytes, like a full disk, and remembers its largest write.
class TLimitedStream : public TMemoryStream {
 public:
  explicit TLimitedStream(std::int64_t room) : FRoom(room) {}
  std::int64_t Write(const void* buffer, std::int64_t count) override {
    // The count is noted before it is cut to the room left, so the block test sees what the caller
    // asked for and not what happened to fit.
    LargestWrite = std::max(LargestWrite, count);
    // Only the part that still fits reaches the memory stream, and that shorter count goes back to
    // the caller. With room for 100, a write of 101 stores 100 bytes and leaves no room for a
    // later one.
    const std::int64_t n = std::min(count, FRoom);
    FRoom -= n;
    return TMemoryStream::Write(buffer, n);
  }
  std::int64_t LargestWrite = 0;

 private:
  std::int64_t FRoom;
};

}  // namespace

TEST(DateFromYYYYMMDD, InvalidPartsFallBackOneByOne) {
  bool invalid = false;
  // Year and month hold, but February has no day 30, so the day alone falls back to 1.
  EXPECT_EQ(DateFromYYYYMMDD(u"20230230", invalid), EncodeDate(2023, 2, 1));
  EXPECT_TRUE(invalid);
  // "abcd" gives the year 2000, month 13 gives 1, and six characters leave no day, which gives 1
  // as well.
  EXPECT_EQ(DateFromYYYYMMDD(u"abcd13", invalid), EncodeDate(2000, 1, 1));
  EXPECT_TRUE(invalid);
  // The flag is still true from the call before, so this also shows that a valid date clears it.
  EXPECT_EQ(DateFromYYYYMMDD(u"20240229", invalid), EncodeDate(2024, 2, 29));
  EXPECT_FALSE(invalid);
}

TEST(DateTime, CountsDaysFromTheLastDaysOf1899) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  // Day 0 is 30 December 1899, so the 31st is day 1 and New Year 1900 is day 2.
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);  // the value any spreadsheet gives
  // Date and time are added into one number and must come apart again without losing the
  // milliseconds to rounding.
  const TDateParts p = DecodeDateTime(EncodeDate(2024, 3, 7) + EncodeTime(9, 5, 3, 900));
  EXPECT_EQ(std::tie(p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.Millisecond),
            std::make_tuple(2024, 3, 7, 9, 5, 3, 900));
}

TEST(TextCodec, Utf8DecodingReplacesInvalidSequences) {
  EXPECT_EQ(Utf8ToString(std::string_view("a\xC3\xA9\xF0\x9F\x8E\xB5")), u"a\u00e9\U0001F3B5");
  // C3 announces a two-byte sequence, but "(" cannot continue it. Only the C3 is replaced, and "("
  // is decoded as itself.
  EXPECT_EQ(Utf8ToString(std::string_view("\xC3(")), u"\uFFFD(");
  // These three bytes would spell U+D800. They give one replacement character together, not one
  // each.
  EXPECT_EQ(Utf8ToString(std::string_view("\xED\xA0\x80")), u"\uFFFD") << "an encoded surrogate is invalid";
  // The euro sign turns into "?" although Windows-1252 has a byte for it, so the target here is
  // Latin-1.
  EXPECT_EQ(StringToAnsi(u"\u00e9\u20ac"), "\xE9?");
}

TEST(StreamIntegers, ReadEachWidthInItsByteOrder) {
  TMemoryStream s(Bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08});
  EXPECT_EQ(ReadBE16From(s), 0x0102u);
  // Each read moves the position by its width: the 16-bit read took bytes 0 and 1, so this one
  // starts at byte 2.
  EXPECT_EQ(ReadBE32From(s), 0x03040506u);
  s.SetPosition(0);
  EXPECT_EQ(ReadLE32From(s), 0x04030201u);
  s.SetPosition(0);
  EXPECT_EQ(ReadBE64From(s), 0x0102030405060708u);
  EXPECT_EQ(s.Position(), 8);
  s.SetPosition(0);
  EXPECT_EQ(ReadLE64From(s), 0x0807060504030201u);
}

TEST(StreamIntegers, ReadMissingBytesAsZeros) {
  TMemoryStream s(Bytes{0xAB, 0xCD, 0xEF});
  // The zeros stand in for the bytes behind the end. In big-endian order that is the lowest byte,
  // in the little-endian read below the two highest.
  EXPECT_EQ(ReadBE32From(s), 0xABCDEF00u);
  s.SetPosition(1);
  EXPECT_EQ(ReadLE32From(s), 0x0000EFCDu);
  EXPECT_EQ(ReadBE16From(s), 0u) << "at the end";
}

TEST(ZeroBytes, AreWrittenInBoundedBlocks) {
  // 5 MiB of padding in blocks of at most 64 KiB: no count allocates itself.
  constexpr std::int64_t kCount = 5 * 1024 * 1024 + 3;
  // The room is exactly the count, so one byte too many would fail. The odd 3 bytes make sure that
  // a last, partial block is needed.
  TLimitedStream s(kCount);
  EXPECT_EQ(WriteZeroBytes(s, kCount), id3v2rSuccess);
  EXPECT_EQ(s.Size(), kCount);
  EXPECT_TRUE(std::all_of(s.Data().begin(), s.Data().end(), [](std::uint8_t b) { return b == 0; }));
  EXPECT_LE(s.LargestWrite, 64 * 1024);
  // No room is left by now, yet a count of zero or less succeeds because it writes nothing.
  EXPECT_EQ(WriteZeroBytes(s, 0), id3v2rSuccess);
  EXPECT_EQ(WriteZeroBytes(s, -5), id3v2rSuccess);
  EXPECT_EQ(s.Size(), kCount);
}

TEST(ZeroBytes, AFailedWriteGivesTheWriteErrorOrThrows) {
  TLimitedStream codes(100);
  // One byte short is enough for the error code. WriteZeros below reports the same failure as an
  // exception.
  EXPECT_EQ(WriteZeroBytes(codes, 101), id3v2rWriteError);
  TLimitedStream throwing(100);
  EXPECT_THROW(WriteZeros(throwing, 200 * 1024), EWriteError);
}

TEST(ByteOrder, SwapsReverseTheBytes) {
  EXPECT_EQ(SwapBytes16(0x1234), 0x3412);
  EXPECT_EQ(SwapBytes32(0x12345678u), 0x78563412u);
  EXPECT_EQ(SwapBytes64(0x0102030405060708u), 0x0807060504030201u);
  EXPECT_EQ(SwapBytes32(SwapBytes32(0xDEADBEEFu)), 0xDEADBEEFu);
  std::uint8_t extended[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Source and target are the same array, so a byte must be saved before its mirror position
  // overwrites it.
  SwapBytes80(extended, extended);
  EXPECT_EQ(Bytes(extended, extended + 10), (Bytes{9, 8, 7, 6, 5, 4, 3, 2, 1, 0})) << "in place";
}

TEST(ByteOrder, SplitsAndJoinsTheHalvesOf64Bits) {
  // The low half is the first argument, the high half the second.
  EXPECT_EQ(MakeInt64(0x89ABCDEFu, 0x01234567u), 0x0123456789ABCDEF);
  EXPECT_EQ(Lo32(0x0123456789ABCDEF), 0x89ABCDEFu);
  EXPECT_EQ(Hi32(0x0123456789ABCDEF), 0x01234567u);
  // A high half with its top bit set makes a negative value, and back.
  EXPECT_EQ(MakeInt64(0, 0x80000000u), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(Hi32(-1), 0xFFFFFFFFu);
  EXPECT_EQ(Lo32(-1), 0xFFFFFFFFu);
  EXPECT_EQ(MakeInt64(Lo32(-2), Hi32(-2)), -2);
}

// Offsets and sizes from files: the sum holds at the limit where it would wrap.
constexpr std::int64_t kMaxOffset = std::numeric_limits<std::int64_t>::max();
static_assert(SaturatingAdd(std::int64_t{12}, std::uint64_t{30}) == 42);
// Read as signed, the second operand would be -1 and the sum 7. It has to count as a huge positive
// number and stop at the limit.
static_assert(SaturatingAdd(std::int64_t{8}, std::numeric_limits<std::uint64_t>::max()) == kMaxOffset);
// This sum reaches the limit exactly; the next one would pass it by one and is held there.
static_assert(SaturatingAdd(kMaxOffset - 1, std::uint64_t{1}) == kMaxOffset);
static_assert(SaturatingAdd(kMaxOffset - 1, std::uint64_t{2}) == kMaxOffset);
// A negative first operand must stay negative when the other is unsigned: -8 + 5 is -3, not a huge
// number.
static_assert(SaturatingAdd(std::int64_t{-8}, std::uint64_t{5}) == -3);
static_assert(SaturatingAdd(std::int64_t{100}, kMaxOffset) == kMaxOffset);
static_assert(SaturatingAdd(std::numeric_limits<std::int64_t>::min(), std::int64_t{-1}) ==
              std::numeric_limits<std::int64_t>::min());
// With two unsigned operands the limit is the unsigned maximum, not kMaxOffset.
static_assert(SaturatingAdd(std::numeric_limits<std::uint64_t>::max() - 1, std::uint64_t{1}) ==
              std::numeric_limits<std::uint64_t>::max());
static_assert(SaturatingAdd(std::numeric_limits<std::uint64_t>::max(), std::uint64_t{1}) ==
              std::numeric_limits<std::uint64_t>::max());
