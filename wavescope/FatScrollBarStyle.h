// The styles of the owner-drawn scroll bar (module FatScrollBar): what one
// area looks like in each of its three states.
//
// A TStateStyleProperty holds a colour, a brush style and a pattern image per
// state (cold, hot, down); a TStyleProperty pairs one for the border and one
// for the fill of an area. Changing any value fires OnChange up the chain,
// so the bar that owns the style repaints:
//
//   bar.StyleScroller().Fill().SetColorHot(clYellow);  // the bar repaints
//
// Colour and brush-style setters fire only when the value differs; a pattern
// setter copies the image and always fires.
#pragma once

#include <QImage>

#include <array>
#include <functional>

#include "Canvas.h"

class QObject;

namespace wavescope {

enum TAreaState { asCold, asHot, asDown };

inline constexpr int kAreaStateCount = 3;

class TStateStyleProperty {
 public:
  TStateStyleProperty() = default;
  TStateStyleProperty(const TStateStyleProperty&) = delete;
  TStateStyleProperty& operator=(const TStateStyleProperty&) = delete;

  TColor ColorCold() const { return Color(asCold); }
  TColor ColorHot() const { return Color(asHot); }
  TColor ColorDown() const { return Color(asDown); }
  void SetColorCold(TColor value) { SetColor(asCold, value); }
  void SetColorHot(TColor value) { SetColor(asHot, value); }
  void SetColorDown(TColor value) { SetColor(asDown, value); }

  TBrushStyle StyleCold() const { return Style(asCold); }
  TBrushStyle StyleHot() const { return Style(asHot); }
  TBrushStyle StyleDown() const { return Style(asDown); }
  void SetStyleCold(TBrushStyle value) { SetStyle(asCold, value); }
  void SetStyleHot(TBrushStyle value) { SetStyle(asHot, value); }
  void SetStyleDown(TBrushStyle value) { SetStyle(asDown, value); }

  const QImage& PatternCold() const { return Pattern(asCold); }
  const QImage& PatternHot() const { return Pattern(asHot); }
  const QImage& PatternDown() const { return Pattern(asDown); }
  void SetPatternCold(const QImage& value) { SetPattern(asCold, value); }
  void SetPatternHot(const QImage& value) { SetPattern(asHot, value); }
  void SetPatternDown(const QImage& value) { SetPattern(asDown, value); }

  // The same values by state, as painting picks them.
  TColor Color(TAreaState state) const { return FColor[state]; }
  TBrushStyle Style(TAreaState state) const { return FStyle[state]; }
  const QImage& Pattern(TAreaState state) const { return FPattern[state]; }
  void SetColor(TAreaState state, TColor value);
  void SetStyle(TAreaState state, TBrushStyle value);
  void SetPattern(TAreaState state, const QImage& value);

  // The three colours at once (each setter fires as above).
  void SetColors(TColor cold, TColor hot, TColor down);

  // What the brush of a state is: its pattern when there is one, else its
  // colour and brush style.
  QBrush Brush(TAreaState state, const QPalette& palette) const;

  std::function<void(TStateStyleProperty* Sender)> OnChange;

 protected:
  void Changed();

 private:
  std::array<TColor, kAreaStateCount> FColor{};
  std::array<TBrushStyle, kAreaStateCount> FStyle{bsSolid, bsSolid, bsSolid};
  std::array<QImage, kAreaStateCount> FPattern;
};

class TStyleProperty {
 public:
  explicit TStyleProperty(QObject* AOwner);
  TStyleProperty(const TStyleProperty&) = delete;
  TStyleProperty& operator=(const TStyleProperty&) = delete;

  TStateStyleProperty& Border() { return FBorder; }
  TStateStyleProperty& Fill() { return FFill; }
  const TStateStyleProperty& Border() const { return FBorder; }
  const TStateStyleProperty& Fill() const { return FFill; }
  QObject* Owner() const { return FOwner; }

  // Fires, with this style as Sender, when its border or fill changes.
  std::function<void(TStyleProperty* Sender)> OnChange;

 private:
  void SubPropertyChanged(TStateStyleProperty* Sender);

  QObject* FOwner;
  TStateStyleProperty FBorder;
  TStateStyleProperty FFill;
};

}  // namespace wavescope
