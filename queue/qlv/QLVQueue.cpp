/*
 * Carries messages between callers and a queue manager's queue, turning text options into open
 * flags, descriptor fields or an envelope around the data. The constructor reads the configuration
 * before it opens the queue, since the flags of the open depend on it. Each put builds its
 * descriptor anew from the stored options; each get fills one buffer and one record that the
 * object keeps, so a returned record holds only until the next get or the queue's end. Calls to
 * the manager leave their outcome in a shared pair of codes, which errorNumber and errorText read,
 * so ask before making another call.
 */
#include "queue/qlv/QLVQueue.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "queue/qlv/QLVConnection.h"
#include "queue/qlv/QLVDescriptorOptions.h"
#include "queue/qlv/QLVReasonText.h"
#include "queue/qlv/QinteropFile.h"
#include "queue/src/ZQQQueueErrors.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"

namespace {

// MQOO_INQUIRE is needed by depth and maxMessageLength, which ask the manager through the same
// object handle.
constexpr MQLONG kBaseOpenOptions = MQOO_INPUT_AS_Q_DEF | MQOO_OUTPUT | MQOO_INQUIRE;
constexpr MQLONG kBasePutOptions = MQPMO_SYNCPOINT | MQPMO_FAIL_IF_QUIESCING;
// MQGMO_WAIT is set even without a configured wait; the interval is then 0 and an empty queue
// answers at once.
constexpr MQLONG kBaseGetOptions = MQGMO_WAIT | MQGMO_SYNCPOINT | MQGMO_FAIL_IF_QUIESCING;

// Positions of the fields of a queue's line in qinterop.cfg.
constexpr int kContextField = 1;
constexpr int kWaitField = 2;
constexpr int kEnvelopeField = 3;
constexpr int kFirstPairField = 4;

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

}  // namespace

QLVQueue::QLVQueue(const char* queueName, MQHCONN connection)
    : connection_(connection),
      openOptions_(kBaseOpenOptions),
      putOptions_(kBasePutOptions),
      getOptions_(kBaseGetOptions) {
  if (queueName == nullptr || *queueName == '\0') {
    fail(MQRC_Q_TYPE_ERROR);
    return;
  }
  if (std::strlen(queueName) > MQ_Q_NAME_LENGTH) {
    fail(MQRC_UNKNOWN_OBJECT_NAME);
    return;
  }
  name_ = queueName;
  // Must come before openQueue: the context flags it adds have to be present in the open for puts
  // to use them.
  readConfiguration();
  record_.luwSeqNo = 1;
  record_.luwTotal = 1;
  buffer_.reset(new (std::nothrow) char[kInitialBufferSize]);
  // Without memory the size is 0, so the first message with data is reported as truncated and get
  // tries to allocate again through growBuffer.
  bufferSize_ = buffer_ ? kInitialBufferSize : 0;
  record_.capacity = bufferSize_;
  openQueue();
}

// Closes only the queue object. The connection handle is borrowed from the session, so the queue
// must go before the connection does, and uncommitted work is left for the session to settle.
QLVQueue::~QLVQueue() {
  open_ = 0;
  MQCLOSE(connection_, &object_, MQCO_NONE, &completionCode_, &reasonCode_);
}

// Records a failure found on this side in the same codes a manager call would set, so callers see
// both kinds alike.
void QLVQueue::fail(MQLONG reasonCode) {
  completionCode_ = MQCC_FAILED;
  reasonCode_ = reasonCode;
}

