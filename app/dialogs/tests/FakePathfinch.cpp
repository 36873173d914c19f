// A stand-in for the outside dialog library, built by the tests as
// libPathfinch.so. It knows the call records only by their byte offsets (it
// includes none of the component's headers), keeps a copy of what each call
// was given, and answers like the real library would: the dialog's window
// handle, a single selection, the results and the free notification, all
// through the caller's hook. The FakePathfinch_ functions let the test set the
// answer and read what was recorded.
//
// Built twice: once complete, once without Pathfinch_FreeDialogResults
// (FAKE_PATHFINCH_INCOMPLETE) to show that a partial library is not bound.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#define EXPORT extern "C" __attribute__((visibility("default")))

typedef uint32_t (*HookProc)(uint64_t wnd, uint32_t msg, uint64_t wparam, int64_t lparam);

enum { kParamsSize = 144, kResultsSize = 56, kMaxText = 1024 };
enum { kMsgResults = 2050, kMsgFree = 2052, kMsgHandle = 2054, kMsgSelect = 2056 };
// Offsets of the text pointers in the parameter record.
static const int kTextOffsets[] = {0, 8, 16, 32, 48, 112, 136};
enum { kTextCount = sizeof kTextOffsets / sizeof kTextOffsets[0] };

static unsigned char gParams[kParamsSize];
static uint16_t gTexts[kTextCount][kMaxText];
static int gTextPresent[kTextCount];
static uint16_t gStyleText[kMaxText];
static int gCalledExport;
static int gCallCount;
static uint64_t gSettingsArgument;
static int gFreeCalls;
static void* gFreedRecord;
static uint32_t gHookReturns;

static int gConfirm = 1;
static uint32_t gFileCount;
static uint16_t gReplyNames[kMaxText];
static size_t gReplyNamesLength; // in UTF-16 units, both ending NULs included
static int32_t gReplyFilterIndex;

static void* ReadPointer(const unsigned char* record, int offset) {
  void* p;
  std::memcpy(&p, record + offset, sizeof p);
  return p;
}

static void WritePointer(unsigned char* record, int offset, const void* p) { memcpy(record + offset, &p, sizeof p); }

static void CopyText(uint16_t* to, const uint16_t* from) {
  size_t n = 0;
  while (from[n] && n + 1 < kMaxText) {
    to[n] = from[n];
    ++n;
  }
  to[n] = 0;
}

static uint16_t* HeapCopy(const uint16_t* from, size_t units) {
  auto* p = static_cast<uint16_t*>(std::malloc(units * sizeof(uint16_t)));
  memcpy(p, from, units * sizeof *p);
  return p;
}

