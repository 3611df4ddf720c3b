#include "tools/transport/ZQSelector.h"

#include <poll.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <vector>

namespace {

// The poll events that mark a handle ready for each set, as select marks
// it: a closed or failed peer is readable and writable.
const short kReadyEvents[3] = {POLLIN | POLLHUP | POLLERR, POLLOUT | POLLHUP | POLLERR, POLLPRI};
const short kAskedEvents[3] = {POLLIN, POLLOUT, POLLPRI};

}  // namespace

void ZQSelector::reset() {
  clear();
  seconds_ = 0;
  microseconds_ = 0;
}

void ZQSelector::clear() {
  for (HandleSet& set : sets_) set.count = 0;
}

void ZQSelector::add(int handle, int mask) {
  for (int i = 0; i < 3; ++i) {
    HandleSet& set = sets_[i];
    if ((mask & (1 << i)) && set.count < kMaxHandles) set.handles[set.count++] = handle;
  }
}

int ZQSelector::test(int handle) const {
  int mask = 0;
  for (int i = 0; i < 3; ++i) {
    const HandleSet& set = sets_[i];
    for (uint32_t k = 0; k < set.count; ++k) {
      if (set.handles[k] == handle) mask |= 1 << i;
    }
  }
  return mask;
}

void ZQSelector::setTimeout(int seconds, int microseconds) {
  seconds_ = seconds;
  microseconds_ = microseconds;
}

// Written on poll rather than select so that handles of any value can be
// watched; the sets keep the select layout and meaning.
int ZQSelector::wait(int highestHandle) {
  std::vector<pollfd> watched;
  std::vector<int> slot(3 * kMaxHandles);  // entry of watched for each set member
  for (int i = 0; i < 3; ++i) {
    for (uint32_t k = 0; k < sets_[i].count; ++k) {
      int handle = sets_[i].handles[k];
      if (handle < 0 || handle > highestHandle) {
        slot[i * kMaxHandles + k] = -1;
        continue;
      }
      std::size_t entry = 0;
      while (entry < watched.size() && watched[entry].fd != handle) ++entry;
      if (entry == watched.size()) watched.push_back(pollfd{handle, 0, 0});
      watched[entry].events |= kAskedEvents[i];
      slot[i * kMaxHandles + k] = static_cast<int>(entry);
    }
  }
  bool unlimited = seconds_ == 0 && microseconds_ == 0;
  long millis = unlimited ? -1 : seconds_ * 1000L + (microseconds_ + 999) / 1000;
  if (millis > INT_MAX) millis = INT_MAX;
  int rc = poll(watched.data(), watched.size(), static_cast<int>(millis));
  if (rc < 0) return rc;
  for (const pollfd& entry : watched) {
    if (entry.revents & POLLNVAL) {
      errno = EBADF;  // select refuses a set holding a handle that is not open
      return -1;
    }
  }
  int ready = 0;
  for (int i = 0; i < 3; ++i) {
    HandleSet& set = sets_[i];
    uint32_t kept = 0;
    for (uint32_t k = 0; k < set.count; ++k) {
      int entry = slot[i * kMaxHandles + k];
      if (entry >= 0 && (watched[entry].revents & kReadyEvents[i])) {
        set.handles[kept++] = set.handles[k];
      }
    }
    set.count = kept;
    ready += kept;
  }
  return ready;
}
