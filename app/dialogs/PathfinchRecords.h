// The binary contract with the outside dialog library Pathfinch: its option
// sets, the call records with their fixed offsets (Linux x86-64: little-endian,
// pointers and window handles 8 bytes), the hook and callback types, the five
// exports and the hook's notification numbers.
//
// The component fills a TOpenDialogParams, passes it with a zeroed
// TOpenDialogResults to one of the exports and hears the outcome through its
// hook. Text pointers are NUL-terminated UTF-16; the ones in the parameters
// belong to the caller and stay valid during the call, the ones in a results
// record belong to the library and are released by Pathfinch_FreeDialogResults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "EnumSet.h"

enum TPNDialogType : std::uint8_t {
  pndtOpenDialog = 0,
  pndtSaveDialog = 1,
  pndtFolderDialog = 2,
};

enum TOpenOption : std::uint8_t {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofShowHelp,
  ofNoValidate,
  ofAllowMultiSelect,
  ofExtensionDifferent,
  ofPathMustExist,
  ofFileMustExist,
  ofCreatePrompt,
  ofShareAware,
  ofNoReadOnlyReturn,
  ofNoTestFileCreate,
  ofNoNetworkButton,
  ofNoDereferenceLinks,
  ofEnableIncludeNotify,
  ofDontAddToRecent,
  ofForceShowHidden,
  ofNotModal,
  ofNoClose,
  ofIntegrate,
  ofStayOnTop,
  ofNoCloseButton,
  ofOnSelectFilename,
  ofCompatibilityMode,
  ofCustomFileInfo,
  ofCustomThumbnail,
  ofCustomPreViewer,
  ofInitialFolderIsPIDL,
  ofReturnPIDLs,
  ofBrowseArchives,
};
using TOpenOptions = TEnumSet<TOpenOption, std::uint32_t>;

enum TOpenOptionEx : std::uint8_t {
  ofExNoPlacesBar,
  ofExNoStatusBar,
  ofExNoDrivesFavsRecents,
  ofExNoFileName,
  ofExNoFilter,
  ofExNoToolBar,
  ofExNoAddToFavs,
  ofExNoTreeViewAndToolBar,
  ofExNoPathAndFilter,
  ofExNoTextButtons,
  ofExNoOpenButtons,
  ofExShellOpen,
};
using TOpenOptionsEx = TEnumSet<TOpenOptionEx, std::uint16_t>;

extern "C" {

using TWindowHandle = std::uint64_t;
using TBitmapHandle = std::uint64_t;
using TShellItemList = const void*;  // an item list of the shell; opaque here

struct TGUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];

  bool operator==(const TGUID&) const = default;
};

// A 32-bit boolean: non-zero is true.
using TPNBool = std::int32_t;

using OFNHookProc = std::uint32_t (*)(TWindowHandle Wnd, std::uint32_t Msg, std::uint64_t wParam,
                                      std::int64_t lParam);
// Neither callback is used by this program; the records carry null for both.
using PNFileInfoHookProc = TPNBool (*)(const char16_t* FileName, TShellItemList PIDL,
                                       const char16_t** FileInformation, void* User);
using PNFileThumbnailHookProc = TPNBool (*)(const char16_t* FileName, const void* PIDL, std::int32_t Width,
                                            std::int32_t Height, TBitmapHandle* Thumbnail,
                                            std::int64_t* OriginalWidth, std::int64_t* OriginalHeight,
                                            void* User);

struct TOpenDialogAppearance {
  std::uint32_t UIColor;
  std::uint32_t UIFontColor;
  std::uint32_t ListerBckgColor;
  std::uint32_t ListerFontColor;
  TPNBool ListerGridLines;
  std::uint32_t ListerHeaderGradientTopColor;
  std::uint32_t ListerHeaderGradientBottomColor;
  std::uint32_t ListerHeaderBrightColor;
  std::uint32_t ListerHeaderDarkColor;
  std::uint32_t ListerHeaderFontColor;
  std::uint8_t ListerSelectionAlpha;
  std::uint8_t Reserved1[3];
  std::uint32_t ListerSelectionGradientTopColor;
  std::uint32_t ListerSelectionGradientBottomColor;
  std::uint32_t ListerSelectionFrameColor;
  std::uint8_t ListerHotTrackAlpha;
  std::uint8_t Reserved2[3];
  std::uint32_t ListerHotTrackGradientTopColor;
  std::uint32_t ListerHotTrackGradientBottomColor;
  std::uint32_t ListerHotTrackFrameColor;
  // The style name follows the last colour directly, 8-aligned at 72; the
  // record's size of 80 leaves no room for padding in front of it.
  const char16_t* VCLStyleTheme;  // the style's display name
};

