// Custom, numeric, rating, identifier, ownership and list frames across the
// boundary with mutagen, both ways, in versions 2.3 and 2.4 and in every text
// encoding each frame allows: tags written here (SaveTagToStream in front of
// lame's MPEG frames) are read by mutagen, and tags mutagen wrote are read
// here with LoadFromFile.
//
// mutagen does not know the library's own frames; the scripts register them
// as frames of raw bytes, so mutagen parses their headers (and inflates the
// compressed sample cache) independently.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "InteropSupport.h"
#include "MutagenTest.h"
#include "TestSupport.h"
#include "core/DateTime.h"
#include "core/TextCodec.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/frames/ID3v2SampleCache.h"

using namespace tags;
using testsupport::Bytes;
using testsupport::FromHex;
using testsupport::TextFromHex;

namespace {

// The album colours have no frame ID of their own: the caller picks one.
constexpr char16_t kColorsID[] = u"XCLR";

// Prepended to both scripts below, which rely on its imports, on KNOWN and on h(). An empty value
// prints as "-", so each field keeps its place when a line is split into words. The XCLR class has
// to carry the same ID as kColorsID.
const char* kFramesPy = R"PY(
import sys
import mutagen.id3 as id3
from mutagen.id3._specs import BinaryDataSpec

class Raw(id3.Frame):
    _framespec = [BinaryDataSpec("data")]

class SEBR(Raw): pass
class SESC(Raw): pass
class SEFC(Raw): pass
class XCLR(Raw): pass

KNOWN = dict(id3.Frames, SEBR=SEBR, SESC=SESC, SEFC=SEFC, XCLR=XCLR)

def h(s):
    if isinstance(s, str):
        s = s.encode("utf-8")
    return s.hex() or "-"
)PY";

// One line per frame of interest; strings as UTF-8 hex, "-" for empty.
const char* kDumpPy = R"PY(
t = id3.ID3(sys.argv[1], known_frames=KNOWN, translate=False)
print("version", t.version[1])
for f in t.getall("POPM"):
    print("POPM", h(f.email), f.rating, getattr(f, "count", 0))
for f in t.getall("PCNT"):
    print("PCNT", f.count)
for f in t.getall("UFID"):
    print("UFID", h(f.owner), h(f.data))
for kind in ("TIPL", "TMCL", "IPLS"):
    for f in t.getall(kind):
        print(kind, int(f.encoding), len(f.people), " ".join(h(a) + " " + h(b) for a, b in f.people))
for f in t.getall("OWNE"):
    print("OWNE", int(f.encoding), h(f.price), h(f.date), h(f.seller))
for f in t.getall("AENC"):
    print("AENC", h(f.owner), f.preview_start, f.preview_length, h(f.data))
for f in t.getall("TLEN"):
    print("TLEN", h(f.text[0]))
for kind in ("SEBR", "SESC", "SEFC", "XCLR"):
    for f in t.getall(kind):
        print(kind, h(f.data))
)PY";

// Writes the frames in front of what the file holds: path, version, encoding.
const char* kWritePy = R"PY(
path, version, enc = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
text = "Caf\u00e9" if enc == 0 else "Caf\u00e9 \u20ac \U0001F3B5"
t = id3.ID3()
t.add(id3.POPM(email="a@b.c", rating=196, count=1234567))
t.add(id3.POPM(email="other@x", rating=1))
t.add(id3.PCNT(count=4000000000))
t.add(id3.UFID(owner="http://musicbrainz.org", data=b"1234-\x00-5678"))
people = [["producer", text], ["mix" + text, ""], ["", "solo"]]
if version == 4:
    t.add(id3.TIPL(encoding=enc, people=people))
    t.add(id3.TMCL(encoding=enc, people=[["guitar", "G " + text]]))
else:
    t.add(id3.IPLS(encoding=enc, people=people))
t.add(id3.OWNE(encoding=enc, price="EUR9.99", date="20240131", seller="Shop " + text))
t.add(id3.AENC(owner="crypt@example.org", preview_start=300, preview_length=65535, data=b"\xff\x00\x01"))
t.add(id3.TLEN(encoding=0, text=["183000"]))
t.add(SEBR(data=b"\x00" * 10 + b"~192"))
t.add(SEFC(data=b"\x00" + b"12345"))
t.add(XCLR(data=bytes([0x33, 0x22, 0x11, 0x00, 0xCC, 0xDD, 0xEE, 0xFF])))
t.add(SESC(data=bytes([0x55] * 4 + [2, 4, 0, 0, 0, 6, 0, 0, 0]) + bytes(range(256)) * 3))
t.save(path, v2_version=version)
)PY";