// Keeps the fields under their position as text ("1", "2") and derives flags, wait, envelope
// switch and name map from them. A queue without a line gets all-context flags and no envelope.
void QLVQueue::readConfiguration() {
  qinterop::QueueFields fields;
  if (!qinterop::readQueueLine(qinterop::kFileName, name_.c_str(), &fields)) {
    openOptions_ |= MQOO_SET_ALL_CONTEXT;
    putOptions_ |= MQPMO_SET_ALL_CONTEXT;
    return;
  }
  for (const auto& [position, text] : fields) configuration_.setOpt(std::to_string(position).c_str(), text.c_str());
  auto field = [this](int position) { return configuration_.getOpt(std::to_string(position).c_str()); };

  const char* context = field(kContextField);
  // Default context needs no flag at open. The other two need the same choice in both the open and
  // the put options, or the manager refuses the put.
  if (context != nullptr && std::strcmp(context, "DEFAULT_CONTEXT") == 0) {
    putOptions_ |= MQPMO_DEFAULT_CONTEXT;
  } else if (context != nullptr && std::strcmp(context, "SET_IDENTITY_CONTEXT") == 0) {
    openOptions_ |= MQOO_SET_IDENTITY_CONTEXT;
    putOptions_ |= MQPMO_SET_IDENTITY_CONTEXT;
  } else {
    openOptions_ |= MQOO_SET_ALL_CONTEXT;
    putOptions_ |= MQPMO_SET_ALL_CONTEXT;
  }
  // Stored as an ordinary queue-manager option, so a later setOpt with that key replaces the
  // configured wait.
  if (const char* wait = field(kWaitField)) qlvOptions_.setOpt(qlvmd::kWaitInterval, wait);
  const char* envelope = field(kEnvelopeField);
  envelope_ = envelope != nullptr && (*envelope == 'Y' || *envelope == 'y') ? 1 : 0;

  // Pairs are read up to the number of fields the line holds (empty ones
  // are not held), so a pair behind empty fields can fall outside.
  const int heldFields = static_cast<int>(fields.size());
  // Each step takes a name at i and its key at i + 1, so 4 and 5, then 6 and 7. A name without a
  // key is skipped.
  for (int i = kFirstPairField; i <= heldFields; i += 2) {
    const char* name = field(i);
    const char* key = field(i + 1);
    if (name != nullptr && key != nullptr) optionMap_.setOpt(name, key);
  }
}

void QLVQueue::openQueue() {
  // Fits because the constructor refused names longer than the field. A name of full length leaves
  // no terminator, which the descriptor does not need.
  std::memcpy(objectDescriptor_.ObjectName, name_.data(), name_.size());
  MQOPEN(connection_, &objectDescriptor_, openOptions_, &object_, &completionCode_, &reasonCode_);
  if (reasonCode_ == MQRC_OPTION_NOT_VALID_FOR_TYPE) {
    // A queue that cannot be read from can still be put to.
    openOptions_ &= ~MQOO_INPUT_AS_Q_DEF;
    // Overwrites both codes, so the test below judges the last attempt. A queue opened this way
    // counts as open, but gets on it fail in the manager.
    MQOPEN(connection_, &objectDescriptor_, openOptions_, &object_, &completionCode_, &reasonCode_);
  }
  if (completionCode_ == MQCC_OK && reasonCode_ == MQRC_NONE) open_ = 1;
}

// Sends each of the record's options through the routing of setOpt. A record that came from a get
// therefore passes its published descriptor fields on to the new message. A null record returns 0
// and leaves the codes as they were.
int QLVQueue::put(ZqmsgStruct* msg) {
  if (msg == nullptr) return 0;
  const char** tags = msg->options.tagList();
  for (int i = 0; tags != nullptr && tags[i] != nullptr; ++i) setOpt(tags[i], msg->options.getOpt(tags[i]));
  return put(msg->data, msg->length);
}

int QLVQueue::put(void* data, int length) {
  if (length < 0 || (data == nullptr && length > 0)) {
    fail(MQRC_BUFFER_LENGTH_ERROR);
    return 0;
  }
  pmo_ = MQPMO{};
  pmo_.Options = putOptions_;
  // MQPUT writes into the descriptor, for instance a generated message id. Without the reset the
  // next put would send that id again.
  qlvmd::reset(&putMd_);
  qlvmd::apply(qlvOptions_, &putMd_);

  const char* optionText = envelope_ ? customOptions_.toText() : nullptr;
  if (optionText == nullptr) {
    MQPUT(connection_, object_, &putMd_, &pmo_, length, data, &completionCode_, &reasonCode_);
  } else {
    size_t textLength = std::strlen(optionText);
    // Computed in size_t so that a large length cannot overflow. With 10 bytes of option text and
    // 5 of data it is 10 + 1 + 5 + 4 = 20. A total beyond the 32-bit length of MQPUT ends as a
    // memory failure below.
    size_t total = textLength + 1 + static_cast<size_t>(length) + kTrailerLength;
    std::unique_ptr<char[]> body(total > INT32_MAX ? nullptr : new (std::nothrow) char[total]);
    if (!body) {
      fail(kQLVNoMemory);
      return 0;
    }
    // The extra byte is the text's terminating zero, which serves as the separator that unpack
    // looks for.
    std::memcpy(body.get(), optionText, textLength + 1);
    if (length > 0) std::memcpy(body.get() + textLength + 1, data, static_cast<size_t>(length));
    std::memcpy(body.get() + total - kTrailerLength, kEnvelopeTrailer, kTrailerLength);
    MQPUT(connection_, object_, &putMd_, &pmo_, static_cast<MQLONG>(total), body.get(), &completionCode_, &reasonCode_);
  }
  // A warning still leaves the message in the unit of work: reporting it as
  // not put would lead the caller to put it twice.
  return completionCode_ == MQCC_OK || completionCode_ == MQCC_WARNING ? 1 : 0;
}

