/*
 * Recognises an ID3v2 header or footer by its three signature bytes and works out the tag's length
 * from the header. Reads past the end of the stream give zeros, so a header cut short within its
 * signature simply fails to match. TagSizeAtStream only fetches the ten bytes and leaves the
 * decision to TagSizeAtAddress.
 */
#include "id3v2/ID3v2TagHeader.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/StreamHelpers.h"
#include "id3v2/ID3v2Types.h"
#include "id3v2/SyncSafe.h"

namespace tags {

bool IsID3Signature(TStream& stream) {
  try {
    std::uint8_t sig[3];
    ReadZeroFilled(stream, sig, 3);
    return std::equal(sig, sig + 3, ID3Signature.begin());
  } catch (const EStreamError&) {
    return false;
  }
}

bool SearchID3Signature(TStream& stream, std::int64_t maxLength) {
  const std::int64_t start = stream.Position();
  const std::int64_t n = std::clamp<std::int64_t>(stream.Size() - start, 0, std::max<std::int64_t>(maxLength, 0));
  // The three-byte compare can so run at the last position: with n = 1 the buffer holds 3 bytes. A
  // signature cut off by maxLength meets these zeros and is no hit.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(n) + 2, 0);  // zeros behind the data
  ReadZeroFilled(stream, buffer.data(), n);
  for (std::int64_t i = 0; i < n; ++i) {
    if (std::equal(ID3Signature.begin(), ID3Signature.end(), buffer.begin() + i)) {
      stream.SetPosition(start + i);
      return true;
    }
  }
  stream.SetPosition(start);
  return false;
}

std::uint32_t TagSizeAtAddress(const std::uint8_t* header, std::size_t length) {
  if (!header || length < kID3v2HeaderSize || !std::equal(ID3Signature.begin(), ID3Signature.end(), header)) return 0;
  std::uint32_t size;
  // Each byte carries seven bits: 00 00 02 01 gives 2 * 128 + 1 = 257, so 267 is returned.
  DecodeSyncsafe(header + 6, 4, size);
  return size + kID3v2HeaderSize;
}

std::uint32_t TagSizeAtStream(TStream& stream) {
  const std::int64_t start = stream.Position();
  std::uint8_t header[kID3v2HeaderSize];
  ReadZeroFilled(stream, header, kID3v2HeaderSize);
  stream.SetPosition(start);
  return TagSizeAtAddress(header, kID3v2HeaderSize);
}

bool IsID3v2FooterAt(TStream& stream, std::int64_t at) {
  constexpr std::array<std::uint8_t, 3> kFooterSignature{'3', 'D', 'I'};
  std::array<std::uint8_t, 3> signature{};
  stream.SetPosition(at);
  ReadZeroFilled(stream, signature.data(), signature.size());
  return signature == kFooterSignature;
}

}  // namespace tags