// What mutagen read: each frame kind's lines, the words of each line.
using MutagenView = std::multimap<std::string, std::vector<std::string>>;

// Runs the shared prelude plus the dump script and files each output line under its first word.
// False means that the script gave no lines to parse. The view is added to, not cleared, so
// callers pass an empty one.
bool ReadWithMutagen(const std::string& path, MutagenView& view) {
  const auto lines = testsupport::RunMutagenScript(std::string(kFramesPy) + kDumpPy, {path});
  if (!lines) return false;
  // A multimap keeps equal keys in insertion order, so several frames of one kind stay in the
  // order mutagen listed them.
  for (const testsupport::TMutagenLine& line : *lines) view.emplace(line.Kind, line.Fields);
  return true;
}

// The only line of a kind (a failure when there is not exactly one).
std::vector<std::string> One(const MutagenView& view, const std::string& kind) {
  // ADD_FAILURE marks the test as failed but lets it run on, so a value still has to be returned.
  if (view.count(kind) != 1) {
    ADD_FAILURE() << kind << ": " << view.count(kind) << " frames";
    // Eight placeholders keep the callers' indexing in range; the highest index they use on a
    // result is 3.
    return std::vector<std::string>(8, "-");
  }
  return view.find(kind)->second;
}

// mutagen's people list as name=value lines.
TStrings People(const std::vector<std::string>& words) {
  // Word 0 is the encoding and word 1 the number of pairs, so the names start at word 2. The words
  // "1 1 67 48" give the single line "g=H". An empty name or value still yields its "=", as in
  // "=solo".
  TStrings lines;
  for (std::size_t i = 2; i + 1 < words.size(); i += 2)
    lines.push_back(TextFromHex(words[i]) + u"=" + TextFromHex(words[i + 1]));
  return lines;
}

// The 768 bytes 00 to FF, three times over, equal to bytes(range(256)) * 3 in the write script.
// The two must stay alike, because the reading test compares mutagen's frame with this value. The
// repeats also give the compressor something to shorten.
TID3v2SampleCache Cache() {
  TID3v2SampleCache cache;
  for (int n = 0; n < 3; ++n)
    for (int i = 0; i < 256; ++i) cache.push_back(static_cast<std::uint8_t>(i));
  return cache;
}

class MutagenFixture : public testsupport::TMutagenTest {
 protected:
  MutagenFixture() : TMutagenTest(true) {}

  // Returns the helper's result so that a test can stop at a failed save instead of handing
  // mutagen a bad file.
  static bool SaveWithAudio(TID3v2Tag& tag, const std::string& path) {
    return interop::SaveTagInFrontOf(tag, Tone(), path, 128);
  }
};

// --- Written here, read by mutagen ------------------------------------------------

struct WriteCase {
  const char* name;
  int version;
  TID3v2TextEncoding encoding;
  // The encoding number mutagen must report for the list frame. It is spelled out for each case,
  // not derived from the enum, so a wrong mapping in the library cannot hide itself.
  int encodingByte;
};

class WrittenHere : public MutagenFixture, public testing::WithParamInterface<WriteCase> {};