static size_t TextLength(const uint16_t* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

static int32_t RunDialog(int which, unsigned char* params, unsigned char* results) {
  gCalledExport = which;
  ++gCallCount;
  memcpy(gParams, params, kParamsSize);
  for (int i = 0; i < kTextCount; ++i) {
    const auto* text = static_cast<const uint16_t*>(ReadPointer(params, kTextOffsets[i]));
    gTextPresent[i] = text != nullptr;
    if (text) CopyText(gTexts[i], text);
  }
  gStyleText[0] = 0;
  const auto* appearance = static_cast<const unsigned char*>(ReadPointer(params, 128));
  if (appearance && ReadPointer(appearance, 72))
    CopyText(gStyleText, static_cast<const uint16_t*>(ReadPointer(appearance, 72)));

  HookProc hook;
  std::memcpy(&hook, params + 80, sizeof hook);
  const auto lparam = reinterpret_cast<int64_t>(params);
  gHookReturns = 0;
  if (!hook) return 0;
  gHookReturns += hook(0, kMsgHandle, 0x5EED, lparam);
  if (gConfirm) {
    // The results live in the caller's record but their text is ours.
    memset(results, 0, kResultsSize);
    const uint32_t successful = 1;
    memcpy(results + 0, &successful, 4);
    memcpy(results + 24, &gFileCount, 4);
    memcpy(results + 48, &gReplyFilterIndex, 4);
    if (gReplyNamesLength) {
      uint16_t* first = HeapCopy(gReplyNames, TextLength(gReplyNames) + 1);
      auto firstSize = static_cast<int64_t>(TextLength(first));
      WritePointer(results, 8, first);
      memcpy(results + 16, &firstSize, 8);
      uint16_t* all = HeapCopy(gReplyNames, gReplyNamesLength);
      auto allSize = static_cast<int64_t>(gReplyNamesLength);
      WritePointer(results, 32, all);
      memcpy(results + 40, &allSize, 8);

      unsigned char selected[16];
      WritePointer(selected, 0, first);
      WritePointer(selected, 8, reinterpret_cast<void*>(0x1D));
      gHookReturns += hook(0, kMsgSelect, reinterpret_cast<uint64_t>(selected), lparam);
    }
    gHookReturns += hook(0, kMsgResults, reinterpret_cast<uint64_t>(results), lparam);
    gHookReturns += hook(0, kMsgFree, reinterpret_cast<uint64_t>(results), lparam);
  }
  return gConfirm;
}

EXPORT int32_t Pathfinch_OpenDialog(unsigned char* params, unsigned char* results) {
  return RunDialog(1, params, results);
}
EXPORT int32_t Pathfinch_SaveDialog(unsigned char* params, unsigned char* results) {
  return RunDialog(2, params, results);
}
EXPORT int32_t Pathfinch_FolderDialog(unsigned char* params, unsigned char* results) {
  return RunDialog(3, params, results);
}
EXPORT int32_t Pathfinch_SettingsWindow(uint64_t argument) {
  gCalledExport = 4;
  gSettingsArgument = argument;
  return 1;
}

#ifndef FAKE_PATHFINCH_INCOMPLETE
EXPORT bool Pathfinch_FreeDialogResults(unsigned char* results) {
  ++gFreeCalls;
  gFreedRecord = results;
  std::free(ReadPointer(results, 8));
  std::free(ReadPointer(results, 32));
  WritePointer(results, 8, nullptr);
  WritePointer(results, 32, nullptr);
  return 1;
}
#endif

// The test's side.
EXPORT void FakePathfinch_Reset(void) {
  memset(gParams, 0, sizeof gParams);
  memset(gTextPresent, 0, sizeof gTextPresent);
  gStyleText[0] = 0;
  gCalledExport = gCallCount = gFreeCalls = 0;
  gFreedRecord = nullptr;
  gSettingsArgument = 0xFFFF;
  gConfirm = 1;
  gFileCount = 0;
  gReplyNamesLength = 0;
  gReplyFilterIndex = 0;
  gHookReturns = 0;
}

// names: NUL-separated, ended by an empty name; count is what the results announce.
EXPORT void FakePathfinch_SetReply(int confirm, uint32_t count, const uint16_t* names, size_t units,
                                   int32_t filterIndex) {
  gConfirm = confirm;
  gFileCount = count;
  gReplyNamesLength = units < kMaxText ? units : 0;
  if (gReplyNamesLength) memcpy(gReplyNames, names, units * sizeof *names);
  gReplyFilterIndex = filterIndex;
}

EXPORT const unsigned char* FakePathfinch_Params(void) { return gParams; }
EXPORT const uint16_t* FakePathfinch_Text(int offset) {
  for (int i = 0; i < kTextCount; ++i)
    if (kTextOffsets[i] == offset) return gTextPresent[i] ? gTexts[i] : nullptr;
  return nullptr;
}
EXPORT const uint16_t* FakePathfinch_StyleText(void) { return gStyleText; }
EXPORT int FakePathfinch_CalledExport(void) { return gCalledExport; }
EXPORT int FakePathfinch_CallCount(void) { return gCallCount; }
EXPORT uint64_t FakePathfinch_SettingsArgument(void) { return gSettingsArgument; }
EXPORT int FakePathfinch_FreeCalls(void) { return gFreeCalls; }
EXPORT void* FakePathfinch_FreedRecord(void) { return gFreedRecord; }
EXPORT uint32_t FakePathfinch_HookReturns(void) { return gHookReturns; }
