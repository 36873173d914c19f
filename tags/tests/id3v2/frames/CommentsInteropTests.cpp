// TXXX, WXXX, COMM, USLT, USER, GEOB and iXML/XMP private frames across the
// boundary with mutagen, both ways: frames that mutagen wrote (versions 2.3
// and 2.4, every encoding it writes there) read here as mutagen reads them,
// and frames set here, saved with SaveToFile into a copy of lame's MPEG file,
// read by mutagen as they were set. ffprobe reads what it knows of the same
// files: comments, lyrics, TXXX and private frames, and it must not reject
// the GEOB frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "InteropSupport.h"
#include "MutagenTest.h"
#include "TestSupport.h"
#include "core/TextCodec.h"
#include "id3v2/FrameID.h"
#include "id3v2/ID3v2Tag.h"

using namespace tags;
using interop::ReadCase;
using interop::WriteCase;
using testsupport::Bytes;
using testsupport::FromHex;
using testsupport::TextFromHex;

namespace {

// Every frame in file order, one line each, every field as hex ("-" when
// empty): TXXX enc desc text...; WXXX enc desc url; COMM enc lang desc text...;
// USLT enc lang desc text; USER enc lang text; GEOB enc mime file desc data;
// PRIV owner data.
const char* kDumpPy = R"PY(
import sys
from mutagen.id3 import ID3
def h(s): return s.encode("utf-8").hex() or "-"
def b(x): return x.hex() or "-"
t = ID3(sys.argv[1], translate=False)
print("version", t.version[1])
for f in t.values():
    k = f.FrameID
    if k == "TXXX": print(k, int(f.encoding), h(f.desc), *[h(x) for x in f.text])
    elif k == "WXXX": print(k, int(f.encoding), h(f.desc), h(f.url))
    elif k == "COMM": print(k, int(f.encoding), h(f.lang), h(f.desc), *[h(x) for x in f.text])
    elif k == "USLT": print(k, int(f.encoding), h(f.lang), h(f.desc), h(f.text))
    elif k == "USER": print(k, int(f.encoding), h(f.lang), h(f.text))
    elif k == "GEOB": print(k, int(f.encoding), h(f.mime), h(f.filename), h(f.desc), b(f.data))
    elif k == "PRIV": print(k, h(f.owner), b(f.data))
    else: print(k)
)PY";

// Writes a tag of every kind into the file: argv path, version, encoding.
const char* kWritePy = R"PY(
import sys
from mutagen.id3 import ID3, TXXX, WXXX, COMM, USLT, USER, GEOB, PRIV
path, version, enc = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
text = "Caf\u00e9" if enc == 0 else "Caf\u00e9 \u20ac \U0001F3B5"
t = ID3()
t.add(TXXX(encoding=enc, desc="Mood " + text, text=["calm", text]))
t.add(TXXX(encoding=enc, desc="", text=[text]))
t.add(WXXX(encoding=enc, desc="shop " + text, url="http://example.org/buy?x=1"))
t.add(COMM(encoding=enc, lang="eng", desc="", text=[text]))
t.add(COMM(encoding=enc, lang="deu", desc="zweiter " + text, text=["Noch einer"]))
t.add(USLT(encoding=enc, lang="eng", desc="", text="Line one\nLine two " + text))
t.add(USER(encoding=enc, lang="eng", text="Terms " + text))
t.add(GEOB(encoding=enc, mime="text/plain", filename="notes " + text + ".txt", desc="Notes",
           data=b"\x00hello\xff\xfe\x00"))
t.add(PRIV(owner="iXML", data=("<BWFXML><NOTE>" + text + "</NOTE></BWFXML>").encode("utf-8") + b"\x00"))
t.add(PRIV(owner="XMP", data=b"<x:xmpmeta xmlns:x='adobe:ns:meta/'/>\x00"))
t.save(path, v2_version=version)
)PY";

// ffprobe's format tags as "key value" in hex, then what it said on stderr.
const char* kFfprobePy = R"PY(
import json, subprocess, sys
r = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format_tags", "-of", "json", sys.argv[1]],
                   capture_output=True)
for k, v in json.loads(r.stdout).get("format", {}).get("tags", {}).items():
    print(k.encode("utf-8").hex(), v.encode("utf-8").hex() or "-")
print("stderr", r.stderr.hex() or "-")
)PY";

