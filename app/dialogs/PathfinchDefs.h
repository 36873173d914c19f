// Module PathfinchDefs: TPathfinch, the program's open, save and folder
// dialog component.
//
// With the outside library libPathfinch.so bound (PathfinchLibrary.h), Execute
// fills Params and calls the library, which reports the chosen names through
// PathfinchHookProc. Without it (always, on this platform, unless someone
// provides one) Execute falls back to the standard dialogs of
// StandardDialogs.h and remembers each dialog's last folder and filter index
// under its GUID (PathfinchLastSettings.h).
//
// Usage, as the main window's output-folder button does:
//   TPathfinch dialog(owner);
//   dialog.SetDialogType(pndtFolderDialog);
//   dialog.SetDialogGUID("{C1A0B228-6935-4C7C-999A-8FC0B620C089}");
//   dialog.SetFileName(current folder);
//   if (dialog.Execute()) use dialog.FileName();  // ends with one "/"
//
// GUI thread only; the dialogs are modal and run inside Execute.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QObject>
#include <QString>
#include <QStringList>

#include "PathfinchLastSettings.h"
#include "PathfinchLibrary.h"
#include "PathfinchRecords.h"
#include "PathfinchStyle.h"
#include "StandardDialogs.h"

class QWidget;
class TPathfinch;

// The display scale handed to every dialog that has no UIDPIScaling of its
// own; 0 until start-up finds a scale other than 96.
extern std::uint32_t DefaultUIDPIScaling;

using TNotifyEvent = std::function<void(QObject* Sender)>;
using TCloseQueryEvent = std::function<void(QObject* Sender, bool& CanClose)>;
using TIncludeItemEvent = std::function<void(QObject* Sender, TShellItemList Item, bool& Include)>;
using TResultsEvent = std::function<void(QObject* Sender, QString& FileName, QStringList& Files)>;
using TPathfinchOnSelectFileNameEvent =
    std::function<void(TPathfinch* Sender, const QString& FileName, TShellItemList PIDL)>;
using TPathfinchOnSelectFileNamesEvent =
    std::function<void(TPathfinch* Sender, const QStringList& FileNames, TShellItemList PIDL)>;

// The fallback's options: the standard dialogs number them the same up to
// ofNoNetworkButton and differently behind it; options they do not know are
// dropped.
TStandardOpenOptions StandardOpenOptionsFrom(TOpenOptions Options);

// The hook the library calls with its notifications; lParam is the address of
// the call's TOpenDialogParams, whose User is the component. Returns 1.
extern "C" std::uint32_t PathfinchHookProc(TWindowHandle Wnd, std::uint32_t Msg, std::uint64_t wParam,
                                           std::int64_t lParam);

class TPathfinch : public QObject {
 public:
  explicit TPathfinch(QObject* AOwner = nullptr);
  ~TPathfinch() override;
  TPathfinch(const TPathfinch&) = delete;
  TPathfinch& operator=(const TPathfinch&) = delete;

  // Shows the dialog; true when the user confirmed a choice.
  bool Execute();
  // The library's settings window; false without the library.
  bool Settings();

  // True when the library is bound; otherwise makes the fallback dialogs.
  bool LoadPathfinchLibrary();
  bool CallDefWinDialog();
  bool FreeTOpenDialogResults(TOpenDialogResults& Struct);
  // The display name of Style, kept in the component.
  const char16_t* GetUseStyle();

  // The folder browser of the fallback: the chosen folder with one trailing
  // "/", or empty after a cancel.
  static QString BrowseForFolder(QWidget* Owner, const QString& Prompt, const QString& StartFolder);

  TPathfinchLastSettings LoadLastSettings() const;
  bool SaveLastSettings(const TPathfinchLastSettings& Settings) const;

