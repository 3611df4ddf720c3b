#ifndef ZQ_TOOLS_ERROR_ZQERRORMANAGER_H_
#define ZQ_TOOLS_ERROR_ZQERRORMANAGER_H_

class ZQError;

// Turns a reported error into one log line: the severity picks the
// skeleton ("InfoSkel" 1, "WarnSkel" 2, "EngrSkel" 3, "CritSkel" 4 and
// above or negative; severity 0 writes nothing), the originator becomes
// the component and the brief text, with `extra` after it, the message.
// The line goes to the alert sink. Made on the stack for each report.
class ZQErrorManager {
 public:
  // Returns 0. `error` must not be null.
  int handle(const ZQError* error, const char* extra);

  // The skeleton name for a severity; null for severity 0.
  static const char* skeletonName(int severity);
};

#endif  // ZQ_TOOLS_ERROR_ZQERRORMANAGER_H_
