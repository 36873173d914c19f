// TSampleScrollBar: the waveform component's standard scroll bar
// (ScrollBarSample), a horizontal QScrollBar in the terms the component's
// view counts in. Max is the end of the whole range, of which the thumb
// covers PageSize, so Position runs from Min to Max - PageSize (the
// QScrollBar's maximum); PageSize is also the page step, SmallChange the
// arrows' step. Tag is set while the component moves the bar itself, so
// that the change leaves the view alone.
//
//   bar->SetMax(2000);        // zoom 2: the thumb is half the track
//   bar->SetPosition(1500);   // clamped to 1000 = Max - PageSize; fires OnChange
//
// It takes the keyboard focus on a click. Its keys go to the component first
// (OnKeyDown, the amplitude and play keys) and then to the bar's own arrow
// and page handling, unless OnKeyDown zeroed the key; a wheel turn over it is
// the component's wheel zoom. Its parent is the component.
#pragma once

#include <QScrollBar>

#include "FatScrollBar.h"

namespace wavescope {

class TSampleScrollBar : public QScrollBar {
  Q_OBJECT

 public:
  explicit TSampleScrollBar(QWidget* parent = nullptr);

  int Min() const { return FMin; }
  void SetMin(int value);
  int Max() const { return FMax; }
  void SetMax(int value);
  int PageSize() const { return FPageSize; }
  void SetPageSize(int value);
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int value) { FLargeChange = value; }
  int SmallChange() const { return singleStep(); }
  void SetSmallChange(int value) { setSingleStep(value); }
  // Clamped to Min ... Max - PageSize; a change fires OnChange.
  int Position() const { return value(); }
  void SetPosition(int value) { setValue(value); }

  int Tag() const { return FTag; }
  void SetTag(int value) { FTag = value; }

  TNotifyEvent OnChange;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void UpdateRange();

  int FMin = 0;
  int FMax = 100;
  int FPageSize = 0;
  int FLargeChange = 1;
  int FTag = 0;
};

}  // namespace wavescope
