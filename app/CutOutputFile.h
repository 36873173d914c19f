// TCutOutputFile: one segment's output while it is written. The frame copy
// and the tag go into a fresh file of our own in the output folder
// ("Stellbrook-XXXXXX.tmp", created exclusively with the permissions of a
// new file); Commit renames it over the output's name in one step. An output
// that is not committed is removed, so a failed copy leaves nothing behind
// and a file that already had the output's name stays as it was.
//
//   auto output = TCutOutputFile::Create(folder);
//   ... write output->FileName() ...
//   if (output->Commit(target)) ++written;
#pragma once

#include <memory>
#include <string>

class TCutOutputFile {
 public:
  // folder: UTF-8, empty or ending in "/". Null when it takes no new file.
  static std::unique_ptr<TCutOutputFile> Create(const std::string& folder);
  ~TCutOutputFile();
  TCutOutputFile(const TCutOutputFile&) = delete;
  TCutOutputFile& operator=(const TCutOutputFile&) = delete;

  // The file's name, for the frame engine and the tag library.
  const std::u16string& FileName() const { return FFileName; }

  // Renames the file to target (UTF-8), replacing what stood there; true when
  // it now stands under that name.
  bool Commit(const std::string& target);

 private:
  explicit TCutOutputFile(std::string path);

  std::string FPath;
  std::u16string FFileName;
  bool FCommitted = false;
};
