/*
 * Passes lines to one process-wide sink, loaded once per write so the null test and the call see
 * the same pointer.
 */
#include "platform/mqi/ManagerLog.h"

#include <atomic>

namespace zqmq {

namespace {

std::atomic<ManagerLogSink> sink{nullptr};

}  // namespace

void setManagerLog(ManagerLogSink to) { sink = to; }

void writeManagerLog(const std::string& line) {
  if (ManagerLogSink write = sink.load()) write(line);
}

}  // namespace zqmq
