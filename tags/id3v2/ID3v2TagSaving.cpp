// Saving a tag into a file or a stream: into a container's tag chunk, or at
// the start of a plain file; over the old tag in place when it has room, else
// by writing the whole new contents into a fresh file that replaces the old
// one in one step (TFileRewrite), so that a failed save never costs the user
// the file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>

#include "containers/AIFFContainer.h"
#include "containers/DSDIFFContainer.h"
#include "containers/DSFContainer.h"
#include "containers/WAVContainer.h"
#include "core/BufferedStream.h"
#include "core/FileAttributes.h"
#include "core/FileRewrite.h"
#include "core/FileStream.h"
#include "core/StreamHelpers.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/ID3v2TagExtent.h"
#include "id3v2/ID3v2TagHeader.h"
#include "id3v2/SyncSafe.h"

namespace tags {
namespace {

// The ID3v2 tag that stands at the stream's position, if any: its whole size,
// and whether the new tag of Needed bytes may be written over it.
struct TExistingTag {
  std::uint32_t Old = 0;
  bool InPlace = false;
};

std::optional<TExistingTag> ExamineExistingTag(TStream& stream, std::uint32_t needed, std::uint32_t paddingToWrite) {
  const std::int64_t start = stream.Position();
  if (!IsID3Signature(stream)) return std::nullopt;
  // Version, revision, flags, syncsafe size.
  std::uint8_t header[7];
  ReadZeroFilled(stream, header, 7);
  std::uint32_t size;
  DecodeSyncsafe(header + 3, 4, size);
  TExistingTag tag;
  tag.Old = size + kID3v2HeaderSize;
  // The footer belongs to the old tag: left behind it would stand between
  // the new tag and the audio. Counted only where it is, so that a flag set
  // by mistake costs no audio byte.
  if ((header[2] & kID3v2FooterPresentFlag) && IsID3v2FooterAt(stream, start + tag.Old)) tag.Old += kID3v2FooterSize;
  stream.SetPosition(start);
  tag.InPlace = needed <= tag.Old && tag.Old - needed <= paddingToWrite;
  return tag;
}

}  // namespace

// Writes the tag at position over the old one, rendered first so that nothing
// is written when the tag cannot be built.
static int WriteTagInPlace(TID3v2Tag& tag, TStream& file, std::int64_t position, std::uint32_t padding) {
  TMemoryStream image;
  const int result = tag.SaveTagToStream(image, padding);
  if (result != id3v2rSuccess) return result;
  try {
    file.SetPosition(position);
    image.SaveToStream(file);
    return id3v2rSuccess;
  } catch (const std::exception&) {
    return id3v2rWriteError;
  }
}

// The common part of SaveToFile and SaveToStream. `file` holds the current
// contents. When the tag fits in place it is written there; otherwise the
// whole new contents go into the stream that openTarget() gives (asked for
// only then), and rewritten is set.
int TID3v2Tag::SaveContents(TStream& file, const std::function<TStream*()>& openTarget, bool& rewritten) {
  rewritten = false;
  const std::uint32_t needed = CalculateTagSize(0);
  TStream* target = nullptr;
  auto rewrite = [&]() -> TStream* {
    if (!target) target = openTarget();
    if (target) rewritten = true;
    return target;
  };

  using TAdd = int (*)(TStream&, TStream&, std::uint32_t, std::uint32_t);
  using TReplace = int (*)(TStream&, TStream&, std::uint32_t, std::uint32_t, std::uint32_t);
  struct TChunkContainer {
    bool (*test)(TStream&);
    bool (*check)(TStream&);
    std::uint32_t (*find)(TStream&);
    TAdd add;
    TReplace replace;
  };
  static constexpr TChunkContainer kChunkContainers[] = {
      {IsRIFFFile, CheckWAVStructure, FindWAVTagChunk, AddWAVTagChunk, ReplaceWAVTagChunk},
      {IsFORMFile, CheckAIFFStructure, FindAIFFTagChunk, AddAIFFTagChunk, ReplaceAIFFTagChunk},
      {IsRF64File, CheckRF64Structure, FindRF64TagChunk, AddRF64TagChunk, ReplaceRF64TagChunk},
  };

  try {
    for (const TChunkContainer& c : kChunkContainers) {
      file.SetPosition(0);
      if (!c.test(file)) continue;
      if (c.check && !c.check(file)) return id3v2rInvalidContainer;
      file.SetPosition(0);
      c.test(file);
      const std::uint32_t chunkSize = c.find(file);
      if (chunkSize == 0) {
        if (!rewrite()) return id3v2rWriteError;
        file.SetPosition(0);
        const int result = c.add(file, *target, needed, PaddingToWrite);
        return result != id3v2rSuccess ? result : SaveTagToStream(*target, PaddingToWrite);
      }
      const std::int64_t tagPosition = file.Position();
      const std::optional<TExistingTag> existing = ExamineExistingTag(file, needed, PaddingToWrite);
      // Written in place only inside the chunk: a tag whose own size field
      // claims more than its chunk holds is replaced, as is a chunk that holds
      // no tag at all (the chunk's whole content counts as the old tag then).
      if (existing && existing->InPlace && existing->Old <= chunkSize && tagPosition + existing->Old <= file.Size())
        return WriteTagInPlace(*this, file, tagPosition, existing->Old - needed);
      const std::uint32_t old = existing ? std::min(existing->Old, chunkSize) : chunkSize;
      if (!rewrite()) return id3v2rWriteError;
      file.SetPosition(0);
      const int result = c.replace(file, *target, needed, old, PaddingToWrite);
      return result != id3v2rSuccess ? result : SaveTagToStream(*target, PaddingToWrite);
    }
    file.SetPosition(0);
    if (IsDSFFile(file)) {
      if (!CheckDSFStructure(file)) return id3v2rInvalidContainer;
      if (!rewrite()) return id3v2rWriteError;
      return WriteDSFTag(*this, file, *target, needed);
    }
    file.SetPosition(0);
    if (IsDSDIFFFile(file)) {
      if (!CheckDSDIFFStructure(file)) return id3v2rInvalidContainer;
      if (!rewrite()) return id3v2rWriteError;
      return WriteDSDIFFTag(*this, file, *target, needed);
    }
    file.SetPosition(0);
  } catch (const std::exception&) {
    return id3v2rContainerError;
  }

  // A plain file: the tag stands at its start.
  std::optional<TExistingTag> existing;
  try {
    existing = ExamineExistingTag(file, needed, PaddingToWrite);
    // A header that claims more than the file holds: the old tag ends where
    // its frames and padding do, and what follows them stays. Not written
    // over in place, where the new tag would grow the file.
    if (existing && existing->Old > file.Size()) {
      existing->Old = static_cast<std::uint32_t>(WalkedTagSize(file, file.Size()));
      existing->InPlace = false;
    }
  } catch (const std::exception&) {
    return id3v2rContainerError;
  }
  if (existing && existing->InPlace) return WriteTagInPlace(*this, file, 0, existing->Old - needed);
  if (!rewrite()) return id3v2rUnexpectedError;
  const int result = SaveTagToStream(*target, PaddingToWrite);
  if (result != id3v2rSuccess) return result;
  try {
    const std::int64_t old = existing ? existing->Old : 0;
    const std::int64_t size = file.Size();
    if (size > old) {
      file.SetPosition(old);
      target->CopyFrom(file, size - old);
    }
    return id3v2rSuccess;
  } catch (const std::exception&) {
    return id3v2rWriteError;
  }
}

// What both saves check and set first: frames to write, and the version.
int TID3v2Tag::PrepareSave() {
  if (FrameCount() == 0) return id3v2rNoFrames;
  if (MajorVersion == 2) MajorVersion = 3;
  if (WriteVersion == sfid3v23) MajorVersion = 3;
  if (WriteVersion == sfid3v24) MajorVersion = 4;
  return CalculateTotalFramesSize() == 0 ? id3v2rEmptyFrames : id3v2rSuccess;
}

int TID3v2Tag::SaveToFile(const std::u16string& FileName, bool Buffered) {
  try {
    if (const int refused = PrepareSave(); refused != id3v2rSuccess) return refused;

    const std::optional<std::string> name = NativeFileName(FileName);
    if (!name) return id3v2rFileError;
    struct stat st {};
    if (::stat(name->c_str(), &st) != 0) {
      if (errno != ENOENT) return id3v2rFileError;
      // A new file holds only the tag. Made exclusively, and removed again
      // when the tag cannot be written whole.
      auto created = TFileStream::Open(*name, TFileMode::fmCreateExclusive);
      if (!created) return id3v2rFileError;
      int result = SaveTagToStream(*created, PaddingToWrite);
      if (result == id3v2rSuccess && !created->Flush()) result = id3v2rWriteError;
      created.reset();
      if (result != id3v2rSuccess) ::unlink(name->c_str());
      return result;
    }
    if (!S_ISREG(st.st_mode)) return id3v2rFileError;

    // Read-only is the permission bits' verdict, also for root.
    const mode_t originalMode = st.st_mode & 07777;
    bool restoreReadOnly = false;
    if (IsReadOnlyMode(st.st_mode)) {
      int answer = 0;
      if (ID3v2Settings.ReadOnlyFileCallback) ID3v2Settings.ReadOnlyFileCallback(FileName, 0, answer);
      if (answer == 0) return id3v2rReadOnly;
      if (answer == 1 || answer == 2) {
        if (::chmod(name->c_str(), originalMode | S_IWUSR) != 0) return id3v2rReadOnly;
        restoreReadOnly = answer == 2;
      }
    }

    int result;
    {
      auto file = TFileStream::Open(*name, TFileMode::fmOpenReadWrite);
      if (!file) {
        result = id3v2rFileError;
      } else {
        std::optional<TBufferedStream> buffered;
        if (Buffered) buffered.emplace(*file);
        TStream& source = buffered ? static_cast<TStream&>(*buffered) : *file;

        // Another program that holds a lock on the file is still using it: a
        // rewrite would put a new file under its feet. (The trial lock is
        // let go at once; writing in place stays possible.)
        const bool canRewrite = ::flock(file->Handle(), LOCK_EX | LOCK_NB) == 0;
        if (canRewrite) ::flock(file->Handle(), LOCK_UN);
        bool inUse = false;
        std::unique_ptr<TFileRewrite> rewrite;
        std::optional<TBufferedStream> bufferedTarget;
        auto openTarget = [&]() -> TStream* {
          if (!canRewrite) {
            inUse = true;
            return nullptr;
          }
          rewrite = TFileRewrite::Begin(*name);
          if (!rewrite) return nullptr;
          if (!Buffered) return &rewrite->Stream();
          return &bufferedTarget.emplace(rewrite->Stream());
        };
        bool rewritten = false;
        result = SaveContents(source, openTarget, rewritten);
        if (inUse) result = id3v2rFileInUse;
        // The file written in place, or the new file, goes to the disk; a
        // rewrite's Commit forces it there again, which then costs nothing.
        if (!rewritten && !source.Flush() && result == id3v2rSuccess) result = id3v2rWriteError;
        if (bufferedTarget && !bufferedTarget->Flush() && result == id3v2rSuccess) result = id3v2rWriteError;
        bufferedTarget.reset();
        if (result == id3v2rSuccess && rewritten && !rewrite->Commit()) result = id3v2rWriteError;
      }
    }

    if (PreserveFileDateTime && result == id3v2rSuccess) {
      SetFileTimes(*name, st.st_mtim, &st.st_atim);
    }
    if (restoreReadOnly) ::chmod(name->c_str(), originalMode);
    return result;
  } catch (const std::exception&) {
    return id3v2rUnexpectedError;
  }
}

int TID3v2Tag::SaveToStream(TStream& Stream, bool Buffered) {
  try {
    if (const int refused = PrepareSave(); refused != id3v2rSuccess) return refused;

    int result;
    TMemoryStream contents;
    bool rewritten = false;
    {
      std::optional<TBufferedStream> buffered;
      if (Buffered) buffered.emplace(Stream);
      TStream& s = buffered ? static_cast<TStream&>(*buffered) : Stream;
      result = SaveContents(s, [&]() -> TStream* { return &contents; }, rewritten);
      if (buffered && !buffered->Flush() && result == id3v2rSuccess) result = id3v2rWriteError;
    }
    if (result == id3v2rSuccess && rewritten) {
      // The stream takes the new contents only now that they are complete; a
      // failure while it does gets the old contents back.
      TMemoryStream old;
      old.LoadFromStream(Stream);
      try {
        Stream.SetPosition(0);
        contents.SaveToStream(Stream);
        Stream.SetSize(contents.Size());
      } catch (const std::exception&) {
        Stream.SetPosition(0);
        old.SaveToStream(Stream);
        Stream.SetSize(old.Size());
        result = id3v2rWriteError;
      }
    }
    Stream.SetPosition(0);
    return result;
  } catch (const std::exception&) {
    return id3v2rUnexpectedError;
  }
}

}  // namespace tags
