// The text of a failed library call as the pages show it: what failed, then
// the object's error number and text on lines of their own.
#ifndef ZQ_TESTTOOL_CORE_ERRORREPORT_H_
#define ZQ_TESTTOOL_CORE_ERRORREPORT_H_

#include <cstdint>
#include <string>

#include "testtool/core/ZQObjs.h"

inline std::string ErrorReport(const std::string& head, int code, const std::string& text) {
  return head + "\nError Code     = " + std::to_string(code) + "\nError Message  = " + text;
}

// The lead of a failed queue option setting; the option's shown name follows.
inline constexpr const char* kSetOptionFailed = "Could not set queue option ";

// A failure of a queue call: "<lead>[<queue name>]." with the queue's error.
inline std::string QueueErrorReport(ZQObjs& objs, int32_t queue, const std::string& lead, const std::string& name) {
  std::string text;
  objs.queueGetErrorMsg(queue, text);
  return ErrorReport(lead + "[" + name + "].", objs.queueGetErrorNo(queue), text);
}

// What a failed queue connect means to the user, put after its report: the
// queue's error record names no queue when no queue object could be made.
inline std::string ConnectFailureReason(const std::string& name, int section) {
  return "\n\nThe queue " + name + " (section " + std::to_string(section) +
         ") does not exist or cannot be opened on the queue session.";
}

#endif  // ZQ_TESTTOOL_CORE_ERRORREPORT_H_
