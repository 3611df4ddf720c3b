// The room left on the file system that holds a store's file, so that a
// store can keep a reserve for the calls that free room: once the free
// space falls below the reserve, calls that add are refused and gets,
// deletes and back-outs, whose writes need a little room in the
// write-ahead log, still run.
#ifndef ZQ_PLATFORM_COMMON_FREESPACE_H_
#define ZQ_PLATFORM_COMMON_FREESPACE_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace zqplatform {

// Free bytes an unprivileged writer may use on the file system that holds
// path's folder; -1 when it cannot be read.
std::int64_t freeBytesBeside(const std::string& path);

// For tests: while set, freeBytesBeside answers what probe answers instead
// of asking the file system, and RoomCheck takes it for the whole room (the
// room a store's files hold or owe is not added); nullptr asks the file
// system again. Every call makes each RoomCheck read afresh at its next
// look.
using FreeSpaceProbe = std::int64_t (*)(const std::string& path);
void setFreeSpaceProbe(FreeSpaceProbe probe);

// The room above a reserve on a store file's file system, as one process
// sees it: every connection of the process to the file shares one check
// (of()), so that each counts what the others write. The file system is
// asked at most once per kInterval while the room is large; in between,
// the bytes written since the last reading (spend) count against it, so
// that a burst of writes between two readings cannot pass the reserve.
// Once the room by the last reading is within twice the reserve, every
// question reads it again, so that writes of other processes are seen
// too before a write is refused or let through near the reserve.
class RoomCheck {
 public:
  static constexpr std::chrono::milliseconds kInterval{200};

  // The process's check for the store file at path.
  static std::shared_ptr<RoomCheck> of(const std::string& path);
  explicit RoomCheck(std::string path) : path_(std::move(path)) {}

  // Whether bytes more may be written and leave reserve free, reading the
  // free space again when due. held, when given, answers the room the
  // store's files hold or owe beyond what the file system counts (free
  // pages inside the file, less what a checkpoint has still to copy into
  // it), and is added to a reading. A file system that cannot say how much
  // room it has is not held to the reserve: a full disk still refuses what
  // it cannot take.
  bool fits(std::int64_t reserve, std::int64_t bytes, const std::function<std::int64_t()>& held = nullptr);
  // Counts bytes written since the last reading; with a reserve above 0,
  // only when they fit by that reading (no new one: the engine is at
  // work), else false and nothing is counted.
  bool spend(std::int64_t bytes, std::int64_t reserve = 0);

 private:
  bool fitsAsRead(std::int64_t reserve, std::int64_t bytes) const;

  const std::string path_;
  std::mutex mutex_;
  std::chrono::steady_clock::time_point readAt_{};
  std::uint64_t probeEpoch_ = 0;
  std::int64_t free_ = -1;
  std::int64_t spent_ = 0;
  bool read_ = false;
};

}  // namespace zqplatform

#endif  // ZQ_PLATFORM_COMMON_FREESPACE_H_
