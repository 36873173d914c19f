// Support for the waveform core's tests: items filled with a sine, the test
// host on the recording fake device, and points carried through the
// matrices a draw was made with.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <numbers>

#include "FakeDXDevice.h"
#include "WavescopeTestHost.h"
#include "render/WS3DMatrixMath.h"

namespace wavescope {

// Writes periods of a sine of amplitude into every sample of the graph item.
inline void FillSine(TWavescopeGraphItem& graph, std::int64_t samples, double periods, double amplitude = 1) {
  graph.SetSamplesLength(samples);
  auto* values = static_cast<TWSGISample*>(graph.Samples());
  for (std::int64_t i = 0; i < samples; ++i)
    values[i].Value = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * periods * static_cast<double>(i) /
                                                              static_cast<double>(samples)));
}

// An item of the type with graphs graph items, each a sine over samples
// samples, Length = samples; under the host's lock.
inline TWavescopeItem& AddSineItem(TWavescope3DCore& host, TWavescopeType type, int graphs, std::int64_t samples,
                                   double periods = 1) {
  std::lock_guard lock(host.CriticalSection);
  TWavescopeItem& item = *host.Items().Add();
  item.DisplayType = type;
  if (type == TWavescopeType::wstMulti) item.MultiCount = graphs;
  for (int g = 0; g < graphs; ++g) {
    TWavescopeGraphItem& graph = *item.GraphItems.Add();
    graph.StereoID = g % 2 ? TWavescopeGraphItemStereoID::wsgisidRight : TWavescopeGraphItemStereoID::wsgisidLeft;
    graph.Group = g;
    FillSine(graph, samples, periods);
  }
  item.SetLength(static_cast<double>(samples));
  return item;
}

// Normalised device coordinates of a point drawn with these matrices.
struct TNdc {
  double X = 0, Y = 0;
};

inline TNdc Project(const TFakeDXMatrices& m, double x, double y, double z = 0) {
  TDXVector4 v{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 1};
  v = Vector4Transform(Vector4Transform(Vector4Transform(v, m.World), m.View), m.Projection);
  return {v[0] / static_cast<double>(v[3]), v[1] / static_cast<double>(v[3])};
}

// The host on the recording fake, its surface width Wd set and shown as
// far as the core knows.
class FakeCoreTest : public ::testing::Test {
 protected:
  void InitializeOnFake(int width = 820, int height = 400) {
    host.SetSurfaceWidth(width);
    host.SetSurfaceVisible(true);
    host.Initialize(0, &window, width, height);
  }
  TFakeDXMatrices LastUpload() const {
    const auto uploads = window.Log().MatrixUploads();
    return uploads.empty() ? TFakeDXMatrices{} : uploads.back();
  }

  TFakeDXWindow window;
  TWavescopeTestHost host;
};

}  // namespace wavescope