// Text as the dump writes it: its UTF-8 bytes in hex, "-" when empty.
std::string H(std::u16string_view s) {
  const std::string utf8 = StringToUtf8(s);
  return utf8.empty() ? std::string("-") : testsupport::ToHex(Bytes(utf8.begin(), utf8.end()));
}

std::string Line(const std::string& id, const std::vector<std::string>& fields) {
  std::string line = id;
  for (const auto& f : fields) line += " " + f;
  return line;
}

// One frame as mutagen read it: its ID (the line's kind) and its fields, undecoded.
using MutagenFrame = testsupport::TMutagenLine;

TLanguageID Language(const MutagenFrame& frame, std::size_t i) { return StringToLanguageID(frame.Text(i)); }

// The texts from field i on, joined as this library joins values.
std::u16string JoinedFrom(const MutagenFrame& frame, std::size_t i) {
  std::u16string joined;
  for (std::size_t n = i; n < frame.Fields.size(); ++n) joined += (n > i ? u"\r\n" : u"") + frame.Text(n);
  return joined;
}

struct MutagenView {
  int version = 0;
  std::vector<MutagenFrame> frames;
};

bool ReadWithMutagen(const std::string& path, MutagenView& view) {
  const auto lines = testsupport::RunMutagenScript(kDumpPy, {path});
  if (!lines) return false;
  for (const MutagenFrame& line : *lines) {
    if (line.Kind == "version")
      view.version = line.Int(0);
    else
      view.frames.push_back(line);
  }
  return true;
}

class CommentsInterop : public testsupport::TMutagenTest {
 protected:
  CommentsInterop() : TMutagenTest(true) {}

  // A fresh copy of the tag-less MPEG file.
  std::string AudioCopy(const std::string& name) {
    const std::string path = dir_ / name;
    testsupport::WriteFileBytes(path, Tone());
    return path;
  }
};

// Checks frame index of tag against what mutagen read of the same frame.
void ExpectSameFrame(TID3v2Tag& tag, int index, const MutagenFrame& want) {
  SCOPED_TRACE(want.Kind + " at " + std::to_string(index));
  TID3v2Frame& frame = *tag.Frames[static_cast<std::size_t>(index)];
  ASSERT_EQ(FrameIDToString(frame.ID), AsciiToString(want.Kind));
  TLanguageID language{};
  std::u16string description;
  if (want.Kind == "TXXX") {
    EXPECT_EQ(frame.Stream.Data().at(0), want.Int(0));
    EXPECT_EQ(tag.GetUserDefinedTextInformation(index, description), JoinedFrom(want, 2));
    EXPECT_EQ(description, want.Text(1));
  } else if (want.Kind == "WXXX") {
    EXPECT_EQ(frame.Stream.Data().at(0), want.Int(0));
    EXPECT_EQ(tag.GetUserDefinedURLLink(index, description), want.Text(2));
    EXPECT_EQ(description, want.Text(1));
  } else if (want.Kind == "COMM" || want.Kind == "USLT") {
    EXPECT_EQ(frame.Stream.Data().at(0), want.Int(0));
    EXPECT_EQ(tag.GetContent(index, language, description), want.Text(3));
    EXPECT_EQ(language, Language(want, 1));
    EXPECT_EQ(description, want.Text(2));
  } else if (want.Kind == "USER") {
    EXPECT_EQ(frame.Stream.Data().at(0), want.Int(0));
    EXPECT_EQ(tag.GetUSER(index, language), want.Text(2));
    EXPECT_EQ(language, Language(want, 1));
  } else if (want.Kind == "GEOB") {
    EXPECT_EQ(frame.Stream.Data().at(0), want.Int(0));
    std::u16string mime, file;
    EXPECT_EQ(tag.GetGEOB(index, mime, file, description), want.Data(4));
    EXPECT_EQ(mime, want.Text(1));
    EXPECT_EQ(file, want.Text(2));
    EXPECT_EQ(description, want.Text(3));
  } else if (want.Kind == "PRIV") {
    // The texts end at their first zero byte.
    Bytes data = want.Data(1);
    data.erase(std::find(data.begin(), data.end(), 0), data.end());
    if (want.Text(0) == u"iXML") {
      EXPECT_TRUE(frame.IsiXML());
      EXPECT_EQ(tag.GetiXML(index), Utf8ToString(std::span<const std::uint8_t>(data)));
    } else {
      EXPECT_TRUE(frame.IsXMP());
      EXPECT_EQ(tag.GetXMP(index), Latin1ToString(data));
    }
  } else {
    ADD_FAILURE() << "unexpected frame";
  }
}

