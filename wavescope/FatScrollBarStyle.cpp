/*
 * Keeps colours, brush styles and patterns by state and reports changes upwards by callback. A
 * setter calls Changed, the enclosing style forwards the news with itself as sender, and its own
 * OnChange passes it to the subscriber.
 */
#include "FatScrollBarStyle.h"

namespace wavescope {

void TStateStyleProperty::SetColor(TAreaState state, TColor value) {
  if (FColor[state] == value) return;
  FColor[state] = value;
  Changed();
}

void TStateStyleProperty::SetStyle(TAreaState state, TBrushStyle value) {
  if (FStyle[state] == value) return;
  FStyle[state] = value;
  Changed();
}

void TStateStyleProperty::SetPattern(TAreaState state, const QImage& value) {
  FPattern[state] = value.copy();
  Changed();
}

void TStateStyleProperty::SetColors(TColor cold, TColor hot, TColor down) {
  SetColor(asCold, cold);
  SetColor(asHot, hot);
  SetColor(asDown, down);
}

QBrush TStateStyleProperty::Brush(TAreaState state, const QPalette& palette) const {
  return MakeBrush(FColor[state], FStyle[state], FPattern[state], palette);
}

void TStateStyleProperty::Changed() {
  if (OnChange) OnChange(this);
}

TStyleProperty::TStyleProperty(QObject* AOwner) : FOwner(AOwner) {
  // The handlers capture this, so a style must stay at one address; its deleted copy operations
  // also rule out moving it.
  FBorder.OnChange = [this](TStateStyleProperty* sender) { SubPropertyChanged(sender); };
  FFill.OnChange = [this](TStateStyleProperty* sender) { SubPropertyChanged(sender); };
}

void TStyleProperty::SubPropertyChanged(TStateStyleProperty*) {
  if (OnChange) OnChange(this);
}

}  // namespace wavescope
