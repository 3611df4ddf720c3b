// A queue on the queue manager, opened on the connection of a queue-manager
// session (QLVSes.h). Every put and get runs under syncpoint, so the
// session's commit and rollback settle them.
//
// Options are routed by their tag: a tag that begins with "_QLV_" is a
// queue-manager option (the message descriptor's fields, QLVDescriptorOptions.h,
// and the get's wait interval and conversion); a caller's name that this
// queue's line of qinterop.cfg maps to such a key stands for that key; every
// other tag is a custom option. With the envelope switched on, the custom
// options travel inside every message put while there are any:
//   option text, 0x00, the caller's data, "ZFLG"
// and a get splits them back out. The descriptor of every message got is
// published among its options under the descriptor keys (and the caller
// names mapped to them).
#ifndef ZQ_QUEUE_QLV_QLVQUEUE_H_
#define ZQ_QUEUE_QLV_QLVQUEUE_H_

#include <memory>
#include <string>

#include "platform/mqi/mqi.h"
#include "queue/src/VQueue.h"
#include "tools/misc/OptionSet.h"

class DbmsSession;

class QLVQueue : public VQueue {
 public:
  static constexpr int kInitialBufferSize = 1000;
  static constexpr MQLONG kDefaultMaxMessageLength = 104857600;
  static constexpr char kEnvelopeTrailer[] = "ZFLG";
  static constexpr int kTrailerLength = 4;

  // Opens the queue on a connection. A null or empty name opens nothing
  // (MQRC_Q_TYPE_ERROR), nor does one longer than the descriptor's
  // MQ_Q_NAME_LENGTH characters (MQRC_UNKNOWN_OBJECT_NAME): cut, it could
  // name another queue.
  QLVQueue(const char* queueName, MQHCONN connection);
  ~QLVQueue() override;

  QLVQueue(const QLVQueue&) = delete;
  QLVQueue& operator=(const QLVQueue&) = delete;

  int ok() override { return open_; }
  // Sets every option of the record on the queue (they stay), then puts
  // its data.
  int put(ZqmsgStruct* msg) override;
  // 1 when the queue manager took the message into the unit of work, a put
  // it accepted with a warning included.
  int put(void* data, int length) override;
  ZqmsgStruct* get() override;
  // The number of messages on the queue, -1 when it cannot be asked.
  int depth() override;
  int setOpt(const char* tag, const char* value) override;
  int setOpt(const char* tag, int value) override;
  int clrOpt(const char* tag) override;
  const char* getOpt(const char* tag) override;
  // These four see the custom options only.
  const char** getOptList() override;
  int setOptionSet(const char* text) override;
  void clrAll() override;
  int getOptionCount() override;
  // The reason code of the last call, with "no message" and "queue full" as
  // the table queue's kZQQEmpty and kZQQFull.
  int errorNumber() override;
  const char* errorText() override;
  void dump() override;

  void setReasonCode(long reasonCode) { reasonCode_ = static_cast<MQLONG>(reasonCode); }
  void setEnvelope(int on) { envelope_ = on; }
  int envelope() const { return envelope_; }
  int bufferSize() const { return bufferSize_; }
  MQLONG putOptions() const { return putOptions_; }
  MQLONG openOptions() const { return openOptions_; }
  MQLONG getOptions() const { return getOptions_; }
  // The descriptor of the last put, as the queue manager saw it.
  const MQMD& putDescriptor() const { return putMd_; }

 private:
  // The option set that a tag goes to, and the tag it has there.
  OptionSet& route(const char* tag, const char** key);
  // Reads this queue's line of qinterop.cfg into the options.
  void readConfiguration();
  void openQueue();
  // The get of step one; on a message longer than the buffer, the buffer
  // grows to its length and the get is made once more.
  void getIntoBuffer();
  // Never past the longest message the queue manager takes: a longer
  // length fails the get with MQRC_MSG_TOO_BIG_FOR_Q, nothing allocated.
  bool growBuffer(MQLONG length);
  // The manager's longest message; 100 MB when it cannot be asked.
  MQLONG maxMessageLength();
  // The received bytes as data, with an envelope's options split out.
  void unpack(MQLONG received);
  // The caller names of the option map for the descriptor keys the
  // record holds.
  void addMappedNames();
  void fail(MQLONG reasonCode);

  int envelope_ = 0;
  OptionSet configuration_;
  OptionSet customOptions_;
  std::unique_ptr<char[]> buffer_;
  int bufferSize_ = kInitialBufferSize;
  MQHCONN connection_;
  std::string name_;
  ZqmsgStruct record_;
  MQOD objectDescriptor_;
  OptionSet qlvOptions_;
  int open_ = 0;
  OptionSet optionMap_;
  MQGMO gmo_;
  MQMD getMd_;
  MQPMO pmo_;
  MQMD putMd_;
  MQHOBJ object_ = MQHO_UNUSABLE_HOBJ;
  MQLONG completionCode_ = MQCC_OK;
  MQLONG reasonCode_ = MQRC_NONE;
  MQLONG openOptions_;
  MQLONG putOptions_;
  MQLONG getOptions_;
  std::string errorText_;
};

// A new queue on a session that answers ok and is a queue-manager session
// (type 6), for a non-empty name; else null. The type and section are not
// used.
QLVQueue* OpenQLVQueue(const char* queueName, DbmsSession* session, int type, int section);

#endif  // ZQ_QUEUE_QLV_QLVQUEUE_H_
