// The program's icon pictures and their loading into the main window's two
// image lists: groups and sizes, the order and sizes of the lists at several
// display scales (each picture recognised against Qt's own scaling of its
// source), the blanks without FreeImage or for a missing picture, the window
// icon, the image list itself, and a contact sheet of the lists at 96 and
// 144 pixels per inch for the eye (build/test-screenshots/).
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSet>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FreeImageLoader.h"
#include "IconLoaderGR32FIHQ.h"
#include "IconResources.h"
#include "ImageList.h"
#include "LoadIcons.h"

namespace {

// For example ":/icons/01CHECK/48.png". A picture that does not exist gives a null image.
QImage Resource(const QString& name, int size, const char* suffix = ".png") {
  return QImage(QStringLiteral(":/icons/%1/%2%3").arg(name).arg(size).arg(suffix));
}

// Compares the whole pixel with 0, so a transparent pixel that still carries a colour does not
// count as blank.
bool AllTransparentBlack(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != 0) return false;
  return true;
}

// Tells a drawn glyph from a blank or from a picture that lost its alpha on the way.
bool HasOpaquePixels(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) == 255) return true;
  return false;
}

// Mean difference per channel of the premultiplied pixels.
double Distance(const QImage& a, const QImage& b) {
  // Premultiplying weighs each colour by its alpha, so colours hidden under transparent pixels do
  // not add to the distance.
  const QImage pa = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage pb = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  double sum = 0;
  for (int y = 0; y < pa.height(); ++y) {
    for (int x = 0; x < pa.width(); ++x) {
      const QRgb p = pa.pixel(x, y), q = pb.pixel(x, y);
      sum += std::abs(qAlpha(p) - qAlpha(q)) + std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q));
    }
  }
  // Four channels per pixel, hence a result from 0 for equal images to at most 255. Both images
  // must have the same size, as the loops follow the first.
  return sum / (4.0 * pa.width() * pa.height());
}

// Restores the binding however the test ends.
struct FreeImageAbsent {
  FreeImageAbsent() { UnloadFreeImageLibrary(); }
  // Runs as well when a failed ASSERT leaves the test early; without it every later test in this
  // process would find the library unbound.
  ~FreeImageAbsent() { LoadFreeImageLibrary(); }
};

struct Group {
  const char* Name;
  std::vector<int> Sizes;         // 32 bits with alpha
  std::vector<int> PaletteSizes;  // 8 bits
};

// "03ADD" and "04REMOVE" exist at 48 only, and "10STOP" alone has palette images, with none at 24.
const Group kGroups[] = {
    {"00MAINICON", {80, 64, 48, 32, 24, 16}, {}},
    {"MAINICON", {80, 64, 48, 32, 24, 16}, {}},
    {"01CHECK", {48, 32, 24, 16}, {}},
    {"02X", {48, 32, 24, 16}, {}},
    {"03ADD", {48}, {}},
    {"04REMOVE", {48}, {}},
    {"05SCAN", {48, 32, 24, 16}, {}},
    {"06OPENFOLDER", {48, 32, 24, 16}, {}},
    {"07PLAY", {256, 48, 32, 24, 16}, {}},
    {"08STOP", {256, 48, 32, 24, 16}, {}},
    {"09PAUSE", {256, 48, 32, 24, 16}, {}},
    {"10STOP", {256, 48, 32, 24, 16}, {256, 48, 32, 16}},
    {"11EJECT", {256, 48, 32, 24, 16}, {}},
};

class IconGroup : public ::testing::TestWithParam<Group> {};

TEST_P(IconGroup, HoldsAPictureOfEachOfItsSizesAndNoOther) {
  const Group& g = GetParam();
  QSet<QString> expected;
  for (int size : g.Sizes) expected << QString::number(size) + ".png";
  for (int size : g.PaletteSizes) expected << QString::number(size) + "-8bpp.png";
  const QStringList files = QDir(QStringLiteral(":/icons/") + g.Name).entryList(QDir::Files);
  // Comparing whole sets catches a missing picture and an extra one alike.
  EXPECT_EQ(QSet<QString>(files.begin(), files.end()), expected) << g.Name;
  for (int size : g.Sizes) {
    const QImage image = Resource(g.Name, size);
    EXPECT_EQ(image.size(), QSize(size, size)) << g.Name << " " << size;
    EXPECT_EQ(image.format(), QImage::Format_ARGB32) << g.Name << " " << size;
    EXPECT_TRUE(HasOpaquePixels(image)) << g.Name << " " << size;
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << g.Name << " " << size;  // drawn on transparency
  }
  for (int size : g.PaletteSizes) {
    const QImage image = Resource(g.Name, size, "-8bpp.png");
    EXPECT_EQ(image.size(), QSize(size, size)) << g.Name << " " << size;
    EXPECT_EQ(image.format(), QImage::Format_Indexed8) << g.Name << " " << size;
  }
}

