/*
 * Keeps pictures of one size, addressed by position. Add brings each to the list's size and
 * format, so Image and Icon need no scaling.
 */
#include "ImageList.h"

#include <QPainter>
#include <QPixmap>

TImageList::TImageList(int width, int height) : FWidth(width), FHeight(height) {}

void TImageList::SetSize(int width, int height) {
  FWidth = width;
  FHeight = height;
  // Pictures of the old size would break the one-size rule.
  FImages.clear();
}

int TImageList::Add(const QImage& image) {
  QImage picture;
  if (image.size() == QSize(FWidth, FHeight)) {
    picture = image.convertToFormat(QImage::Format_ARGB32);
  } else {
    picture = QImage(FWidth, FHeight, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    if (!image.isNull()) {
      QPainter painter(&picture);
      // Source mode writes the pixels with their alpha instead of blending them.
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.drawImage(0, 0, image);
    }
  }
  FImages.append(picture);
  return Count() - 1;
}

QImage TImageList::Image(int index) const {
  return index >= 0 && index < Count() ? FImages[index] : QImage();
}

QIcon TImageList::Icon(int index) const {
  const QImage image = Image(index);
  if (image.isNull()) return {};
  const QPixmap pixmap = QPixmap::fromImage(image);
  QIcon icon;
  // Without a pixmap of its own, the disabled mode would get a greyed one generated by Qt.
  for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
    icon.addPixmap(pixmap, mode);
  return icon;
}
