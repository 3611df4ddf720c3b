#ifndef ZQ_TOOLS_ERROR_ZQMSGSINK_H_
#define ZQ_TOOLS_ERROR_ZQMSGSINK_H_

#include <cstdarg>

#include "tools/misc/ZQString.h"

class ZQAlertSkeleton;

// A named place where log lines go. This general sink writes each line to
// standard output; it can also hold lines back in the process's pending
// list and send them later with flushPending().
class ZQMsgSink {
 public:
  ZQMsgSink() = default;
  ZQMsgSink(const ZQMsgSink&) = delete;
  ZQMsgSink& operator=(const ZQMsgSink&) = delete;
  virtual ~ZQMsgSink() = default;

  virtual int init() { return 1; }
  // Builds a line through the named skeleton with the component, the printf
  // format and its arguments, and sends it. 0 when no skeleton has that
  // name or the line cannot be built; otherwise the result of send().
  virtual int alertArgs(const char* skeletonName, const char* component, const char* format, va_list args);
  // Builds a line through the named skeleton (made with the word "UNKNOWN"
  // and this sink's name as component when the table has none) and keeps a
  // copy in the pending list instead of sending it. Returns 1.
  virtual int alertNew(const char* skeletonName, const char* format, va_list args);
  // Writes the skeleton's line and a line end to standard output; 1.
  virtual int send(ZQAlertSkeleton* skeleton);
  // Sends every pending line in order and empties the pending list; 1 when
  // every send returned 1.
  virtual int flushPending();

  const ZQString& name() const { return name_; }
  void setName(const char* name) { name_ = name; }

 private:
  ZQString name_;
};

#endif  // ZQ_TOOLS_ERROR_ZQMSGSINK_H_
