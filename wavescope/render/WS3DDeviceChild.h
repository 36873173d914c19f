// What every object a drawing device makes (vertex buffers, shaders, input
// layouts, constant buffers) shares: a link to its device that tells whether
// the device still exists, and the device's own names of the object.
//
// Objects are counted handles (std::shared_ptr) that any thread may drop, but
// only the thread that holds the device's context may delete the device's
// names. So a dropped object hands its names to the link's queue, and the
// next holder of the context deletes them. Once the device is released the
// names died with it: nothing is queued any more, and the object counts as
// absent (IsLive() false) wherever it is asked about.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace wavescope {

// The kinds of names an OpenGL device gives to the objects it makes.
enum class TDXNameKind : std::uint8_t { dxnkBuffer, dxnkShader, dxnkProgram, dxnkVertexArray };

struct TDXDeviceName {
  TDXNameKind Kind = TDXNameKind::dxnkBuffer;
  std::uint32_t Name = 0;  // 0: none
};

class TDXDeviceLink {
 public:
  bool Released() const { return FReleased.load(std::memory_order_acquire); }
  // Called once by the device as it goes; queued names are dropped with it.
  void MarkReleased();

  // Any thread.
  void QueueDeletion(TDXDeviceName name);
  // The thread that holds the device's context: the names to delete now.
  std::vector<TDXDeviceName> TakeQueued();
  std::size_t QueuedCount() const;

 private:
  std::atomic<bool> FReleased{false};
  mutable std::mutex FMutex;
  std::vector<TDXDeviceName> FQueue;
};

class TDXDeviceChild {
 public:
  TDXDeviceChild(const TDXDeviceChild&) = delete;
  TDXDeviceChild& operator=(const TDXDeviceChild&) = delete;

  // False once the device that made the object is released.
  bool IsLive() const { return FLink && !FLink->Released(); }
  bool MadeBy(const TDXDeviceLink* link) const { return FLink.get() == link; }

  // For the device that made the object, while it holds its context: the
  // names it gave the object (at most two, one of each kind it uses).
  std::uint32_t DeviceName(TDXNameKind kind) const;
  void SetDeviceName(TDXNameKind kind, std::uint32_t name);

 protected:
  explicit TDXDeviceChild(std::shared_ptr<TDXDeviceLink> link);
  ~TDXDeviceChild();

 private:
  std::shared_ptr<TDXDeviceLink> FLink;
  std::array<TDXDeviceName, 2> FNames{};
};

}  // namespace wavescope
