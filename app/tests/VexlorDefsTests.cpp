// The program's binding of libVexlor.so: from the program's folder, all five
// functions or none, and released again.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <filesystem>

#include "TestSupport.h"
#include "VexlorDefs.h"

namespace {

// Checks the binding through the globals it fills: one library handle and five function pointers,
// which must be all set after a successful load and all null after a failed load or a free.
// Because the tests share these globals, the fixture frees the library after each one. Release
// itself is checked by asking the dynamic loader, since null globals alone would not show it.
bool NothingBound() {
  return !VexlorLibraryHandle && !VexlorCountFramesProc && !VexlorCopyFramesProc && !VexlorAnalizeProc &&
         !VexlorAbortProc && !VexlorFreeAnalizeResultProc;
}

class VexlorBinding : public testing::Test {
 protected:
  // Runs even when an ASSERT leaves the test early, so the next test starts unbound.
  void TearDown() override { FreeVexlorLibrary(); }
};

TEST_F(VexlorBinding, BindsAllFiveFunctionsFromTheProgramsFolder) {
  ASSERT_TRUE(LoadVexlorLibrary(STELLBROOK_PROGRAM_FOLDER));
  EXPECT_NE(VexlorLibraryHandle, nullptr);
  EXPECT_NE(VexlorCountFramesProc, nullptr);
  EXPECT_NE(VexlorCopyFramesProc, nullptr);
  EXPECT_NE(VexlorAnalizeProc, nullptr);
  EXPECT_NE(VexlorFreeAnalizeResultProc, nullptr);
  // ASSERT rather than EXPECT, because the next check calls through this pointer.
  ASSERT_NE(VexlorAbortProc, nullptr);
  EXPECT_EQ(VexlorAbortProc(), kVexlorTrue);
  // The library is the one in the program's folder.
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(VexlorCopyFramesProc), &info), 0);
  // canonical resolves symbolic links and relative parts, so two spellings of the same file
  // compare equal. The folder constant already ends in a slash here.
  EXPECT_EQ(std::filesystem::canonical(info.dli_fname),
            std::filesystem::canonical(std::string(STELLBROOK_PROGRAM_FOLDER) + "libVexlor.so"));
}

TEST_F(VexlorBinding, LoadingTwiceKeepsTheBinding) {
  ASSERT_TRUE(LoadVexlorLibrary(STELLBROOK_PROGRAM_FOLDER));
  void* handle = VexlorLibraryHandle;
  EXPECT_TRUE(LoadVexlorLibrary(STELLBROOK_PROGRAM_FOLDER));
  EXPECT_EQ(VexlorLibraryHandle, handle);
}

TEST_F(VexlorBinding, FolderWithoutTheLibraryBindsNothing) {
  testsupport::TempDir empty;
  EXPECT_FALSE(LoadVexlorLibrary(empty.path().string()));
  EXPECT_TRUE(NothingBound());
}

TEST_F(VexlorBinding, LibraryLackingOneFunctionBindsNothingAndIsReleased) {
  EXPECT_FALSE(LoadVexlorLibrary(STELLBROOK_FOUR_EXPORTS_FOLDER));
  EXPECT_TRUE(NothingBound());
  const std::string path = std::string(STELLBROOK_FOUR_EXPORTS_FOLDER) + "/libVexlor.so";
  // RTLD_NOLOAD loads nothing: it gives a handle only if the library is already in the process, so
  // null means that the failed load kept no reference.
  EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST_F(VexlorBinding, FreeingReleasesTheLibraryAndClearsTheBinding) {
  ASSERT_TRUE(LoadVexlorLibrary(STELLBROOK_PROGRAM_FOLDER));
  FreeVexlorLibrary();
  EXPECT_TRUE(NothingBound());
  const std::string path = std::string(STELLBROOK_PROGRAM_FOLDER) + "libVexlor.so";
  EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
  FreeVexlorLibrary();  // a second time does nothing
  EXPECT_TRUE(NothingBound());
}

TEST(ExecutableFolder, IsTheRunningProgramsFolderWithATrailingSlash) {
  EXPECT_EQ(platform::ExecutableFolder(), std::string(STELLBROOK_TEST_FOLDER) + "/");
}

}  // namespace
