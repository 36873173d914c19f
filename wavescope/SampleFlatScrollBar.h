// TSampleFlatScrollBar: the waveform component's flat scroll bar, a
// TFatScrollBar in the display's lime, yellow and black, with the integer
// Tag that the component sets while it moves the bar itself (a change of the
// bar then leaves the view alone).
#pragma once

#include "FatScrollBar.h"

namespace wavescope {

class TSampleFlatScrollBar : public TFatScrollBar {
  Q_OBJECT

 public:
  explicit TSampleFlatScrollBar(QWidget* parent = nullptr);

  int Tag() const { return FTag; }
  void SetTag(int value) { FTag = value; }

 private:
  int FTag = 0;
};

}  // namespace wavescope
