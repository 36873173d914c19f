/*
 * Runs one dialog call either through the bound library or through the standard dialogs. Execute
 * clears the records, then either takes the fallback at once or fills Params with pointers to
 * texts the component itself holds. The library answers through PathfinchHookProc, which finds the
 * component in Params.User and passes the message to HookNotification, where fFiles and fFileName
 * are set. The fallback sets the same fields directly, and also the folder and filter index it
 * remembers for the next time.
 */
#include "PathfinchDefs.h"

#include <string>

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

#include "GUIDText.h"

std::uint32_t DefaultUIDPIScaling = 0;

namespace {

// Never null, even for empty text, and valid only while text lives unchanged.
const char16_t* TextPointer(const std::u16string& text) { return text.c_str(); }

// The library's text as it stands, unit for unit: a conversion would take a
// leading U+FEFF for a byte-order mark and drop it from a file name.
QString LibraryText(const char16_t* text) {
  // Null gives an empty string. Otherwise the units up to the first NUL are copied, so the result
  // outlives the library's buffer.
  if (!text) return {};
  return QString(reinterpret_cast<const QChar*>(text),
                 static_cast<qsizetype>(std::char_traits<char16_t>::length(text)));
}

QString FolderWithDelimiter(const QString& fileName) {
  // The slash itself is kept: "/home/a/b.txt" gives "/home/a/", "/b.txt" gives "/", and a bare
  // "b.txt" gives nothing.
  const qsizetype slash = fileName.lastIndexOf(u'/');
  return slash < 0 ? QString() : fileName.left(slash + 1);
}

}  // namespace

TStandardOpenOptions StandardOpenOptionsFrom(TOpenOptions options) {
  TStandardOpenOptions standard;
  // Bits 0 to 14 carry over by number; ofNoDereferenceLinks, 15 here, is the first that must go by
  // name through kMoved.
  for (unsigned bit = ofReadOnly; bit <= ofNoNetworkButton; ++bit)
    if (options.Contains(static_cast<TOpenOption>(bit)))
      standard.Include(static_cast<TStandardOpenOption>(bit));
  const struct {
    TOpenOption from;
    TStandardOpenOption to;
  } kMoved[] = {
      {ofNoDereferenceLinks, TStandardOpenOption::ofNoDereferenceLinks},
      {ofEnableIncludeNotify, TStandardOpenOption::ofEnableIncludeNotify},
      {ofDontAddToRecent, TStandardOpenOption::ofDontAddToRecent},
      {ofForceShowHidden, TStandardOpenOption::ofForceShowHidden},
  };
  for (const auto& m : kMoved)
    if (options.Contains(m.from)) standard.Include(m.to);
  return standard;
}

extern "C" std::uint32_t PathfinchHookProc(TWindowHandle, std::uint32_t Msg, std::uint64_t wParam,
                                           std::int64_t lParam) {
  // Nothing may unwind into the library's frames.
  try {
    const auto* params = reinterpret_cast<const TOpenDialogParams*>(lParam);
    if (params && params->User) static_cast<TPathfinch*>(params->User)->HookNotification(Msg, wParam);
  } catch (...) {
  }
  return kPNHookHandled;
}

TPathfinch::TPathfinch(QObject* AOwner) : QObject(AOwner) { LoadPathfinchLibrary(); }

TPathfinch::~TPathfinch() = default;  // the fallback dialogs are children

bool TPathfinch::LoadPathfinchLibrary() {
  if (PathfinchFunctions()) return true;
  if (!DefWinOpenDialog) {
    DefWinOpenDialog = new TOpenDialog(this);
    DefWinOpenDialog->setObjectName(QStringLiteral("DefWinOpenDialog"));
  }
  if (!DefWinSaveDialog) {
    DefWinSaveDialog = new TSaveDialog(this);
    DefWinSaveDialog->setObjectName(QStringLiteral("DefWinSaveDialog"));
  }
  return false;
}

