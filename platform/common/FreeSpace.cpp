#include "platform/common/FreeSpace.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <atomic>

namespace zqplatform {

namespace {

std::atomic<FreeSpaceProbe> probe{nullptr};
std::atomic<std::uint64_t> probeEpoch{0};

}  // namespace

std::int64_t freeBytesBeside(const std::string& path) {
  if (FreeSpaceProbe fake = probe.load()) return fake(path);
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct statvfs room {};
  if (::statvfs(folder.c_str(), &room) != 0) return -1;
  return static_cast<std::int64_t>(room.f_bavail) * static_cast<std::int64_t>(room.f_frsize);
}

void setFreeSpaceProbe(FreeSpaceProbe fake) {
  probe = fake;
  ++probeEpoch;
}

bool RoomCheck::aboveReserve(const std::string& path, std::int64_t reserve, const std::function<std::int64_t()>& held) {
  if (reserve <= 0) return true;
  auto now = std::chrono::steady_clock::now();
  std::uint64_t epoch = probeEpoch.load();
  if (!read_ || epoch != probeEpoch_ || now - readAt_ >= kInterval) {
    free_ = freeBytesBeside(path);
    // A test's probe answers the whole room, the store's own included.
    if (free_ >= 0 && free_ < reserve && held && probe.load() == nullptr) free_ += std::max<std::int64_t>(held(), 0);
    readAt_ = now;
    probeEpoch_ = epoch;
    read_ = true;
  }
  // A file system that cannot say how much room it has is not held to the
  // reserve: a full disk still refuses what it cannot take.
  return free_ < 0 || free_ >= reserve;
}

}  // namespace zqplatform
