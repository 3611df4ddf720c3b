#ifndef ZQ_QUEUE_SRC_ZQQQUEUE_H_
#define ZQ_QUEUE_SRC_ZQQQUEUE_H_

#include <iosfwd>

#include "queue/db/ZQQDBCharstcs.h"
#include "queue/src/VQueue.h"
#include "queue/src/ZQQTimeText.h"
#include "tools/datetime/ZQDateTime.h"
#include "tools/error/ZQMQError.h"
#include "tools/transport/ZQAddress.h"

class ZQQSection;

// The queue in database tables: one section of one named queue on one
// session, which it uses and does not own. It keeps the caller's options
// and those configured for its section, stores each message with its
// options in front (option text, NUL, data), splits them again on a get,
// registers the section with the session's queue monitor and records every
// failure as a queue error. Everything runs in the session's transaction;
// the queue never commits or rolls back.
class ZQQQueue : public VQueue, public ZQQDBCharstcs {
 public:
  // Bytes of the message buffers made at start.
  static constexpr int kDefaultMessageStringSize = 5000;

  ZQQQueue(DbmsSession* session, const char* queueName);
  ~ZQQQueue() override;

  // VQueue.
  int ok() override { return myQueueOK; }
  int put(ZqmsgStruct* msg) override;
  int put(void* data, int length) override;
  ZqmsgStruct* get() override;
  int depth() override;
  int freeSlots(int* total) override;
  int grow(int* slots) override;
  int setOpt(const char* tag, const char* value) override;
  int setOpt(const char* tag, int value) override;
  int clrOpt(const char* tag) override;
  const char* getOpt(const char* tag) override;
  const char** getOptList() override;
  int setOptionSet(const char* text) override;
  void clrAll() override;
  int getOptionCount() override;
  int errorNumber() override;
  const char* errorText() override;
  void dump() override;

  // Readies the queue for puts and gets on one of its sections; 1, or 0
  // with the queue unusable from then on.
  virtual int init(int section);
  virtual int initSection(int section);
  virtual int setNameOptions();
  virtual int initMonitor();
  virtual int getQueueId();
  // Text form: "[" ok "," id "," name "," version "," slots "," section "]".
  virtual int write(std::ostream& out);
  virtual int read(std::istream& in);
  virtual void print();
  // Records and reports a queue error; 0 clears the record.
  virtual void setError(int code, int line, const char* file, const char* procedure);
  virtual int countSections(int* count);
  virtual int getCharacteristics();
  virtual int loadOptions();
  virtual int setArchivePutInfo();

  // The row's init, then init(0) of the queue.
  int init(int aQueID, const char* aQueName, const char* aVerInfo, int aTotSlots) override;
  using ZQQDBCharstcs::select;

  int messageStringSize(int size);
  // Writes the stored form of a message; its length, or 0.
  int buildStoredMessage(const void* data, int length);
  // Takes the options off the message got; its data length, or -20.
  int splitStoredMessage();

  ZQQSection* section() const { return mySection; }
  const char* storedMessage() const { return myStoreBuf; }

 private:
  // A section's put or get failed with a queue error: recorded and reported,
  // a lock not got or an unexpected database error with the database's
  // reason when the session recorded one since it had errorsBefore errors
  // (a lock wait that timed out says so, and after how long).
  void setSectionError(int code, int line, const char* procedure, int errorsBefore);
  void recordError(int code, int line, const char* file, const char* procedure, const char* reason);
  // The integer at the start of an option's text; 0 when absent.
  int optionInt(const char* tag);
  bool archiveOn();
  void removeUnitOfWorkOptions();
  // Sets or removes the archive put information as the options ask.
  void stampArchiveInfo();
  // What depth and freeSlots read of the section's three control rows.
  struct Positions {
    int putOffset;
    int putSize;
    int getOffset;
    int archiveOffset;
    int archiveStyle;
  };
  // False when one of the rows cannot be read.
  bool readPositions(Positions* positions);

  int myQueueOK;
  ZQQSection* mySection;
  int myArchiveLocalTime;
  ZQAddress myAddress;
  ZQDateTime myDateTime;
  ZQQTimeText myArchiveTimeText;  // the time in the archive put information
  ZQString myArchiveInfo;         // the archive put information of the last put
  OptionSet myOptions;
  ZqmsgStruct myMsg;
  int myStoreSize;
  char* myStoreBuf;
  ZQMQError myError;
};

// Makes and readies the table queue of a queue name and section on a usable
// session; null when it cannot be made or readied. The caller deletes it.
VQueue* CreateQueue(const char* queueName, DbmsSession* session, int dbmsType, int section);

#endif  // ZQ_QUEUE_SRC_ZQQQUEUE_H_
