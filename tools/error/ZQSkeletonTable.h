#ifndef ZQ_TOOLS_ERROR_ZQSKELETONTABLE_H_
#define ZQ_TOOLS_ERROR_ZQSKELETONTABLE_H_

#include <cstddef>
#include <memory>
#include <vector>

#include "tools/error/ZQAlertSkeleton.h"

// An ordered set of log-line skeletons, owned by the table and found by
// name. The process has two: the skeletons of every log line (made on
// first use with "IntrSkel", "EngrSkel", "InfoSkel", "WarnSkel" and
// "CritSkel") and the pending skeletons, copies whose lines wait for a
// message sink to send them.
class ZQSkeletonTable {
 public:
  ZQSkeletonTable() = default;
  ZQSkeletonTable(const ZQSkeletonTable&) = delete;
  ZQSkeletonTable& operator=(const ZQSkeletonTable&) = delete;

  // The process table of skeletons, filled on first use.
  static ZQSkeletonTable& instance();
  // The process list of pending skeletons, empty until added to.
  static ZQSkeletonTable& pending();

  // Adds the five skeletons of the severities, each with format "%s".
  int init();
  // The first skeleton whose name equals `name` byte for byte, or null.
  ZQAlertSkeleton* find(const char* name) const;
  // Appends `skeleton`, which the table then owns. Returns 1.
  int add(ZQAlertSkeleton* skeleton);
  // Takes `skeleton` out and deletes it; 1 when it was there, else 0.
  int remove(ZQAlertSkeleton* skeleton);
  // Deletes every skeleton.
  void clear() { entries_.clear(); }

  std::size_t entries() const { return entries_.size(); }
  ZQAlertSkeleton* at(std::size_t index) const { return index < entries_.size() ? entries_[index].get() : nullptr; }

 private:
  std::vector<std::unique_ptr<ZQAlertSkeleton>> entries_;
};

// The skeleton of that name in the process table, or null.
ZQAlertSkeleton* findSkeleton(const char* name);

// Appends to the pending list a new copy of `skeleton` when `copy` is set,
// else the skeleton itself, which the pending list then owns.
void addPending(ZQAlertSkeleton* skeleton, int copy);

#endif  // ZQ_TOOLS_ERROR_ZQSKELETONTABLE_H_
