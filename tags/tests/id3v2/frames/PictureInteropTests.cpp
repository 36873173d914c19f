// Pictures across the boundary with mutagen: APIC frames that mutagen wrote
// (versions 2.3 and 2.4, every encoding it writes) read here, and pictures
// set here, saved with SaveTagToStream in front of lame's MPEG frames, read
// by mutagen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>

#include "InteropSupport.h"
#include "MutagenTest.h"
#include "TestSupport.h"
#include "core/FileStream.h"
#include "core/MemoryStream.h"
#include "core/TextCodec.h"
#include "id3v2/ID3v2Tag.h"

using namespace tags;
using interop::ReadCase;
using interop::WriteCase;
using testsupport::Bytes;

namespace {

// Picture bytes of a given length: a JPEG-like start with the sequences
// unsynchronisation cares about, then a pattern that differs per picture.
// The Python scripts below build the same bytes.
Bytes PictureBytes(std::size_t n, int seed) {
  // The fixed start holds FF E0, FF 00 and a lone FF at the end, whose successor comes from the
  // pattern. For seed 1 that byte is (7 * 31 + 17 + 7) & 0xFF = 241, so FF F1 follows, which looks
  // like an MPEG sync as well.
  Bytes b{0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0x00, 0xFF};
  // 31 is odd, so the pattern runs through all 256 byte values before it repeats, zero and 0xFF
  // included. Seeds 1 and 2 differ by 17 at every index from 7 on, so swapped pictures can't
  // compare equal.
  for (std::size_t i = b.size(); i < n; ++i) b.push_back(static_cast<std::uint8_t>((i * 31 + seed * 17 + 7) & 0xFF));
  // This matters for n below 7, where the loop adds nothing and the fixed start has to be cut.
  b.resize(n);
  return b;
}

// Must stay in step with PictureBytes: same seven bytes, same formula, same cut to n. It only
// defines picture(), so it has to stand in front of kWritePy, which calls it.
const char* kPicturePy = R"PY(
def picture(n, seed):
    b = bytearray(b"\xff\xd8\xff\xe0\xff\x00\xff")
    b += bytes(((i * 31 + seed * 17 + 7) & 0xFF) for i in range(len(b), n))
    return bytes(b[:n])
)PY";

// Prints the version, the audio length and every APIC frame in file order.
const char* kDumpPy = R"PY(
import sys
from mutagen.id3 import ID3
from mutagen.mp3 import MP3
t = ID3(sys.argv[1])
print("version", "%d.%d.%d" % t.version)
if len(sys.argv) > 2:
    print("length", "%.3f" % MP3(sys.argv[1]).info.length)
for f in t.getall("APIC"):
    print("APIC", int(f.encoding), f.mime.encode("utf-8").hex() or "-", int(f.type),
          f.desc.encode("utf-8").hex() or "-", f.data.hex() or "-")
for f in t.getall("TIT2"):
    print("TIT2", str(f.text[0]).encode("utf-8").hex())
)PY";

// Writes a tag holding a title and three pictures: argv path, version, encoding.
const char* kWritePy = R"PY(
import sys
from mutagen.id3 import ID3, APIC, TIT2
path, version, enc = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
text = "Caf\u00e9" if enc == 0 else "Caf\u00e9 \u20ac \U0001F3B5"
t = ID3()
t.add(TIT2(encoding=enc, text=[text]))
t.add(APIC(encoding=enc, mime="image/jpeg", type=3, desc=text, data=picture(5000, 1)))
t.add(APIC(encoding=enc, mime="image/png", type=4, desc="", data=picture(300, 2)))
t.add(APIC(encoding=enc, mime="image/gif", type=18, desc="x" + text, data=b""))
t.save(path, v2_version=version)
)PY";

// The member order is used by the brace initialisation in ReadWithMutagen. The defaults of -1
// can't be mistaken for encoding 0 or picture type 0, which are both valid.
struct MutagenPicture {
  int encoding = -1;
  std::u16string mime, description;
  int type = -1;
  Bytes data;
};