struct TOpenDialogParams {
  const char16_t* DefaultExt;
  const char16_t* FileName;
  const char16_t* Filters;  // description|patterns|description|patterns...
  std::int32_t FilterIndex;  // 0 as sent by the component
  std::int32_t HelpContext;  // 0
  const char16_t* InitialDir;
  TOpenOptions Options;
  TOpenOptionsEx OptionsEx;
  std::uint8_t Reserved1[2];
  const char16_t* Title;
  TWindowHandle ParentWindow;  // 0
  TGUID DialogGUID;
  OFNHookProc HookProc;
  TPNDialogType DialogType;
  std::uint8_t Reserved2[7];
  void* User;  // the calling component
  PNFileInfoHookProc FileInfoHookProc;
  const char16_t* FileInfoColumnName;
  PNFileThumbnailHookProc FileThumbnailHookProc;
  TOpenDialogAppearance* Appearance;      // null for the plain style
  const char16_t* AdditionalParameters;  // null, or "UIDPIScaling=<n>"
};

struct TOpenDialogResults {
  TPNBool Successfull;
  std::uint8_t Reserved1[4];
  const char16_t* FileName;  // the chosen file or folder
  std::int64_t FileNameSize;
  std::uint32_t FileCount;
  std::uint8_t Reserved2[4];
  const char16_t* FileNames;  // NUL-terminated names, ended by an empty name
  std::int64_t FileNamesSize;
  std::int32_t FilterIndex;
  std::uint8_t Reserved3[4];
};

// What the hook's single-selection notification points at.
struct TPNSelectedFileName {
  const char16_t* FileName;
  TShellItemList PIDL;
};

// The five exports, bound by name.
using TPathfinchDialogFunction = TPNBool (*)(TOpenDialogParams* Params, TOpenDialogResults* Results);
using TPathfinchSettingsWindowFunction = TPNBool (*)(std::uintptr_t Reserved);
using TPathfinchFreeDialogResultsFunction = bool (*)(TOpenDialogResults* Results);

}  // extern "C"

// The hook's notifications; lParam is always the address of the call's
// TOpenDialogParams.
inline constexpr std::uint32_t kPNHookResults = 2050;         // wParam: the TOpenDialogResults
inline constexpr std::uint32_t kPNHookFreeResults = 2052;     // wParam: the TOpenDialogResults to release
inline constexpr std::uint32_t kPNHookDialogHandle = 2054;    // wParam: the dialog's window handle
inline constexpr std::uint32_t kPNHookSelectFileName = 2056;  // wParam: a TPNSelectedFileName
inline constexpr std::uint32_t kPNHookHandled = 1;            // what the hook returns for every message

static_assert(sizeof(TOpenOptions) == 4 && sizeof(TOpenOptionsEx) == 2);
static_assert(sizeof(TPNDialogType) == 1);
static_assert(std::is_standard_layout_v<TOpenDialogParams> && std::is_trivially_copyable_v<TOpenDialogParams>);

static_assert(sizeof(TGUID) == 16);
static_assert(offsetof(TGUID, Data1) == 0 && offsetof(TGUID, Data2) == 4 && offsetof(TGUID, Data3) == 6 &&
              offsetof(TGUID, Data4) == 8);

