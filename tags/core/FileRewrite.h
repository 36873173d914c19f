// TFileRewrite: replaces a file's whole contents without ever putting the old
// contents at risk.
//
// The new contents go into a temporary file created exclusively beside the
// target (a fresh name: never an existing file, never the target itself).
// Commit() flushes it to disk, gives it the target's permission bits (and
// owner, when running as root) and renames it over the target in one step. A
// rewrite that is not committed removes its temporary file, so on every
// failure the target is exactly as it was. A symbolic link stays a link: the
// file it names is rewritten.
//
//   auto rewrite = TFileRewrite::Begin(target);
//   if (!rewrite) return error;
//   ... write rewrite->Stream() ...
//   if (!rewrite->Commit()) return error;
#pragma once

#include <memory>
#include <string>

#include "core/FileStream.h"

namespace tags {

class TFileRewrite {
 public:
  // Null (errno set) when the target's folder takes no new file.
  static std::unique_ptr<TFileRewrite> Begin(const std::string& target);
  ~TFileRewrite();
  TFileRewrite(const TFileRewrite&) = delete;
  TFileRewrite& operator=(const TFileRewrite&) = delete;

  TFileStream& Stream() { return *FStream; }
  // True only when the new file stands under the target's name.
  bool Commit();

 private:
  TFileRewrite(std::string target, std::string temporary, std::unique_ptr<TFileStream> stream)
      : FTarget(std::move(target)), FTemporary(std::move(temporary)), FStream(std::move(stream)) {}

  // The file that is replaced: the target with symbolic links resolved.
  std::string FTarget;
  std::string FTemporary;
  std::unique_ptr<TFileStream> FStream;
  bool FCommitted = false;
};

}  // namespace tags