class MutagenWrittenFrames : public CommentsInterop, public testing::WithParamInterface<ReadCase> {};

TEST_P(MutagenWrittenFrames, ReadHereAsMutagenReadsThem) {
  const std::string path = AudioCopy("m.mp3");
  std::string out;
  ASSERT_EQ(testsupport::RunPython(kWritePy,
                                   {path, std::to_string(GetParam().version), std::to_string(GetParam().encoding)},
                                   &out),
            0)
      << out;
  MutagenView want;
  ASSERT_TRUE(ReadWithMutagen(path, want));
  ASSERT_EQ(want.frames.size(), 10u);

  TID3v2Tag tag;
  ASSERT_EQ(tag.LoadFromFile(Utf8ToString(path), true), id3v2rSuccess);
  EXPECT_EQ(tag.MajorVersion, GetParam().version);
  ASSERT_EQ(tag.FrameCount(), static_cast<std::int64_t>(want.frames.size()));
  for (std::size_t i = 0; i < want.frames.size(); ++i) ExpectSameFrame(tag, static_cast<int>(i), want.frames[i]);

  // The lookups find what mutagen wrote.
  const std::u16string text = GetParam().encoding == 0 ? u"Caf\u00e9" : u"Caf\u00e9 \u20ac \U0001F3B5";
  std::u16string found;
  const std::u16string upper = GetParam().encoding == 0 ? u"MOOD CAF\u00c9" : u"MOOD CAF\u00c9 \u20ac \U0001F3B5";
  EXPECT_GE(tag.FindTXXXByDescription(upper, found), 0);
  EXPECT_EQ(found, GetParam().version == 3 ? u"calm/" + text : u"calm\r\n" + text);
  EXPECT_GE(tag.FindUserDefinedURLLinkByDescription(u"shop " + text, found), 0);
  EXPECT_EQ(found, u"http://example.org/buy?x=1");
  TLanguageID language;
  EXPECT_GE(tag.FindCommentByDescription(u"Zweiter " + text, language, found), 0);
  EXPECT_EQ(found, u"Noch einer");
  EXPECT_EQ(language, StringToLanguageID(u"deu"));
}

INSTANTIATE_TEST_SUITE_P(VersionsAndEncodings, MutagenWrittenFrames, testing::ValuesIn(interop::kReadCases),
                         interop::ReadCaseName);

class FramesWrittenHere : public CommentsInterop, public testing::WithParamInterface<WriteCase> {
 protected:
  std::u16string Text() const {
    return GetParam().encoding == teANSI ? u"Caf\u00e9" : u"Caf\u00e9 \u20ac \U0001F3B5";
  }

  // Every frame kind, texts in the encoding under test where the frame has a
  // choice; saved into a copy of the MPEG file.
  std::string WriteTag() {
    const TID3v2TextEncoding e = GetParam().encoding;
    const std::u16string text = Text();
    TID3v2Tag tag;
    tag.WriteVersion = GetParam().version == 3 ? sfid3v23 : sfid3v24;
    EXPECT_TRUE(tag.SetText(u"TIT2", u"Title", teUnicode));
    EXPECT_TRUE(tag.SetTXXXByDescription(u"Single " + text, text, e));
    EXPECT_TRUE(tag.SetTXXXByDescriptionMultiple(u"Multi", {u"calm", text}, e));
    EXPECT_TRUE(tag.SetUserDefinedURLLinkByDescription(u"shop " + text, u"http://example.org/buy?x=1", e));
    EXPECT_TRUE(tag.SetContent(tag.AddFrame(u"COMM"), text, StringToLanguageID(u"eng"), u"", e));
    EXPECT_TRUE(tag.SetContent(tag.AddFrame(u"COMM"), u"Noch einer", StringToLanguageID(u"deu"), u"zweiter", e));
    EXPECT_TRUE(tag.SetContent(u"USLT", u"Line one\r\nLine two " + text, StringToLanguageID(u"eng"), u"", e));
    EXPECT_TRUE(tag.SetUSER(u"USER", StringToLanguageID(u"eng"), u"Terms " + text));
    EXPECT_TRUE(tag.SetGEOB(u"GEOB", u"text/plain", u"notes " + text + u".txt", u"Notes", kObject));
    EXPECT_TRUE(tag.SetiXML(tag.AddFrame(u"PRIV"), u"<BWFXML><NOTE>" + text + u"</NOTE></BWFXML>"));
    EXPECT_TRUE(tag.SetXMP(tag.AddFrame(u"PRIV"), u"<x:xmpmeta xmlns:x='adobe:ns:meta/'/>"));
    const std::string path = AudioCopy("here.mp3");
    EXPECT_EQ(tag.SaveToFile(Utf8ToString(path), true), id3v2rSuccess);
    return path;
  }