TEST_P(WrittenHere, ReadsBackInMutagenAsSet) {
  const WriteCase& c = GetParam();
  // Latin-1 has the e acute but neither the euro sign nor the musical note. The note lies above
  // U+FFFF, so it also exercises surrogate pairs in UTF-16 and four-byte sequences in UTF-8.
  const std::u16string text = c.encoding == teANSI ? u"Caf\u00e9" : u"Caf\u00e9 \u20ac \U0001F3B5";
  // The same three pairs as in the write script: a full one, one without a value and one without a
  // name. The last two show that an empty half is neither dropped nor moved into the next pair.
  const TStrings people{u"producer=" + text, u"mix" + text + u"=", u"=solo"};
  // Version 2.4 replaced IPLS with TIPL and TMCL, so the ID depends on the version under test.
  const std::u16string listID = c.version == 4 ? u"TIPL" : u"IPLS";

  TID3v2Tag tag;
  tag.MajorVersion = static_cast<std::uint8_t>(c.version);
  ASSERT_TRUE(tag.SetPopularimeterByEmail(u"a@b.c", 196, 1234567));
  ASSERT_TRUE(tag.SetPopularimeterByEmail(u"other@x", 1, 0));
  // Above 2147483647, so a counter that passed through a signed 32-bit integer would come out
  // wrong.
  ASSERT_TRUE(tag.SetPlayCount(u"PCNT", 4000000000u));
  ASSERT_TRUE(tag.SetUFIDByOwnerIdentifier(u"http://musicbrainz.org", u"1234-5678"));
  ASSERT_TRUE(tag.SetListFrame(listID, people, c.encoding));
  if (c.version == 4) {
    ASSERT_TRUE(tag.SetListFrame(u"TMCL", {u"guitar=G " + text}, c.encoding));
  }
  // No encoding is passed here; the frame is expected with encoding byte 1 in every case, as
  // checked further down.
  ASSERT_TRUE(tag.SetOWNE(u"OWNE", u"EUR9.99", EncodeDate(2024, 1, 31), u"Shop " + text));
  // 65535 is the largest value the 16-bit length can hold. The data has a zero in the middle,
  // which must not end it the way a zero ends the owner string.
  ASSERT_TRUE(tag.SetAENC(u"AENC", u"crypt@example.org", 300, 65535, {0xFF, 0x00, 0x01}));
  ASSERT_TRUE(tag.SetTLEN(u"TLEN", 183000));
  ASSERT_TRUE(tag.SetSEBR(u"SEBR", u"~192"));
  // This setter takes a frame index, so the frame is added first and the index of the new frame
  // passed on.
  ASSERT_TRUE(tag.SetSEFC(tag.AddFrame(u"SEFC"), 12345));
  ASSERT_TRUE(tag.SetAlbumColors(kColorsID, 0x00112233, 0xFFEEDDCC));
  ASSERT_TRUE(tag.SetSampleCache(tag.AddFrame(u"SESC"), Cache(), 6));

  const std::string path = dir_ / "here.mp3";
  ASSERT_TRUE(SaveWithAudio(tag, path));
  MutagenView view;
  ASSERT_TRUE(ReadWithMutagen(path, view));
  EXPECT_EQ(One(view, "version")[0], std::to_string(c.version));

  ASSERT_EQ(view.count("POPM"), 2u);
  auto popm = view.equal_range("POPM");
  // Keyed by e-mail address, so the check does not depend on the order of the two frames. A
  // missing address makes operator[] insert an empty pair, which then fails the comparison.
  std::map<std::u16string, std::pair<std::string, std::string>> ratings;
  for (auto it = popm.first; it != popm.second; ++it)
    ratings[TextFromHex(it->second[0])] = {it->second[1], it->second[2]};
  EXPECT_EQ(ratings[u"a@b.c"], (std::pair<std::string, std::string>("196", "1234567")));
  // The dump prints 0 both for a stored counter of zero and for a frame without a counter, so this
  // line accepts either form.
  EXPECT_EQ(ratings[u"other@x"], (std::pair<std::string, std::string>("1", "0")));
  EXPECT_EQ(One(view, "PCNT")[0], "4000000000");
  const auto ufid = One(view, "UFID");
  EXPECT_EQ(TextFromHex(ufid[0]), u"http://musicbrainz.org");
  EXPECT_EQ(TextFromHex(ufid[1]), u"1234-5678");

  const auto list = One(view, c.version == 4 ? "TIPL" : "IPLS");
  EXPECT_EQ(list[0], std::to_string(c.encodingByte));
  EXPECT_EQ(People(list), people);
  if (c.version == 4) {
    EXPECT_EQ(People(One(view, "TMCL")), (TStrings{u"guitar=G " + text}));
  }

  const auto owne = One(view, "OWNE");
  // Stays 1 in the ANSI and UTF-8 cases too: the encoding of the case applies to the list frames,
  // not to this one.
  EXPECT_EQ(owne[0], "1");
  EXPECT_EQ(TextFromHex(owne[1]), u"EUR9.99");
  // The date goes in as a TDateTime and is stored as eight digits, year first: 31 January 2024
  // becomes 20240131.
  EXPECT_EQ(TextFromHex(owne[2]), u"20240131");
  EXPECT_EQ(TextFromHex(owne[3]), u"Shop " + text);

  const auto aenc = One(view, "AENC");
  EXPECT_EQ(TextFromHex(aenc[0]), u"crypt@example.org");
  EXPECT_EQ(aenc[1], "300");
  EXPECT_EQ(aenc[2], "65535");
  EXPECT_EQ(FromHex(aenc[3]), (Bytes{0xFF, 0x00, 0x01}));

  EXPECT_EQ(TextFromHex(One(view, "TLEN")[0]), u"183000");
  // The body is ten zero bytes and then the text exactly as it was passed, tilde included.
  Bytes sebr(10, 0);
  sebr.insert(sebr.end(), {'~', '1', '9', '2'});
  EXPECT_EQ(FromHex(One(view, "SEBR")[0]), sebr);
  // One zero byte comes before the decimal digits, so 12345 takes six bytes.
  EXPECT_EQ(FromHex(One(view, "SEFC")[0]), (Bytes{0, '1', '2', '3', '4', '5'}));
  // Each colour is stored with its lowest byte first: 0x00112233 becomes 33 22 11 00 and
  // 0xFFEEDDCC becomes CC DD EE FF.
  EXPECT_EQ(FromHex(One(view, "XCLR")[0]), (Bytes{0x33, 0x22, 0x11, 0x00, 0xCC, 0xDD, 0xEE, 0xFF}));
  // mutagen inflates the compressed body itself.
  Bytes sesc{0x55, 0x55, 0x55, 0x55, 2, 4, 0, 0, 0, 6, 0, 0, 0};
  const TID3v2SampleCache cache = Cache();
  sesc.insert(sesc.end(), cache.begin(), cache.end());
  EXPECT_EQ(FromHex(One(view, "SESC")[0]), sesc);

  // And this library reads its own file back the same.
  TID3v2Tag back;
  ASSERT_EQ(back.LoadFromFile(AsciiToString(path), false), id3v2rSuccess);
  TStrings listBack;
  ASSERT_TRUE(back.GetListFrame(listID, listBack));
  EXPECT_EQ(listBack, people);
  // The sample cache went to the file compressed, and mutagen inflated it.
  const int sescIndex = back.FrameExists(u"SESC");
  ASSERT_GE(sescIndex, 0);
  // Looked at before GetSampleCache runs, so the flag seen is the one loading left on the frame.
  EXPECT_TRUE(back.Frames[static_cast<std::size_t>(sescIndex)]->Compressed);
  std::uint8_t version = 0;
  int channels = 0;
  EXPECT_EQ(back.GetSampleCache(sescIndex, false, version, channels), cache);
  EXPECT_EQ(channels, 6);
}