// The generated names, such as Group01CHECK, may hold only letters, digits and underscores and
// must be unique, which the group names satisfy.
INSTANTIATE_TEST_SUITE_P(Resources, IconGroup, ::testing::ValuesIn(kGroups),
                         [](const auto& param) { return std::string("Group") + param.param.Name; });

TEST(IconGroup, TheWindowIconIsTheProgramsPictureAtAllItsSizes) {
  const QIcon icon = MainIcon();
  for (int size : {80, 64, 48, 32, 24, 16}) {
    EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    EXPECT_EQ(icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32), Resource("MAINICON", size))
        << size;
    // Two groups carry the same picture: one serves the window icon, the other the tool bar. They
    // must not drift apart.
    EXPECT_EQ(Resource("MAINICON", size), Resource("00MAINICON", size)) << size;
  }
}

struct Scale {
  int PixelsPerInch;
  // At 144 pixels per inch the factor is 144 / 96 = 1.5, which gives 24 and 36.
  int FilesSize, ToolBarSize;  // 16 and 24 scaled
};

class LoadIconsAtAScale : public ::testing::TestWithParam<Scale> {};

// In load order: the list and each position's expected group and source size.
struct Expected {
  bool Files;
  int Position;
  const char* Name;
  int SourceSize;
};

// Positions come from the enums that the buttons and rows use, so reordering either the enums or
// the load order makes the picture comparison fail. "02X" occurs twice, once in each list.
const Expected kExpected[] = {
    {true, fliCheck, "01CHECK", 48},        {true, fliCross, "02X", 48},
    {false, tbiAdd, "03ADD", 48},           {false, tbiRemove, "04REMOVE", 48},
    {false, tbiClear, "02X", 48},           {false, tbiScan, "05SCAN", 48},
    {false, tbiCut, "00MAINICON", 48},      {false, tbiOpenFolder, "06OPENFOLDER", 48},
    {false, tbiPlay, "07PLAY", 256},        {false, tbiStop, "08STOP", 256},
    {false, tbiPause, "09PAUSE", 256},      {false, tbiAbort, "10STOP", 256},
    {false, tbiEject, "11EJECT", 256},
};

