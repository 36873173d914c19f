// TDXVertexBuffer: a static vertex buffer of the waveform display, held as
// std::shared_ptr<TDXVertexBuffer> by the model's items and graph items.
//
// A buffer is made by Renderer->Device()->CreateBuffer on any thread (the
// geometry builders run on the GUI thread) and only holds its vertex array
// then. The thread that draws it (with the device's context current) uploads
// the array on the first draw and frees it. Dropping the last handle is safe
// on any thread: the device's name of the buffer is deleted by the next
// holder of the context. A buffer of a released device is never drawn and
// counts as absent: test handles with IsLive(), not for null.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "WS3DDeviceChild.h"
#include "WS3DVertex.h"

namespace wavescope {

class TWSGeometrySummary;

class TDXVertexBuffer : public TDXDeviceChild {
 public:
  TDXVertexBuffer(std::shared_ptr<TDXDeviceLink> device, std::vector<TDXVertex> vertices);

  std::uint32_t VertexCount() const { return FVertexCount; }
  std::uint32_t ByteWidth() const { return FVertexCount * kDXVertexStride; }

  // For the device that made the buffer: the vertices not yet uploaded (empty
  // once they are), and taking them for the upload.
  const std::vector<TDXVertex>& PendingVertices() const { return FVertices; }
  std::vector<TDXVertex> TakePendingVertices();
  void RestorePendingVertices(std::vector<TDXVertex> vertices);

  // What the sample builders measured of the vertices as they made the
  // buffer (geometry/ViewReduction.h), so that a frame can draw only what its
  // view shows; null for other buffers. Set before the buffer is shared.
  const std::shared_ptr<const TWSGeometrySummary>& Summary() const { return FSummary; }
  void SetSummary(std::shared_ptr<const TWSGeometrySummary> summary) { FSummary = std::move(summary); }

 private:
  std::vector<TDXVertex> FVertices;
  std::uint32_t FVertexCount;
  std::shared_ptr<const TWSGeometrySummary> FSummary;
};

// A buffer exists and its device has not been released.
inline bool IsLive(const std::shared_ptr<TDXVertexBuffer>& buffer) { return buffer && buffer->IsLive(); }

}  // namespace wavescope
