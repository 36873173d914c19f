// The small piece of a toolkit canvas that the owner-drawn controls of the
// waveform display paint with, on top of QPainter.
//
// Colours are 32-bit values, 0x00BBGGRR (red in the low byte), or system
// colours: 0xFF000000 plus a QPalette colour role, looked up in the palette
// that is passed in, so that they follow the widget's palette at paint time.
// A brush is a colour with a brush style, or a pattern image that replaces
// both when it is not empty (tiled from the painter's origin).
//
//   QBrush b = MakeBrush(clBtnFace, bsSolid, QImage(), widget->palette());
//   painter.fillRect(r, b);
//   FrameRect(painter, r, MakeBrush(clBtnShadow, bsSolid, QImage(), palette));
//   Polygon(painter, glyph, 3, b, ColorToQColor(clWindowText, palette));
#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QPoint>
#include <QRect>

#include <cstdint>

class QPainter;

namespace wavescope {

using TColor = std::uint32_t;

inline constexpr TColor kSystemColorFlag = 0xFF000000u;

constexpr TColor SystemColor(QPalette::ColorRole role) {
  return kSystemColorFlag | static_cast<TColor>(role);
}

// The system colours the owner-drawn controls use.
inline constexpr TColor clWindowText = SystemColor(QPalette::WindowText);
inline constexpr TColor clWindow = SystemColor(QPalette::Base);
inline constexpr TColor clBtnShadow = SystemColor(QPalette::Dark);
inline constexpr TColor clBtnFace = SystemColor(QPalette::Button);

inline constexpr TColor clBlack = 0x000000u;
inline constexpr TColor clLime = 0x00FF00u;
inline constexpr TColor clYellow = 0x00FFFFu;

enum TBrushStyle {
  bsSolid,
  bsClear,       // paints nothing
  bsHorizontal,  // the hatches draw their lines in the colour and leave
  bsVertical,    // the pixels between them as they were
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross,
};

// A colour as Qt's: system colours from `palette`, the rest opaque RGB.
QColor ColorToQColor(TColor color, const QPalette& palette);

QBrush MakeBrush(TColor color, TBrushStyle style, const QImage& pattern, const QPalette& palette);

// A polygon as a canvas draws one: the pixels inside it filled with `brush`,
// then its edges in one-pixel lines of `pen`, each from its first point up to
// its last, so that every corner is drawn.
void Polygon(QPainter& painter, const QPoint* points, int count, const QBrush& brush, const QColor& pen);

// A one-pixel frame inside `rect`, drawn with a brush as a canvas frames a
// rectangle (so patterns and hatches reach the frame too).
void FrameRect(QPainter& painter, const QRect& rect, const QBrush& brush);

}  // namespace wavescope
