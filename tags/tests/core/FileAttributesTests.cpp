// The file facts the saves ask about and keep: read-only by the permission
// bits, and setting a file's times back (the access time only when given).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "TestSupport.h"
#include "core/FileAttributes.h"

using namespace tags;

namespace {

struct ModeCase {
  mode_t mode;
  bool readOnly;
};

class PermissionBits : public testing::TestWithParam<ModeCase> {};

}  // namespace

TEST_P(PermissionBits, MakeAFileReadOnlyWhenNoOneMayWrite) {
  EXPECT_EQ(IsReadOnlyMode(S_IFREG | GetParam().mode), GetParam().readOnly);
}

// Any write bit, the owner's, the group's or the others', makes it writable.
INSTANTIATE_TEST_SUITE_P(Modes, PermissionBits,
                         testing::Values(ModeCase{0444, true}, ModeCase{0400, true}, ModeCase{0555, true},
                                         ModeCase{0000, true}, ModeCase{0644, false}, ModeCase{0200, false},
                                         ModeCase{0464, false}, ModeCase{0446, false}));

TEST(SetFileTimes, SetsTheModificationTimeAndTheAccessTimeOnlyWhenGiven) {
  testsupport::TempDir dir;
  const std::string path = dir / "f";
  testsupport::WriteFileBytes(path, {1, 2, 3});
  const timespec accessed{1100000000, 5}, modified{1000000000, 7};
  ASSERT_TRUE(SetFileTimes(path, modified, &accessed));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, modified.tv_sec);
  EXPECT_EQ(st.st_mtim.tv_nsec, modified.tv_nsec);
  EXPECT_EQ(st.st_atim.tv_sec, accessed.tv_sec);
  EXPECT_EQ(st.st_atim.tv_nsec, accessed.tv_nsec);

  const timespec later{1200000000, 9};
  ASSERT_TRUE(SetFileTimes(path, later));
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, later.tv_sec);
  EXPECT_EQ(st.st_atim.tv_sec, accessed.tv_sec) << "no access time given: it stays";
  EXPECT_EQ(st.st_atim.tv_nsec, accessed.tv_nsec);

  EXPECT_FALSE(SetFileTimes(dir / "missing", later));
}
