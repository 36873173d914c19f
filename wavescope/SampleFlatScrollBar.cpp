/*
 * Colours the bar once, at construction. In the second and third colours the arrow's fill turns
 * from lime to black as its button's turns from black to yellow, so the arrow still stands out.
 */
#include "SampleFlatScrollBar.h"

namespace wavescope {

TSampleFlatScrollBar::TSampleFlatScrollBar(QWidget* parent) : TFatScrollBar(parent) {
  StyleArrow().Border().SetColors(clLime, clBlack, clYellow);
  StyleArrow().Fill().SetColors(clLime, clBlack, clBlack);
  StyleArrowButton().Border().SetColors(clBlack, clBlack, clBlack);
  StyleArrowButton().Fill().SetColors(clBlack, clYellow, clYellow);
  StyleScroller().Border().SetColors(clBlack, clBlack, clBlack);
  StyleScroller().Fill().SetColors(clLime, clYellow, clYellow);
  StyleTrack().Border().SetColors(clBlack, clBlack, clBlack);
  StyleTrack().Fill().SetColors(clBlack, clBlack, clBlack);
}

}  // namespace wavescope
