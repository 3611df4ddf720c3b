/*
 * Measures the room left on the file system that holds a path, and keeps a running account of it
 * between measurements. RoomCheck::of() gives users of the same path one shared check. Its fits()
 * measures again when due and clears spent_, while spend() deducts from the last measurement; both
 * hold mutex_ around fitsAsRead(), which takes no lock itself.
 */
#include "platform/common/FreeSpace.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <atomic>
#include <map>

namespace zqplatform {

namespace {

std::atomic<FreeSpaceProbe> probe{nullptr};
std::atomic<std::uint64_t> probeEpoch{0};

}  // namespace

std::int64_t freeBytesBeside(const std::string& path) {
  if (FreeSpaceProbe fake = probe.load()) return fake(path);
  size_t slash = path.rfind('/');
  // "a.db" gives ".", "/a.db" gives "/", and "/d/a.db" gives "/d".
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct statvfs room {};
  if (::statvfs(folder.c_str(), &room) != 0) return -1;
  return static_cast<std::int64_t>(room.f_bavail) * static_cast<std::int64_t>(room.f_frsize);
}

void setFreeSpaceProbe(FreeSpaceProbe fake) {
  // Stored before the epoch moves, so a check that sees the new epoch also measures with the new
  // probe.
  probe = fake;
  ++probeEpoch;
}

std::shared_ptr<RoomCheck> RoomCheck::of(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, std::weak_ptr<RoomCheck>> checks;
  std::lock_guard<std::mutex> lock(mutex);
  std::weak_ptr<RoomCheck>& kept = checks[path];
  std::shared_ptr<RoomCheck> check = kept.lock();
  if (!check) {
    // Checks of files no longer open go as new ones are asked for.
    std::erase_if(checks, [](const auto& entry) { return entry.second.expired(); });
    check = std::make_shared<RoomCheck>(path);
    // Looked up afresh because the clean-up above also erased this path's expired entry, and kept
    // with it.
    checks[path] = check;
  }
  return check;
}

bool RoomCheck::fitsAsRead(std::int64_t reserve, std::int64_t bytes) const {
  // An unknown room (below 0) passes. With 100 free, 30 spent and a reserve of 50, 20 bytes fit
  // and 21 do not.
  return reserve <= 0 || free_ < 0 || free_ - spent_ - bytes >= reserve;
}

bool RoomCheck::fits(std::int64_t reserve, std::int64_t bytes, const std::function<std::int64_t()>& held) {
  if (reserve <= 0) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  auto now = std::chrono::steady_clock::now();
  std::uint64_t epoch = probeEpoch.load();
  // Within twice the reserve each call measures anew, since an old figure matters most there.
  bool due = !read_ || epoch != probeEpoch_ || now - readAt_ >= kInterval || !fitsAsRead(2 * reserve, bytes);
  if (due) {
    free_ = freeBytesBeside(path_);
    // A test's probe answers the whole room, the store's own included.
    if (free_ >= 0 && held && probe.load() == nullptr) free_ = std::max<std::int64_t>(free_ + held(), 0);
    readAt_ = now;
    probeEpoch_ = epoch;
    spent_ = 0;
    read_ = true;
  }
  return fitsAsRead(reserve, bytes);
}

bool RoomCheck::spend(std::int64_t bytes, std::int64_t reserve) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!fitsAsRead(reserve, bytes)) return false;
  spent_ += bytes;
  return true;
}

}  // namespace zqplatform