// What one run of kDumpPy printed. The length stays 0 unless the audio was asked for, and the
// pictures keep the file order of their frames.
struct MutagenView {
  std::string version;
  double length = 0;
  std::vector<MutagenPicture> pictures;
  std::u16string title;
};

// Runs kDumpPy on the file and sorts its output lines into the view by their first word. Returns
// false when the script yields no lines object. Pictures are appended and nothing is cleared, so
// the caller passes a fresh view.
bool ReadWithMutagen(const std::string& path, bool withAudio, MutagenView& view) {
  std::vector<std::string> args{path};
  // The script only counts its arguments, so the word itself has no meaning. It must be left out
  // for a file that holds nothing but a tag, because MP3() needs MPEG frames to find a length.
  if (withAudio) args.push_back("audio");
  const auto lines = testsupport::RunMutagenScript(kDumpPy, args);
  if (!lines) return false;
  for (const testsupport::TMutagenLine& line : *lines) {
    if (line.Kind == "version") {
      view.version = line.Fields.at(0);
    } else if (line.Kind == "length") {
      view.length = std::stod(line.Fields.at(0));
    } else if (line.Kind == "TIT2") {
      view.title = line.Text(0);
    } else if (line.Kind == "APIC") {
      // The script prints encoding, mime, type, description, data, while the struct has the
      // description before the type; hence field 3 comes before field 2. An empty string is
      // printed as "-", so that each field has a token of its own.
      view.pictures.push_back({line.Int(0), line.Text(1), line.Text(3), line.Int(2), line.Data(4)});
    }
  }
  return true;
}

// The tag's bytes, then the MPEG frames of the tone.
bool SaveWithAudio(TID3v2Tag& tag, const Bytes& audio, const std::string& path) {
  return interop::SaveTagInFrontOf(tag, audio, path, 256);
}

// One run per pair of tag version and text encoding. Mutagen writes the file, reads it back for
// the expected values, and then the tag class reads the same file.
class MutagenWrittenPictures : public testsupport::TMutagenTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(MutagenWrittenPictures, ReadBackAsMutagenReadsThem) {
  const std::string path = dir_ / "m.id3";
  std::string out;
  // The arguments follow the script's argv order: path, version, encoding. The output is captured
  // so that a Python error shows up in the failure message.
  ASSERT_EQ(testsupport::RunPython(std::string(kPicturePy) + kWritePy,
                                   {path, std::to_string(GetParam().version), std::to_string(GetParam().encoding)},
                                   &out),
            0)
      << out;
  // The expected values come from mutagen's own reading of the file and not from the arguments
  // given to the writing script, so whatever mutagen changes while saving is already taken into
  // account.
  MutagenView expected;
  ASSERT_TRUE(ReadWithMutagen(path, false, expected));
  ASSERT_EQ(expected.pictures.size(), 3u);
  // mutagen orders the frames as it likes; what it read back is in file order.
  const auto jpeg = std::find_if(expected.pictures.begin(), expected.pictures.end(),
                                 [](const MutagenPicture& p) { return p.mime == u"image/jpeg"; });
  // Has to be an ASSERT, since the next line dereferences the iterator.
  ASSERT_NE(jpeg, expected.pictures.end());
  // Ties the Python and C++ picture builders together. If their formulas drift apart, the test
  // stops here, before the tag class is involved.
  ASSERT_EQ(jpeg->data, PictureBytes(5000, 1));

  auto file = TFileStream::Open(path, TFileMode::fmOpenRead);
  ASSERT_TRUE(file);
  TID3v2Tag tag;
  ASSERT_EQ(tag.LoadTagFromStream(*file), id3v2rSuccess);
  EXPECT_EQ(tag.MajorVersion, GetParam().version);
  EXPECT_EQ(tag.GetText(u"TIT2"), expected.title);
  // The GIF picture has no data at all and still counts as cover art.
  ASSERT_EQ(tag.CoverArtCount(), 3);
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    const MutagenPicture& want = expected.pictures[static_cast<std::size_t>(n)];
    // Two numberings meet here: n counts pictures only, the returned index counts all frames, the
    // title included. The getters below take the frame index.
    const int index = tag.GetFrameIndexOfCoverArtIndex(n);
    ASSERT_GE(index, 0);