  // Properties.
  TPNDialogType DialogType() const { return fDialogType; }
  void SetDialogType(TPNDialogType Value) { fDialogType = Value; }
  const QString& DefaultExt() const { return fDefaultExt; }
  void SetDefaultExt(const QString& Value) { fDefaultExt = Value; }
  const QString& FileName() const { return fFileName; }
  void SetFileName(const QString& Value) { fFileName = Value; }
  const QString& Filter() const { return fFilter; }
  void SetFilter(const QString& Value) { fFilter = Value; }
  // 0-based as the library reports it; -1 from Execute until a dialog reports one.
  std::int32_t FilterIndex() const { return Results.FilterIndex; }
  void SetFilterIndex(std::int32_t Value) { Results.FilterIndex = Params.FilterIndex = Value; }
  const QString& InitialDir() const { return fInitialDir; }
  void SetInitialDir(const QString& Value) { fInitialDir = Value; }
  // The chosen file's folder with a trailing "/" (fallback only).
  const QString& Path() const { return fPath; }
  TOpenOptions Options() const { return fOptions; }
  void SetOptions(TOpenOptions Value) { fOptions = Value; }
  TOpenOptionsEx OptionsEx() const { return fOptionsEx; }
  void SetOptionsEx(TOpenOptionsEx Value) { fOptionsEx = Value; }
  const QString& DialogTitle() const { return fTitle; }
  void SetDialogTitle(const QString& Value) { fTitle = Value; }
  std::uint32_t MaxFiles() const { return fMaxFiles; }
  void SetMaxFiles(std::uint32_t Value) { fMaxFiles = Value; }
  QString DialogGUID() const;
  // Throws std::invalid_argument for text that is not a GUID.
  void SetDialogGUID(const QString& Value);
  TPNStyle Style() const { return FStyle; }
  void SetStyle(TPNStyle Value) { FStyle = Value; }
  std::uint32_t UIDPIScaling() const { return FUIDPIScaling; }
  void SetUIDPIScaling(std::uint32_t Value) { FUIDPIScaling = Value; }
  const QStringList& Files() const { return fFiles; }

  // Stored for the form's sake and never fired.
  TCloseQueryEvent OnCanClose;
  TNotifyEvent OnFolderChange;
  TNotifyEvent OnSelectionChange;
  TNotifyEvent OnTypeChange;
  TIncludeItemEvent OnIncludeItem;
  TResultsEvent OnResults;
  // Fired from the library's hook.
  TPathfinchOnSelectFileNameEvent OnSelectFileName;
  TPathfinchOnSelectFileNamesEvent OnSelectFileNames;

  TOpenDialogParams Params{};
  TOpenDialogResults Results{};
  TOpenDialog* DefWinOpenDialog = nullptr;  // the fallback dialogs, owned
  TSaveDialog* DefWinSaveDialog = nullptr;
  std::uint64_t PathfinchHandle = 0;

 private:
  friend std::uint32_t PathfinchHookProc(TWindowHandle, std::uint32_t, std::uint64_t, std::int64_t);
  void HookNotification(std::uint32_t Msg, std::uint64_t wParam);
  void FreeAppearance();

  QString fDefaultExt;
  QString fFileName;
  QString fFilter;
  QString fInitialDir;
  QString fPath;
  QString fTitle;
  TOpenOptions fOptions;
  TOpenOptionsEx fOptionsEx;
  TPNDialogType fDialogType = pndtOpenDialog;
  QStringList fFiles;
  std::uint32_t fMaxFiles = 100;
  TGUID fGUID{};
  TPNStyle FStyle = pnsWindows;
  std::u16string FUsedStyleString;
  std::uint32_t FUIDPIScaling = 0;
  std::u16string FUIDPIScalingString;

  // Copies of the texts Params points at, so that they stay valid for the
  // whole call even when the hook changes FileName meanwhile.
  struct TCallTexts {
    std::u16string DefaultExt, FileName, Filter, InitialDir, Title;
  } fCallTexts;
  // The appearance record of a styled call and its style name, released on
  // the library's free notification (or by the next call, or the destructor).
  std::unique_ptr<TOpenDialogAppearance> fAppearance;
  std::u16string fAppearanceStyleText;
};
