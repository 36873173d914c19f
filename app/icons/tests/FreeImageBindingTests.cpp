// Which libfreeimage.so.3 the binding takes, and that it binds all 24
// functions or none. The build puts a stand-in library beside this test
// executable, while the system has the real one: the stand-in must win. Built
// twice: with a stand-in that has every function, and with one that lacks
// FreeImage_GetTagValue (BESIDE_LIBRARY_LACKS_A_FUNCTION).
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "Bitmap32.h"
#include "FreeImageLoader.h"
#include "TestSupport.h"

namespace {

// What f writes to standard output and standard error.
std::string Printed(const std::function<void()>& f) {
  testsupport::TempDir dir;
  const std::string file = dir / "printed";
  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = dup(1), savedErr = dup(2);
  FILE* sink = std::fopen(file.c_str(), "w");
  dup2(fileno(sink), 1);
  dup2(fileno(sink), 2);
  f();
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  close(savedOut);
  close(savedErr);
  std::fclose(sink);
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// LoadFreeImageLibrary's result; it must print nothing either way.
bool LoadsSilently() {
  bool loaded = false;
  EXPECT_EQ(Printed([&] { loaded = LoadFreeImageLibrary(); }), "");
  return loaded;
}

bool DecodesAPngSignature() {
  const unsigned char data[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  TBitmap32 bitmap;
  return LoadBitmap32FromMemory(data, sizeof data, bitmap) || !bitmap.Empty();
}

class FreeImageBinding : public ::testing::Test {
 protected:
  void TearDown() override { UnloadFreeImageLibrary(); }
};

#ifndef BESIDE_LIBRARY_LACKS_A_FUNCTION

std::filesystem::path ExecutableFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

TEST_F(FreeImageBinding, TakesTheLibraryBesideTheExecutableBeforeTheSystemOne) {
  ASSERT_TRUE(LoadsSilently());
  const TFreeImageLibrary& lib = FreeImageLibrary();
  EXPECT_TRUE(lib.Loaded);
  Dl_info where{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(lib.FreeImage_LoadFromMemory), &where), 0);
  EXPECT_EQ(std::filesystem::path(where.dli_fname), ExecutableFolder() / "libfreeimage.so.3");
}

TEST_F(FreeImageBinding, DecodesThroughTheBoundLibrary) {
  ASSERT_TRUE(LoadFreeImageLibrary());
  // The stand-in opens no memory stream, so nothing decodes.
  EXPECT_FALSE(DecodesAPngSignature());
}

#else

TEST_F(FreeImageBinding, BindsNothingWhenOneFunctionIsMissing) {
  EXPECT_FALSE(LoadsSilently());
  const TFreeImageLibrary& lib = FreeImageLibrary();
  EXPECT_FALSE(lib.Loaded);
  EXPECT_EQ(lib.Handle, nullptr);
  // Functions the stand-in does have are not left bound either.
  EXPECT_EQ(lib.FreeImage_OpenMemory, nullptr);
  EXPECT_EQ(lib.FreeImage_LoadFromMemory, nullptr);
  EXPECT_EQ(lib.FreeImage_GetBPP, nullptr);
}

TEST_F(FreeImageBinding, DoesNotFallBackToTheSystemLibraryWhenTheOneBesideIsIncomplete) {
  ASSERT_FALSE(LoadFreeImageLibrary());
  EXPECT_EQ(dlopen(kFreeImageLibraryName, RTLD_NOW | RTLD_NOLOAD), nullptr);
  EXPECT_FALSE(DecodesAPngSignature());
}

#endif

}  // namespace
