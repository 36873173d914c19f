// A small tag writer and reader on TagLib, an independent ID3v2
// implementation, for the tests: it writes the same few fields into an MPEG,
// WAV or AIFF file, chosen by the file's extension, or prints the frames of
// an MPEG file's ID3v2 tag as TagLib reads them.
//
//   taglib_writer <file> [3|4]     the ID3v2 version for MPEG files (default 4)
//   taglib_writer --dump <file>    "version N", then one "<ID> <body as hex>"
//                                  line per frame in the tag's order, the body
//                                  as TagLib renders the frame it read (the
//                                  form of id3_frames.py dump)
#include <taglib/aifffile.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/wavfile.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Frame headers of versions 2.3 and 2.4 are ten bytes long.
constexpr unsigned kFrameHeaderSize = 10;

std::string Text(const TagLib::ByteVector& bytes) { return std::string(bytes.data(), bytes.size()); }

int Dump(const char* path) {
  TagLib::MPEG::File file(path);
  TagLib::ID3v2::Tag* tag = file.isValid() ? file.ID3v2Tag() : nullptr;
  if (!tag || tag->isEmpty()) return 1;
  std::printf("version %u\n", tag->header()->majorVersion());
  for (const TagLib::ID3v2::Frame* frame : tag->frameList()) {
    const TagLib::ByteVector body = frame->render().mid(kFrameHeaderSize);
    const std::string hex = body.isEmpty() ? "-" : Text(body.toHex());
    std::printf("%s %s\n", Text(frame->frameID()).c_str(), hex.c_str());
  }
  return 0;
}

void SetFields(TagLib::Tag* tag) {
  tag->setTitle("Hello");
  tag->setArtist(TagLib::String("K\xc3\xbcnstler \xe2\x98\x83", TagLib::String::UTF8));
  tag->setAlbum("Album");
  tag->setComment("A comment");
  tag->setYear(2024);
  tag->setTrack(3);
}

bool EndsWith(const std::string& s, const char* end) {
  const std::size_t n = std::strlen(end);
  return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (std::strcmp(argv[1], "--dump") == 0) return argc == 3 ? Dump(argv[2]) : 2;
  const std::string path = argv[1];
  if (EndsWith(path, ".wav")) {
    TagLib::RIFF::WAV::File file(path.c_str());
    SetFields(file.ID3v2Tag());
    return file.save() ? 0 : 1;
  }
  if (EndsWith(path, ".aiff") || EndsWith(path, ".aif") || EndsWith(path, ".aifc")) {
    TagLib::RIFF::AIFF::File file(path.c_str());
    SetFields(file.tag());
    return file.save() ? 0 : 1;
  }
  TagLib::MPEG::File file(path.c_str());
  SetFields(file.ID3v2Tag(true));
  const auto version = argc > 2 && std::strcmp(argv[2], "3") == 0 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4;
  return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, version) ? 0 : 1;
}
