// The component against a fake libPathfinch.so that sits beside this test's
// executable: what the library is handed, read at the record's byte offsets,
// and what the component makes of the library's hook notifications.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "PathfinchDefs.h"
#include "QtPrinting.h"

namespace {

// The fake's own functions, reached through the loaded library.
struct FakeLibrary {
  void (*Reset)();
  // names packs several NUL-ended strings, so its length travels separately in units, counted in
  // char16_t. count is the number the library announces and may differ from the number of names
  // really there.
  void (*SetReply)(int confirm, std::uint32_t count, const char16_t* names, std::size_t units,
                   std::int32_t filterIndex);
  // The record as raw bytes. Tests read it by offset and not through the component's own struct,
  // so a field that moved shows up as a failure.
  const unsigned char* (*Params)();
  // offset is the byte offset of a text pointer inside the record, such as 48 for the title. The
  // result is null where no text was sent.
  const char16_t* (*Text)(int offset);
  const char16_t* (*StyleText)();
  int (*CalledExport)();
  int (*CallCount)();
  std::uint64_t (*SettingsArgument)();
  int (*FreeCalls)();
  void* (*FreedRecord)();
  std::uint32_t (*HookReturns)();

  static FakeLibrary Get() {
    // RTLD_NOLOAD gives a handle only when the library is already in the process, so the tests
    // talk to the same instance, with the same recorded state, that the component calls.
    void* handle = dlopen(FAKE_PATHFINCH_PATH, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(handle, nullptr) << "the component has not loaded the fake library";
    FakeLibrary f{};
    // A failed ASSERT returns from this lambda only, so Get goes on to the remaining names and
    // reports each one that is missing.
    const auto bind = [handle](auto& fn, const char* name) {
      // decltype(fn) is a reference to the function pointer here; the reference has to be stripped
      // to get the type to cast to.
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
      ASSERT_NE(fn, nullptr) << name;
    };
    bind(f.Reset, "FakePathfinch_Reset");
    bind(f.SetReply, "FakePathfinch_SetReply");
    bind(f.Params, "FakePathfinch_Params");
    bind(f.Text, "FakePathfinch_Text");
    bind(f.StyleText, "FakePathfinch_StyleText");
    bind(f.CalledExport, "FakePathfinch_CalledExport");
    bind(f.CallCount, "FakePathfinch_CallCount");
    bind(f.SettingsArgument, "FakePathfinch_SettingsArgument");
    bind(f.FreeCalls, "FakePathfinch_FreeCalls");
    bind(f.FreedRecord, "FakePathfinch_FreedRecord");
    bind(f.HookReturns, "FakePathfinch_HookReturns");
    if (handle) dlclose(handle);  // drops only our extra reference
    return f;
  }
};

template <typename T>
T At(const unsigned char* record, std::size_t offset) {
  // memcpy reads a field at any offset, whatever its alignment, and without breaking the aliasing
  // rules.
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

// A null pointer reads as "<null>", so a text that was not sent can be told from an empty one.
// Reading stops at the first NUL.
std::u16string Text(const char16_t* s) { return s ? std::u16string(s) : std::u16string(u"<null>"); }

// The range is half-open: AllZero(p, 46, 48) checks bytes 46 and 47.
bool AllZero(const unsigned char* record, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (record[i] != 0) return false;
  return true;
}

const QString kProgramGUID = QStringLiteral("{C1A0B228-6935-4C7C-999A-8FC0B620C089}");

class PathfinchLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Bound again before each test, because a test may end with the binding cleared. This has to
    // come before FakeLibrary::Get, which expects the library to be loaded.
    BindPathfinchLibrary();
    ASSERT_NE(PathfinchFunctions(), nullptr);
    fake = FakeLibrary::Get();
    // The fake's records live in the library, not in this fixture, so calls counted in one test
    // would otherwise show in the next.
    fake.Reset();
  }
  // The default scale is a global that some tests change; without this it would reach the scale
  // text of later dialogs.
  void TearDown() override { DefaultUIDPIScaling = 0; }