static_assert(sizeof(TOpenDialogParams) == 144);
static_assert(offsetof(TOpenDialogParams, DefaultExt) == 0);
static_assert(offsetof(TOpenDialogParams, FileName) == 8);
static_assert(offsetof(TOpenDialogParams, Filters) == 16);
static_assert(offsetof(TOpenDialogParams, FilterIndex) == 24);
static_assert(offsetof(TOpenDialogParams, HelpContext) == 28);
static_assert(offsetof(TOpenDialogParams, InitialDir) == 32);
static_assert(offsetof(TOpenDialogParams, Options) == 40);
static_assert(offsetof(TOpenDialogParams, OptionsEx) == 44);
static_assert(offsetof(TOpenDialogParams, Reserved1) == 46);
static_assert(offsetof(TOpenDialogParams, Title) == 48);
static_assert(offsetof(TOpenDialogParams, ParentWindow) == 56);
static_assert(offsetof(TOpenDialogParams, DialogGUID) == 64);
static_assert(offsetof(TOpenDialogParams, HookProc) == 80);
static_assert(offsetof(TOpenDialogParams, DialogType) == 88);
static_assert(offsetof(TOpenDialogParams, Reserved2) == 89);
static_assert(offsetof(TOpenDialogParams, User) == 96);
static_assert(offsetof(TOpenDialogParams, FileInfoHookProc) == 104);
static_assert(offsetof(TOpenDialogParams, FileInfoColumnName) == 112);
static_assert(offsetof(TOpenDialogParams, FileThumbnailHookProc) == 120);
static_assert(offsetof(TOpenDialogParams, Appearance) == 128);
static_assert(offsetof(TOpenDialogParams, AdditionalParameters) == 136);

static_assert(sizeof(TOpenDialogResults) == 56);
static_assert(offsetof(TOpenDialogResults, Successfull) == 0);
static_assert(offsetof(TOpenDialogResults, Reserved1) == 4);
static_assert(offsetof(TOpenDialogResults, FileName) == 8);
static_assert(offsetof(TOpenDialogResults, FileNameSize) == 16);
static_assert(offsetof(TOpenDialogResults, FileCount) == 24);
static_assert(offsetof(TOpenDialogResults, Reserved2) == 28);
static_assert(offsetof(TOpenDialogResults, FileNames) == 32);
static_assert(offsetof(TOpenDialogResults, FileNamesSize) == 40);
static_assert(offsetof(TOpenDialogResults, FilterIndex) == 48);
static_assert(offsetof(TOpenDialogResults, Reserved3) == 52);

static_assert(sizeof(TOpenDialogAppearance) == 80);
static_assert(offsetof(TOpenDialogAppearance, UIColor) == 0);
static_assert(offsetof(TOpenDialogAppearance, UIFontColor) == 4);
static_assert(offsetof(TOpenDialogAppearance, ListerBckgColor) == 8);
static_assert(offsetof(TOpenDialogAppearance, ListerFontColor) == 12);
static_assert(offsetof(TOpenDialogAppearance, ListerGridLines) == 16);
static_assert(offsetof(TOpenDialogAppearance, ListerHeaderGradientTopColor) == 20);
static_assert(offsetof(TOpenDialogAppearance, ListerHeaderGradientBottomColor) == 24);
static_assert(offsetof(TOpenDialogAppearance, ListerHeaderBrightColor) == 28);
static_assert(offsetof(TOpenDialogAppearance, ListerHeaderDarkColor) == 32);
static_assert(offsetof(TOpenDialogAppearance, ListerHeaderFontColor) == 36);
static_assert(offsetof(TOpenDialogAppearance, ListerSelectionAlpha) == 40);
static_assert(offsetof(TOpenDialogAppearance, Reserved1) == 41);
static_assert(offsetof(TOpenDialogAppearance, ListerSelectionGradientTopColor) == 44);
static_assert(offsetof(TOpenDialogAppearance, ListerSelectionGradientBottomColor) == 48);
static_assert(offsetof(TOpenDialogAppearance, ListerSelectionFrameColor) == 52);
static_assert(offsetof(TOpenDialogAppearance, ListerHotTrackAlpha) == 56);
static_assert(offsetof(TOpenDialogAppearance, Reserved2) == 57);
static_assert(offsetof(TOpenDialogAppearance, ListerHotTrackGradientTopColor) == 60);
static_assert(offsetof(TOpenDialogAppearance, ListerHotTrackGradientBottomColor) == 64);
static_assert(offsetof(TOpenDialogAppearance, ListerHotTrackFrameColor) == 68);
static_assert(offsetof(TOpenDialogAppearance, VCLStyleTheme) == 72);

static_assert(sizeof(TPNSelectedFileName) == 16);
static_assert(offsetof(TPNSelectedFileName, FileName) == 0 && offsetof(TPNSelectedFileName, PIDL) == 8);
