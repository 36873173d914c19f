// Vertex buffers as counted handles: made on any thread, live while their
// device is, their device names queued when dropped, and draws of a vertex
// range cut to what the bound buffer holds.
#include <gtest/gtest.h>

#include "FakeDXDevice.h"
#include "render/WS3DRenderer.h"

namespace wavescope {
namespace {

// Each vertex carries its index as x, so a test can tell from position[0] which vertex it has: the
// last of Line(10) has 9.
std::vector<TDXVertex> Line(std::size_t count) {
  std::vector<TDXVertex> v(count);
  for (std::size_t i = 0; i < count; ++i) v[i] = {{static_cast<float>(i), 0, 0}, {1, 1, 1, 1}};
  return v;
}

class DXVertexBuffer : public ::testing::Test {
 protected:
  // Sets the buffer and topology afresh for each draw, so nothing bound earlier affects the
  // outcome. It returns nothing: tests read the result from the window's log. A null buffer is
  // allowed.
  void BindAndDraw(TDXRenderer& r, const std::shared_ptr<TDXVertexBuffer>& buffer, std::uint32_t count,
                   std::uint32_t first) {
    r.DeviceContext()->IASetVertexBuffers(0, buffer, kDXVertexStride, 0);
    r.DeviceContext()->IASetPrimitiveTopology(dxptLineStrip);
    r.DeviceContext()->Draw(count, first);
  }

