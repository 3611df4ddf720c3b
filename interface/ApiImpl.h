// The private half shared by the four interface classes: the error record,
// the result check that every forwarded result passes, the error getters,
// and the count of handles that share the object.
#ifndef ZQ_INTERFACE_APIIMPL_H_
#define ZQ_INTERFACE_APIIMPL_H_

#include <memory>

#include "interface/ApiErrorRecord.h"

class ApiImpl {
 public:
  ApiImpl() = default;
  virtual ~ApiImpl() = default;

  ApiImpl(const ApiImpl&) = delete;
  ApiImpl& operator=(const ApiImpl&) = delete;

  // The result check. Drops the record; a non-zero result is returned as it
  // is. A failure gets the record of apiCode (with text, or the interface's
  // text of the code) or, with apiCode 0, the class's general record.
  int check(int result, int apiCode, const char* text);
  // The check of an operation whose target object is missing: 0 with the
  // record of API code 1.
  int missing() { return check(0, 1, nullptr); }

  int getError(long& code, const char*& text) const;
  long getErrorNo() const { return record_ ? record_->code() : 0; }
  int getErrorMsg(const char*& text) const;

  // Handles sharing the object: retain() for each new one; release() for
  // each that goes, which deletes the object with the last.
  void retain() { ++handles_; }
  void release() {
    if (--handles_ == 0) delete this;
  }

 protected:
  // The record a failure leaves when no API code is given.
  virtual std::unique_ptr<ApiErrorRecord> generalRecord() = 0;

 private:
  std::unique_ptr<ApiErrorRecord> record_;
  int handles_ = 1;
};

// Points a handle's implementation at another handle's, releasing the one it
// had.
template <class Impl>
void shareImpl(Impl*& target, Impl* source) {
  source->retain();
  target->release();
  target = source;
}

#endif  // ZQ_INTERFACE_APIIMPL_H_
