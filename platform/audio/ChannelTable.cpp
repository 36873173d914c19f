// The handle table; see ChannelTable.h.
#include "ChannelTable.h"

namespace audio {

namespace {
// The last handle given out: 0xFFFFFFFF stays unused, since it reads as the
// error value -1 where 32-bit results are compared with it.
constexpr std::uint32_t kLastHandle = 0xFFFFFFFEu;
}  // namespace

std::uint32_t TChannelTable::Add(std::shared_ptr<TChannel> channel) {
  std::lock_guard<std::mutex> guard(FLock);
  if (FLastHandle == kLastHandle) return 0;
  const std::uint32_t handle = ++FLastHandle;
  FChannels.emplace(handle, std::move(channel));
  return handle;
}

std::shared_ptr<TChannel> TChannelTable::Find(std::uint32_t handle) const {
  std::lock_guard<std::mutex> guard(FLock);
  const auto it = FChannels.find(handle);
  return it == FChannels.end() ? nullptr : it->second;
}

std::shared_ptr<TChannel> TChannelTable::Remove(std::uint32_t handle) {
  std::lock_guard<std::mutex> guard(FLock);
  const auto it = FChannels.find(handle);
  if (it == FChannels.end()) return nullptr;
  std::shared_ptr<TChannel> channel = std::move(it->second);
  FChannels.erase(it);
  return channel;
}

std::vector<std::shared_ptr<TChannel>> TChannelTable::RemoveAll() {
  std::lock_guard<std::mutex> guard(FLock);
  std::vector<std::shared_ptr<TChannel>> all;
  all.reserve(FChannels.size());
  for (auto& entry : FChannels) all.push_back(std::move(entry.second));
  FChannels.clear();
  return all;
}

}  // namespace audio
