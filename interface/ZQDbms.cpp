/*
 * Forwards each call on the public handle to a shared, reference-counted implementation object
 * that holds the session pointer and error record. Most int operations take the implementation's
 * result through RV on the way back, so the record follows the latest of them. The error getters,
 * operator! and the void calls go straight to the implementation.
 */
#include "interface/ZQDbms.h"

#include "interface/SessionTypes.h"
#include "interface/ZQDbmsImpl.h"

ZQDbms::ZQDbms() : impl_(new ZQDbmsImpl()) {}

// The connect result is dropped and does not pass RV, so the caller has to test the handle
// afterwards.
ZQDbms::ZQDbms(const char* sessionName, int kind) : impl_(new ZQDbmsImpl()) { impl_->connect(sessionName, kind); }

ZQDbms::ZQDbms(DbmsSession* session) : impl_(new ZQDbmsImpl(session)) {}

ZQDbms::ZQDbms(const char* server, const char* user, const char* password, const char* database)
    : impl_(new ZQDbmsImpl()) {
  impl_->connect(server, user, password, database);
}

// While this constructor runs, the virtual calls to connect and RV resolve to the versions of this
// class, so a derived class's overrides do not see this result.
ZQDbms::ZQDbms(void* handle, int type) : impl_(new ZQDbmsImpl()) {
  (void)connect(handle, type);  // a constructor answers nothing: the caller tests ok()
}

// The copy takes a count of its own on the same implementation, which its destructor gives back
// through release(). A connect on either handle therefore changes the session of both.
ZQDbms::ZQDbms(const ZQDbms& other) : impl_(other.impl_) { impl_->retain(); }

ZQDbms& ZQDbms::operator=(const ZQDbms& other) {
  shareImpl(impl_, other.impl_);
  return *this;
}

ZQDbms::~ZQDbms() { impl_->release(); }

// Being virtual, this is the one point where a derived class can watch or change results.
int ZQDbms::RV(int result, int apiCode, const char* text) { return impl_->check(result, apiCode, text); }

int ZQDbms::beginXact() { return RV(impl_->beginXact(), 0, nullptr); }
int ZQDbms::commitXact() { return RV(impl_->commitXact(), 0, nullptr); }
int ZQDbms::rollbackXact() { return RV(impl_->rollbackXact(), 0, nullptr); }

int ZQDbms::connect(const char* server, const char* user, const char* password, const char* database) {
  return RV(impl_->connect(server, user, password, database), 0, nullptr);
}

int ZQDbms::connect(void* handle, int type) { return RV(impl_->connect(handle, type), 0, nullptr); }
int ZQDbms::connect(const char* sessionName, int kind) { return RV(impl_->connect(sessionName, kind), 0, nullptr); }
int ZQDbms::connect() { return RV(impl_->connect(), 0, nullptr); }
int ZQDbms::connected() { return RV(impl_->connected(), 0, nullptr); }
int ZQDbms::dbmsType(int& type) { return RV(impl_->dbmsType(type), 0, nullptr); }
void ZQDbms::debug() { impl_->debug(); }
void ZQDbms::disconnect() { impl_->disconnect(); }

// The getters bypass RV because their own result would otherwise go through check() and could
// replace the record being read.
int ZQDbms::getError(long& code, const char*& text) { return impl_->getError(code, text); }
long ZQDbms::getErrorNo() { return impl_->getErrorNo(); }
int ZQDbms::getErrorMsg(const char*& text) { return impl_->getErrorMsg(text); }

int ZQDbms::handle(void*& handle) { return RV(impl_->handle(handle), 0, nullptr); }
// RV changes only the shared implementation's record, never the handle.
int ZQDbms::handle(void*& handle) const { return const_cast<ZQDbms*>(this)->RV(impl_->handle(handle), 0, nullptr); }

int ZQDbms::lockMutex() { return RV(impl_->lockMutex(), 0, nullptr); }
int ZQDbms::unlockMutex() { return RV(impl_->unlockMutex(), 0, nullptr); }
int ZQDbms::ok() { return RV(impl_->ok(), 0, nullptr); }
// Here 0 is the good answer; sent through RV it would be recorded as a failure.
int ZQDbms::operator!() { return impl_->notOk(); }
int ZQDbms::setDbPacketSize(int size) { return RV(impl_->setDbPacketSize(size), 0, nullptr); }
int ZQDbms::setTCPNoDelay(int on) { return RV(impl_->setTCPNoDelay(on), 0, nullptr); }

ZQDbms::operator DbmsSession*() { return impl_->session(); }

bool ZQDbms::isVandb(short type) { return type == kSessionTypes.vandbType; }
