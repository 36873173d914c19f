/*
 * Scans and cuts the files of the batch list one after the other. ProcessTheBatchList does the
 * checks, copies the names and loops; ScanAndCut hands the segments found in each file to
 * PerformScanResult. The host's AbortBatch links the two buttons: one handler sets it while events
 * run, and the loop reads it after each file.
 */
#include "Batch.h"

#include <string>
#include <vector>

#include "Cut.h"
#include "DetectSilence.h"

namespace {

constexpr char16_t kEmptyListText[] = u"Please add input files to the batch list first.";
constexpr char16_t kAbortedText[] = u"Batch processing aborted by user.";
constexpr char16_t kFinishedText[] = u"Batch processing finished.";

// The scan values' units: milliseconds and percent.
constexpr double kMillisecondsPerSecond = 1000.0;
constexpr double kPercent = 100.0;

// The callback returns true whatever AbortBatch says, and the number of files written is not used,
// so a file without output does not end the batch.
void ScanAndCut(TCutHost& host, const std::u16string& fileName) {
  TAudioSegments found;
  ScanAudioWithValues(found, fileName, host.ScanValues(), [&host](std::int32_t percentage) {
    host.SetProgressBarCurrent(percentage);
    return true;
  });
  TAudioSegmentList segments;
  AudioSegmentsToList(found, segments);
  PerformScanResult(host, fileName, segments);
  FreeAudioSegments(segments);
}

// The text follows the flag alone: "Abort" pressed during the last file still reports an abort.
void EndBatch(TCutHost& host) {
  host.SetProgressBarBatchPosition(0);
  host.ShowMessageBox(TMessageBoxKind::mbkInformation, host.AbortBatch ? kAbortedText : kFinishedText,
                      TMessageBoxButton::mbbOK);
}

}  // namespace

void ScanAudioWithValues(TAudioSegments& segments, const std::u16string& fileName, const TScanValues& values,
                         const TScanProgressCallback& progress) {
  // The divisors are doubles, so fractions survive: 500 ms become 0.5 s, 10 percent 0.1, and an
  // append length of -100 ms -0.1 s.
  ScanAudioForLoudParts(segments, fileName, values.MinSilenceLength / kMillisecondsPerSecond,
                        values.MaxSilenceVolume / kPercent, values.PrependLength / kMillisecondsPerSecond,
                        values.AppendLength / kMillisecondsPerSecond, progress);
}

void ProcessTheBatchList(TCutHost& host) {
  const std::int32_t count = host.BatchItemCount();
  if (count <= 0) {
    host.ShowMessageBox(TMessageBoxKind::mbkError, kEmptyListText, TMessageBoxButton::mbbCancel);
    return;
  }
  if (!CutCanStart(host)) return;
  std::vector<std::u16string> files;
  files.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) files.push_back(host.BatchItemCaption(i));

  // A value left from an earlier "Abort" would end this batch after its first file.
  host.AbortBatch = false;
  host.SetProgressBarBatchMaximum(count);
  host.SetProgressBarBatchPosition(0);
  try {
    for (std::int32_t i = 0; i < count; ++i) {
      // Rows removed while events ran are not there to show.
      if (i < host.BatchItemCount()) host.ShowBatchItem(i);
      ScanAndCut(host, files[static_cast<std::size_t>(i)]);
      host.StepProgressBarBatch();
      host.ProcessMessages();
      // Tested after ProcessMessages, so a click handled there counts before the next file starts.
      if (host.AbortBatch) break;
    }
  } catch (...) {
    EndBatch(host);
    throw;
  }
  EndBatch(host);
}

void ToolButton8Click(TCutHost& host) { ProcessTheBatchList(host); }

void ToolButton19Click(TCutHost& host) { host.AbortBatch = true; }
