/*
 * Converts packed colours and brush styles into Qt's types and paints outlined polygons and
 * one-pixel frames with them. MakeBrush resolves its colour through ColorToQColor; Polygon and
 * FrameRect take finished brushes, so the palette matters only during conversion. Polygon restores
 * the painter's state, while FrameRect changes none.
 */
#include "Canvas.h"

#include <QPainter>
#include <QPolygonF>

#include <cstdlib>

namespace wavescope {

QColor ColorToQColor(TColor color, const QPalette& palette) {
  // The whole top byte must be set to mean a system colour. Any other top byte is ignored below:
  // 0x0000FFFF gives red 255, green 255, blue 0.
  if ((color & kSystemColorFlag) == kSystemColorFlag) {
    const TColor role = color & ~kSystemColorFlag;
    if (role < static_cast<TColor>(QPalette::NColorRoles)) {
      return palette.color(static_cast<QPalette::ColorRole>(role));
    }
    return QColor(Qt::black);
  }
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

QBrush MakeBrush(TColor color, TBrushStyle style, const QImage& pattern, const QPalette& palette) {
  if (!pattern.isNull()) return QBrush(pattern);
  Qt::BrushStyle qtStyle = Qt::SolidPattern;
  switch (style) {
    case bsSolid: qtStyle = Qt::SolidPattern; break;
    case bsClear: qtStyle = Qt::NoBrush; break;
    case bsHorizontal: qtStyle = Qt::HorPattern; break;
    case bsVertical: qtStyle = Qt::VerPattern; break;
    case bsFDiagonal: qtStyle = Qt::FDiagPattern; break;
    case bsBDiagonal: qtStyle = Qt::BDiagPattern; break;
    case bsCross: qtStyle = Qt::CrossPattern; break;
    case bsDiagCross: qtStyle = Qt::DiagCrossPattern; break;
  }
  return QBrush(ColorToQColor(color, palette), qtStyle);
}

namespace {

// The pixels of a line from `from` up to `to`, which is left out (Bresenham).
void AppendLine(QPoint from, QPoint to, QList<QPoint>& pixels) {
  int x = from.x(), y = from.y();
  const int dx = std::abs(to.x() - x), dy = -std::abs(to.y() - y);
  const int sx = x < to.x() ? 1 : -1, sy = y < to.y() ? 1 : -1;
  int err = dx + dy;
  while (x != to.x() || y != to.y()) {
    pixels.append(QPoint(x, y));
    // Both tests use the same e2, so one pass can step diagonally. From (0,0) to (2,1) err starts
    // at 1 and the pixels are (0,0) and (1,1).
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

}  // namespace

void Polygon(QPainter& painter, const QPoint* points, int count, const QBrush& brush, const QColor& pen) {
  if (count <= 0) return;
  painter.save();
  // QPainter fills the pixels whose centres lie inside; half a pixel further
  // those are the pixels whose own coordinates lie inside the polygon.
  QPolygonF inside;
  for (int i = 0; i < count; ++i) inside << QPointF(points[i]) + QPointF(0.5, 0.5);
  painter.setPen(Qt::NoPen);
  painter.setBrush(brush);
  painter.drawPolygon(inside);
  QList<QPoint> edges;
  // The modulo closes the outline, and each edge's left-out end is drawn as the next edge's start.
  for (int i = 0; i < count; ++i) AppendLine(points[i], points[(i + 1) % count], edges);
  // A single point gives a line of no length, so its pixel is added here.
  if (count == 1) edges.append(points[0]);
  // Width 0 is a cosmetic pen, one pixel wide under any scaling.
  painter.setPen(QPen(pen, 0));
  painter.drawPoints(edges.constData(), static_cast<int>(edges.size()));
  painter.restore();
}

void FrameRect(QPainter& painter, const QRect& rect, const QBrush& brush) {
  if (rect.isEmpty() || brush.style() == Qt::NoBrush) return;
  const int l = rect.left(), t = rect.top(), w = rect.width(), h = rect.height();
  painter.fillRect(QRect(l, t, w, 1), brush);
  painter.fillRect(QRect(l, t + h - 1, w, 1), brush);
  painter.fillRect(QRect(l, t, 1, h), brush);
  painter.fillRect(QRect(l + w - 1, t, 1, h), brush);
}

}  // namespace wavescope
