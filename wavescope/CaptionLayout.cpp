/*
 * Computes caption rows, columns and values as plain numbers, with no widget and no state kept
 * between calls. VerticalCaptionRange and VerticalCaptionBase supply the t and base that
 * VerticalCaptions spreads over its rows. AddBand serves the types whose captions lie on both
 * sides of a centre line.
 */
#include "CaptionLayout.h"

#include "model/SaturatingConversion.h"

namespace wavescope {

// Has to stay above the longer text, which copies it: constants in one file are initialised in the
// order they stand.
const QString kCaptionMeasureText = QStringLiteral(u"Q\u00DB\u00CDYy");
const QString kCaptionMeasureTextLong = kCaptionMeasureText + QString(20, QLatin1Char('0'));

QString CaptionMarginText(int chars) {
  if (chars <= 0) return QString();
  return kCaptionMeasureTextLong.left(chars);
}

namespace {

// The rows of the positive types: from near the bottom (2.75 % up) over
// 94.5 % of the height.
constexpr double kPositiveBottom = 0.0275;
constexpr double kPositiveSpan = 0.945;
// Mono: 94.5 % of each half.
constexpr double kMonoSpan = 0.945;
// Stereo: the centres of the two bands at 1.035 and 2.97 quarters, each
// caption run over 93 % of a quarter.
constexpr double kStereoFirstCentre = 1.035;
constexpr double kStereoSecondCentre = 2.97;
constexpr double kStereoSpan = 0.93;
// Multi: the bands' centres and their caption runs.
constexpr double kMultiSpan = 0.9;
constexpr double kMultiSingleBandFactor = 1.195;
constexpr double kMultiBandFactor = 0.965;

// N captions above the centre, then N below; offset(k) is the distance of
// caption k from the centre.
template <typename TOffset>
void AddBand(std::vector<TVerticalCaption>& out, double centre, TOffset offset, int N, double t) {
  // Captions run outwards from the centre. With N = 4 and t = 1 the last one above has Value 1,
  // the last one below Value -1, and both have Shown 1.
  for (int k = 1; k <= N; ++k) out.push_back({centre - offset(k), true, t / N * k, t / N * k});
  for (int k = 1; k <= N; ++k) out.push_back({centre + offset(k), false, -(t / N * k), t / N * k});
}

}  // namespace

std::vector<TVerticalCaption> VerticalCaptions(TWavescopeType type, double H, int N, int M, double t, double base) {
  std::vector<TVerticalCaption> out;
  if (N < 1) return out;
  switch (type) {
    case TWavescopeType::wstPositive:
    case TWavescopeType::wstSonogramMono:
      for (int k = 1; k <= N; ++k) {
        const double value = t / N * k + base;
        // For H = 200 and N = 2 the rows are 100 and 5.5, so the top caption keeps the same 2.75 %
        // margin as the bottom of the scale.
        out.push_back({H - kPositiveBottom * H - (kPositiveSpan * H / N) * k, true, value, value});
      }
      break;
    case TWavescopeType::wstMono:
      AddBand(out, H / 2, [&](int k) { return (H / 2) * kMonoSpan / N * k; }, N, t);
      break;
    case TWavescopeType::wstStereo: {
      const double u = H / 4;
      const auto offset = [&](int k) { return u * kStereoSpan / N * k; };
      // With H = 400 the centres are 103.5 and 297, and the outermost captions lie 93 pixels from
      // them.
      AddBand(out, u * kStereoFirstCentre, offset, N, t);
      AddBand(out, u * kStereoSecondCentre, offset, N, t);
      break;
    }
    case TWavescopeType::wstMulti: {
      if (M < 1) break;
      const double band = H / M;
      // The centres are fitted by factors instead of being exact band middles: H = 400 gives about
      // 199.9 for M = 1, and 104.0 and 297.0 for M = 2.
      const double d = ((H - band * -0.62) / M / 2) * 0.78 + band * -0.05;
      const double f = M == 1 ? kMultiSingleBandFactor : kMultiBandFactor;
      const auto offset = [&](int k) { return H / (2.0 * M) / N * k * kMultiSpan; };
      for (int b = 1; b <= M; ++b) AddBand(out, (band * b - d) * f, offset, N, t);
      break;
    }
    case TWavescopeType::wstAsParent:
      break;
  }
  return out;
}

double VerticalCaptionRange(const TWavescopeItem& item) {
  const TWavescopeItemAxisY& axis = item.Axis.AxisY;
  const double inverse = 1 / item.SampleAmplitude;
  switch (axis.RangeType) {
    case TWavescopeItemAxisRangeType::wsiartAutomaticMinimum:
      return item.MinimumAmplitude() * inverse;
    case TWavescopeItemAxisRangeType::wsiartCustom:
      return (axis.CustomRangeMaximum - axis.CustomRangeMinimum) * inverse;
    case TWavescopeItemAxisRangeType::wsiartAutomaticMaximum:
    // The minimum of this type enters through VerticalCaptionBase, not through the range.
    case TWavescopeItemAxisRangeType::wsiartAutomaticMaximumMinimum:
      break;
  }
  return item.MaximumAmplitude() * inverse;
}

double VerticalCaptionBase(const TWavescopeItem& item) {
  const TWavescopeItemAxisY& axis = item.Axis.AxisY;
  if (axis.RangeType == TWavescopeItemAxisRangeType::wsiartAutomaticMaximumMinimum)
    return item.MinimumAmplitudeValue();
  return axis.CustomRangeMinimum;
}

std::vector<THorizontalCaption> HorizontalCaptions(double position, double length, double zoom, int gridCount,
                                                   int W) {
  std::vector<THorizontalCaption> out;
  for (int v = 1; v < gridCount; ++v) {
    // W = 200 and gridCount = 4 give columns 50, 100 and 150; with position 10, length 8 and zoom
    // 2 their values are 11, 12 and 13.
    out.push_back({SaturatingTrunc<int>(static_cast<double>(W) / gridCount * v),
                   position + (length / zoom / gridCount) * v});
  }
  return out;
}

}  // namespace wavescope
