// Test support for the geometry builders: a component on the recording fake
// device with one item, and helpers to fill graph items and read back the
// vertices a builder handed to the device.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FakeDXDevice.h"
#include "Wavescope3DGeometry.h"
#include "render/WS3DRenderer.h"

namespace geometrytest {

using namespace wavescope;

class TTestGeometry : public TWavescope3DGeometry {
 public:
  std::vector<TWavescopeSelectionTexts> PostedTexts;

  void RepaintPanelSample() override {}
  void ZoomToGraphItemSelection(TWavescopeGraphItem&) override {}

 protected:
  void SelectionTextsReady(TWavescopeSelectionTexts Texts) override { PostedTexts.push_back(std::move(Texts)); }
};

// True when another thread cannot take the lock (this one holds it).
inline bool LockHeldHere(std::recursive_mutex& lock) {
  bool held = true;
  std::thread([&] {
    if (lock.try_lock()) {
      held = false;
      lock.unlock();
    }
  }).join();
  return held;
}

// A component with a renderer on the fake device and one item.
class GeometryTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 400;

  void SetUp() override {
    NewDevice();
    Item = Component.Items().Add();
  }

  // Frees the renderer (its buffers count as absent from now on) and makes
  // a new one, as a resize does.
  void NewDevice() {
    std::lock_guard lock(Component.CriticalSection);
    Component.Renderer.reset();
    Component.Renderer = std::make_unique<TDXRenderer>(&Window, kWidth, kHeight, 1);
  }

  TWavescopeGraphItem& AddGraph(TGraphDataType type = TGraphDataType::wsgdtSample) {
    TWavescopeGraphItem& graph = *Item->GraphItems.Add();
    graph.GraphDataType = type;
    return graph;
  }

  // A graph item of plain samples.
  TWavescopeGraphItem& AddSamples(const std::vector<float>& values) {
    TWavescopeGraphItem& graph = AddGraph();
    graph.SetSamplesLength(static_cast<std::int64_t>(values.size()));
    if (!values.empty()) std::memcpy(graph.Samples(), values.data(), values.size() * sizeof(float));
    return graph;
  }

  // The vertices the device was given for this buffer.
  std::vector<TDXVertex> VerticesOf(const std::shared_ptr<TDXVertexBuffer>& buffer) const {
    const int index = Window.Log().IndexOf(buffer.get());
    if (index < 0) return {};
    return Window.Log().Buffers()[static_cast<std::size_t>(index)].Vertices;
  }

  int BuffersMade() const { return static_cast<int>(Window.Log().Buffers().size()); }

  // The text the call throws, "" when it throws nothing.
  template <class TCall>
  static std::string Thrown(TCall call) {
    try {
      call();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }

  TFakeDXWindow Window;
  TTestGeometry Component;
  TWavescopeItem* Item = nullptr;
};

inline TFourSingleArray Rgba(int r, int g, int b, int a) {
  return {static_cast<float>(r / 255.0), static_cast<float>(g / 255.0), static_cast<float>(b / 255.0),
          static_cast<float>(a / 255.0)};
}

inline TFloatArray3 Position(const TDXVertex& v) { return v.position; }

}  // namespace geometrytest