// An independent reference: Qt's smooth scaling need not match the program's resampling bit for
// bit, so results are compared by distance, not for equality.
QImage QtScaled(const char* name, int sourceSize, int size) {
  return Resource(name, sourceSize).scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Each position holds its own picture: Qt's scaling of the expected source is
// closer to it than that of any other group, and close in absolute terms.
TEST_P(LoadIconsAtAScale, FillsBothListsInOrderAtTheirSizes) {
  const Scale& s = GetParam();
  TImageList files(s.FilesSize, s.FilesSize), toolBar(s.ToolBarSize, s.ToolBarSize);
  LoadIcons(files, toolBar);
  // The counts are asserted before any position is used, since everything below indexes into the
  // lists.
  ASSERT_EQ(files.Count(), 2);
  ASSERT_EQ(toolBar.Count(), 11);
  for (const Expected& e : kExpected) {
    const TImageList& list = e.Files ? files : toolBar;
    const QImage image = list.Image(e.Position);
    const std::string where = std::to_string(s.PixelsPerInch) + " ppi, " + e.Name;
    ASSERT_EQ(image.size(), QSize(list.Width(), list.Height())) << where;
    EXPECT_EQ(image.format(), QImage::Format_ARGB32) << where;
    EXPECT_TRUE(HasOpaquePixels(image)) << where;
    const double own = Distance(image, QtScaled(e.Name, e.SourceSize, list.Width()));
    // An average of less than 4 steps out of 255 per channel. The comparison with the other
    // pictures alone would accept a poor image that merely resembles its own source most.
    EXPECT_LT(own, 4.0) << where;
    for (const Expected& other : kExpected) {
      // Compares the text of the names. "02X" stands in both lists, and its second entry with the
      // same source would give the same distance, which can never be less than itself.
      if (QByteArray(other.Name) == e.Name) continue;
      EXPECT_LT(own, Distance(image, QtScaled(other.Name, other.SourceSize, list.Width())))
          << where << " looks like " << other.Name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DisplayScales, LoadIconsAtAScale,
                         ::testing::Values(Scale{96, 16, 24}, Scale{120, 20, 30}, Scale{144, 24, 36},
                                           Scale{192, 32, 48}),
                         [](const auto& param) { return std::to_string(param.param.PixelsPerInch) + "ppi"; });

TEST(LoadIcons, CopiesAPictureWhoseSourceSizeIsTheListsSize) {
  // The tool-bar list now equals the 48-pixel sources, so those icons must arrive unchanged to the
  // last bit, with no resampling.
  TImageList files(32, 32), toolBar(48, 48);  // 192 pixels per inch
  LoadIcons(files, toolBar);
  for (const Expected& e : kExpected) {
    // Leaves out the playback icons, reduced from 256, and the file list, reduced from 48 to 32.
    if (!e.Files && e.SourceSize == 48) {
      EXPECT_EQ(toolBar.Image(e.Position), Resource(e.Name, 48)) << e.Name;
    }
  }
}

TEST(LoadIcons, WithoutFreeImageFillsBothListsWithBlanks) {
  // Needs its name: an unnamed temporary would be destroyed at the end of the statement and bind
  // the library again before the lists are filled.
  FreeImageAbsent absent;
  for (const Scale& s : {Scale{96, 16, 24}, Scale{144, 24, 36}}) {
    TImageList files(s.FilesSize, s.FilesSize), toolBar(s.ToolBarSize, s.ToolBarSize);
    LoadIcons(files, toolBar);
    ASSERT_EQ(files.Count(), 2);
    ASSERT_EQ(toolBar.Count(), 11);
    for (const TImageList* list : {&files, &toolBar}) {
      for (int i = 0; i < list->Count(); ++i) {
        EXPECT_EQ(list->Image(i).size(), QSize(list->Width(), list->Height())) << s.PixelsPerInch << ": " << i;
        // The size was checked above because a null image has no pixels and would pass as blank.
        EXPECT_TRUE(AllTransparentBlack(list->Image(i))) << s.PixelsPerInch << ": " << i;
      }
    }
  }
}

struct Missing {
  const char* Name;
  int Size;
};

class AMissingPicture : public ::testing::TestWithParam<Missing> {};

// Skipping it would move the later icons one position forward, onto the
// wrong buttons: a blank keeps its place.
TEST_P(AMissingPicture, LeavesABlankInItsPlace) {
  TImageList list(24, 24);
  // Known icons on both sides of the missing one show that the list neither skips a position nor
  // stops at the failure.
  AddIconToImageList("01CHECK", list, 48);
  AddIconToImageList(GetParam().Name, list, GetParam().Size);
  AddIconToImageList("02X", list, 48);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Image(1).size(), QSize(24, 24));
  EXPECT_TRUE(AllTransparentBlack(list.Image(1)));
  // The same icon loaded alone is the reference for position 2; equality shows that the failure
  // before it left no trace in the next picture.
  TImageList alone(24, 24);
  AddIconToImageList("02X", alone, 48);
  EXPECT_EQ(list.Image(2), alone.Image(0));
  EXPECT_FALSE(AllTransparentBlack(list.Image(0)));
}

// Covers a name without a group as well as groups that lack the requested size: "03ADD" has no 256
// and "07PLAY" no 36.
INSTANTIATE_TEST_SUITE_P(Pictures, AMissingPicture,
                         ::testing::Values(Missing{"99NOSUCHICON", 48}, Missing{"03ADD", 256}, Missing{"07PLAY", 36},
                                           Missing{"", 48}));

TEST(ImageList, LaysAPictureOfAnotherSizeAtTheTopLeftOfABlank) {
  TImageList list(4, 4);
  QImage small(2, 3, QImage::Format_ARGB32);
  small.fill(0x80FF0000);
  // Add returns the position of the new picture.
  ASSERT_EQ(list.Add(small), 0);
  const QImage image = list.Image(0);
  ASSERT_EQ(image.size(), QSize(4, 4));
  // Pixel (1, 2) belongs to the 2 × 3 picture, (2, 2) already to the blank around it. The
  // half-transparent red must come through without blending.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(image.pixel(x, y), x < 2 && y < 3 ? 0x80FF0000u : 0u) << x << "," << y;
}

TEST(ImageList, EmptiesWhenResized) {
  TImageList list(16, 16);
  list.Add(QImage());
  list.SetSize(24, 24);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Width(), 24);
  // A position beyond the count gives a null image.
  EXPECT_TRUE(list.Image(0).isNull());
}

TEST(ImageList, ShowsTheSamePictureOnADisabledButtonAndASelectedRow) {
  TImageList files(16, 16), toolBar(24, 24);
  LoadIcons(files, toolBar);
  const QIcon icon = toolBar.Icon(tbiPlay);
  // A pixmap keeps its pixels premultiplied.
  const QImage picture = toolBar.Image(tbiPlay).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // QIcon normally derives a greyed pixmap for Disabled and a tinted one for Selected from the
  // normal picture; equality in all four modes shows that this does not happen here.
  for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
    EXPECT_EQ(icon.pixmap(QSize(24, 24), mode).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), picture)
        << mode;
  // One past the last position gives a null icon.
  EXPECT_TRUE(toolBar.Icon(toolBar.Count()).isNull());
}

