// The root of the format-definition store: the session it works on and the
// code of its last error.
#ifndef ZQ_FORMATTER_FMGR_ZQFMGRDBBASE_H_
#define ZQ_FORMATTER_FMGR_ZQFMGRDBBASE_H_

#include <cstdint>

class DbmsSession;

class ZQFMgrDbBase {
 public:
  explicit ZQFMgrDbBase(DbmsSession* session) : session_(session), lastError_(0) {}
  ZQFMgrDbBase(const ZQFMgrDbBase&) = delete;
  ZQFMgrDbBase& operator=(const ZQFMgrDbBase&) = delete;
  virtual ~ZQFMgrDbBase() = default;

  virtual const char* getErrorText() = 0;
  virtual int32_t getErrorCode() { return lastError_; }

 protected:
  DbmsSession* session_;  // borrowed; the store never closes it
  int32_t lastError_;     // 0: no error
};

#endif  // ZQ_FORMATTER_FMGR_ZQFMGRDBBASE_H_
