/*
 * Carries out the MQI calls of one connection against the queue store, answering each with a
 * reason code. A call checks its arguments first, then opens a StoreTransaction, lets enter or
 * enterQueue find out whether the manager is running, does its work and commits through leave.
 * Messages put or got under syncpoint are stored under owner_, so a unit of work spans many
 * transactions until settle commits or backs it out. A back-out that could not be done is
 * remembered in backOutOwed_ or handedOver_ and tried again by settleOwed at later calls. The
 * cause of a failure waits in cause_ until answer logs it.
 */
#include "platform/mqi/MqConnection.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

#include "platform/mqi/ManagerLog.h"
#include "platform/mqi/MessageContext.h"
#include "platform/mqi/QueueManagerPath.h"
#include "platform/mqi/UnitLock.h"

namespace zqmq {

namespace {

// The options open accepts; any other bit is answered with MQRC_OPTIONS_ERROR rather than ignored.
constexpr MQLONG kOpenOptions = MQOO_INPUT_AS_Q_DEF | MQOO_OUTPUT | MQOO_INQUIRE | MQOO_SET_IDENTITY_CONTEXT |
                                MQOO_SET_ALL_CONTEXT | MQOO_FAIL_IF_QUIESCING;
constexpr MQLONG kPutContextOptions =
    MQPMO_DEFAULT_CONTEXT | MQPMO_SET_IDENTITY_CONTEXT | MQPMO_SET_ALL_CONTEXT | MQPMO_NO_CONTEXT;
constexpr MQLONG kPutOptions = MQPMO_SYNCPOINT | MQPMO_NO_SYNCPOINT | MQPMO_FAIL_IF_QUIESCING | kPutContextOptions;
constexpr MQLONG kGetOptions = MQGMO_WAIT | MQGMO_SYNCPOINT | MQGMO_NO_SYNCPOINT | MQGMO_ACCEPT_TRUNCATED_MSG |
                               MQGMO_FAIL_IF_QUIESCING | MQGMO_CONVERT;
// A put with a higher priority is stored at this one and answered with a warning.
constexpr MQLONG kMaxPriority = 9;
constexpr MQLONG kMaxSelectors = 256;
// The longest sleep between two looks at the queue while a get waits.
constexpr std::chrono::milliseconds kWaitPoll(20);

// Compares exactly four characters, blanks included and no terminating NUL, so expected must be
// padded as in "MD  ".
bool hasStructId(const char (&id)[4], const char* expected, MQLONG version) {
  return std::memcmp(id, expected, 4) == 0 && version == 1;
}

bool bothSyncpointOptions(MQLONG options, MQLONG syncpoint, MQLONG noSyncpoint) {
  return (options & syncpoint) != 0 && (options & noSyncpoint) != 0;
}

// Taking 1 away flips the lowest set bit and those below it, so the AND is zero for no bit or one:
// 4 & 3 is 0, but 6 & 5 is 4.
bool moreThanOneBit(MQLONG bits) { return (bits & (bits - 1)) != 0; }

// The open option a put's context option needs, or 0.
MQLONG openOptionForContext(MQLONG context) {
  if (context == MQPMO_SET_ALL_CONTEXT) return MQOO_SET_ALL_CONTEXT;
  // Either open option is enough, since the caller tests for any bit of this mask: a queue opened
  // to set all context may also set the identity part alone.
  if (context == MQPMO_SET_IDENTITY_CONTEXT) return MQOO_SET_IDENTITY_CONTEXT | MQOO_SET_ALL_CONTEXT;
  return 0;
}

// Checks a put's options against each other and against those the queue was opened with. Two
// context options at once are refused, which lets completeDescriptor switch on a single value.
MQLONG putOptionsReason(MQLONG options, MQLONG openOptions) {
  if ((options & ~kPutOptions) != 0 || bothSyncpointOptions(options, MQPMO_SYNCPOINT, MQPMO_NO_SYNCPOINT)) {
    return MQRC_OPTIONS_ERROR;
  }
  MQLONG context = options & kPutContextOptions;
  if (moreThanOneBit(context)) return MQRC_OPTIONS_ERROR;
  MQLONG needed = openOptionForContext(context);
  if (needed != 0 && (openOptions & needed) == 0) return MQRC_OPTIONS_ERROR;
  return MQRC_NONE;
}

// Settles the descriptor that a put stores: priority and persistence as the
// queue defines them, a message id, and the context the options leave to the
// manager.
void completeDescriptor(MQLONG options, MQMD* md) {
  // This has to come before the cap below, which would let the negative "as queue" value through
  // unchanged.
  if (md->Priority == MQPRI_PRIORITY_AS_Q_DEF) md->Priority = 0;
  md->Priority = std::min(md->Priority, kMaxPriority);
  if (md->Persistence == MQPER_PERSISTENCE_AS_Q_DEF) md->Persistence = MQPER_PERSISTENT;
  // An id the caller gave is kept, so uniqueness holds only for ids made here.
  if (isNoMessageId(md->MsgId)) makeMessageId(md->MsgId);
  md->BackoutCount = 0;
  // With all context set by the caller nothing is touched; with identity context only the origin
  // is filled in. The default branch serves both MQPMO_DEFAULT_CONTEXT and a put that names no
  // context option.
  switch (options & kPutContextOptions) {
    case MQPMO_SET_ALL_CONTEXT:
      break;
    case MQPMO_SET_IDENTITY_CONTEXT:
      setOriginContext(md);
      break;
    case MQPMO_NO_CONTEXT:
      clearContext(md);
      break;
    default:
      setIdentityContext(md);
      setOriginContext(md);
      break;
  }
}

// Makes the token that marks a unit of work in the store and in the lock folder. It joins process
// id, a per-process count, clock and random digits with colons, as in
// "4711:2:98765:0123abcd4567ef89"; the count alone tells apart two owners made in one process.
UnitOwner newOwner() {
  static std::atomic<std::uint64_t> counter{0};
  UnitOwner owner;
  owner.pid = getpid();
  auto nanos = std::chrono::steady_clock::now().time_since_epoch() / std::chrono::nanoseconds(1);
  // Random bits too: processes in other process-id namespaces may share
  // the same id and clock.
  std::random_device random;
  // Two numbers of eight hexadecimal digits and the NUL take 17 of these bytes.
  char drawn[24];
  std::snprintf(drawn, sizeof drawn, "%08x%08x", random(), random());
  owner.token = std::to_string(owner.pid) + ":" + std::to_string(++counter) + ":" + std::to_string(nanos) + ":" + drawn;
  return owner;
}

}  // namespace

// Opens the manager's file, takes the unit lock, checks that the manager is running and backs out
// units left by ended connections. The caller's pointer is set only on success; on every other
// path the half-made connection is destroyed here.
MQLONG MqConnection::connect(std::string_view managerName, std::unique_ptr<MqConnection>* connection) {
  std::string path;
  if (!resolveQueueManagerPath(managerName, &path)) return MQRC_Q_MGR_NAME_ERROR;
  std::unique_ptr<QueueStore> store;
  std::string problem;
  StoreResult opened = QueueStore::open(path, &store, &problem);
  const std::string manager = "queue manager " + std::string(managerName) + ": ";
  // MQRC_Q_MGR_NOT_AVAILABLE says no more than that the manager cannot be
  // used: each one answered leaves a line saying why.
  auto unavailable = [&](const std::string& cause) {
    writeManagerLog(manager + "MQCONN answered MQRC_Q_MGR_NOT_AVAILABLE (2059): " + cause);
    return MQRC_Q_MGR_NOT_AVAILABLE;
  };
  // The reason code cannot say which file is there, why it is no manager's
  // or why it cannot be brought up to date; a manager never made needs no
  // more than the code.
  const bool told = !problem.empty() && ::access(path.c_str(), F_OK) == 0;
  // A missing manager is a wrong name to the caller, while failures further down mean that the
  // manager exists but cannot be used.
  if (opened == StoreResult::kNotFound) {
    if (told) writeManagerLog(manager + problem);
    // A name that fills the whole field MQCONN reads may be a longer one
    // cut there, which no reason code tells.
    if (managerName.size() == static_cast<size_t>(MQ_Q_MGR_NAME_LENGTH) && managerName.back() != ' ' &&
        ::access(path.c_str(), F_OK) != 0 && errno == ENOENT) {
      writeManagerLog(manager + "MQCONN answered MQRC_Q_MGR_NAME_ERROR (2058): no queue manager's file at " + path +
                      "; the name fills the " + std::to_string(MQ_Q_MGR_NAME_LENGTH) +
                      " characters MQCONN reads of it, and a longer one is cut there: a manager at a longer path is"
                      " reached by a short name in the folder that ZQ_MQ_DIR names");
    }
    return MQRC_Q_MGR_NAME_ERROR;
  }
  if (opened == StoreResult::kNoRoom) {
    writeManagerLog(manager + (told ? problem
                                    : "MQCONN answered MQRC_RESOURCE_PROBLEM (2102): the disk is full: " + path +
                                          " cannot be opened without room for its log's files"));
    return MQRC_RESOURCE_PROBLEM;
  }
  if (opened != StoreResult::kOk) return unavailable(told ? problem : path + ": cannot be opened");
  std::unique_ptr<MqConnection> made(new MqConnection(std::move(store), effectiveManagerName(managerName), newOwner()));
  made->unitFolder_ = UnitLock::folderOf(path);
  // A connection to a file it may only read has no unit of work: it puts
  // and gets nothing.
  const bool writes = !made->store_->readOnly();
  // The lock is held before anything can be stored under this token. Without it, another
  // connection's backOutAbandonedUnits would take this live unit for an abandoned one.
  if (writes && !made->unitLock_.hold(made->unitFolder_, made->owner_.token)) {
    return unavailable("the lock of its unit of work cannot be made in " + made->unitFolder_ + ": " +
                       std::strerror(errno));
  }
  // Declared after made, so that on a failed connect the transaction ends before the store it
  // points to is destroyed.
  StoreTransaction transaction(made->store_.get());
  MQLONG reason = made->enter(&transaction);
  if (reason == MQRC_CONNECTION_BROKEN) return unavailable("the manager is stopped (zqmqadmin start starts it)");
  if (reason == MQRC_RESOURCE_PROBLEM) return made->answer("MQCONN", reason);
  auto cause = [&made] { return made->cause_.empty() ? std::string("no cause was kept") : made->cause_; };
  if (reason != MQRC_NONE) return unavailable(cause());
  // The back-outs are committed together, and only if the whole sweep succeeded; leave passes a
  // failure through without a commit.
  if (writes) reason = made->leave(&transaction, made->backOutAbandonedUnits());
  // A connect needs no room: on a disk too full to back out the units of
  // ended connections, they wait, given to no one, for a later call that
  // finds room.
  if (reason != MQRC_NONE && reason != MQRC_RESOURCE_PROBLEM) return unavailable(cause());
  // Clears the cause that a sweep without room may have left, which would otherwise be reported
  // for a later call. Nothing is logged for MQRC_NONE.
  made->answer("MQCONN", MQRC_NONE);
  *connection = std::move(made);
  return MQRC_NONE;
}

MqConnection::MqConnection(std::unique_ptr<QueueStore> store, std::string managerName, UnitOwner owner)
    : store_(std::move(store)), managerName_(std::move(managerName)), owner_(std::move(owner)) {}

// The pointer leads into objects_, so it is good only until that handle is closed or the
// connection ends. Callers use it within a single call.
const MqConnection::OpenObject* MqConnection::findObject(MQHOBJ hobj) const {
  auto found = objects_.find(hobj);
  return found == objects_.end() ? nullptr : &found->second;
}

// Logs the store's own reason for being read-only at once, and marks it as logged so that answer
// does not write a second line.
MQLONG MqConnection::refuseWrite(const char* call) {
  writeManagerLog("queue manager " + managerName_ + ": " + call +
                  " refused (MQRC_RESOURCE_PROBLEM): " + store_->readOnlyReason());
  causeLogged();
  return MQRC_RESOURCE_PROBLEM;
}

// For use straight after a store call failed: keeps the store's cause for answer to log, and tells
// a full disk, which may pass, from any other failure.
MQLONG MqConnection::storeFailure() {
  keepCause(store_->failureCause());
  return store_->outOfRoom() ? MQRC_RESOURCE_PROBLEM : MQRC_UNEXPECTED_ERROR;
}

// The last step of a call. It logs the two reasons that say too little by themselves, unless a
// line was written already, and then resets the kept cause so that it cannot be blamed for the
// next call.
MQLONG MqConnection::answer(const char* call, MQLONG reason) {
  if ((reason == MQRC_RESOURCE_PROBLEM || reason == MQRC_UNEXPECTED_ERROR) && !causeLogged_) {
    writeManagerLog("queue manager " + managerName_ + ": " + call + " answered " + MQReasonName(reason) + " (" +
                    std::to_string(reason) + "): " + (cause_.empty() ? "no cause was kept" : cause_));
  }
  cause_.clear();
  causeLogged_ = false;
  return reason;
}

// A store that cannot be read is a failure; one that can be read but whose manager is stopped is
// answered as a broken connection.
MQLONG MqConnection::enter(StoreTransaction* transaction) {
  bool available = false;
  if (!transaction->isOpen() || store_->isAvailable(&available) != StoreResult::kOk) return storeFailure();
  return available ? MQRC_NONE : MQRC_CONNECTION_BROKEN;
}

// Reads the manager's state and the queue in one lookup. The caller chooses the reason for a
// missing queue: open says the name is unknown, while calls on an open handle say the queue was
// deleted.
MQLONG MqConnection::enterQueue(StoreTransaction* transaction, std::string_view name, MQLONG missing,
                                QueueDefinition* queue) {
  bool available = false;
  StoreResult found = transaction->isOpen() ? store_->findQueue(name, queue, &available) : StoreResult::kFailed;
  if (found != StoreResult::kOk && found != StoreResult::kNotFound) return storeFailure();
  // Tested before the missing queue, so a stopped manager is reported as such even for a name it
  // does not have.
  if (!available) return MQRC_CONNECTION_BROKEN;
  return found == StoreResult::kOk ? MQRC_NONE : missing;
}

// Commits unless the reason is a failure. A warning still commits, because its work was done;
// after a failure the transaction ends uncommitted and its changes do not count.
MQLONG MqConnection::leave(StoreTransaction* transaction, MQLONG reason) {
  if (MQCompletionOf(reason) == MQCC_FAILED) return reason;
  return transaction->commit() ? reason : storeFailure();
}

MQLONG MqConnection::open(MQOD* od, MQLONG options, MQHOBJ* hobj) {
  if (hobj == nullptr) return MQRC_HOBJ_ERROR;
  *hobj = MQHO_UNUSABLE_HOBJ;
  if (od == nullptr || !hasStructId(od->StrucId, "OD  ", od->Version)) return MQRC_OD_ERROR;
  if (od->ObjectType != MQOT_Q) return MQRC_OBJECT_TYPE_ERROR;
  // At least one of input, output and inquire is required; a context option alone opens nothing.
  if ((options & ~kOpenOptions) != 0 || (options & (MQOO_INPUT_AS_Q_DEF | MQOO_OUTPUT | MQOO_INQUIRE)) == 0) {
    return MQRC_OPTIONS_ERROR;
  }
  std::string_view qmgr = fieldText(od->ObjectQMgrName, MQ_Q_MGR_NAME_LENGTH);
  // A blank manager name means the connected one.
  if (!qmgr.empty() && qmgr != managerName_) return MQRC_UNKNOWN_OBJECT_Q_MGR;
  std::string_view name = fieldText(od->ObjectName, MQ_Q_NAME_LENGTH);
  StoreTransaction transaction(store_.get());
  QueueDefinition queue;
  MQLONG reason = enterQueue(&transaction, name, MQRC_UNKNOWN_OBJECT_NAME, &queue);
  if (reason != MQRC_NONE) return reason;
  if ((options & queue.refusedOpenOptions) != 0) return MQRC_OPTION_NOT_VALID_FOR_TYPE;
  // The transaction ends before a handle is given out, so a failure here leaves no open object
  // behind.
  reason = leave(&transaction, MQRC_NONE);
  if (reason != MQRC_NONE) return reason;
  // Handles only count up, so a closed handle is never taken for an object opened later on this
  // connection.
  if (nextObject_ == INT_MAX) {
    keepCause("the connection has used every object handle there is");
    return MQRC_UNEXPECTED_ERROR;
  }
  *hobj = nextObject_++;
  objects_[*hobj] = OpenObject{std::string(name), options};
  return MQRC_NONE;
}

// Closing leaves the unit of work alone: it belongs to the connection, and messages put or got
// through this handle still wait for commit or back-out.
MQLONG MqConnection::close(MQHOBJ* hobj, MQLONG options) {
  if (hobj == nullptr || findObject(*hobj) == nullptr) return MQRC_HOBJ_ERROR;
  if (options != MQCO_NONE) return MQRC_OPTIONS_ERROR;
  objects_.erase(*hobj);
  *hobj = MQHO_UNUSABLE_HOBJ;
  return MQRC_NONE;
}

// Checks everything that needs no store first, so a malformed put changes nothing and does not set
// off an owed back-out either.
MQLONG MqConnection::put(MQHOBJ hobj, MQMD* md, MQPMO* pmo, MQLONG bufferLength, const void* buffer) {
  if (md == nullptr || !hasStructId(md->StrucId, "MD  ", md->Version)) return MQRC_MD_ERROR;
  if (pmo == nullptr || !hasStructId(pmo->StrucId, "PMO ", pmo->Version)) return MQRC_PMO_ERROR;
  if (bufferLength < 0) return MQRC_BUFFER_LENGTH_ERROR;
  if (buffer == nullptr && bufferLength > 0) return MQRC_BUFFER_ERROR;
  const OpenObject* object = findObject(hobj);
  if (object == nullptr) return MQRC_HOBJ_ERROR;
  if ((object->options & MQOO_OUTPUT) == 0) return MQRC_NOT_OPEN_FOR_OUTPUT;
  MQLONG reason = putOptionsReason(pmo->Options, object->options);
  if (reason != MQRC_NONE) return reason;
  // Only values below the "as queue" one are errors; priorities above the maximum are dealt with
  // in putInto.
  if (md->Priority < MQPRI_PRIORITY_AS_Q_DEF) return MQRC_PRIORITY_ERROR;
  std::string_view body(static_cast<const char*>(buffer), buffer == nullptr ? 0 : static_cast<size_t>(bufferLength));
  if (store_->readOnly()) return refuseWrite("a put");
  // An owed back-out must be done before new work. The new message would join the same unit and be
  // lost when that unit is backed out at last.
  reason = settleOwed();
  if (reason != MQRC_NONE) return reason;
  reason = putInto(*object, md, *pmo, body);
  if (MQCompletionOf(reason) != MQCC_FAILED) {
    setBlankPadded(pmo->ResolvedQName, MQ_Q_NAME_LENGTH, object->queue);
    setBlankPadded(pmo->ResolvedQMgrName, MQ_Q_MGR_NAME_LENGTH, managerName_);
  }
  return reason;
}

// Stores one message in a transaction of its own. Queue limits are read in that same transaction,
// and the caller's descriptor changes only once the commit has succeeded.
MQLONG MqConnection::putInto(const OpenObject& object, MQMD* md, const MQPMO& pmo, std::string_view body) {
  StoreTransaction transaction(store_.get(), zqplatform::StoreRoom::Use::kAdds);
  QueueDefinition queue;
  MQLONG reason = enterQueue(&transaction, object.queue, MQRC_Q_DELETED, &queue);
  if (reason != MQRC_NONE) return reason;
  if (static_cast<std::int64_t>(body.size()) > queue.maxMessageLength) return MQRC_MSG_TOO_BIG_FOR_Q;
  // With a maximum depth of 5, the fifth message is taken at depth 4 and the next is refused at
  // depth 5.
  if (queue.depth >= queue.maxDepth) return MQRC_Q_FULL;
  // The last of the disk is kept for gets and back-outs, which free room.
  if (!store_->roomToAdd(queue.diskReserve, static_cast<std::int64_t>(body.size() + sizeof(MQMD)))) {
    keepCause(store_->noRoomReason());
    return MQRC_RESOURCE_PROBLEM;
  }
  MQMD stored = *md;
  // Decided before completeDescriptor lowers the priority: a put with 12 is stored with 9 and
  // answers MQRC_PRIORITY_EXCEEDS_MAXIMUM, but the message is on the queue.
  reason = stored.Priority > kMaxPriority ? MQRC_PRIORITY_EXCEEDS_MAXIMUM : MQRC_NONE;
  completeDescriptor(pmo.Options, &stored);
  // With no owner the message belongs to no unit and is there for others once this transaction
  // commits.
  const UnitOwner* owner = (pmo.Options & MQPMO_SYNCPOINT) != 0 ? &owner_ : nullptr;
  // The descriptor is stored as the raw bytes of MQMD and copied back the same way by getOnce, so
  // a change to that structure's layout also changes what messages already in the file mean.
  std::string_view descriptor(reinterpret_cast<const char*>(&stored), sizeof stored);
  if (store_->addMessage(queue, stored.Priority, owner, descriptor, body) != StoreResult::kOk) return storeFailure();
  reason = leave(&transaction, reason);
  if (MQCompletionOf(reason) != MQCC_FAILED) *md = stored;
  return reason;
}

// Looks at the queue through getOnce until a message or an error ends the call or the wait runs
// out. Each look has its own transaction, so none stays open during a sleep and messages committed
// meanwhile can be found.
MQLONG MqConnection::get(MQHOBJ hobj, MQMD* md, MQGMO* gmo, MQLONG bufferLength, void* buffer, MQLONG* dataLength) {
  if (md == nullptr || !hasStructId(md->StrucId, "MD  ", md->Version)) return MQRC_MD_ERROR;
  if (gmo == nullptr || !hasStructId(gmo->StrucId, "GMO ", gmo->Version)) return MQRC_GMO_ERROR;
  if (bufferLength < 0) return MQRC_BUFFER_LENGTH_ERROR;
  if (buffer == nullptr && bufferLength > 0) return MQRC_BUFFER_ERROR;
  if (dataLength == nullptr) return MQRC_DATA_LENGTH_ERROR;
  const OpenObject* object = findObject(hobj);
  if (object == nullptr) return MQRC_HOBJ_ERROR;
  if ((object->options & MQOO_INPUT_AS_Q_DEF) == 0) return MQRC_NOT_OPEN_FOR_INPUT;
  const MQLONG options = gmo->Options;
  if ((options & ~kGetOptions) != 0 || bothSyncpointOptions(options, MQGMO_SYNCPOINT, MQGMO_NO_SYNCPOINT)) {
    return MQRC_OPTIONS_ERROR;
  }
  // A wait of zero is the same as no wait: one look. MQWI_UNLIMITED is the lowest interval
  // accepted.
  const bool waits = (options & MQGMO_WAIT) != 0 && gmo->WaitInterval != 0;
  if (waits && gmo->WaitInterval < MQWI_UNLIMITED) return MQRC_WAIT_INTERVAL_ERROR;
  const bool unlimited = gmo->WaitInterval == MQWI_UNLIMITED;
  // A get takes its message off the queue: a change of the file.
  if (store_->readOnly()) return refuseWrite("a get");
  if (MQLONG owed = settleOwed(); owed != MQRC_NONE) return owed;
  // For an unlimited wait or none this is simply the present moment; the loop does not use it in
  // either case.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(waits && !unlimited ? gmo->WaitInterval : 0);
  for (;;) {
    // getOnce changes this only when the queue is empty, so every error ends the loop at once.
    GetStep step = GetStep::kDone;
    MQLONG reason = getOnce(*object, md, *gmo, bufferLength, buffer, dataLength, &step);
    if (step == GetStep::kDone) {
      if (MQCompletionOf(reason) != MQCC_FAILED) setBlankPadded(gmo->ResolvedQName, MQ_Q_NAME_LENGTH, object->queue);
      return reason;
    }
    auto now = std::chrono::steady_clock::now();
    if (!waits || (!unlimited && now >= deadline)) return MQRC_NO_MSG_AVAILABLE;
    // The last sleep is cut to the time left, and one more look follows it: a wait of 50 ms sleeps
    // about 20, 20 and 10 ms before giving up.
    auto pause = unlimited ? kWaitPoll : std::min<std::chrono::steady_clock::duration>(kWaitPoll, deadline - now);
    std::this_thread::sleep_for(pause);
  }
}

// One look at the queue: step kEmpty when no message is there to get.
MQLONG MqConnection::getOnce(const OpenObject& object, MQMD* md, const MQGMO& gmo, MQLONG bufferLength, void* buffer,
                             MQLONG* dataLength, GetStep* step) {
  StoreTransaction transaction(store_.get());
  QueueDefinition queue;
  MQLONG reason = enterQueue(&transaction, object.queue, MQRC_Q_DELETED, &queue);
  if (reason != MQRC_NONE) return reason;
  StoredMessage message;
  // The length limit goes along so that an oversized body is not read into memory; bodyLength
  // still tells its true size.
  StoreResult found = store_->nextVisible(object.queue, queue.maxMessageLength, &message);
  if (found == StoreResult::kNotFound) {
    *step = GetStep::kEmpty;
    return MQRC_NO_MSG_AVAILABLE;
  }
  if (found != StoreResult::kOk) return storeFailure();
  // A message this manager cannot have stored so (a descriptor of another
  // size, its content gone) is never copied out. It stays at the head, where
  // the refusal's line tells the operator to find it.
  if (std::string why = undeliverableReason(message); !why.empty()) {
    writeManagerLog("queue " + object.queue + " of queue manager " + managerName_ + ": message " +
                    std::to_string(message.id) + " at the head cannot be delivered (MQRC_UNEXPECTED_ERROR): " + why +
                    "; zqmqadmin head shows it and deletes it or moves it to another queue");
    causeLogged();
    return MQRC_UNEXPECTED_ERROR;
  }
  // A body longer than the manager takes was not read; it stays where it is.
  if (message.bodyLength > queue.maxMessageLength) return MQRC_MSG_TOO_BIG_FOR_Q;
  // For a body of 100 bytes and a buffer of 60, both outcomes copy 60 bytes and report a length of
  // 100. With MQGMO_ACCEPT_TRUNCATED_MSG the message is taken; without it, it stays on the queue
  // for a get with a larger buffer.
  const bool truncated = message.body.size() > static_cast<size_t>(bufferLength);
  if (truncated) {
    reason = (gmo.Options & MQGMO_ACCEPT_TRUNCATED_MSG) != 0 ? MQRC_TRUNCATED_MSG_ACCEPTED : MQRC_TRUNCATED_MSG_FAILED;
  }
  if (reason != MQRC_TRUNCATED_MSG_FAILED) {
    // Under syncpoint the message is taken in the name of this unit, so that a back-out can return
    // it; without an owner it is gone with this transaction's commit.
    const UnitOwner* owner = (gmo.Options & MQGMO_SYNCPOINT) != 0 ? &owner_ : nullptr;
    if (store_->takeMessage(message.id, owner) != StoreResult::kOk) return storeFailure();
  }
  // The commit comes before any output is written. The other way round, a program could act on a
  // message that is still on the queue.
  reason = leave(&transaction, reason);
  if (MQCompletionOf(reason) == MQCC_FAILED) return reason;
  size_t copied = truncated ? static_cast<size_t>(bufferLength) : message.body.size();
  if (copied > 0) std::memcpy(buffer, message.body.data(), copied);
  *dataLength = static_cast<MQLONG>(message.body.size());
  std::memcpy(md, message.descriptor.data(), sizeof(MQMD));
  // The stored descriptor holds a zero from the put; the real count is kept with the message and
  // is capped to fit the field.
  md->BackoutCount = static_cast<MQLONG>(std::min<std::int64_t>(message.backoutCount, INT_MAX));
  return reason;
}

// Answers integer attributes only; the character length is checked but no character attribute is
// returned. All selectors are checked before the first value is written.
MQLONG MqConnection::inquire(MQHOBJ hobj, MQLONG selectorCount, const MQLONG* selectors, MQLONG intAttrCount,
                             MQLONG* intAttrs, MQLONG charAttrLength) {
  const OpenObject* object = findObject(hobj);
  if (object == nullptr) return MQRC_HOBJ_ERROR;
  if ((object->options & MQOO_INQUIRE) == 0) return MQRC_NOT_OPEN_FOR_INQUIRE;
  if (selectorCount < 0 || selectorCount > kMaxSelectors) return MQRC_SELECTOR_COUNT_ERROR;
  if (selectors == nullptr && selectorCount > 0) return MQRC_SELECTOR_ERROR;
  if (intAttrCount < 0 || (intAttrs == nullptr && intAttrCount > 0)) return MQRC_INT_ATTR_COUNT_ERROR;
  if (charAttrLength < 0) return MQRC_CHAR_ATTR_LENGTH_ERROR;
  for (MQLONG i = 0; i < selectorCount; ++i) {
    if (selectors[i] != MQIA_CURRENT_Q_DEPTH && selectors[i] != MQIA_MAX_Q_DEPTH &&
        selectors[i] != MQIA_MAX_MSG_LENGTH) {
      return MQRC_SELECTOR_ERROR;
    }
  }
  StoreTransaction transaction(store_.get());
  QueueDefinition queue;
  MQLONG reason = enterQueue(&transaction, object->queue, MQRC_Q_DELETED, &queue);
  if (reason != MQRC_NONE) return reason;
  // With three selectors and room for two values, the first two are filled in and the answer is
  // MQRC_INT_ATTR_COUNT_TOO_SMALL.
  MQLONG answered = std::min(selectorCount, intAttrCount);
  for (MQLONG i = 0; i < answered; ++i) {
    std::int64_t value = selectors[i] == MQIA_CURRENT_Q_DEPTH ? queue.depth
                         : selectors[i] == MQIA_MAX_Q_DEPTH   ? queue.maxDepth
                                                              : queue.maxMessageLength;
    intAttrs[i] = static_cast<MQLONG>(std::min<std::int64_t>(value, INT_MAX));
  }
  return leave(&transaction, answered < selectorCount ? MQRC_INT_ATTR_COUNT_TOO_SMALL : MQRC_NONE);
}

// An owed back-out goes first, and its failure stops the commit: otherwise messages the program
// asked to back out would be committed with the rest.
MQLONG MqConnection::commit() {
  MQLONG owed = settleOwed();
  return owed != MQRC_NONE ? owed : settle(true, false);
}

// The result of settleOwed can be dropped, because a back-out still owed concerns the same unit
// that backOutUnit settles next and reports on.
MQLONG MqConnection::backOut() {
  (void)settleOwed();
  return backOutUnit();
}

// When the disk is too full to back out, the unit is handed over and the program is told it
// succeeded, since nothing can commit that unit any more. Any other failure leaves the back-out
// owed.
MQLONG MqConnection::backOutUnit() {
  MQLONG reason = settle(false, false);
  if (reason == MQRC_RESOURCE_PROBLEM && handOverUnit()) reason = MQRC_NONE;
  backOutOwed_ = MQCompletionOf(reason) == MQCC_FAILED;
  return reason;
}

// Sets the present unit aside under its old token and goes on with a new owner, so later puts and
// gets cannot mix with it. If the lock cannot be passed on, nothing changes and the back-out stays
// owed.
bool MqConnection::handOverUnit() {
  UnitOwner next = newOwner();
  if (!unitLock_.passTo(unitFolder_, next.token)) return false;
  handedOver_.push_back(owner_.token);
  owner_ = std::move(next);
  return true;
}

// Retries what earlier back-outs left undone. Only the connection's own unit can stop the call;
// handed-over units have other tokens, so their failure does the new work no harm and is answered
// with MQRC_NONE.
MQLONG MqConnection::settleOwed() {
  if (backOutOwed_) {
    MQLONG reason = backOutUnit();
    if (reason != MQRC_NONE) return reason;
  }
  if (handedOver_.empty()) return MQRC_NONE;
  // Whatever fails here is tried again at the next call.
  StoreTransaction transaction(store_.get());
  if (enter(&transaction) != MQRC_NONE) return MQRC_NONE;
  for (const std::string& token : handedOver_) {
    UnitOwner handed;
    // Only the token was kept, so the store has to find a unit by its token alone.
    handed.token = token;
    if (store_->settleUnit(handed, false) != StoreResult::kOk) return MQRC_NONE;
  }
  // The units are settled in one transaction, and the list is emptied only after its commit: if
  // the second of three fails, all three are kept for the next try.
  if (transaction.commit()) handedOver_.clear();
  return MQRC_NONE;
}

// Whatever was not committed is backed out, even on a stopped manager. This covers an owed
// back-out too, as that unit still bears owner_.
MQLONG MqConnection::disconnect() {
  objects_.clear();
  return settle(false, true);
}

// Gathers tokens from both the lock folder and the store, since either may know one the other does
// not, and backs out those whose lock nobody holds. The caller commits.
MQLONG MqConnection::backOutAbandonedUnits() {
  std::vector<std::string> tokens = UnitLock::tokensIn(unitFolder_);
  if (store_->pendingUnits(&tokens) != StoreResult::kOk) return storeFailure();
  std::sort(tokens.begin(), tokens.end());
  // A token found in both places appears twice; unique drops only neighbours, hence the sort.
  tokens.erase(std::unique(tokens.begin(), tokens.end()), tokens.end());
  for (const std::string& token : tokens) {
    if (token == owner_.token || UnitLock::isHeld(unitFolder_, token)) continue;
    UnitOwner abandoned;
    abandoned.token = token;
    if (store_->settleUnit(abandoned, false) != StoreResult::kOk) return storeFailure();
    UnitLock::removeAbandoned(unitFolder_, token);
  }
  return MQRC_NONE;
}

// Ends the unit of owner_, by commit or back-out, in one transaction. With evenIfUnavailable a
// stopped manager does not prevent it, but the answer is still MQRC_CONNECTION_BROKEN after the
// work is done.
MQLONG MqConnection::settle(bool commit, bool evenIfUnavailable) {
  StoreTransaction transaction(store_.get());
  MQLONG reason = enter(&transaction);
  if (reason != MQRC_NONE && !(evenIfUnavailable && reason == MQRC_CONNECTION_BROKEN)) return reason;
  // A unit on a file the connection may only read holds nothing.
  if (store_->readOnly()) return reason;
  if (store_->settleUnit(owner_, commit) != StoreResult::kOk) return storeFailure();
  return transaction.commit() ? reason : storeFailure();
}

}  // namespace zqmq