    TMemoryStream stream;
    std::u16string mime, description;
    int type = -1;
    ASSERT_TRUE(tag.GetCoverPictureStream(index, stream, mime, description, type));
    EXPECT_EQ(mime, want.mime);
    EXPECT_EQ(description, want.description);
    EXPECT_EQ(type, want.type);
    EXPECT_EQ(stream.Data(), want.data);

    // The three getters agree.
    Bytes bytes;
    std::u16string mime2, description2;
    int type2 = -1;
    ASSERT_TRUE(tag.GetCoverPictureInfo(index, mime2, description2, type2, &bytes));
    EXPECT_EQ(bytes, want.data);
    EXPECT_EQ(description2, want.description);

    // The start values are ones a successful call should not leave behind: null pointers, a size
    // of -1, an encoding and a type of -1.
    const std::uint8_t* data = nullptr;
    std::int64_t size = -1;
    const char* mimePtr = nullptr;
    const std::uint8_t* descPtr = nullptr;
    int encoding = -1, type3 = -1;
    // This getter reports the stored encoding and gives the description as raw bytes in that
    // encoding, which is why only its pointer is checked and the decoded text is compared through
    // the other two.
    ASSERT_TRUE(tag.GetCoverPictureInfoPointer(index, data, size, mimePtr, descPtr, encoding, type3));
    EXPECT_EQ(encoding, want.encoding);
    // strlen relies on the zero byte that ends the MIME type.
    EXPECT_EQ(Latin1ToString(std::span(reinterpret_cast<const std::uint8_t*>(mimePtr), std::strlen(mimePtr))),
              want.mime);
    EXPECT_NE(descPtr, nullptr);
    EXPECT_EQ(type3, want.type);
    // For the GIF picture the size is 0, so the range is empty and matches the empty data mutagen
    // read.
    EXPECT_EQ(Bytes(data, data + size), want.data);
  }
}

INSTANTIATE_TEST_SUITE_P(VersionsAndEncodings, MutagenWrittenPictures, testing::ValuesIn(interop::kReadCases),
                         interop::ReadCaseName);

// The opposite direction: the tag is filled by the setters, saved in front of Tone() and read by
// mutagen, for each pair of version and encoding.
class PicturesWrittenHere : public testsupport::TMutagenTest, public testing::WithParamInterface<WriteCase> {
 protected:
  PicturesWrittenHere() : TMutagenTest(true) {}
};

