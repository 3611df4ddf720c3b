/*
 * Turns a printf-style call into a log line by filling a skeleton shared through the process
 * table, then either sends the line at once or parks a copy of the skeleton in the pending list
 * until flushPending().
 */
#include "tools/error/ZQMsgSink.h"

#include <cstdio>

#include "tools/error/ZQAlertSkeleton.h"
#include "tools/error/ZQSkeletonTable.h"

int ZQMsgSink::alertArgs(const char* skeletonName, const char* component, const char* format, va_list args) {
  ZQAlertSkeleton* skeleton = findSkeleton(skeletonName);
  if (skeleton == nullptr) return 0;
  skeleton->setComponent(component);
  skeleton->setFormat(format);
  // A line that could not be built must not resend the skeleton's last one.
  if (!skeleton->formatList(args)) return 0;
  return send(skeleton);
}

int ZQMsgSink::alertNew(const char* skeletonName, const char* format, va_list args) {
  ZQAlertSkeleton* skeleton = findSkeleton(skeletonName);
  if (skeleton == nullptr) {
    skeleton = new ZQAlertSkeleton(skeletonName, "UNKNOWN", format);
    skeleton->setComponent(name_.data());
    ZQSkeletonTable::instance().add(skeleton);
  }
  skeleton->setFormat(format);
  // The shared skeleton is filled again by the next call, so a copy has to hold this line. A line
  // that cannot be built is left out, and the result is still 1.
  if (skeleton->formatList(args)) addPending(skeleton, 1);
  return 1;
}

int ZQMsgSink::send(ZQAlertSkeleton* skeleton) {
  std::fputs(skeleton->line().data(), stdout);
  std::fputc('\n', stdout);
  return 1;
}

int ZQMsgSink::flushPending() {
  ZQSkeletonTable& pending = ZQSkeletonTable::pending();
  int allSent = 1;
  // A send that does not return 1 only changes the result: the loop goes on, and clear() then
  // drops that line with the others.
  for (std::size_t i = 0; i < pending.entries(); ++i) {
    if (send(pending.at(i)) != 1) allSent = 0;
  }
  pending.clear();
  return allSent;
}