bool TPathfinch::Execute() {
  Params = {};
  Results = {};
  fFiles.clear();
  // The -1 matters to the fallback: it makes CallDefWinDialog take the remembered index, where 0
  // would mean the first filter.
  Results.FilterIndex = -1;
  FreeAppearance();

  if (!LoadPathfinchLibrary()) return CallDefWinDialog();
  const TPathfinchFunctions& library = *PathfinchFunctions();

  // Filled before any pointer is taken: assigning a string later could replace its buffer and
  // leave Params pointing at freed text.
  fCallTexts = {fDefaultExt.toStdU16String(), fFileName.toStdU16String(), fFilter.toStdU16String(),
                fInitialDir.toStdU16String(), fTitle.toStdU16String()};
  Params.Options = fOptions;
  Params.OptionsEx = fOptionsEx;
  Params.DefaultExt = TextPointer(fCallTexts.DefaultExt);
  Params.FileName = TextPointer(fCallTexts.FileName);
  Params.Filters = TextPointer(fCallTexts.Filter);
  Params.InitialDir = TextPointer(fCallTexts.InitialDir);
  Params.Title = TextPointer(fCallTexts.Title);
  Params.DialogType = fDialogType;
  Params.DialogGUID = fGUID;
  Params.HookProc = &PathfinchHookProc;
  Params.User = this;

  if (FStyle != pnsWindows) {
    // GetUseStyle hands out a buffer that its next call rewrites, so the record gets a copy of its
    // own.
    fAppearanceStyleText = GetUseStyle();
    fAppearance = std::make_unique<TOpenDialogAppearance>();
    fAppearance->VCLStyleTheme = TextPointer(fAppearanceStyleText);
    Params.Appearance = fAppearance.get();
  }

  // The component's own scale wins: 120 against a default of 144 gives "UIDPIScaling=120". With
  // both 0, AdditionalParameters stays null.
  const std::uint32_t scaling = FUIDPIScaling != 0 ? FUIDPIScaling : DefaultUIDPIScaling;
  FUIDPIScalingString = scaling != 0 ? u"UIDPIScaling=" + QString::number(scaling).toStdU16String() : u"";
  if (scaling != 0) Params.AdditionalParameters = TextPointer(FUIDPIScalingString);

  TPathfinchDialogFunction call = nullptr;
  switch (fDialogType) {
    case pndtOpenDialog: call = library.OpenDialog; break;
    case pndtSaveDialog: call = library.SaveDialog; break;
    case pndtFolderDialog: call = library.FolderDialog; break;
  }
  return call && call(&Params, &Results) != 0;
}

void TPathfinch::HookNotification(std::uint32_t Msg, std::uint64_t wParam) {
  switch (Msg) {
    case kPNHookResults: {
      const auto* results = reinterpret_cast<const TOpenDialogResults*>(wParam);
      if (!results) return;
      QStringList names;
      if (results->FileCount == 1) {
        if (results->FileName) names << LibraryText(results->FileName);
      } else if (results->FileCount > 1 && results->FileNames) {
        // NUL-separated names ended by an empty one; never more than announced.
        const char16_t* name = results->FileNames;
        for (std::uint32_t i = 0; i < results->FileCount && *name; ++i) {
          names << LibraryText(name);
          // A QString counts UTF-16 units just as the library's text does, so size plus one steps
          // over the NUL: after "ab" at unit 0 the next name starts at unit 3. This relies on
          // LibraryText keeping every unit.
          name += names.last().size() + 1;
        }
      }
      fFiles = names;
      // Both fields are set before the event fires, so a handler reading Files() or FileName()
      // sees the new choice. An empty result clears fFiles but leaves fFileName.
      if (!names.isEmpty()) {
        fFileName = names.first();
        if (OnSelectFileNames) OnSelectFileNames(this, names, nullptr);
      }
      break;
    }
    case kPNHookFreeResults:
      FreeAppearance();
      if (auto* results = reinterpret_cast<TOpenDialogResults*>(wParam)) FreeTOpenDialogResults(*results);
      break;
    case kPNHookDialogHandle:
      PathfinchHandle = wParam;
      break;
    case kPNHookSelectFileName: {
      const auto* selected = reinterpret_cast<const TPNSelectedFileName*>(wParam);
      if (selected && OnSelectFileName)
        OnSelectFileName(this, LibraryText(selected->FileName), selected->PIDL);
      break;
    }
    default:
      break;
  }
}