  FakeLibrary fake{};
};

TEST_F(PathfinchLibraryTest, BindFindsTheLibraryBesideTheExecutable) {
  Dl_info info{};
  // dladdr reports which file the bound function was loaded from. The path is then compared as
  // text, so the component has to load the library under exactly the spelling in the macro.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(PathfinchFunctions()->OpenDialog), &info), 0);
  EXPECT_STREQ(info.dli_fname, FAKE_PATHFINCH_PATH);
  TPathfinch dialog;
  EXPECT_TRUE(dialog.LoadPathfinchLibrary());
  EXPECT_EQ(dialog.DefWinOpenDialog, nullptr);  // no fallback dialogs while bound
}

TEST_F(PathfinchLibraryTest, LibraryMissingOneExportIsNotBoundAtAll) {
  // SetUp has already bound the complete library, so this checks two things: a file lacking an
  // export is refused, and the refusal also drops the binding that was in place.
  EXPECT_FALSE(BindPathfinchLibraryFile(FAKE_PATHFINCH_INCOMPLETE_PATH));
  EXPECT_EQ(PathfinchFunctions(), nullptr);
  EXPECT_FALSE(BindPathfinchLibraryFile("/nonexistent/libPathfinch.so"));
  EXPECT_EQ(PathfinchFunctions(), nullptr);
  TPathfinch dialog;
  // The dialog does not repair the failed binding by itself, although the complete library still
  // lies beside the executable; it reports false and sets up both fallback dialogs.
  EXPECT_FALSE(dialog.LoadPathfinchLibrary());
  EXPECT_NE(dialog.DefWinOpenDialog, nullptr);
  EXPECT_NE(dialog.DefWinSaveDialog, nullptr);
}

TEST_F(PathfinchLibraryTest, UnbindClearsTheBindingAndBindFindsItAgain) {
  UnbindPathfinchLibrary();
  EXPECT_EQ(PathfinchFunctions(), nullptr);
  BindPathfinchLibrary();
  EXPECT_NE(PathfinchFunctions(), nullptr);
}

TEST_F(PathfinchLibraryTest, RecordCarriesTheSettingsAtTheirOffsets) {
  TPathfinch dialog;
  dialog.SetDefaultExt("mp3");
  dialog.SetFileName(QString::fromUtf8("/music/Grüße.mp3"));
  dialog.SetFilter("MPEG Audio Files (*.mp3)|*.mp3");
  dialog.SetInitialDir("/music");
  dialog.SetDialogTitle("Add audio files");
  dialog.SetOptions({ofAllowMultiSelect, ofFileMustExist});
  dialog.SetOptionsEx({ofExNoPlacesBar, ofExShellOpen});
  dialog.SetDialogGUID(kProgramGUID);
  // The dialog gets no scale of its own, so the text at offset 136 has to come from this default.
  DefaultUIDPIScaling = 144;
  ASSERT_TRUE(dialog.Execute());

  const unsigned char* p = fake.Params();
  EXPECT_EQ(Text(fake.Text(0)), u"mp3");
  EXPECT_EQ(Text(fake.Text(8)), u"/music/Grüße.mp3");
  EXPECT_EQ(Text(fake.Text(16)), u"MPEG Audio Files (*.mp3)|*.mp3");
  EXPECT_EQ(At<std::int32_t>(p, 24), 0);  // FilterIndex
  EXPECT_EQ(At<std::int32_t>(p, 28), 0);  // HelpContext
  EXPECT_EQ(Text(fake.Text(32)), u"/music");
  EXPECT_EQ(At<std::uint32_t>(p, 40), (1u << 6) | (1u << 9));  // bits of ofAllowMultiSelect, ofFileMustExist
  EXPECT_EQ(At<std::uint16_t>(p, 44), (1u << 0) | (1u << 11));  // ofExNoPlacesBar, ofExShellOpen
  // The 16-bit option set at 44 ends at byte 46, while the next pointer sits at 48. The two
  // padding bytes between them must go out as zeros, not as leftover memory.
  EXPECT_TRUE(AllZero(p, 46, 48));
  EXPECT_EQ(Text(fake.Text(48)), u"Add audio files");
  EXPECT_EQ(At<std::uint64_t>(p, 56), 0u);  // ParentWindow
  // Data1, Data2, Data3 little-endian, then Data4's eight bytes in text order.
  const std::array<unsigned char, 16> guid = {0x28, 0xB2, 0xA0, 0xC1, 0x35, 0x69, 0x7C, 0x4C,
                                              0x99, 0x9A, 0x8F, 0xC0, 0xB6, 0x20, 0xC0, 0x89};
  EXPECT_EQ(std::memcmp(p + 64, guid.data(), guid.size()), 0);
  EXPECT_EQ(At<void*>(p, 80), reinterpret_cast<void*>(&PathfinchHookProc));
  EXPECT_EQ(p[88], 0);  // pndtOpenDialog
  EXPECT_TRUE(AllZero(p, 89, 96));
  EXPECT_EQ(At<void*>(p, 96), static_cast<void*>(&dialog));  // User
  EXPECT_TRUE(AllZero(p, 104, 136));  // no file-info or thumbnail hooks, no appearance
  EXPECT_EQ(Text(fake.Text(136)), u"UIDPIScaling=144");
}

struct KindCase {
  TPNDialogType kind;
  int expectedExport;  // 1 open, 2 save, 3 folder
};

class PathfinchKindTest : public PathfinchLibraryTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PathfinchKindTest, DialogTypeChoosesTheExportAndTravelsInTheRecord) {
  TPathfinch dialog;
  dialog.SetDialogType(GetParam().kind);
  // No reply was set: after Reset the fake confirms the dialog, so Execute returns true.
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(fake.CalledExport(), GetParam().expectedExport);
  EXPECT_EQ(fake.Params()[88], static_cast<unsigned char>(GetParam().kind));
}

