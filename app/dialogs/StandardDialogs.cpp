#include "StandardDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

using O = TStandardOpenOption;

// The settings every one of our file dialogs shares: Qt's own widgets (a
// platform dialog could not be driven or pictured the same way everywhere)
// and application modality, so that the program's other windows wait.
void PrepareDialog(QFileDialog& dialog, const QString& name) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setObjectName(name);
}

}  // namespace

QStringList NameFiltersFromFilterText(const QString& filter) {
  QStringList filters;
  if (filter.isEmpty()) return filters;
  const QStringList parts = filter.split(u'|');
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    QStringList patterns;
    if (i + 1 < parts.size())
      for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts))
        if (!pattern.trimmed().isEmpty()) patterns << pattern.trimmed();
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    // Qt takes the patterns from the last parentheses and, with
    // HideNameFilterDetails, shows only what stands before them: the
    // description as written, even when it names the patterns itself.
    filters << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  return filters;
}

TOpenDialog::TOpenDialog(QObject* owner) : QObject(owner) {}

bool TOpenDialog::Execute(QWidget* parent) {
  QFileDialog dialog(parent);
  PrepareDialog(dialog, objectName());
  const bool save = IsSaveDialog();
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (save)
    dialog.setFileMode(QFileDialog::AnyFile);
  else if (Options.Contains(O::ofAllowMultiSelect))
    dialog.setFileMode(QFileDialog::ExistingFiles);
  else if (Options.Contains(O::ofFileMustExist))
    dialog.setFileMode(QFileDialog::ExistingFile);
  else
    dialog.setFileMode(QFileDialog::AnyFile);

  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setOption(QFileDialog::DontResolveSymlinks, Options.Contains(O::ofNoDereferenceLinks));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !Options.Contains(O::ofOverwritePrompt));
  if (Options.Contains(O::ofForceShowHidden)) dialog.setFilter(dialog.filter() | QDir::Hidden);
  if (!Title.isEmpty()) dialog.setWindowTitle(Title);
  dialog.setDefaultSuffix(DefaultExt);

  const QStringList filters = NameFiltersFromFilterText(Filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    const qsizetype index = FilterIndex >= 1 && FilterIndex <= filters.size() ? FilterIndex - 1 : 0;
    dialog.selectNameFilter(filters[index]);
  }
  if (!InitialDir.isEmpty() && QFileInfo(InitialDir).isDir()) dialog.setDirectory(InitialDir);
  // A name with a folder part opens that folder with the name selected.
  if (!FileName.isEmpty()) dialog.selectFile(FileName);

  if (dialog.exec() != QDialog::Accepted) return false;
  Files = dialog.selectedFiles();
  FileName = Files.value(0);
  if (!filters.isEmpty()) {
    // With the details hidden the dialog names the chosen filter by its
    // description alone.
    const QString chosen = dialog.selectedNameFilter();
    FilterIndex = 1;
    for (qsizetype i = 0; i < filters.size(); ++i) {
      const QString shown = filters[i].left(filters[i].lastIndexOf(QStringLiteral(" ("))).trimmed();
      if (filters[i] == chosen || shown == chosen) {
        FilterIndex = static_cast<int>(i) + 1;
        break;
      }
    }
  }
  return true;
}

QString BrowseForFolderDialog(QWidget* owner, const QString& prompt, const QString& startFolder) {
  QFileDialog dialog(owner);
  PrepareDialog(dialog, QStringLiteral("BrowseForFolder"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (!prompt.isEmpty()) dialog.setWindowTitle(prompt);
  if (!startFolder.isEmpty() && QFileInfo(startFolder).isDir()) dialog.setDirectory(startFolder);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QString chosen = dialog.selectedFiles().value(0);
  if (chosen.isEmpty()) return {};
  QString folder = QDir::cleanPath(chosen);
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder;
}
