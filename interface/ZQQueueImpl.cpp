/*
 * Holds at most one open queue in queue_ and, in last_, the message most recently read as data and
 * length. While last_ is set, the option getters answer from that message, otherwise from the
 * queue. Operations that return a result give missing() when no queue is open.
 */
#include "interface/ZQQueueImpl.h"

#include "interface/QueueFactory.h"
#include "queue/src/VQueue.h"
#include "queue/src/ZqmsgStruct.h"
#include "sqlapi/DbmsSession.h"

ZQQueueImpl::ZQQueueImpl() = default;
ZQQueueImpl::~ZQQueueImpl() = default;

std::unique_ptr<ApiErrorRecord> ZQQueueImpl::generalRecord() {
  if (!queue_) return ApiErrorRecord::make(0, "No vqueue created. Could not get error no.");
  return ApiErrorRecord::make(queue_->errorNumber(), queue_->errorText());
}

// Null tells the option getters to fall back to the queue's own options.
OptionSet* ZQQueueImpl::lastOptions() const { return last_ != nullptr ? &last_->options : nullptr; }

int ZQQueueImpl::connect(DbmsSession* session, const char* queueName, int section) {
  disconnect();
  // Name and section are recorded before the open is tried, so they hold the requested values even
  // if it fails.
  name_.reset();
  if (queueName != nullptr) name_.emplace(queueName);
  section_ = section;
  // The null test must precede the look at the first character, and the session test precedes its
  // ok().
  if (session != nullptr && queueName != nullptr && *queueName != '\0' && session->ok()) {
    queue_.reset(OpenSessionQueue(queueName, session, section));
  }
  if (!queue_) return missing();
  // A queue that opened with an error is kept, so generalRecord() can still read its number and
  // text.
  return queue_->ok() ? 1 : 0;
}

void ZQQueueImpl::disconnect() {
  // last_ points to a message the queue owns, so it is cleared before the queue goes.
  last_ = nullptr;
  queue_.reset();
}

void ZQQueueImpl::clrAll() {
  if (queue_) queue_->clrAll();
}

int ZQQueueImpl::clrOpt(const char* tag) { return queue_ ? queue_->clrOpt(tag) : missing(); }

int ZQQueueImpl::get(const char*& data, long& length) {
  // Cleared first, so both early returns leave null and 0.
  data = nullptr;
  length = 0;
  if (!queue_) return missing();
  last_ = queue_->get();
  if (last_ == nullptr) return 0;
  data = last_->data;
  length = last_->length;
  return 1;
}

int ZQQueueImpl::get(ZqmsgStruct*& msg) {
  if (!queue_) return missing();
  // Without a queue msg keeps its old value; with one it is overwritten, with null if nothing was
  // found.
  msg = queue_->get();
  return msg != nullptr ? 1 : 0;
}

int ZQQueueImpl::getOpt(const char* tag, const char*& value) {
  if (!queue_) return missing();
  const OptionSet* options = lastOptions();
  value = options ? options->getOpt(tag) : queue_->getOpt(tag);
  return value != nullptr ? 1 : 0;
}

int ZQQueueImpl::getOptList(const char**& tags) {
  if (!queue_) return missing();
  OptionSet* options = lastOptions();
  tags = options ? options->tagList() : queue_->getOptList();
  return tags != nullptr ? 1 : 0;
}

int ZQQueueImpl::getOptionCount(int& count) {
  if (!queue_) return missing();
  const OptionSet* options = lastOptions();
  count = options ? options->count() : queue_->getOptionCount();
  // A count of 0 is still a success.
  return 1;
}

int ZQQueueImpl::ok() { return queue_ ? queue_->ok() : missing(); }

int ZQQueueImpl::put(ZqmsgStruct* msg) { return queue_ ? queue_->put(msg) : missing(); }

int ZQQueueImpl::put(void* data, int length) {
  if (!queue_) return missing();
  // From here the option getters read the queue's options again, even if the put fails.
  last_ = nullptr;
  return queue_->put(data, length);
}

// Setters change the queue's options even while last_ is set: after a get, setOpt("A", 1) leaves
// getOpt("A") answering from the message.
int ZQQueueImpl::setOpt(const char* tag, const char* value) { return queue_ ? queue_->setOpt(tag, value) : missing(); }
int ZQQueueImpl::setOpt(const char* tag, int value) { return queue_ ? queue_->setOpt(tag, value) : missing(); }
int ZQQueueImpl::setOptionSet(const char* text) { return queue_ ? queue_->setOptionSet(text) : missing(); }
