/*
 * Keeps a buffer's vertices until they are taken, and lets them be put back.
 */
#include "WS3DVertexBuffer.h"

#include <utility>

namespace wavescope {

TDXVertexBuffer::TDXVertexBuffer(std::shared_ptr<TDXDeviceLink> device, std::vector<TDXVertex> vertices)
    : TDXDeviceChild(std::move(device)),
      FVertices(std::move(vertices)),
      FVertexCount(static_cast<std::uint32_t>(FVertices.size())) {}

// Leaves the list empty but FVertexCount unchanged, so the count outlives the vertices.
std::vector<TDXVertex> TDXVertexBuffer::TakePendingVertices() { return std::exchange(FVertices, {}); }

void TDXVertexBuffer::RestorePendingVertices(std::vector<TDXVertex> vertices) { FVertices = std::move(vertices); }

}  // namespace wavescope
