/*
 * Keeps the record of the last checked failure, from which the getters answer.
 */
#include "interface/ApiImpl.h"

int ApiImpl::check(int result, int apiCode, const char* text) {
  // Runs before the success return, so success clears an earlier failure; text pointers already
  // handed out die here.
  record_.reset();
  if (result != 0) return result;
  record_ = apiCode != 0 ? ApiErrorRecord::make(apiCode, text) : generalRecord();
  return result;
}

int ApiImpl::getError(long& code, const char*& text) const {
  if (!record_) {
    code = 0;
    text = nullptr;
    return 0;
  }
  code = record_->code();
  text = record_->text();
  return 1;
}

int ApiImpl::getErrorMsg(const char*& text) const {
  text = record_ ? record_->text() : nullptr;
  return text != nullptr ? 1 : 0;
}