// The lists as the main window gets them, for the eye: each scale at its own
// size on a light and on a dark tool bar, then four times larger on a
// checkerboard (to show the edges' alpha).
TEST(LoadIcons, ContactSheetAt96And144PixelsPerInch) {
  constexpr int kZoom = 4, kGap = 6;
  const Scale scales[] = {{96, 16, 24}, {144, 24, 36}};
  // The width is 2 * 96 + 11 * 144 + 16 * 6 = 1872, exactly where the last enlarged picture at 144
  // pixels per inch ends: a margin of 12, 1776 of pictures and 84 of gaps. The height is only an
  // upper bound and is cropped at the end.
  QImage sheet(2 * (24 * kZoom) + 11 * (36 * kZoom) + 16 * kGap, 800, QImage::Format_ARGB32);
  sheet.fill(QColor(0xFF, 0xFF, 0xFF));
  QPainter p(&sheet);
  QFont font = p.font();
  font.setPixelSize(14);
  p.setFont(font);
  int top = kGap;
  for (const Scale& s : scales) {
    TImageList files(s.FilesSize, s.FilesSize), toolBar(s.ToolBarSize, s.ToolBarSize);
    LoadIcons(files, toolBar);
    // File-list pictures come first, so index 1 is the last of them; gapAfter depends on this
    // order and on there being two.
    std::vector<QImage> row;
    for (const TImageList* list : {&files, &toolBar})
      for (int i = 0; i < list->Count(); ++i) row.push_back(list->Image(i));
    p.setPen(Qt::black);
    p.drawText(kGap, top + 14,
               QStringLiteral("%1 ppi: ImageListFiles %2 x %2 (check, cross), ImageListToolBar %3 x %3 (add, remove, "
                              "clear, scan, cut, open, play, stop, pause, abort, eject)")
                   .arg(s.PixelsPerInch)
                   .arg(s.FilesSize)
                   .arg(s.ToolBarSize));
    top += 22;
    // The two file-list pictures, a wider gap, then the tool bar's.
    auto gapAfter = [](std::size_t i) { return i == 1 ? 3 * kGap : kGap; };
    for (QColor bar : {QColor(0xF0, 0xF0, 0xF0), QColor(0x2B, 0x2B, 0x2B)}) {
      // The 8 extra pixels leave 4 above and 4 below a tool-bar icon, matching the top + 4 at
      // which the pictures are drawn.
      p.fillRect(kGap, top, sheet.width() - 2 * kGap, s.ToolBarSize + 8, bar);
      int x = 2 * kGap;
      for (std::size_t i = 0; i < row.size(); ++i) {
        p.drawImage(x, top + 4, row[i]);
        x += row[i].width() + gapAfter(i);
      }
      top += s.ToolBarSize + 8 + kGap;
    }
    int x = 2 * kGap;
    for (std::size_t i = 0; i < row.size(); ++i) {
      const int w = row[i].width() * kZoom;
      // The enlarged sizes 64, 96 and 144 are multiples of 8, so the squares end flush with the
      // picture.
      for (int cy = 0; cy < w; cy += 8)
        for (int cx = 0; cx < w; cx += 8)
          p.fillRect(x + cx, top + cy, 8, 8, ((cx + cy) / 8) % 2 ? QColor(0xCC, 0xCC, 0xCC) : QColor(0xFF, 0xFF, 0xFF));
      // Fast transformation repeats pixels without smoothing: each one becomes a 4 × 4 block and
      // its alpha can be judged by eye.
      p.drawImage(x, top, row[i].scaled(w, w, Qt::IgnoreAspectRatio, Qt::FastTransformation));
      x += w + gapAfter(i);
    }
    // Steps by the largest enlarged icon at both scales, though 96 would do for the first.
    top += 36 * kZoom + 2 * kGap;
  }
  // The painter has to let go of the image before sheet is replaced by its cropped copy.
  p.end();
  // At this point top is 538, so the unused rest of the 800 rows is cut off.
  sheet = sheet.copy(0, 0, sheet.width(), top);
  // Creates missing parent folders too and accepts a folder that already exists.
  std::filesystem::create_directories(STELLBROOK_SCREENSHOT_DIR);
  const QString file = QStringLiteral(STELLBROOK_SCREENSHOT_DIR "/icon-lists-96-and-144-ppi.png");
  ASSERT_TRUE(sheet.save(file));
  // PNG is lossless, so the file read back must equal the sheet pixel for pixel; this catches a
  // truncated or unreadable file.
  EXPECT_EQ(QImage(file).convertToFormat(QImage::Format_ARGB32), sheet);
}

}  // namespace