void TPathfinch::FreeAppearance() {
  // Params must not keep the address of a record that the next line deletes.
  if (fAppearance) Params.Appearance = nullptr;
  fAppearance.reset();
  fAppearanceStyleText.clear();
}

bool TPathfinch::CallDefWinDialog() {
  bool confirmed = false;
  try {
    LoadPathfinchLibrary();  // makes the fallback dialogs when missing
    const TPathfinchLastSettings last = LoadLastSettings();
    QWidget* owner = QApplication::activeWindow();
    if (fDialogType == pndtOpenDialog || fDialogType == pndtSaveDialog) {
      TOpenDialog& dialog = fDialogType == pndtOpenDialog ? *DefWinOpenDialog : *DefWinSaveDialog;
      dialog.Options = StandardOpenOptionsFrom(fOptions);
      dialog.DefaultExt = fDefaultExt;
      dialog.FileName = fFileName;
      dialog.Filter = fFilter;
      dialog.Title = fTitle;
      dialog.InitialDir = fInitialDir.isEmpty() ? last.Folder : fInitialDir;
      // The remembered index is 0-based, like FilterIndex; the dialog's is 1-based.
      dialog.FilterIndex = (FilterIndex() < 0 ? last.FilterIndex : FilterIndex()) + 1;
      // A cancel returns before the component's file fields change, and nothing is remembered.
      if (!dialog.Execute(owner)) return false;
      fFileName = dialog.FileName;
      fPath = FolderWithDelimiter(dialog.FileName);
      fFiles = dialog.Files;
      // Back from 1-based to 0-based: a remembered 2 is shown as 3, and picking the first filter
      // returns 1, kept as 0.
      SetFilterIndex(dialog.FilterIndex - 1);
      Results.FileCount = static_cast<std::uint32_t>(fFiles.size());
      confirmed = true;
    } else if (fDialogType == pndtFolderDialog) {
      // Start in the given folder, else where the last choice was made.
      QString start = last.Folder;
      if (QFileInfo(fFileName).isDir())
        start = fFileName;
      else if (!fInitialDir.isEmpty())
        start = fInitialDir;
      fFileName = BrowseForFolder(owner, fTitle, start);
      fPath = fFileName;
      fFiles = QStringList{fFileName};
      Results.FileCount = 1;
      confirmed = !fFileName.isEmpty();
    }
  } catch (...) {
    return false;
  }
  // Saving has its own try block: a failure there must not turn the user's confirmed choice into
  // false.
  if (confirmed) {
    try {
      SaveLastSettings({fPath, FilterIndex()});
    } catch (...) {
    }
  }
  return confirmed;
}

bool TPathfinch::FreeTOpenDialogResults(TOpenDialogResults& Struct) {
  // The library releases its own texts; with none bound, Struct stays untouched and the answer is
  // false.
  const TPathfinchFunctions* library = PathfinchFunctions();
  return library && library->FreeDialogResults(&Struct);
}

bool TPathfinch::Settings() {
  const TPathfinchFunctions* library = PathfinchFunctions();
  return library && library->SettingsWindow(0) != 0;
}

const char16_t* TPathfinch::GetUseStyle() {
  // The pointer stays good until the next GetUseStyle call or the end of the component.
  FUsedStyleString = PNStyleToString(FStyle).toStdU16String();
  return FUsedStyleString.c_str();
}

QString TPathfinch::BrowseForFolder(QWidget* Owner, const QString& Prompt, const QString& StartFolder) {
  return BrowseForFolderDialog(Owner, Prompt, StartFolder);
}

// The :: is needed: inside the class the plain name finds this member, which takes no argument.
TPathfinchLastSettings TPathfinch::LoadLastSettings() const { return ::LoadLastSettings(DialogGUID()); }

bool TPathfinch::SaveLastSettings(const TPathfinchLastSettings& Settings) const {
  return ::SaveLastSettings(DialogGUID(), Settings);
}

QString TPathfinch::DialogGUID() const { return GUIDToString(fGUID); }

// Text that is not a GUID throws before the assignment, so the earlier GUID stays.
void TPathfinch::SetDialogGUID(const QString& Value) { fGUID = StringToGUID(Value); }
