// The private half of ZQQueue: the queue object (owned), the last message
// got by data and length (the queue's record, not owned), the name and
// section of the last connect, and the error record.
#ifndef ZQ_INTERFACE_ZQQUEUEIMPL_H_
#define ZQ_INTERFACE_ZQQUEUEIMPL_H_

#include <optional>
#include <string>

#include "interface/ApiImpl.h"

class DbmsSession;
class OptionSet;
class VQueue;
struct ZqmsgStruct;

class ZQQueueImpl : public ApiImpl {
 public:
  ZQQueueImpl();
  ~ZQQueueImpl() override;

  void clrAll();
  int clrOpt(const char* tag);
  int connect(DbmsSession* session, const char* queueName, int section);
  void disconnect();
  int get(const char*& data, long& length);
  int get(ZqmsgStruct*& msg);
  int getOpt(const char* tag, const char*& value);
  int getOptList(const char**& tags);
  int getOptionCount(int& count);
  int ok();
  int put(ZqmsgStruct* msg);
  int put(void* data, int length);
  const char* queueName() const { return name_ ? name_->c_str() : nullptr; }
  long queueSection() const { return section_; }
  int setOpt(const char* tag, const char* value);
  int setOpt(const char* tag, int value);
  int setOptionSet(const char* text);

 protected:
  std::unique_ptr<ApiErrorRecord> generalRecord() override;

 private:
  // The options of the last message; null when there is none.
  OptionSet* lastOptions() const;

  std::unique_ptr<VQueue> queue_;
  ZqmsgStruct* last_ = nullptr;  // the queue's record
  std::optional<std::string> name_;
  int section_ = 0;
};

#endif  // ZQ_INTERFACE_ZQQUEUEIMPL_H_