  // Being a member, the window outlives the renderers that the tests create on it as locals.
  TFakeDXWindow window;
};

TEST_F(DXVertexBuffer, HoldsItsVerticesUntilADeviceTakesThem) {
  TDXRenderer renderer(&window, 64, 64, 1);
  std::shared_ptr<TDXVertexBuffer> buffer;
  ASSERT_EQ(renderer.Device()->CreateBuffer(Line(10), buffer), S_OK);
  EXPECT_EQ(buffer->VertexCount(), 10u);
  // 10 vertices of 28 bytes: three position and four colour components, 4 bytes each.
  EXPECT_EQ(buffer->ByteWidth(), 280u);
  EXPECT_EQ(buffer->PendingVertices().size(), 10u);
  EXPECT_EQ(buffer->PendingVertices()[9].position[0], 9.0f);
  EXPECT_EQ(window.Log().Buffers().back().Vertices.size(), 10u);
}

TEST_F(DXVertexBuffer, WithoutVerticesIsRefusedAndTheTargetEmptied) {
  TDXRenderer renderer(&window, 64, 64, 1);
  std::shared_ptr<TDXVertexBuffer> buffer;
  ASSERT_EQ(renderer.Device()->CreateBuffer(Line(3), buffer), S_OK);
  // The target still holds the buffer made above, so the null below shows that the refused call
  // cleared it.
  EXPECT_EQ(renderer.Device()->CreateBuffer({}, buffer), E_INVALIDARG);
  EXPECT_EQ(buffer, nullptr);
}

TEST_F(DXVertexBuffer, FailedCreationEmptiesTheTarget) {
  TDXRenderer renderer(&window, 64, 64, 1);
  std::shared_ptr<TDXVertexBuffer> buffer;
  ASSERT_EQ(renderer.Device()->CreateBuffer(Line(3), buffer), S_OK);
  // Set after one success, so the failing call again meets a filled target.
  window.CreateBufferResult = E_OUTOFMEMORY;
  EXPECT_EQ(renderer.Device()->CreateBuffer(Line(3), buffer), E_OUTOFMEMORY);
  EXPECT_EQ(buffer, nullptr);
}

TEST_F(DXVertexBuffer, CountsAsAbsentOnceItsDeviceIsReleased) {
  std::shared_ptr<TDXVertexBuffer> buffer;
  {
    // The renderer and its device end with this block, while the handle lives on. The handle stays
    // non-null, so a null check is no substitute for IsLive.
    TDXRenderer renderer(&window, 64, 64, 1);
    ASSERT_EQ(renderer.Device()->CreateBuffer(Line(4), buffer), S_OK);
    EXPECT_TRUE(IsLive(buffer));
  }
  EXPECT_FALSE(IsLive(buffer));
  EXPECT_FALSE(IsLive(nullptr));
}

TEST_F(DXVertexBuffer, OfAReleasedDeviceIsNeverDrawnOnTheNextOne) {
  TDXRenderer renderer(&window, 64, 64, 1);
  std::shared_ptr<TDXVertexBuffer> old;
  ASSERT_EQ(renderer.Device()->CreateBuffer(Line(4), old), S_OK);
  ASSERT_EQ(renderer.CreateDeviceResources(&window, 64, 64, 1), S_OK);  // a resize re-creates the device
  std::shared_ptr<TDXVertexBuffer> fresh;
  ASSERT_EQ(renderer.Device()->CreateBuffer(Line(4), fresh), S_OK);
  BindAndDraw(renderer, old, 4, 0);
  BindAndDraw(renderer, fresh, 4, 0);
  BindAndDraw(renderer, nullptr, 4, 0);
  // A skipped draw is logged too, with Drawn false, hence three entries. The log belongs to the
  // window and so spans both devices.
  const auto draws = window.Log().Draws();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_FALSE(draws[0].Drawn);
  EXPECT_TRUE(draws[1].Drawn);
  EXPECT_FALSE(draws[2].Drawn);
}

TEST_F(DXVertexBuffer, OfAnotherLiveDeviceIsNotDrawn) {
  TFakeDXWindow otherWindow;
  TDXRenderer renderer(&window, 64, 64, 1);
  // Both devices stay alive here, so a check for liveness alone would let the foreign buffer
  // through; the buffer's device has to match the drawing one.
  TDXRenderer other(&otherWindow, 64, 64, 1);
  std::shared_ptr<TDXVertexBuffer> foreign;
  ASSERT_EQ(other.Device()->CreateBuffer(Line(4), foreign), S_OK);
  BindAndDraw(renderer, foreign, 4, 0);
  ASSERT_EQ(window.Log().Draws().size(), 1u);
  EXPECT_FALSE(window.Log().Draws()[0].Drawn);
}

struct RangeCase {
  std::uint32_t count, first, drawn;  // drawn 0: skipped
};

class DXDrawRange : public DXVertexBuffer, public ::testing::WithParamInterface<RangeCase> {};

// A buffer of 10 vertices.
TEST_P(DXDrawRange, IsCutToTheVerticesTheBufferHolds) {
  TDXRenderer renderer(&window, 64, 64, 1);
  std::shared_ptr<TDXVertexBuffer> buffer;
  ASSERT_EQ(renderer.Device()->CreateBuffer(Line(10), buffer), S_OK);
  BindAndDraw(renderer, buffer, GetParam().count, GetParam().first);
  // at(0) throws if no draw was logged, which fails the test instead of reading past the end.
  const TFakeDXDraw draw = window.Log().Draws().at(0);
  EXPECT_EQ(draw.Drawn, GetParam().drawn > 0);
  EXPECT_EQ(draw.DrawnCount, GetParam().drawn);
  // Holds for skipped rows as well: the log names the bound buffer even if nothing is drawn.
  EXPECT_EQ(draw.BufferIndex, 0);
}

// From a first vertex below 10, the count is cut to 10 - first: {5, 8} draws 2. From 10 on nothing
// is left. That case needs its own test before the subtraction: in 32 unsigned bits 10 -
// 0xFFFFFFFF wraps to 11, and the row with both values at 0xFFFFFFFF would draw 11 vertices
// instead of none.
INSTANTIATE_TEST_SUITE_P(Cases, DXDrawRange,
                         ::testing::Values(RangeCase{10, 0, 10}, RangeCase{2, 6, 2}, RangeCase{2, 8, 2},
                                           RangeCase{5, 8, 2}, RangeCase{1, 9, 1}, RangeCase{1, 10, 0},
                                           RangeCase{0xFFFFFFFF, 0, 10}, RangeCase{0xFFFFFFFF, 0xFFFFFFFF, 0},
                                           RangeCase{0, 0, 0}));

TEST_F(DXVertexBuffer, WithoutAKnownTopologyIsNotDrawn) {
  TDXRenderer renderer(&window, 64, 64, 1);
  std::shared_ptr<TDXVertexBuffer> buffer;
  ASSERT_EQ(renderer.Device()->CreateBuffer(Line(4), buffer), S_OK);
  auto* context = renderer.DeviceContext().get();
  context->IASetVertexBuffers(0, buffer, kDXVertexStride, 0);
  // The refused values come first, so no accepted topology has been set before them. 1 and 5 are
  // the neighbours of the accepted range 2 to 4.
  for (std::uint32_t topology : {0u, 1u, 5u, 2u, 3u, 4u}) {
    context->IASetPrimitiveTopology(static_cast<TDXPrimitiveTopology>(topology));
    context->Draw(4, 0);
  }
  std::vector<bool> drawn;
  for (const TFakeDXDraw& d : window.Log().Draws()) drawn.push_back(d.Drawn);
  EXPECT_EQ(drawn, (std::vector<bool>{false, false, false, true, true, true}));
}

TEST(DXDeviceLink, DroppedObjectQueuesItsNamesOnlyWhileTheDeviceLives) {
  auto link = std::make_shared<TDXDeviceLink>();
  auto buffer = std::make_shared<TDXVertexBuffer>(link, Line(2));
  buffer->SetDeviceName(TDXNameKind::dxnkBuffer, 17);
  // Without a device name there is nothing to hand back, so dropping this one must leave the queue
  // at one entry.
  auto unnamed = std::make_shared<TDXVertexBuffer>(link, Line(2));
  buffer.reset();
  unnamed.reset();
  ASSERT_EQ(link->QueuedCount(), 1u);
  // Taking the queue also empties it, so a name is handed out once.
  const auto queued = link->TakeQueued();
  EXPECT_EQ(queued[0].Name, 17u);
  EXPECT_EQ(link->QueuedCount(), 0u);

  auto late = std::make_shared<TDXVertexBuffer>(link, Line(2));
  late->SetDeviceName(TDXNameKind::dxnkBuffer, 18);
  // The link object itself remains after this call. The buffer dropped next still reaches it, but
  // must not queue name 18, whose device is gone.
  link->MarkReleased();
  EXPECT_FALSE(late->IsLive());
  late.reset();
  EXPECT_EQ(link->QueuedCount(), 0u);
}

TEST(DXDeviceLink, ObjectKeepsOneNameOfEachKind) {
  auto link = std::make_shared<TDXDeviceLink>();
  TDXInputLayout layout(link, {});
  layout.SetDeviceName(TDXNameKind::dxnkProgram, 3);
  layout.SetDeviceName(TDXNameKind::dxnkVertexArray, 4);
  // Replaces the 3 set above and leaves the vertex array's name alone. A kind that was not set
  // reads as 0.
  layout.SetDeviceName(TDXNameKind::dxnkProgram, 5);
  EXPECT_EQ(layout.DeviceName(TDXNameKind::dxnkProgram), 5u);
  EXPECT_EQ(layout.DeviceName(TDXNameKind::dxnkVertexArray), 4u);
  EXPECT_EQ(layout.DeviceName(TDXNameKind::dxnkBuffer), 0u);
}

TEST(DXBlendStates, AreMadeOncePerDeviceAndDescription) {
  TFakeDXWindow window;
  TDXRenderer renderer(&window, 64, 64, 1);
  std::shared_ptr<TDXBlendState> a, b, c;
  ASSERT_EQ(renderer.Device()->CreateBlendState(kDXSelectionBlendDesc, a), S_OK);
  ASSERT_EQ(renderer.Device()->CreateBlendState(kDXSelectionBlendDesc, b), S_OK);
  ASSERT_EQ(renderer.Device()->CreateBlendState(kDXDefaultBlendDesc, c), S_OK);
  // Compares the pointers: equal descriptions must yield the same object, not merely an equal one.
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

}  // namespace
}  // namespace wavescope
