// Paints the program's icon pictures: the tool-bar and file-list icons and the
// window icon, as PNG files that the build compiles into the program's
// resources.
//
//   IconPictures <folder> <name> <size>... [--palette <size>...]
//
// writes <folder>/<name>/<size>.png (32 bits with alpha) for every size, and
// <folder>/<name>/<size>-8bpp.png (a palette image with a 1-bit mask, as the
// 8-bit images of an icon group are) for every size behind --palette.
//
// Every picture is drawn in a 48 × 48 design space and scaled to its size, so
// each size is drawn, not resampled. One look throughout: a flat glyph with a
// top-down gradient and a darker outline of at least one pixel; the playback
// glyphs share one blue, "add"/"done" is green, "remove"/"fail"/"abort" red.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QtMath>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

constexpr double kDesignSize = 48.0;

struct Colours {
  QColor Light, Base, Dark;
};

const Colours kGreen{QColor(0x8B, 0xD9, 0x7A), QColor(0x3D, 0xA3, 0x3A), QColor(0x1E, 0x6B, 0x1F)};
const Colours kRed{QColor(0xFF, 0x8A, 0x80), QColor(0xE0, 0x34, 0x2C), QColor(0x8E, 0x1B, 0x16)};
const Colours kBlue{QColor(0x7F, 0xB2, 0xF0), QColor(0x2F, 0x6D, 0xC0), QColor(0x18, 0x3E, 0x73)};
const Colours kAmber{QColor(0xFF, 0xE0, 0x8A), QColor(0xF0, 0xB4, 0x3C), QColor(0x9A, 0x6A, 0x10)};
const Colours kGrey{QColor(0x9A, 0xA3, 0xAD), QColor(0x5D, 0x66, 0x70), QColor(0x2E, 0x34, 0x3A)};

class Canvas {
 public:
  Canvas(QPainter& painter, int size) : P(painter), Outline(qMax(2.0, kDesignSize / size)) {}

