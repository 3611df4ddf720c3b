/*
 * Carries out an administrator's commands on a queue manager's file. Making and opening resolve
 * the name to a path, ask the system whether the file can be used, and only then go to the store,
 * which an opened object keeps for its later calls. Most commands check their ranges first and
 * hand a lambda to inTransaction, which checks the room, runs it, commits and words the error. The
 * head command instead drives a transaction of its own and words its own refusals.
 */
#include "platform/mqi/QueueManagerAdmin.h"

#include <cctype>

#include "platform/common/StoreFileAccess.h"
#include "platform/mqi/QueueManagerPath.h"

namespace zqmq {

namespace {

// A '-' is refused here, although a manager's name may hold one: PAY.IN/1 passes, PAY-IN does not.
bool isQueueName(std::string_view name) {
  if (name.empty() || name.size() > static_cast<size_t>(MQ_Q_NAME_LENGTH)) return false;
  for (char c : name) {
    // isalnum is defined for unsigned char values and EOF only; without the cast a byte above 127
    // could reach it as a negative number.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '/' && c != '%') return false;
  }
  return true;
}

bool resolvePath(std::string_view managerName, std::string* path, std::string* error) {
  if (resolveQueueManagerPath(managerName, path)) return true;
  *error = "'" + std::string(managerName) +
           "' is no queue manager name (a path with '/', or letters, digits, '_', '-' and '.')";
  return false;
}

const char* describe(StoreResult result) {
  switch (result) {
    case StoreResult::kOk:
      return "done";
    case StoreResult::kNotFound:
      return "no such queue";
    case StoreResult::kExists:
      return "the queue already exists";
    case StoreResult::kNotEmpty:
      return "the queue holds messages";
    case StoreResult::kNoRoom:
      return "the disk is full";
    // kFailed takes the general text after the switch, to which inTransaction adds the engine's
    // message.
    case StoreResult::kFailed:
      break;
  }
  return "the manager file cannot be changed";
}

}  // namespace

// The length limit measures the argument as given, so the folders of a path and any trailing
// blanks count towards it. No file is made before the last step.
bool QueueManagerAdmin::createManager(std::string_view managerName, std::string* error) {
  std::string path;
  if (!resolvePath(managerName, &path, error)) return false;
  // MQCONN reads no more of a name than its field holds: a manager no
  // connect can name is not made.
  if (managerName.size() > static_cast<size_t>(MQ_Q_MGR_NAME_LENGTH)) {
    *error = "'" + std::string(managerName) + "' is " + std::to_string(managerName.size()) +
             " characters long, and MQCONN takes a queue manager's name of at most " +
             std::to_string(MQ_Q_MGR_NAME_LENGTH) +
             ": make it under a short name in the folder that ZQ_MQ_DIR names (ZQ_MQ_DIR=FOLDER zqmqadmin create"
             " NAME), and connect by that name";
    return false;
  }
  // The engine would say only that it cannot make the file; the system says why.
  if (std::string problem = zqplatform::fileProblem(path, zqplatform::FileUse::kNewFile); !problem.empty()) {
    *error = path + ": " + problem;
    return false;
  }
  // The store creates the file exclusively, so a manager that already exists is left as it was and
  // the call fails with the system's reason in error.
  return QueueStore::create(path, error) == StoreResult::kOk;
}

bool QueueManagerAdmin::open(std::string_view managerName, std::unique_ptr<QueueManagerAdmin>* admin,
                             std::string* error, Use use) {
  std::string path;
  if (!resolvePath(managerName, &path, error)) return false;
  // The engine would say no more than that it cannot open or change the
  // file; the system says why.
  const zqplatform::FileUse access = use == Use::kRead ? zqplatform::FileUse::kStoreRead : zqplatform::FileUse::kStore;
  if (std::string problem = zqplatform::fileProblem(path, access); !problem.empty()) {
    *error = path + ": " + problem;
    return false;
  }
  std::unique_ptr<QueueStore> store;
  std::string problem;
  StoreResult opened = QueueStore::open(path, &store, &problem);
  // problem stays empty where the store gives only a result, as for a database whose application
  // id is not a manager's; the fallback texts cover those cases.
  if (opened != StoreResult::kOk) {
    *error = !problem.empty()                   ? problem
             : opened == StoreResult::kNotFound ? path + ": not a queue manager's file"
             : opened == StoreResult::kNoRoom   ? path + ": cannot be opened: the disk is full"
                                                : path + ": cannot be opened";
    return false;
  }
  // The constructor is private, so std::make_unique could not call it. admin is set only here, and
  // a failed open leaves it as it was.
  admin->reset(new QueueManagerAdmin(std::move(store)));
  return true;
}

// The whole name must match, in capitals. INPUT gives the AS_Q_DEF bit alone, not the bits for
// shared or exclusive input. When the name is unknown, option is left untouched.
bool QueueManagerAdmin::openOptionByName(std::string_view name, MQLONG* option) {
  static const struct {
    const char* name;
    MQLONG option;
  } kOptions[] = {{"INPUT", MQOO_INPUT_AS_Q_DEF},
                  {"OUTPUT", MQOO_OUTPUT},
                  {"INQUIRE", MQOO_INQUIRE},
                  {"SET_IDENTITY_CONTEXT", MQOO_SET_IDENTITY_CONTEXT},
                  {"SET_ALL_CONTEXT", MQOO_SET_ALL_CONTEXT}};
  for (const auto& entry : kOptions) {
    if (name == entry.name) {
      *option = entry.option;
      return true;
    }
  }
  return false;
}

// The steps form a chain: each runs only while result is still kOk, so the first failure skips the
// rest, the commit included, and is the one reported.
template <typename Change>
bool QueueManagerAdmin::inTransaction(std::string* error, Change change, zqplatform::StoreRoom::Use use) {
  StoreTransaction transaction(store_.get(), use);
  StoreResult result = transaction.isOpen() ? StoreResult::kOk : StoreResult::kFailed;
  // A change that adds is held to the manager's reserve as a put is.
  std::int64_t reserve = 0;
  // The reserve is read inside the transaction, so the check goes by the figure in force for this
  // change. The 0 means that no size of the change itself is counted.
  if (result == StoreResult::kOk && use == zqplatform::StoreRoom::Use::kAdds) {
    result = store_->diskReserve(&reserve);
    if (result == StoreResult::kOk && !store_->roomToAdd(reserve, 0)) result = StoreResult::kNoRoom;
  }
  if (result == StoreResult::kOk) result = change();
  if (result == StoreResult::kOk && !transaction.commit()) result = StoreResult::kFailed;
  // A full disk can surface as a plain failure of the begin, the change or the commit, so kFailed
  // is looked at again before the error is worded.
  if (result == StoreResult::kFailed && store_->outOfRoom()) result = StoreResult::kNoRoom;
  if (result != StoreResult::kOk) *error = result == StoreResult::kNoRoom ? store_->noRoomReason() : describe(result);
  // Only kFailed comes from the engine. For a refusal such as kNotEmpty its last message would
  // have nothing to do with the cause.
  if (result == StoreResult::kFailed) *error += ": " + store_->engineMessage();
  return result == StoreResult::kOk;
}

bool QueueManagerAdmin::defineQueue(std::string_view queue, std::int64_t maxDepth, std::string* error) {
  if (!isQueueName(queue)) {
    *error = "not a queue name: " + std::string(queue);
    return false;
  }
  // A depth of 0 is accepted; head then finds 0 >= 0 and refuses every move to that queue as full.
  if (maxDepth < 0 || maxDepth > kMaxDepthLimit) {
    *error = "the maximum depth is 0 to 999999999";
    return false;
  }
  QueueDefinition definition;
  definition.name.assign(queue);
  definition.maxDepth = maxDepth;
  // Defining an existing queue changes nothing: the store ignores the insert and answers kExists,
  // so a different maxDepth is not applied.
  return inTransaction(error, [&] { return store_->defineQueue(definition); });
}

// Messages pending in a unit of work count as held too, and purge deletes them with the waiting
// ones. kFrees skips the reserve check, so a queue can be purged when little space is left.
bool QueueManagerAdmin::deleteQueue(std::string_view queue, bool purge, std::string* error) {
  return inTransaction(error, [&] { return store_->deleteQueue(queue, purge); }, zqplatform::StoreRoom::Use::kFrees);
}

bool QueueManagerAdmin::setAvailable(bool available, std::string* error) {
  return inTransaction(error, [&] { return store_->setAvailable(available); });
}

bool QueueManagerAdmin::setMaxMessageLength(std::int64_t length, std::string* error) {
  if (length < 1 || length > kMaxMessageLengthLimit) {
    *error = "the longest message must be 1 to " + std::to_string(kMaxMessageLengthLimit) + " bytes";
    return false;
  }
  return inTransaction(error, [&] { return store_->setMaxMessageLength(length); });
}

bool QueueManagerAdmin::maxMessageLength(std::int64_t* length, std::string* error) {
  return inTransaction(error, [&] { return store_->maxMessageLength(length); }, zqplatform::StoreRoom::Use::kFrees);
}

bool QueueManagerAdmin::setDiskReserve(std::int64_t bytes, std::string* error) {
  if (bytes < zqplatform::StoreRoom::kLeastReserve || bytes > zqplatform::StoreRoom::kLargestReserve) {
    *error = "the disk reserve must be " + std::to_string(zqplatform::StoreRoom::kLeastReserve) + " to " +
             std::to_string(zqplatform::StoreRoom::kLargestReserve) + " bytes";
    return false;
  }
  // The room check runs before the change, so it goes by the reserve stored until now, not by the
  // new figure.
  return inTransaction(error, [&] { return store_->setDiskReserve(bytes); });
}

// The store raises a stored figure below kLeastReserve to that least, so the answer can differ
// from what the file holds.
bool QueueManagerAdmin::diskReserve(std::int64_t* bytes, std::string* error) {
  return inTransaction(error, [&] { return store_->diskReserve(bytes); }, zqplatform::StoreRoom::Use::kFrees);
}

bool QueueManagerAdmin::setOptionRefused(std::string_view queue, MQLONG option, bool refused, std::string* error) {
  // The bits are read and written back in one transaction; otherwise two administrators changing
  // different options at once could lose one of the changes.
  return inTransaction(error, [&] {
    QueueDefinition definition;
    StoreResult result = store_->findQueue(queue, &definition);
    if (result != StoreResult::kOk) return result;
    // With OUTPUT (16) refused, refusing INQUIRE (32) gives 48, and allowing OUTPUT again leaves
    // 32. Repeating a change has no further effect.
    MQLONG options = refused ? definition.refusedOpenOptions | option : definition.refusedOpenOptions & ~option;
    return store_->setRefusedOpenOptions(queue, options);
  });
}

bool QueueManagerAdmin::head(std::string_view queue, HeadAction action, std::string_view target, Head* head,
                             std::string* error) {
  *head = Head{};
  // The store's move lowers the source's depth and raises the target's by name. With one queue as
  // both, only the lowering would apply, and the depth would be one short.
  if (action == HeadAction::kMove && target == queue) {
    *error = "a message is moved to another queue";
    return false;
  }
  StoreTransaction transaction(store_.get());
  QueueDefinition definition;
  StoreResult result = transaction.isOpen() ? store_->findQueue(queue, &definition) : StoreResult::kFailed;
  if (result == StoreResult::kNotFound) {
    *error = "no queue " + std::string(queue);
    return false;
  }
  if (result == StoreResult::kOk) result = store_->visibleCount(queue, &head->visible);
  if (result == StoreResult::kOk) {
    // A body over the limit is not cut but left out: for one of 2 MiB, body is empty while
    // bodyLength still says 2097152.
    result = store_->nextVisible(queue, kHeadBodyShown, &head->message);
    head->found = result == StoreResult::kOk;
    // An empty queue is no failure of the read. found must be set first, since this line wipes out
    // the difference.
    if (result == StoreResult::kNotFound) result = StoreResult::kOk;
  }
  head->maxMessageLength = definition.maxMessageLength;
  if (head->found) head->undeliverable = undeliverableReason(head->message);
  // Showing changes nothing, so it returns without a commit.
  if (result == StoreResult::kOk && action == HeadAction::kShow) return true;
  if (result == StoreResult::kOk && !head->found) {
    *error = "queue " + std::string(queue) + " has no message a get could take";
    return false;
  }
  if (result == StoreResult::kOk && action == HeadAction::kMove) {
    QueueDefinition to;
    result = store_->findQueue(target, &to);
    if (result == StoreResult::kNotFound) {
      *error = "no queue " + std::string(target);
      return false;
    }
    // depth counts pending messages as well as waiting ones: with a maxDepth of 5, three waiting
    // and two pending make the queue full.
    if (result == StoreResult::kOk && to.depth >= to.maxDepth) {
      *error = "queue " + std::string(target) + " is full";
      return false;
    }
    // The message keeps its id and priority, which set its place in the target: id 7 goes ahead of
    // id 9 of the same priority.
    if (result == StoreResult::kOk) result = store_->moveVisible(head->message.id, queue, target);
  } else if (result == StoreResult::kOk) {
    result = store_->removeVisible(head->message.id);
  }
  // When this fails, head still holds what was read, so a caller must go by the result and not by
  // head->found.
  if (result == StoreResult::kOk && transaction.commit()) return true;
  *error = "cannot be read or changed: " + store_->engineMessage();
  return false;
}

}  // namespace zqmq