ZqmsgStruct* QLVQueue::get() {
  const char* wait = qlvOptions_.getOpt(qlvmd::kWaitInterval);
  MQLONG waitInterval = wait != nullptr ? qlvmd::leadingNumber(wait) : 0;
  const char* convert = qlvOptions_.getOpt(qlvmd::kConvert);
  if (convert != nullptr && std::strcmp(convert, "TRUE") == 0) getOptions_ |= MQGMO_CONVERT;
  // Returns before the codes are cleared, so the reason of a failed open can still be read.
  if (!open_) return nullptr;

  record_.luwSeqNo = 1;
  record_.luwTotal = 1;
  record_.section = 0;
  record_.luwIndicator = 0;
  record_.length = 0;
  completionCode_ = MQCC_OK;
  reasonCode_ = MQRC_NONE;
  // The record is reused, so options of the previous message would otherwise show up on this one.
  record_.options.clear();

  gmo_ = MQGMO{};
  gmo_.Options = getOptions_;
  gmo_.WaitInterval = waitInterval;
  MQLONG received = 0;
  qlvmd::reset(&getMd_);
  MQGET(connection_, object_, &getMd_, &gmo_, bufferSize_, buffer_.get(), &received, &completionCode_, &reasonCode_);
  // The message is still on the queue after this reason, and received holds its full length, which
  // sizes the new buffer. There is one retry; if that fails too, get returns null.
  if (reasonCode_ == MQRC_TRUNCATED_MSG_FAILED) {
    if (!growBuffer(received)) return nullptr;
    // The first call may have filled in message and correlation ids, which MQGET would take as
    // selection criteria; blank ones accept the next message.
    qlvmd::reset(&getMd_);
    MQGET(connection_, object_, &getMd_, &gmo_, bufferSize_, buffer_.get(), &received, &completionCode_, &reasonCode_);
  }
  // Stricter than put: a warning also gives null, with its reason left in the codes.
  if (completionCode_ != MQCC_OK || reasonCode_ != MQRC_NONE) return nullptr;

  unpack(received);
  // The order counts: published after the envelope's options, the descriptor's values win over
  // equal keys carried in the message, and addMappedNames needs those keys in place.
  qlvmd::publish(getMd_, &record_.options);
  addMappedNames();
  return &record_;
}

MQLONG QLVQueue::maxMessageLength() {
  MQLONG selector = MQIA_MAX_MSG_LENGTH;
  MQLONG length = -1;
  // Local codes keep this inquiry from overwriting the outcome of the get that growBuffer is
  // serving.
  MQLONG completion = MQCC_FAILED;
  MQLONG reason = MQRC_NONE;
  MQINQ(connection_, object_, 1, &selector, 1, &length, 0, nullptr, &completion, &reason);
  return completion == MQCC_OK && length > 0 ? length : kDefaultMaxMessageLength;
}

bool QLVQueue::growBuffer(MQLONG length) {
  if (length > maxMessageLength()) {
    fail(MQRC_MSG_TOO_BIG_FOR_Q);
    return false;
  }
  // The old buffer and its size stay when the new one cannot be made.
  std::unique_ptr<char[]> grown(length > 0 ? new (std::nothrow) char[static_cast<size_t>(length)] : nullptr);
  if (!grown) {
    fail(kQLVNoMemory);
    return false;
  }
  // Pointer, size and the record's capacity change together, because the next MQGET relies on the
  // size matching the buffer.
  buffer_ = std::move(grown);
  bufferSize_ = length;
  record_.capacity = length;
  return true;
}

void QLVQueue::unpack(MQLONG received) {
  char* body = buffer_.get();
  record_.data = body;
  record_.length = received;
  // The length test comes first, as a shorter body would make the comparison start before the
  // buffer.
  if (received < kTrailerLength ||
      std::memcmp(body + received - kTrailerLength, kEnvelopeTrailer, kTrailerLength) != 0) {
    return;
  }
  // An envelope only when its separator lies before the trailer; anything
  // else is a plain message that happens to end so.
  size_t inside = static_cast<size_t>(received - kTrailerLength);
  // The first zero byte separates, so the data itself may contain zeros. For 3 bytes of text, the
  // zero, 5 of data and the trailer, received is 13, inside is 9, the data starts at 4 and its
  // length is 9 - 3 - 1 = 5.
  const char* separator = static_cast<const char*>(std::memchr(body, '\0', inside));
  if (separator == nullptr) return;
  size_t textLength = static_cast<size_t>(separator - body);
  record_.options.fromText(body);
  record_.data = body + textLength + 1;
  record_.length = static_cast<int>(inside - textLength - 1);
}

