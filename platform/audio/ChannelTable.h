// The handles of the audio layer: a locked table from handle to stream.
// Handles count up and are never reused, so a handle that another thread
// still holds after the stream was freed can never reach a newer stream.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "Channel.h"

namespace audio {

class TChannelTable {
 public:
  // The new handle, or 0 once every handle has been given out.
  std::uint32_t Add(std::shared_ptr<TChannel> channel);
  // The stream, kept alive for the caller even if it is freed meanwhile.
  std::shared_ptr<TChannel> Find(std::uint32_t handle) const;
  std::shared_ptr<TChannel> Remove(std::uint32_t handle);
  std::vector<std::shared_ptr<TChannel>> RemoveAll();

 private:
  mutable std::mutex FLock;
  std::unordered_map<std::uint32_t, std::shared_ptr<TChannel>> FChannels;
  std::uint32_t FLastHandle = 0;
};

}  // namespace audio
