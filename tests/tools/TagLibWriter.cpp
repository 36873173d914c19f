// A small tag writer on TagLib, an independent ID3v2 implementation, for the
// tests: it writes the same few fields into an MPEG, WAV or AIFF file, chosen
// by the file's extension.
//
//   taglib_writer <file> [3|4]     the ID3v2 version for MPEG files (default 4)
#include <taglib/aifffile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/wavfile.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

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