void QLVQueue::addMappedNames() {
  const char** names = optionMap_.tagList();
  for (int i = 0; names != nullptr && names[i] != nullptr; ++i) {
    // The value is copied, so it can be read under both the descriptor key and the caller's name.
    const char* value = record_.options.getOpt(optionMap_.getOpt(names[i]));
    if (value != nullptr) record_.options.setOpt(names[i], value);
  }
}

int QLVQueue::depth() {
  MQLONG selector = MQIA_CURRENT_Q_DEPTH;
  MQLONG depth = -1;
  // Uses the shared codes, so asking for the depth replaces the outcome of an earlier put or get.
  MQINQ(connection_, object_, 1, &selector, 1, &depth, 0, nullptr, &completionCode_, &reasonCode_);
  return completionCode_ == MQCC_OK ? depth : -1;
}

OptionSet& QLVQueue::route(const char* tag, const char** key) {
  *key = tag;
  if (tag == nullptr) return customOptions_;
  // Tested before the map, so a configured name cannot redirect a tag that already has the prefix.
  if (startsWith(tag, qlvmd::kOptionPrefix)) return qlvOptions_;
  // A mapped key points into optionMap_, which is filled only during construction, so it stays
  // usable after the return.
  if (const char* mapped = optionMap_.getOpt(tag)) {
    *key = mapped;
    return qlvOptions_;
  }
  return customOptions_;
}

int QLVQueue::setOpt(const char* tag, const char* value) {
  const char* key = nullptr;
  // If the configuration maps "prio" to "_QLV_MD_PRIORITY", setting "prio" to "5" stores it under
  // that key, and the next put applies 5 as the priority.
  OptionSet& options = route(tag, &key);
  return options.setOpt(key, value);
}

int QLVQueue::setOpt(const char* tag, int value) { return setOpt(tag, std::to_string(value).c_str()); }

int QLVQueue::clrOpt(const char* tag) {
  const char* key = nullptr;
  OptionSet& options = route(tag, &key);
  return key != nullptr ? options.removeOpt(key) : 0;
}

const char* QLVQueue::getOpt(const char* tag) {
  const char* key = nullptr;
  OptionSet& options = route(tag, &key);
  return options.getOpt(key);
}

const char** QLVQueue::getOptList() { return customOptions_.tagList(); }

int QLVQueue::setOptionSet(const char* text) {
  customOptions_.clear();
  return customOptions_.fromText(text);
}

void QLVQueue::clrAll() { customOptions_.clear(); }

int QLVQueue::getOptionCount() { return customOptions_.count(); }

int QLVQueue::errorNumber() {
  switch (reasonCode_) {
    case MQRC_NO_MSG_AVAILABLE:
      return kZQQEmpty;
    case MQRC_Q_FULL:
      return kZQQFull;
    default:
      return reasonCode_;
  }
}

const char* QLVQueue::errorText() {
  // Kept in a member so that the returned pointer outlives the call; the next errorText or dump
  // replaces it.
  errorText_ = QLVReasonText(completionCode_, reasonCode_);
  return errorText_.c_str();
}

void QLVQueue::dump() {
  auto setText = [](OptionSet& options) {
    const char* text = options.toText();
    // A set may have no text, and printf must not be given a null string.
    return text != nullptr ? text : "";
  };
  std::printf("Queue Name      : %s\n", name_.c_str());
  std::printf("ok              : %d\n", open_);
  std::printf("qlvConnection   : %ld\n", static_cast<long>(connection_));
  std::printf("getBufferSize   : %d\n", bufferSize_);
  std::printf("optionMap       : %s\n", setText(optionMap_));
  std::printf("qlvOptionSet    : %s\n", setText(qlvOptions_));
  std::printf("customOptionSet : %s\n", setText(customOptions_));
  std::printf("configOptionSet : %s\n", setText(configuration_));
  std::printf("%s\n", errorText());
}

QLVQueue* OpenQLVQueue(const char* queueName, DbmsSession* session, int /*type*/, int /*section*/) {
  // The type test has to precede the cast of the handle, which is a QLVConnection only for a
  // queue-manager session.
  if (queueName == nullptr || *queueName == '\0' || session == nullptr || !session->ok() ||
      session->dbmsType() != kDbmsQueueManager) {
    return nullptr;
  }
  auto* connection = static_cast<QLVConnection*>(session->handle());
  if (connection == nullptr) return nullptr;
  // The caller owns the result and must still ask ok(), since a failed open also yields an object.
  return new (std::nothrow) QLVQueue(queueName, connection->handle());
}
