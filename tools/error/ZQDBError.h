#ifndef ZQ_TOOLS_ERROR_ZQDBERROR_H_
#define ZQ_TOOLS_ERROR_ZQDBERROR_H_

#include "tools/error/ZQRuntimeError.h"

// A database error with the server's error number, SQLSTATE and text.
// Its log line carries all three (see briefText).
class ZQDBError : public ZQRuntimeError {
 public:
  ZQDBError(int code, const ZQString& dbErrorNumber, const ZQString& sqlState, const ZQString& dbErrorText, int line,
            const char* file, const char* originator, const char* info);

  const char* className() const override { return "ZQDBError"; }
  ZQString text() const override;
  // The runtime error's full text, then the three database fields.
  ZQString briefText() const override;

  const ZQString& dbErrorNumber() const { return dbErrorNumber_; }
  const ZQString& sqlState() const { return sqlState_; }
  const ZQString& dbErrorText() const { return dbErrorText_; }
  void setDbErrorNumber(const ZQString& value) { dbErrorNumber_ = value; }
  void setSqlState(const ZQString& value) { sqlState_ = value; }
  void setDbErrorText(const ZQString& value) { dbErrorText_ = value; }

 private:
  ZQString dbErrorNumber_;
  ZQString sqlState_;
  ZQString dbErrorText_;
};

#endif  // ZQ_TOOLS_ERROR_ZQDBERROR_H_
