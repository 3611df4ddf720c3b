/*
 * Forwards calls on a queue handle to a reference-counted implementation object that copies of the
 * handle share, so a connect or option change through one copy shows in the others. Results of the
 * queue and option operations pass through RV on the way back, while the error getters, clrAll and
 * disconnect go straight to the implementation.
 */
#include "interface/ZQQueue.h"

#include "interface/SessionTypes.h"
#include "interface/ZQQueueImpl.h"

ZQQueue::ZQQueue() : impl_(new ZQQueueImpl()) {}

ZQQueue::ZQQueue(DbmsSession* session, const char* queueName, int section) : impl_(new ZQQueueImpl()) {
  // A constructor has no result to return, so a failed open shows up in a later ok().
  impl_->connect(session, queueName, section);
}

// The copy takes its own reference, which balances the release() in its destructor.
ZQQueue::ZQQueue(const ZQQueue& other) : impl_(other.impl_) { impl_->retain(); }

ZQQueue& ZQQueue::operator=(const ZQQueue& other) {
  shareImpl(impl_, other.impl_);
  return *this;
}

ZQQueue::~ZQQueue() { impl_->release(); }

// Virtual, so a derived class can observe or change a result before the caller gets it.
int ZQQueue::RV(int result, int apiCode, const char* text) { return impl_->check(result, apiCode, text); }

void ZQQueue::clrAll() { impl_->clrAll(); }
int ZQQueue::clrOpt(const char* tag) { return RV(impl_->clrOpt(tag), 0, nullptr); }

int ZQQueue::connect(DbmsSession* session, const char* queueName, int section) {
  return RV(impl_->connect(session, queueName, section), 0, nullptr);
}

void ZQQueue::disconnect() { impl_->disconnect(); }

int ZQQueue::get(const char*& data, long& length) { return RV(impl_->get(data, length), 0, nullptr); }

int ZQQueue::get(void*& data, long& length) {
  // A const char*& cannot bind to the caller's void*, so a local takes the pointer. When nothing
  // is read, data becomes null.
  const char* bytes = nullptr;
  int result = RV(impl_->get(bytes, length), 0, nullptr);
  data = const_cast<char*>(bytes);
  return result;
}

int ZQQueue::get(ZqmsgStruct*& msg) { return RV(impl_->get(msg), 0, nullptr); }

// Bypasses RV, so reading an error is not itself checked as a new operation.
int ZQQueue::getError(long& code, const char*& text) { return impl_->getError(code, text); }
long ZQQueue::getErrorNo() { return impl_->getErrorNo(); }
int ZQQueue::getErrorMsg(const char*& text) { return impl_->getErrorMsg(text); }

int ZQQueue::getOpt(const char* tag, const char*& value) { return RV(impl_->getOpt(tag, value), 0, nullptr); }
int ZQQueue::getOptList(const char**& tags) { return RV(impl_->getOptList(tags), 0, nullptr); }
int ZQQueue::getOptionCount(int& count) { return RV(impl_->getOptionCount(count), 0, nullptr); }
int ZQQueue::ok() { return RV(impl_->ok(), 0, nullptr); }
int ZQQueue::put(ZqmsgStruct* msg) { return RV(impl_->put(msg), 0, nullptr); }
int ZQQueue::put(void* data, int length) { return RV(impl_->put(data, length), 0, nullptr); }

const char* ZQQueue::queueName() { return impl_->queueName(); }
long ZQQueue::queueSection() { return impl_->queueSection(); }
void ZQQueue::setErrorNo(int /*code*/) {}

int ZQQueue::setOpt(const char* tag, const char* value) { return RV(impl_->setOpt(tag, value), 0, nullptr); }
int ZQQueue::setOpt(const char* tag, int value) { return RV(impl_->setOpt(tag, value), 0, nullptr); }
int ZQQueue::setOptionSet(const char* text) { return RV(impl_->setOptionSet(text), 0, nullptr); }

bool ZQQueue::isValidSessionType(short type) { return type == kSessionTypes.queueSessionType; }