INSTANTIATE_TEST_SUITE_P(Kinds, PathfinchKindTest,
                         ::testing::Values(KindCase{pndtOpenDialog, 1}, KindCase{pndtSaveDialog, 2},
                                           KindCase{pndtFolderDialog, 3}));

TEST_F(PathfinchLibraryTest, UnknownDialogTypeCallsNothingAndFails) {
  TPathfinch dialog;
  // The cast makes a value that names none of the three dialogs, so no export fits it and Execute
  // has to fail before reaching the library.
  dialog.SetDialogType(static_cast<TPNDialogType>(3));
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(fake.CallCount(), 0);
}

struct ScalingCase {
  std::uint32_t own;
  std::uint32_t byDefault;
  std::u16string expected;  // "<null>" for no text
};

class PathfinchScalingTest : public PathfinchLibraryTest, public ::testing::WithParamInterface<ScalingCase> {};

TEST_P(PathfinchScalingTest, ScaleTextComesFromTheDialogElseFromTheDefault) {
  TPathfinch dialog;
  dialog.SetUIDPIScaling(GetParam().own);
  // Set after the dialog was constructed, so the default has to be read when Execute runs. An own
  // scale of 0 counts as unset: own 0 with default 144 sends 144, own 120 with default 144 sends
  // 120.
  DefaultUIDPIScaling = GetParam().byDefault;
  dialog.Execute();
  EXPECT_EQ(Text(fake.Text(136)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Scales, PathfinchScalingTest,
                         ::testing::Values(ScalingCase{0, 144, u"UIDPIScaling=144"},
                                           ScalingCase{120, 144, u"UIDPIScaling=120"},
                                           ScalingCase{192, 0, u"UIDPIScaling=192"},
                                           ScalingCase{0, 0, u"<null>"}));

TEST_F(PathfinchLibraryTest, StyledCallSendsTheStyleNameAndReleasesItsRecordOnTheFreeNotification) {
  TPathfinch dialog;
  dialog.SetStyle(pnsAquaLightSlate);
  dialog.Execute();
  // The fake still has the pointer value it was handed, though the dialog has released the
  // appearance record by now. The value is only compared with null; the style name is read through
  // StyleText.
  EXPECT_NE(At<void*>(fake.Params(), 128), nullptr);
  EXPECT_EQ(Text(fake.StyleText()), u"Aqua Light Slate");
  EXPECT_EQ(dialog.Params.Appearance, nullptr);

  // Reusing the same dialog shows that the appearance of the first call does not linger: the plain
  // Windows style sends none.
  dialog.SetStyle(pnsWindows);
  dialog.Execute();
  EXPECT_EQ(At<void*>(fake.Params(), 128), nullptr);
}

struct ReplyCase {
  const char* name;
  std::uint32_t count;
  std::u16string names;  // NUL-separated, ended by an empty name
  QStringList expectedFiles;
};

class PathfinchReplyTest : public PathfinchLibraryTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(PathfinchReplyTest, ResultsNotificationFillsFilesAndFileNameThenTheResultsAreFreed) {
  const ReplyCase& c = GetParam();
  fake.SetReply(1, c.count, c.names.data(), c.names.size(), 2);
  TPathfinch dialog;
  // A name set beforehand shows what a confirmed reply without files does: FileName keeps "start"
  // instead of becoming empty.
  dialog.SetFileName("start");
  QStringList reported;
  QString selected;
  TShellItemList selectedItem = nullptr;
  dialog.OnSelectFileNames = [&](TPathfinch* sender, const QStringList& names, TShellItemList) {
    EXPECT_EQ(sender, &dialog);
    reported = names;
  };
  dialog.OnSelectFileName = [&](TPathfinch*, const QString& name, TShellItemList item) {
    selected = name;
    selectedItem = item;
  };

  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Files(), c.expectedFiles);
  EXPECT_EQ(dialog.FileName(), c.expectedFiles.isEmpty() ? QString("start") : c.expectedFiles.first());
  EXPECT_EQ(reported, c.expectedFiles);
  EXPECT_EQ(dialog.FilterIndex(), 2);
  EXPECT_EQ(dialog.PathfinchHandle, 0x5EEDu);
  if (!c.expectedFiles.isEmpty()) {
    EXPECT_EQ(selected, c.expectedFiles.first());
    EXPECT_EQ(selectedItem, reinterpret_cast<TShellItemList>(0x1D));
  }
  // Handle, (selection,) results and free: the hook answers 1 to each.
  EXPECT_EQ(fake.HookReturns(), c.names.empty() ? 3u : 4u);
  // The library's results are freed exactly once, and by the address of the dialog's own record.
  // Files and FileName were read after that, so they must hold copies and not point into the
  // library's memory.
  EXPECT_EQ(fake.FreeCalls(), 1);
  EXPECT_EQ(fake.FreedRecord(), static_cast<void*>(&dialog.Results));
  EXPECT_EQ(dialog.Results.FileName, nullptr);
  EXPECT_EQ(dialog.Results.FileNames, nullptr);
}

using namespace std::string_literals;
// The s suffix keeps the NULs inside the names; built from a plain pointer, the string would end
// at the first one. "Three" is 22 units long: three names of 6, a NUL after each, and one more for
// the empty name that ends the list.
INSTANTIATE_TEST_SUITE_P(
    Replies, PathfinchReplyTest,
    ::testing::Values(ReplyCase{"None", 0, u""s, {}},
                      ReplyCase{"One", 1, u"/music/one.mp3\0\0"s, {"/music/one.mp3"}},
                      ReplyCase{"Three", 3, u"/a.mp3\0/b.mp2\0/c.mpa\0\0"s, {"/a.mp3", "/b.mp2", "/c.mpa"}},
                      // A name may begin with U+FEFF; it is a character, not a byte-order mark.
                      ReplyCase{"LeadingFEFF", 2, u"\uFEFFa.mp3\0/b.mp3\0\0"s,
                                {QString(QChar(0xFEFF)) + "a.mp3", "/b.mp3"}},
                      // Never read past the empty name that ends the list.
                      ReplyCase{"FewerThanAnnounced", 5, u"/a.mp3\0/b.mp3\0\0"s, {"/a.mp3", "/b.mp3"}},
                      // Nor beyond the announced count.
                      ReplyCase{"MoreThanAnnounced", 2, u"/a.mp3\0/b.mp3\0/c.mp3\0\0"s, {"/a.mp3", "/b.mp3"}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(PathfinchLibraryTest, CancelledDialogLeavesTheFileNameAndFreesNothing) {
  // A confirm value of 0 makes Execute return false. No results are delivered then, so there is
  // nothing to free.
  fake.SetReply(0, 0, nullptr, 0, 0);
  TPathfinch dialog;
  dialog.SetFileName("start");
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), "start");
  EXPECT_TRUE(dialog.Files().isEmpty());
  // -1 is what a dialog reports when no index was set or returned, although the record of such a
  // dialog carries 0 at offset 24.
  EXPECT_EQ(dialog.FilterIndex(), -1);
  EXPECT_EQ(fake.FreeCalls(), 0);
}

TEST_F(PathfinchLibraryTest, SettingsWindowIsCalledWithZero) {
  TPathfinch dialog;
  EXPECT_TRUE(dialog.Settings());
  // The fake numbers the settings export 4, after the three dialog exports listed in KindCase.
  EXPECT_EQ(fake.CalledExport(), 4);
  EXPECT_EQ(fake.SettingsArgument(), 0u);
}

}  // namespace
