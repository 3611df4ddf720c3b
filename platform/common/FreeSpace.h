// The room left on the file system that holds a store's file, so that a
// store can keep a reserve for the calls that free room: once the free
// space falls below the reserve, calls that add messages are refused and
// gets, whose deletes need a little room in the write-ahead log, still run.
#ifndef ZQ_PLATFORM_COMMON_FREESPACE_H_
#define ZQ_PLATFORM_COMMON_FREESPACE_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace zqplatform {

// Free bytes an unprivileged writer may use on the file system that holds
// path's folder; -1 when it cannot be read.
std::int64_t freeBytesBeside(const std::string& path);

// For tests: while set, freeBytesBeside answers what probe answers instead
// of asking the file system, and RoomCheck takes it for the whole room (the
// free pages inside a store's file are not added); nullptr asks the file
// system again. Every call makes each RoomCheck read afresh at its next
// question.
using FreeSpaceProbe = std::int64_t (*)(const std::string& path);
void setFreeSpaceProbe(FreeSpaceProbe probe);

// Whether a file's file system still has more free space than a reserve.
// The file system is asked at most once per kInterval, so a caller may ask
// at every call that adds; in between the last answer stands.
class RoomCheck {
 public:
  static constexpr std::chrono::milliseconds kInterval{200};

  // held, when given, answers the room the store's file holds inside itself
  // (its free pages, which later writes take before the file grows): it
  // counts with the file system's free space, and is asked only when that
  // alone is below the reserve.
  bool aboveReserve(const std::string& path, std::int64_t reserve, const std::function<std::int64_t()>& held = nullptr);

 private:
  std::chrono::steady_clock::time_point readAt_{};
  std::uint64_t probeEpoch_ = 0;
  std::int64_t free_ = -1;
  bool read_ = false;
};

}  // namespace zqplatform

#endif  // ZQ_PLATFORM_COMMON_FREESPACE_H_
