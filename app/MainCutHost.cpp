// The main window as the cut's and the batch's host, and the busy state that
// keeps the window's other commands off while either lets events through.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

#include <vector>

#include "Batch.h"
#include "Cut.h"
#include "Main.h"
#include "MessageBoxes.h"
#include "ProgressBarPosition.h"

// While the cut, the batch or a load's sampling runs, events run inside it: of the window's
// commands only "Abort" (and a close request, which acts as "Abort") may
// act then. The list's own commands, drops and the folder button ask Busy().
class TFormMain::TBusyCommands {
 public:
  explicit TBusyCommands(TFormMain& form) : FForm(form) {
    FForm.FBusy = true;
    for (QToolButton* button : FForm.findChildren<QToolButton*>())
      if (button != FForm.ToolButton19) Disable(button);
    Disable(FForm.Button1);
    for (QAction* action : {FForm.Close1, FForm.Settings1, FForm.Homepage1, FForm.PrivacyPolicy1}) {
      FActions.emplace_back(action, action->isEnabled());
      action->setEnabled(false);
    }
  }
  ~TBusyCommands() {
    for (const auto& [widget, enabled] : FWidgets) widget->setEnabled(enabled);
    for (const auto& [action, enabled] : FActions) action->setEnabled(enabled);
    FForm.FBusy = false;
  }
  TBusyCommands(const TBusyCommands&) = delete;
  TBusyCommands& operator=(const TBusyCommands&) = delete;

 private:
  void Disable(QWidget* widget) {
    FWidgets.emplace_back(widget, widget->isEnabled());
    widget->setEnabled(false);
  }

  TFormMain& FForm;
  std::vector<std::pair<QWidget*, bool>> FWidgets;
  std::vector<std::pair<QAction*, bool>> FActions;
};

bool TFormMain::RunBusy(const std::function<void()>& command) {
  if (FBusy) return true;
  try {
    TBusyCommands busy(*this);
    command();
  } catch (...) {
    if (FCloseRequested) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    FCloseRequested = false;
    throw;
  }
  if (!FCloseRequested) return true;
  FCloseRequested = false;
  return !close();
}

void TFormMain::RunPerformTheCut() { ::ToolButton6Click(*this, LoadedFileName.toStdU16String(), ScannedAudioSegments); }

void TFormMain::RunProcessTheList() { ::ToolButton8Click(*this); }

void TFormMain::ToolButton6Click() {
  RunBusy([this] { RunPerformTheCut(); });
}

void TFormMain::ToolButton8Click() {
  RunBusy([this] { RunProcessTheList(); });
}

void TFormMain::ToolButton19Click() { ::ToolButton19Click(*this); }

bool TFormMain::OutputFolderSameAsSource() { return CheckBoxOutputFolderSameAsSource->isChecked(); }

std::u16string TFormMain::OutputFolderText() { return EditOutputFolder->text().toStdU16String(); }

TScanValues TFormMain::ScanValues() {
  return TScanValues{SpinEditMinSilenceLength->value(), SpinEditMaxSilenceVolume->value(), SpinEditPrepend->value(),
                     SpinEditAppend->value()};
}

void TFormMain::SetProgressBarCurrent(std::int32_t position) { ScanAudioForLoudPartsProgressCallback(position); }

void TFormMain::SetProgressBarBatchMaximum(std::int32_t maximum) { ProgressBarBatch->setMaximum(maximum); }

void TFormMain::SetProgressBarBatchPosition(std::int32_t position) { SetProgressPosition(*ProgressBarBatch, position); }

void TFormMain::StepProgressBarBatch() { StepProgress(*ProgressBarBatch); }

void TFormMain::ShowMessageBox(TMessageBoxKind kind, const std::u16string& text, TMessageBoxButton button) {
  // A close is waiting for the current file: no box may hold it.
  if (FCloseRequested) return;
  const QString message = QString::fromStdU16String(text);
  if (kind == TMessageBoxKind::mbkInformation) {
    ShowInformationBox(this, message);
  } else {
    ShowErrorBox(this, message, button == TMessageBoxButton::mbbOK ? QMessageBox::Ok : QMessageBox::Cancel);
  }
}

std::int32_t TFormMain::BatchItemCount() { return ListViewFiles->topLevelItemCount(); }

std::u16string TFormMain::BatchItemCaption(std::int32_t index) {
  const QTreeWidgetItem* row = ListViewFiles->topLevelItem(index);
  return row ? row->text(0).toStdU16String() : std::u16string();
}

void TFormMain::ShowBatchItem(std::int32_t index) {
  ListViewFiles->clearSelection();
  if (QTreeWidgetItem* row = ListViewFiles->topLevelItem(index))
    ListViewFiles->scrollToItem(row, QAbstractItemView::EnsureVisible);
}

void TFormMain::ProcessMessages() { QCoreApplication::processEvents(); }