// UTF-8 appears only under 2.4, because 2.3 defines just the encoding bytes 0 and 1.
INSTANTIATE_TEST_SUITE_P(Versions, WrittenHere,
                         testing::Values(WriteCase{"V23Ansi", 3, teANSI, 0}, WriteCase{"V23Unicode", 3, teUnicode, 1},
                                         WriteCase{"V24Ansi", 4, teANSI, 0}, WriteCase{"V24Unicode", 4, teUnicode, 1},
                                         WriteCase{"V24Utf8", 4, teUTF8, 3}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- Written by mutagen, read here --------------------------------------------------

struct ReadCase {
  const char* name;
  int version;
  // Handed to the script as it stands and used there as mutagen's encoding number, so no enum of
  // the library is involved.
  int encoding;
};

class WrittenByMutagen : public MutagenFixture, public testing::WithParamInterface<ReadCase> {};

// mutagen both writes the file and dumps it again, and most expected values come from that dump.
// What mutagen changes while saving, such as the encoding, is therefore already part of the
// expectation.
TEST_P(WrittenByMutagen, ReadsAsMutagenReadsIt) {
  const ReadCase& c = GetParam();
  const std::string path = dir_ / "mutagen.mp3";
  testsupport::WriteFileBytes(path, Tone());
  std::string out;
  // The script's output goes into the failure message, so a Python traceback shows up in the test
  // log.
  ASSERT_EQ(testsupport::RunPython(std::string(kFramesPy) + kWritePy,
                                   {path, std::to_string(c.version), std::to_string(c.encoding)}, &out),
            0)
      << out;
  MutagenView view;
  ASSERT_TRUE(ReadWithMutagen(path, view));

  TID3v2Tag tag;
  ASSERT_EQ(tag.LoadFromFile(AsciiToString(path), false), id3v2rSuccess);
  EXPECT_EQ(tag.MajorVersion, c.version);

  auto popm = view.equal_range("POPM");
  ASSERT_EQ(std::distance(popm.first, popm.second), 2);
  for (auto it = popm.first; it != popm.second; ++it) {
    std::uint8_t rating = 0;
    std::uint32_t counter = 0;
    // The lookup is by address and gives a frame index. The second frame was written without a
    // counter: the dump shows 0 for it, and the library has to report 0 as well.
    EXPECT_GE(tag.FindPopularimeter(TextFromHex(it->second[0]), rating, counter), 0);
    EXPECT_EQ(std::to_string(rating), it->second[1]);
    EXPECT_EQ(std::to_string(counter), it->second[2]);
  }
  EXPECT_EQ(std::to_string(tag.GetPlayCount(u"PCNT")), One(view, "PCNT")[0]);

  const auto ufid = One(view, "UFID");
  std::u16string identifier, owner;
  // mutagen wrote the owner in lower case, so this finds the frame only if the comparison ignores
  // case.
  const int ufidIndex = tag.FindUFIDByOwnerIdentifier(u"HTTP://MUSICBRAINZ.ORG", identifier);
  ASSERT_GE(ufidIndex, 0);
  // The bytes come back complete, 11 of them with the zero in the middle, while the text form
  // above has only 10 characters.
  EXPECT_EQ(tag.GetUFIDBytes(ufidIndex, owner), FromHex(ufid[1]));
  EXPECT_EQ(owner, TextFromHex(ufid[0]));
  EXPECT_EQ(identifier, u"1234--5678");  // the zero byte left out

  for (const char* kind : {"TIPL", "TMCL", "IPLS"}) {
    // Which list frames exist depends on the version. The count after the loop makes sure that the
    // main one was there and not skipped.
    if (!view.count(kind)) continue;
    SCOPED_TRACE(kind);
    TStrings lines;
    ASSERT_TRUE(tag.GetListFrame(AsciiToString(kind), lines));
    // The last pair has an empty value; its "=" stays, a final terminator adds nothing.
    EXPECT_EQ(lines, People(One(view, kind)));
  }
  EXPECT_EQ(view.count(c.version == 4 ? "TIPL" : "IPLS"), 1u);

  const auto owne = One(view, "OWNE");
  std::u16string price, date, seller;
  ASSERT_TRUE(tag.GetOWNE(u"OWNE", price, date, seller));
  EXPECT_EQ(price, TextFromHex(owne[1]));
  EXPECT_EQ(date, TextFromHex(owne[2]));
  EXPECT_EQ(seller, TextFromHex(owne[3]));
  TDateTime when = 0;
  // The overload with a TDateTime parses the same stored digits that the string overload returned
  // just before.
  ASSERT_TRUE(tag.GetOWNE(u"OWNE", price, when, seller));
  EXPECT_EQ(when, EncodeDate(2024, 1, 31));

  const auto aenc = One(view, "AENC");
  std::uint16_t start = 0, length = 0;
  EXPECT_EQ(tag.GetAENC(u"AENC", owner, start, length), FromHex(aenc[3]));
  EXPECT_EQ(owner, TextFromHex(aenc[0]));
  EXPECT_EQ(std::to_string(start), aenc[1]);
  EXPECT_EQ(std::to_string(length), aenc[2]);

  EXPECT_EQ(tag.GetText(u"TLEN"), TextFromHex(One(view, "TLEN")[0]));
  // The number is read past the ten zero bytes and the tilde, so "~192" gives 192. The next check
  // shows that the raw body still holds all of it.
  EXPECT_DOUBLE_EQ(tag.GetSEBR(u"SEBR"), 192.0);
  EXPECT_EQ(tag.GetBytes(tag.FrameExists(u"SEBR")), FromHex(One(view, "SEBR")[0]));
  EXPECT_EQ(tag.GetSEFC(tag.FrameExists(u"SEFC")), 12345);
  std::uint32_t title = 0, textColor = 0;
  ASSERT_TRUE(tag.GetAlbumColors(kColorsID, title, textColor));
  // Assembled from the lowest byte up: 33 22 11 00 reads as 0x00112233.
  EXPECT_EQ(title, 0x00112233u);
  EXPECT_EQ(textColor, 0xFFEEDDCCu);
  std::uint8_t version = 0;
  int channels = 0;
  EXPECT_EQ(tag.GetSampleCache(tag.FrameExists(u"SESC"), false, version, channels), Cache());
  // The 2 is the fifth byte of the body, right after the four 0x55 bytes, and the 6 is the tenth.
  // The cache itself starts at the fourteenth.
  EXPECT_EQ(version, 2);
  EXPECT_EQ(channels, 6);
}

// mutagen writes encodings 2 and 3 as 1 in version 2.3.
INSTANTIATE_TEST_SUITE_P(Versions, WrittenByMutagen,
                         testing::Values(ReadCase{"V23Latin1", 3, 0}, ReadCase{"V23Utf16", 3, 1},
                                         ReadCase{"V24Latin1", 4, 0}, ReadCase{"V24Utf16", 4, 1},
                                         ReadCase{"V24Utf16BigEndian", 4, 2}, ReadCase{"V24Utf8", 4, 3}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
