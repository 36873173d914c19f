// Our stand-in for the toolkit's image list: a row of pictures of one fixed
// size, 32 bits with alpha, that tool buttons and list rows show by position.
// The main window sizes its lists (scaled by the display scale) before the
// icons are loaded into them.
#pragma once

#include <QIcon>
#include <QImage>
#include <QList>

class TImageList {
 public:
  TImageList(int width, int height);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // A new size empties the list, as the toolkit's image list does.
  void SetSize(int width, int height);

  int Count() const { return static_cast<int>(FImages.size()); }
  void Clear() { FImages.clear(); }

  // Appends a picture (without a mask: its alpha is its transparency) and
  // returns its position. A picture of another size is laid at the top left
  // of a transparent one of the list's size; a null image appends a blank.
  int Add(const QImage& image);

  // The picture at a position, in Format_ARGB32; null outside the list.
  QImage Image(int index) const;

  // The picture as an icon that looks the same in every mode: a disabled
  // button or a selected row shows the very same picture.
  QIcon Icon(int index) const;

 private:
  int FWidth;
  int FHeight;
  QList<QImage> FImages;
};
