/*
 * Implements the part of a session that is the same for every DBMS: mutex calls that check for a
 * usable mutex first, and an owning list of error records. addError gets its record from
 * makeSessionError and appends it. errorText and errorDump both go through errorAt, so its range
 * check turns a bad index into null for them too.
 */
#include "sqlapi/DbmsSessionImpl.h"

#include <new>
#include <string>

#include "sqlapi/SessionError.h"
#include "tools/thread/ZQDummyMutex.h"

namespace {
constexpr size_t kInitialErrorCapacity = 2;

// Turns null data into "", so a null from errorText can only mean that the index was outside the
// list.
const char* textOf(const ZQString& text) { return text.data() ? text.data() : ""; }
}  // namespace

// If the mutex cannot be allocated, construction still succeeds and lockMutex answers 1.
DbmsSessionImpl::DbmsSessionImpl() : external_(0), handle_(nullptr), mutex_(new (std::nothrow) ZQDummyMutex) {
  errors_.reserve(kInitialErrorCapacity);
}

DbmsSessionImpl::DbmsSessionImpl(WithoutMutex) : external_(0), handle_(nullptr) {
  errors_.reserve(kInitialErrorCapacity);
}

DbmsSessionImpl::~DbmsSessionImpl() = default;

int DbmsSessionImpl::notOk() const { return handle_ == nullptr ? 1 : 0; }

int DbmsSessionImpl::lockMutex() {
  if (mutex_ == nullptr || !mutex_->isValid()) return 1;
  return mutex_->lock();
}

int DbmsSessionImpl::unlockMutex() {
  if (mutex_ == nullptr || !mutex_->isValid()) return 1;
  return mutex_->unlock();
}

void DbmsSessionImpl::clearErrors() { errors_.clear(); }

void DbmsSessionImpl::addError(const char* code, const char* message, const char* originator, const char* file,
                               int line, int number) {
  std::unique_ptr<ZQDBError> error = makeSessionError(code, message, originator, file, line, number);
  // A record that could not be allocated is dropped, and errorCount stays as it was.
  if (error == nullptr) return;
  errors_.push_back(std::move(error));
}

const ZQDBError* DbmsSessionImpl::errorAt(int i) const {
  // The negative test has to come before the cast below, which would turn -1 into a huge index.
  if (i < 0 || i >= errorCount()) return nullptr;
  return errors_[static_cast<size_t>(i)].get();
}

const char* DbmsSessionImpl::errorText(int i) const {
  const ZQDBError* error = errorAt(i);
  return error == nullptr ? nullptr : textOf(error->sqlState());
}

const char* DbmsSessionImpl::errorDump(int i) const {
  const ZQDBError* error = errorAt(i);
  if (error == nullptr) return nullptr;
  // Kept for the life of the process, as callers may hold the last text.
  static std::string* dump = new std::string;
  *dump = " ------ file: ";
  *dump += error->file() ? error->file() : "";
  *dump += "  line: " + std::to_string(error->line()) + " ------\n";
  *dump += textOf(error->dbErrorText());
  return dump->c_str();
}
