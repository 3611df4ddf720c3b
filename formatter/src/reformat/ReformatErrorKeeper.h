// ReformatErrorKeeper: keeps the error of the first output group that
// fails in a reformat, so that the caller reads that error.
//
// Building a later group starts its message's length from a cleared error
// (errors of the build that do not fail the message are dropped there), so
// without this the failure of an earlier group would be wiped and the
// reformat would report 0 with no error. The formatter's error object is of
// this class; remember() takes a copy, restore() puts it back.
#ifndef ZQ_FORMATTER_SRC_REFORMAT_REFORMATERRORKEEPER_H_
#define ZQ_FORMATTER_SRC_REFORMAT_REFORMATERRORKEEPER_H_

#include <cstdint>
#include <string>

#include "formatter/src/base/FormatterError.h"

class ReformatErrorKeeper : public FormatterError {
 public:
  // Forgets any kept error.
  void start() { keptNumber_ = 0; }
  // Keeps the current contents unless an error is kept already.
  void remember() {
    if (keptNumber_ != 0 || number() == 0) return;
    keptKind_ = kind();
    keptNumber_ = number();
    keptText_ = text();
  }
  // Puts the kept error back, when there is one.
  void restore() {
    if (keptNumber_ != 0) assign(keptKind_, keptNumber_, keptText_.c_str());
  }

 private:
  uint32_t keptKind_ = 0;
  int32_t keptNumber_ = 0;
  std::string keptText_;
};

#endif  // ZQ_FORMATTER_SRC_REFORMAT_REFORMATERRORKEEPER_H_
