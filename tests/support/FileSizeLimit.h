// A full disk for the write tests, without privileges: TFileSizeLimit limits
// the size of the files this process writes, as `ulimit -f` does, until it
// goes out of scope; writes beyond the limit fail with EFBIG (SIGXFSZ is
// ignored meanwhile).
//
//   const testsupport::TFileSizeLimit limit(100'000);
//   ASSERT_TRUE(limit.Set());
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace testsupport {

class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &FOld);
    rlimit limit = FOld;
    limit.rlim_cur = bytes;
    FSet = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
  bool Set() const { return FSet; }

 private:
  rlimit FOld{};
  bool FSet = false;
  void (*FOldHandler)(int) = nullptr;
};

}  // namespace testsupport
