// Our stand-ins for the platform's standard open and save dialogs and the
// shell's folder browser, on Qt's own (non-native) file dialog, so that they
// look the same on every desktop and tests can drive them by their widgets.
//
// TOpenDialog and TSaveDialog are settings objects: Execute builds a modal
// QFileDialog from them, runs it, and on confirmation reads the choice back
// into FileName, Files and FilterIndex. The filter text is the pipe-separated
// list of the original ("Description|*.a;*.b|..."); the dialog shows each
// description as written and matches its patterns in any letter case.
#pragma once

#include <cstdint>

#include <QObject>
#include <QString>
#include <QStringList>

#include "EnumSet.h"

class QFileDialog;
class QWidget;

// The standard dialogs' options, in their own bit numbering.
enum class TStandardOpenOption : std::uint8_t {
  ofReadOnly = 0,
  ofOverwritePrompt = 1,
  ofHideReadOnly = 2,
  ofNoChangeDir = 3,
  ofShowHelp = 4,
  ofNoValidate = 5,
  ofAllowMultiSelect = 6,
  ofExtensionDifferent = 7,
  ofPathMustExist = 8,
  ofFileMustExist = 9,
  ofCreatePrompt = 10,
  ofShareAware = 11,
  ofNoReadOnlyReturn = 12,
  ofNoTestFileCreate = 13,
  ofNoNetworkButton = 14,
  ofNoDereferenceLinks = 17,
  ofEnableIncludeNotify = 18,
  ofEnableSizing = 19,
  ofDontAddToRecent = 20,
  ofForceShowHidden = 21,
};
using TStandardOpenOptions = TEnumSet<TStandardOpenOption, std::uint32_t>;

class TOpenDialog : public QObject {
 public:
  explicit TOpenDialog(QObject* owner = nullptr);

  QString DefaultExt;  // without the dot; added to a typed name that has none (save dialog)
  QString FileName;    // initial name; after Execute the first chosen file
  QString Filter;
  int FilterIndex = 1;  // 1-based
  QString InitialDir;
  QString Title;        // empty: the dialog's own title
  TStandardOpenOptions Options{TStandardOpenOption::ofHideReadOnly, TStandardOpenOption::ofEnableSizing};
  QStringList Files;    // after Execute: every chosen file, in the dialog's order

  // Shows the dialog modally; true when the user confirmed. A cancel leaves
  // every field as it was.
  bool Execute(QWidget* parent = nullptr);

 protected:
  virtual bool IsSaveDialog() const { return false; }
};

class TSaveDialog : public TOpenDialog {
 public:
  using TOpenDialog::TOpenDialog;

 protected:
  bool IsSaveDialog() const override { return true; }
};

// The folder browser: a modal folder dialog titled with the prompt (Qt's own
// title when it is empty), starting in startFolder. The chosen folder with
// exactly one trailing "/", or empty after a cancel.
QString BrowseForFolderDialog(QWidget* owner, const QString& prompt, const QString& startFolder);

// The filter text as Qt name filters, one per description/patterns pair.
QStringList NameFiltersFromFilterText(const QString& filter);
