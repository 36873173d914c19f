// The batch: " Process the list " scans every file of the batch list with
// the window's scan values and cuts it (Cut.h), one file after the other.
//
// The batch works on a copy of the list's file names, taken when it starts;
// the scan values and the output folder are read anew for every file. After
// each file the batch bar steps, the window's events run, and the batch ends
// when "Abort" has been pressed: the file being scanned or cut is finished
// first. An information box closes every batch that started, also one that
// an exception ends (the exception then goes on to the caller).
//
// GUI thread only.
#pragma once

#include "CutHost.h"
#include "DetectSilence.h"

// Scans a file with scan values in their own units (milliseconds and
// percent), as the scan of the loaded file and the batch both do.
void ScanAudioWithValues(TAudioSegments& segments, const std::u16string& fileName, const TScanValues& values,
                         const TScanProgressCallback& progress);

// " Process the list ".
void ProcessTheBatchList(TCutHost& host);

// The " Process the list " button.
void ToolButton8Click(TCutHost& host);

// The "Abort" button: the batch stops after its current file.
void ToolButton19Click(TCutHost& host);
