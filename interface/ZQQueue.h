// ZQQueue: the application's handle on one persistent message queue.
//
// Connect it to a queue name and section on a session, put messages (the
// queue's current options travel with them), get them back with their
// options split out, and read or change the options. After a get of data
// and length, the option getters read that message's options until the next
// put of data or a get that finds nothing.
//
// How long what the queue hands out lives: the data and the record of a get
// belong to the queue until its next get, disconnect or destruction. An
// option's value (getOpt) and the tag array (getOptList) belong to the
// options they were read from, the queue's or the last message's: they live
// until those options change (setOpt, clrOpt, clrAll, setOptionSet) or the
// message goes, the tag array also until the next getOptList. queueName()
// lives until the next connect.
//
// Every int operation passes its result through RV. A failure leaves the
// queue's error number and text, or {0, "No vqueue created. Could not get
// error no."} when there is no queue. Copies share one implementation
// object. The text that getError and getErrorMsg hand out belongs to the
// handle's error record and lives until the next int operation on this
// handle or on a copy of it (ok() included): copy it before another call.
#ifndef ZQ_INTERFACE_ZQQUEUE_H_
#define ZQ_INTERFACE_ZQQUEUE_H_

#include "ZQExport.h"

class DbmsSession;
class ZQQueueImpl;
struct ZqmsgStruct;

class ZQ_EXPORT ZQQueue {
 public:
  ZQQueue();
  // Opens the queue queueName on the session, which must outlive the handle.
  // section: the section of a table queue the handle puts to and gets from,
  // counting from 0 (a queue made with `zqdbadmin create-queue S Q 10 10`
  // has sections 0 and 1); a queue on the queue manager has no sections and
  // ignores it.
  ZQQueue(DbmsSession* session, const char* queueName, int section);
  ZQQueue(const ZQQueue& other);
  ZQQueue& operator=(const ZQQueue& other);

  virtual ~ZQQueue();
  // Removes the queue's options (not through RV).
  virtual void clrAll();
  virtual int clrOpt(const char* tag);
  // Drops the queue held, then opens the queue of the name and section (as
  // for the constructor).
  [[nodiscard]] virtual int connect(DbmsSession* session, const char* queueName, int section);
  virtual void disconnect();
  // The next message's bytes; data null and length 0 when none was read.
  [[nodiscard]] virtual int get(const char*& data, long& length);
  [[nodiscard]] virtual int get(void*& data, long& length);
  // The queue's record of the next message.
  [[nodiscard]] virtual int get(ZqmsgStruct*& msg);
  virtual int getError(long& code, const char*& text);
  virtual long getErrorNo();
  virtual int getErrorMsg(const char*& text);
  [[nodiscard]] virtual int getOpt(const char* tag, const char*& value);
  // A null-terminated array of tags.
  [[nodiscard]] virtual int getOptList(const char**& tags);
  [[nodiscard]] virtual int getOptionCount(int& count);
  virtual int ok();
  // The record's data with its own options and unit-of-work values.
  [[nodiscard]] virtual int put(ZqmsgStruct* msg);
  // The data with the queue's options.
  [[nodiscard]] virtual int put(void* data, int length);
  // Null before a connect.
  virtual const char* queueName();
  virtual long queueSection();
  // Does nothing.
  virtual void setErrorNo(int code);
  virtual int setOpt(const char* tag, const char* value);
  virtual int setOpt(const char* tag, int value);
  // Replaces the options by an option-set text.
  virtual int setOptionSet(const char* text);

  static bool isValidSessionType(short type);

 protected:
  // Every int result passes here; a derived class sees them all.
  virtual int RV(int result, int apiCode, const char* text);

 private:
  ZQQueueImpl* impl_;
};

#endif  // ZQ_INTERFACE_ZQQUEUE_H_
