// TCutHost: what the cut and the batch (Cut.h, Batch.h) need of the main
// window. The window implements it; the tests put a recording fake behind it.
//
//   class TFormMain : public QMainWindow, public TCutHost { ... };
//   ToolButton6Click(*this, LoadedFileName, ScannedAudioSegments);  // " Perform the cut "
//   ToolButton8Click(*this);                                        // " Process the list "
//   ToolButton19Click(*this);                                       // "Abort"
//
// Every call comes on the GUI thread. The values are read anew each time
// they are needed (the output folder once per source, the scan values once
// per file of a batch), so a change the user makes while a batch runs takes
// effect from the next file on.
//
// ProcessMessages runs the window's pending events (Qt's processEvents); it
// is called while a copy runs (at most every 20 ms) and after each file of a
// batch, so other handlers, "Abort" among them, may run inside it. The cut
// and the batch work on copies of the names and segments they were given.
// ShowMessageBox is modal and returns once the box is closed.
#pragma once

#include <cstdint>
#include <string>

enum class TMessageBoxKind { mbkError, mbkInformation };
enum class TMessageBoxButton { mbbCancel, mbbOK };

// The four spin edits of the scan group, as the user set them.
struct TScanValues {
  std::int32_t MinSilenceLength = 500;  // milliseconds
  std::int32_t MaxSilenceVolume = 10;   // percent of full scale
  std::int32_t PrependLength = 100;     // milliseconds
  std::int32_t AppendLength = -100;     // milliseconds
};

class TCutHost {
 public:
  virtual ~TCutHost() = default;

  // Set by "Abort", cleared when a batch starts, tested after each of its
  // files; it keeps its value after a batch.
  bool AbortBatch = false;

  // CheckBoxOutputFolderSameAsSource and the text of EditOutputFolder.
  virtual bool OutputFolderSameAsSource() = 0;
  virtual std::u16string OutputFolderText() = 0;

  virtual TScanValues ScanValues() = 0;

  // ProgressBarCurrent: maximum 100, this position (0 to 100).
  virtual void SetProgressBarCurrent(std::int32_t position) = 0;

  // ProgressBarBatch: its maximum, its position, one step of 1.
  virtual void SetProgressBarBatchMaximum(std::int32_t maximum) = 0;
  virtual void SetProgressBarBatchPosition(std::int32_t position) = 0;
  virtual void StepProgressBarBatch() = 0;

  virtual void ShowMessageBox(TMessageBoxKind kind, const std::u16string& text, TMessageBoxButton button) = 0;

  // ListViewFiles: its rows, each row's caption (the file's full path), and
  // for row index (0 <= index < BatchItemCount()): clear the list's
  // selection and scroll the row fully into view.
  virtual std::int32_t BatchItemCount() = 0;
  virtual std::u16string BatchItemCaption(std::int32_t index) = 0;
  virtual void ShowBatchItem(std::int32_t index) = 0;

  virtual void ProcessMessages() = 0;
};