  const Bytes kObject{0, 'h', 'e', 'l', 'l', 'o', 0xFF, 0xFE, 0};
};

TEST_P(FramesWrittenHere, ReadInMutagenAsTheyWereSet) {
  const std::string path = WriteTag();
  const std::u16string text = Text();
  const std::string e = std::to_string(GetParam().encodingByte);
  const Bytes saved = testsupport::ReadFileBytes(path);
  const Bytes& audio = Tone();
  ASSERT_GT(saved.size(), audio.size());
  EXPECT_TRUE(std::equal(audio.begin(), audio.end(), saved.end() - static_cast<std::ptrdiff_t>(audio.size())))
      << "the MPEG frames follow the tag unchanged";
  MutagenView got;
  ASSERT_TRUE(ReadWithMutagen(path, got));
  EXPECT_EQ(got.version, GetParam().version);
  std::vector<std::string> want{
      "TIT2",
      Line("TXXX", {e, H(u"Single " + text), H(text)}),
      Line("TXXX", {e, H(u"Multi"), H(u"calm"), H(text)}),
      Line("WXXX", {e, H(u"shop " + text), H(u"http://example.org/buy?x=1")}),
      Line("COMM", {e, H(u"eng"), "-", H(text)}),
      Line("COMM", {e, H(u"deu"), H(u"zweiter"), H(u"Noch einer")}),
      Line("USLT", {e, H(u"eng"), "-", H(u"Line one\r\nLine two " + text)}),
      Line("USER", {"1", H(u"eng"), H(u"Terms " + text)}),
      Line("GEOB", {"1", H(u"text/plain"), H(u"notes " + text + u".txt"), H(u"Notes"), "0068656c6c6ffffe00"}),
      Line("PRIV", {H(u"iXML"), H(u"<BWFXML><NOTE>" + text + u"</NOTE></BWFXML>") + "00"}),
      Line("PRIV", {H(u"XMP"), H(u"<x:xmpmeta xmlns:x='adobe:ns:meta/'/>") + "0000"}),
  };
  std::vector<std::string> seen;
  for (const auto& f : got.frames) seen.push_back(Line(f.Kind, f.Fields));
  EXPECT_EQ(seen, want);
}

TEST_P(FramesWrittenHere, ReadInFfprobeWithoutComplaint) {
  REQUIRE_TOOLS("ffprobe");
  const std::string path = WriteTag();
  const std::u16string text = Text();
  std::string out;
  ASSERT_EQ(testsupport::RunPython(kFfprobePy, {path}, &out), 0) << out;
  std::map<std::u16string, std::u16string> tags;
  std::string errors;
  std::istringstream lines(out);
  for (std::string key, value; lines >> key >> value;) {
    if (key == "stderr") {
      const Bytes said = FromHex(value);
      errors.assign(said.begin(), said.end());
    } else {
      tags[TextFromHex(key)] = TextFromHex(value);
    }
  }
  // An unmarked UTF-16 GEOB string makes FFmpeg say "Incorrect BOM value" and
  // skip the frame.
  EXPECT_EQ(errors, "");
  EXPECT_EQ(tags[u"title"], u"Title");
  EXPECT_EQ(tags[u"Single " + text], text);
  EXPECT_EQ(tags[u"Multi"], u"calm") << "FFmpeg keeps the first value";
  EXPECT_EQ(tags[u"comment"], text);
  EXPECT_EQ(tags[u"zweiter"], u"Noch einer");
  EXPECT_EQ(tags[u"lyrics-eng"], u"Line one\r\nLine two " + text);
  // FFmpeg shows private data with the bytes outside printable ASCII escaped.
  EXPECT_EQ(tags[u"id3v2_priv.XMP"], u"<x:xmpmeta xmlns:x='adobe:ns:meta/'/>\\x00\\x00");
  EXPECT_TRUE(tags.count(u"id3v2_priv.iXML"));
}

INSTANTIATE_TEST_SUITE_P(VersionsAndEncodings, FramesWrittenHere, testing::ValuesIn(interop::kWriteCases),
                         interop::WriteCaseName);

}  // namespace
