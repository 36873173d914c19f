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

// " Process the list ".
void ProcessTheBatchList(TCutHost& host);

// The " Process the list " button.
void ToolButton8Click(TCutHost& host);

// The "Abort" button: the batch stops after its current file.
void ToolButton19Click(TCutHost& host);
