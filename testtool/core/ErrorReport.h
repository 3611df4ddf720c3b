// The text of a failed library call as the pages show it: what failed, then
// the object's error number and text on lines of their own.
#ifndef ZQ_TESTTOOL_CORE_ERRORREPORT_H_
#define ZQ_TESTTOOL_CORE_ERRORREPORT_H_

#include <cstdint>
#include <string>

#include "testtool/core/ZQObjs.h"

// `text` without the line ends it may end with: a box ends with its last
// word, never with an empty line.
inline std::string WithoutLastLineEnd(std::string text) {
  text.erase(text.find_last_not_of("\r\n") + 1);
  return text;
}

// A file's name, or a library's text that may name one, as the pages'
// texts show it. The system names files in UTF-8 (the windows hand a name
// over in the locale's encoding), and the library's reasons quote such
// names; a text of the tool is ISO 8859-1, so a letter outside it shows as
// '?', and a byte that is no part of a UTF-8 letter as itself.
std::string ShownFileName(const std::string& name);

// A library call's failure: the library's text is shown as a reason that
// may name a file.
inline std::string ErrorReport(const std::string& head, int code, const std::string& text) {
  return head + "\nError Code     = " + std::to_string(code) +
         "\nError Message  = " + WithoutLastLineEnd(ShownFileName(text));
}

// "<lead> [<file's name>]", the way the pages report a file they cannot use.
inline std::string FileErrorReport(const std::string& lead, const std::string& name) {
  return lead + " [" + ShownFileName(name) + "]";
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
