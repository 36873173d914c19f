// The position of the main window's progress bars as the program sets it:
// a position outside the bar's range is held to it (Qt would ignore it).
#pragma once

#include <QProgressBar>

#include <algorithm>

inline void SetProgressPosition(QProgressBar& bar, int position) {
  bar.setValue(std::clamp(position, bar.minimum(), bar.maximum()));
}

inline void StepProgress(QProgressBar& bar) { SetProgressPosition(bar, bar.value() + 1); }
