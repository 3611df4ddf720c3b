// Administration of a queue manager's file: making the manager, defining and
// deleting queues, and the switches with which tests make the manager
// unavailable or a queue refuse an open option.
#ifndef ZQ_PLATFORM_MQI_QUEUEMANAGERADMIN_H_
#define ZQ_PLATFORM_MQI_QUEUEMANAGERADMIN_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/common/HeadAction.h"
#include "platform/mqi/QueueStore.h"
#include "platform/mqi/mqi.h"

namespace zqmq {

class QueueManagerAdmin {
 public:
  static constexpr std::int64_t kMaxDepthLimit = 999999999;
  // The longest message a manager may be set to take: what a length field
  // of the interface can state.
  static constexpr std::int64_t kMaxMessageLengthLimit = 2147483647;

  // Makes the file of a new manager (see QueueManagerPath.h for the name).
  static bool createManager(std::string_view managerName, std::string* error);
  // What an administrator's commands do to the file: a file the process
  // may only read is opened for commands that only read (a head shown,
  // a figure shown), and refused, with why, for those that change it.
  enum class Use { kChange, kRead };
  static bool open(std::string_view managerName, std::unique_ptr<QueueManagerAdmin>* admin, std::string* error,
                   Use use = Use::kChange);
  // The open option bits a name stands for: INPUT, OUTPUT, INQUIRE,
  // SET_IDENTITY_CONTEXT, SET_ALL_CONTEXT.
  static bool openOptionByName(std::string_view name, MQLONG* option);

  // A queue name is 1 to 48 letters, digits, '.', '_', '/' and '%'.
  bool defineQueue(std::string_view queue, std::int64_t maxDepth, std::string* error);
  // A queue that holds messages is deleted only with purge.
  bool deleteQueue(std::string_view queue, bool purge, std::string* error);
  // An unavailable manager refuses connects, and every call of a connection
  // made before fails as a broken connection.
  bool setAvailable(bool available, std::string* error);
  // An open of the queue that asks for a refused option fails with
  // MQRC_OPTION_NOT_VALID_FOR_TYPE.
  bool setOptionRefused(std::string_view queue, MQLONG option, bool refused, std::string* error);
  // The longest message the manager takes (1 to kMaxMessageLengthLimit
  // bytes): a longer put fails with MQRC_MSG_TOO_BIG_FOR_Q, and so does a
  // get of a longer message stored before, which stays on its queue.
  bool setMaxMessageLength(std::int64_t length, std::string* error);
  bool maxMessageLength(std::int64_t* length, std::string* error);
  // The free space, in bytes, that puts leave on the manager file's file
  // system for gets (StoreRoom::kLeastReserve to kLargestReserve, as a
  // server's): once less is free a put fails with MQRC_RESOURCE_PROBLEM and
  // gets still free room.
  bool setDiskReserve(std::int64_t bytes, std::string* error);
  bool diskReserve(std::int64_t* bytes, std::string* error);

  // The message a get takes next from a queue, for an operator clearing one
  // that can never be delivered: shown, or shown and deleted, or shown and
  // moved to another queue (target), all in one transaction. With no
  // message on the queue, head->found is false and a delete or move fails.
  using HeadAction = zqplatform::HeadAction;
  struct Head {
    bool found = false;
    StoredMessage message;      // its body read up to kHeadBodyShown bytes
    std::int64_t visible = 0;   // messages a get could take, the head included
    std::string undeliverable;  // why a get refuses it; empty when it delivers
    std::int64_t maxMessageLength = 0;
  };
  static constexpr std::int64_t kHeadBodyShown = 1 << 20;
  bool head(std::string_view queue, HeadAction action, std::string_view target, Head* head, std::string* error);

 private:
  explicit QueueManagerAdmin(std::unique_ptr<QueueStore> store) : store_(std::move(store)) {}
  // Runs change in one write transaction; error says what went wrong. A
  // change that adds (by default) is held to the manager's disk reserve,
  // and refused with its reason once less is free; one that removes or only
  // reads (use kFrees) runs on a full disk too, with the room the reserve
  // keeps.
  template <typename Change>
  bool inTransaction(std::string* error, Change change,
                     zqplatform::StoreRoom::Use use = zqplatform::StoreRoom::Use::kAdds);

  std::unique_ptr<QueueStore> store_;
};

}  // namespace zqmq

#endif  // ZQ_PLATFORM_MQI_QUEUEMANAGERADMIN_H_