  // A filled shape with its outline.
  void Shape(const QPainterPath& path, const Colours& c) {
    P.setPen(QPen(c.Dark, Outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Gradient(path.boundingRect(), c));
    P.drawPath(path);
  }

  // Thick strokes with an outline: every outline first, so crossings stay clean.
  void Strokes(const std::initializer_list<QPainterPath>& paths, double width, const Colours& c) {
    P.setBrush(Qt::NoBrush);
    P.setPen(QPen(c.Dark, width + 2 * Outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const auto& path : paths) P.drawPath(path);
    QRectF bounds;
    for (const auto& path : paths) bounds |= path.boundingRect();
    P.setPen(QPen(QBrush(Gradient(bounds.adjusted(-width, -width, width, width), c)), width,
                  Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const auto& path : paths) P.drawPath(path);
  }

  QPainter& P;
  const double Outline;  // design units

 private:
  static QLinearGradient Gradient(const QRectF& r, const Colours& c) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, c.Light);
    g.setColorAt(0.55, c.Base);
    g.setColorAt(1, c.Base);
    return g;
  }
};

QPainterPath Line(QPointF a, QPointF b) {
  QPainterPath p(a);
  p.lineTo(b);
  return p;
}

QPainterPath Polygon(std::initializer_list<QPointF> points) {
  QPainterPath p;
  p.addPolygon(QPolygonF(points));
  p.closeSubpath();
  return p;
}

QPainterPath RoundedRect(double x, double y, double w, double h, double r) {
  QPainterPath p;
  p.addRoundedRect(QRectF(x, y, w, h), r, r);
  return p;
}

QPainterPath Octagon(QPointF centre, double radius) {
  QPolygonF points;
  for (int i = 0; i < 8; ++i) {
    const double a = qDegreesToRadians(22.5 + 45.0 * i);
    points << centre + QPointF(radius * qCos(a), radius * qSin(a));
  }
  QPainterPath p;
  p.addPolygon(points);
  p.closeSubpath();
  return p;
}

// The program: a waveform whose silent middle is cut out (amber cut line).
void PaintMain(Canvas& c) {
  c.Shape(RoundedRect(3, 3, 42, 42, 8), kBlue);
  c.P.setPen(Qt::NoPen);
  c.P.setBrush(Qt::white);
  const struct { double X, Height; } bars[] = {{8, 10}, {12.5, 22}, {17, 14}, {28, 18}, {32.5, 26}, {37, 12}};
  for (const auto& b : bars) c.P.drawRoundedRect(QRectF(b.X, 24 - b.Height / 2, 3, b.Height), 1.2, 1.2);
  c.P.setPen(QPen(kAmber.Dark, 3 + c.Outline, Qt::SolidLine, Qt::RoundCap));
  c.P.drawLine(QPointF(24, 8), QPointF(24, 40));
  c.P.setPen(QPen(kAmber.Light, 3, Qt::SolidLine, Qt::RoundCap));
  c.P.drawLine(QPointF(24, 8), QPointF(24, 40));
}

const std::map<std::string, std::function<void(Canvas&)>> kPictures = {
    {"00MAINICON", PaintMain},
    {"MAINICON", PaintMain},
    {"01CHECK",
     [](Canvas& c) {
       QPainterPath tick(QPointF(10, 25));
       tick.lineTo(20, 35);
       tick.lineTo(38, 13);
       c.Strokes({tick}, 8, kGreen);
     }},
    {"02X", [](Canvas& c) { c.Strokes({Line({13, 13}, {35, 35}), Line({35, 13}, {13, 35})}, 8, kRed); }},
    {"03ADD", [](Canvas& c) { c.Strokes({Line({24, 9}, {24, 39}), Line({9, 24}, {39, 24})}, 9, kGreen); }},
    {"04REMOVE", [](Canvas& c) { c.Strokes({Line({9, 24}, {39, 24})}, 9, kRed); }},
    {"05SCAN",
     [](Canvas& c) {
       // A magnifying glass over a waveform.
       c.Strokes({Line({31, 31}, {41, 41})}, 6, kGrey);
       QPainterPath lens;
       lens.addEllipse(QPointF(20, 20), 14, 14);
       c.P.setPen(QPen(kBlue.Dark, 4 + c.Outline));
       c.P.setBrush(QColor(0xE4, 0xF0, 0xFF));
       c.P.drawPath(lens);
       c.P.setPen(QPen(kBlue.Base, 4));
       c.P.setBrush(Qt::NoBrush);
       c.P.drawPath(lens);
       QPainterPath wave(QPointF(9, 20));
       for (const QPointF& p : {QPointF(12, 14), QPointF(15, 26), QPointF(18, 10), QPointF(21, 29),
                                QPointF(24, 15), QPointF(27, 23), QPointF(30, 20)})
         wave.lineTo(p);
       c.P.setClipPath(lens);
       c.P.setPen(QPen(kBlue.Dark, qMax(2.0, c.Outline), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
       c.P.drawPath(wave);
       c.P.setClipping(false);
     }},
    {"06OPENFOLDER",
     [](Canvas& c) {
       QPainterPath back(QPointF(5, 11));
       for (const QPointF& p : {QPointF(17, 11), QPointF(21, 15), QPointF(39, 15), QPointF(39, 38),
                                QPointF(5, 38)})
         back.lineTo(p);
       back.closeSubpath();
       c.Shape(back, Colours{kAmber.Base, kAmber.Dark.lighter(130), kAmber.Dark});
       c.Shape(Polygon({{12, 21}, {45, 21}, {39, 38}, {5, 38}}), kAmber);
     }},
    {"07PLAY", [](Canvas& c) { c.Shape(Polygon({{14, 8}, {39, 24}, {14, 40}}), kBlue); }},
    {"08STOP", [](Canvas& c) { c.Shape(RoundedRect(10, 10, 28, 28, 4), kBlue); }},
    {"09PAUSE",
     [](Canvas& c) {
       c.Shape(RoundedRect(10, 9, 10, 30, 3), kBlue);
       c.Shape(RoundedRect(28, 9, 10, 30, 3), kBlue);
     }},
    {"10STOP",
     [](Canvas& c) {
       // Abort: a stop sign with a bar across.
       c.Shape(Octagon({24, 24}, 21), kRed);
       c.P.setPen(Qt::NoPen);
       c.P.setBrush(Qt::white);
       c.P.drawRoundedRect(QRectF(12, 20, 24, 8), 1.5, 1.5);
     }},
    {"11EJECT",
     [](Canvas& c) {
       c.Shape(Polygon({{24, 8}, {40, 27}, {8, 27}}), kBlue);
       c.Shape(RoundedRect(8, 32, 32, 7, 2), kBlue);
     }},
};

QImage Paint(const std::function<void(Canvas&)>& picture, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / kDesignSize, size / kDesignSize);
  Canvas canvas(painter, size);
  picture(canvas);
  painter.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

// The 8-bit image of an icon group: colours from a palette, and a mask that
// is either transparent or opaque.
QImage ToPalette(QImage image) {
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      row[x] = qAlpha(row[x]) < 128 ? 0 : (row[x] | 0xFF000000u);
  }
  return image.convertToFormat(QImage::Format_Indexed8);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <folder> <name> <size>... [--palette <size>...]\n", argv[0]);
    return 2;
  }
  const QString name = QString::fromUtf8(argv[2]);
  const auto picture = kPictures.find(argv[2]);
  if (picture == kPictures.end()) {
    std::fprintf(stderr, "no picture named %s\n", argv[2]);
    return 2;
  }
  const QDir folder(QString::fromUtf8(argv[1]) + "/" + name);
  if (!folder.mkpath(".")) return 1;
  bool palette = false;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--palette") {
      palette = true;
      continue;
    }
    const int size = std::stoi(arg);
    const QImage image = Paint(picture->second, size);
    const QString file = folder.filePath(QString::number(size) + (palette ? "-8bpp.png" : ".png"));
    if (!(palette ? ToPalette(image) : image).save(file, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