TEST_P(PicturesWrittenHere, ReadInMutagenAsTheyWereSet) {
  // The euro sign and the note have no Latin-1 byte, so the ANSI case stays with an accent. The
  // note lies beyond U+FFFF and takes a surrogate pair in UTF-16 and four bytes in UTF-8.
  const std::u16string description =
      GetParam().encoding == teANSI ? u"Caf\u00e9" : u"Caf\u00e9 \u20ac \U0001F3B5";
  TID3v2Tag tag;
  tag.MajorVersion = static_cast<std::uint8_t>(GetParam().version);
  // The picture setters take no encoding argument, so the encoding has to be set on the tag before
  // they are called.
  tag.APICTextEncodingToWrite = GetParam().encoding;
  ASSERT_TRUE(tag.SetText(u"TIT2", u"Title", teUnicode));
  // 70000 needs more than 16 bits, and its size bytes depend on the version: 00 01 11 70 as a
  // plain number in ID3v2.3, 00 04 22 70 with seven bits per byte in ID3v2.4. Mixing up the two
  // would misplace the next frame.
  TMemoryStream front{PictureBytes(70000, 5)};
  ASSERT_TRUE(tag.SetCoverPictureFromStream(u"APIC", description, front, u"image/jpeg", 3));
  TMemoryStream back{PictureBytes(12, 6)};
  // The first picture was set by frame ID, this one by the index of a frame added beforehand, so
  // both overloads are covered.
  const int second = tag.AddFrame(u"APIC");
  ASSERT_TRUE(tag.SetCoverPictureFromStream(second, u"", back, u"image/png", 4));

  const std::string path = dir_ / "here.mp3";
  ASSERT_TRUE(SaveWithAudio(tag, Tone(), path));
  MutagenView got;
  // The length also shows that mutagen finds the audio behind the tag. At 44.1 kHz a Layer III
  // frame of 1152 samples lasts about 26 ms, so a tolerance of 0.06 s covers two.
  ASSERT_TRUE(ReadWithMutagen(path, true, got));
  EXPECT_EQ(got.version, "2." + std::to_string(GetParam().version) + ".0");
  // 0.3 s of audio, within a frame or two.
  EXPECT_NEAR(got.length, 0.3, 0.06);
  EXPECT_EQ(got.title, u"Title");
  ASSERT_EQ(got.pictures.size(), 2u);
  // The encoding byte in the file is a separate member of the case, next to the enum value given
  // to the tag.
  EXPECT_EQ(got.pictures[0].encoding, GetParam().encodingByte);
  EXPECT_EQ(got.pictures[0].mime, u"image/jpeg");
  EXPECT_EQ(got.pictures[0].type, 3);
  EXPECT_EQ(got.pictures[0].description, description);
  EXPECT_EQ(got.pictures[0].data, PictureBytes(70000, 5));
  EXPECT_EQ(got.pictures[1].mime, u"image/png");
  EXPECT_EQ(got.pictures[1].type, 4);
  EXPECT_EQ(got.pictures[1].description, u"");
  EXPECT_EQ(got.pictures[1].data, PictureBytes(12, 6));
}

INSTANTIATE_TEST_SUITE_P(VersionsAndEncodings, PicturesWrittenHere, testing::ValuesIn(interop::kWriteCases),
                         interop::WriteCaseName);

// Checks a change of encoding on pictures that were loaded, not set: only the description may be
// stored differently afterwards.
class RewrittenPictures : public testsupport::TMutagenTest {
 protected:
  RewrittenPictures() : TMutagenTest(true) {}
};

TEST_F(RewrittenPictures, KeepTheirDataInMutagen) {
  const std::string source = dir_ / "m.id3";
  std::string out;
  // Version 2.4 with encoding byte 3, UTF-8, so that the rewrite to UTF-16 below has something to
  // change.
  ASSERT_EQ(testsupport::RunPython(std::string(kPicturePy) + kWritePy, {source, "4", "3"}, &out), 0) << out;
  MutagenView before;
  ASSERT_TRUE(ReadWithMutagen(source, false, before));

  auto file = TFileStream::Open(source, TFileMode::fmOpenRead);
  ASSERT_TRUE(file);
  TID3v2Tag tag;
  ASSERT_EQ(tag.LoadTagFromStream(*file), id3v2rSuccess);
  // Set after loading and before RewriteCoverArts, which has no argument for the encoding.
  tag.APICTextEncodingToWrite = teUnicode;
  ASSERT_TRUE(tag.RewriteCoverArts());

  const std::string path = dir_ / "rewritten.mp3";
  ASSERT_TRUE(SaveWithAudio(tag, Tone(), path));
  MutagenView after;
  ASSERT_TRUE(ReadWithMutagen(path, true, after));
  // Both lists are indexed by the same n below, so a difference in size has to end the test.
  ASSERT_EQ(after.pictures.size(), before.pictures.size());
  for (std::size_t n = 0; n < after.pictures.size(); ++n) {
    SCOPED_TRACE(n);
    // Makes sure the source really held UTF-8; otherwise a 1 afterwards would not prove that the
    // frame was rewritten.
    EXPECT_EQ(before.pictures[n].encoding, 3);
    EXPECT_EQ(after.pictures[n].encoding, 1);
    EXPECT_EQ(after.pictures[n].mime, before.pictures[n].mime);
    EXPECT_EQ(after.pictures[n].type, before.pictures[n].type);
    EXPECT_EQ(after.pictures[n].description, before.pictures[n].description);
    EXPECT_EQ(after.pictures[n].data, before.pictures[n].data);
  }
}

}  // namespace
