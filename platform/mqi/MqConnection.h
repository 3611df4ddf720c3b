// One connection to a queue manager: its own handle on the manager's file,
// the queues it has open and its unit of work. Each operation checks its
// arguments, then runs in one write transaction of the file, and answers the
// reason code of the call (MQCompletionOf gives the completion code).
#ifndef ZQ_PLATFORM_MQI_MQCONNECTION_H_
#define ZQ_PLATFORM_MQI_MQCONNECTION_H_

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mqi/QueueStore.h"
#include "platform/mqi/UnitLock.h"
#include "platform/mqi/mqi.h"

namespace zqmq {

class MqConnection {
 public:
  // MQRC_NONE with a new connection, MQRC_Q_MGR_NAME_ERROR for a name that
  // leads to no manager, MQRC_Q_MGR_NOT_AVAILABLE for one switched off or
  // whose file cannot be used, MQRC_RESOURCE_PROBLEM when the engine cannot
  // read the file without room (its log's shared index is missing). A
  // connect writes nothing it needs: it succeeds on a full disk, and on a
  // file the process may only read, where the calls that read (open,
  // inquire, commit and back-out of an empty unit) go on and a put or a get
  // answers MQRC_RESOURCE_PROBLEM, with a line in the manager's log naming
  // the file and why it cannot be written. Every other call answers
  // MQRC_RESOURCE_PROBLEM too when it fails for lack of room. Every
  // MQRC_Q_MGR_NOT_AVAILABLE leaves a line in the manager's log saying why.
  static MQLONG connect(std::string_view managerName, std::unique_ptr<MqConnection>* connection);

  MQLONG open(MQOD* od, MQLONG options, MQHOBJ* hobj);
  MQLONG close(MQHOBJ* hobj, MQLONG options);
  MQLONG put(MQHOBJ hobj, MQMD* md, MQPMO* pmo, MQLONG bufferLength, const void* buffer);
  MQLONG get(MQHOBJ hobj, MQMD* md, MQGMO* gmo, MQLONG bufferLength, void* buffer, MQLONG* dataLength);
  MQLONG inquire(MQHOBJ hobj, MQLONG selectorCount, const MQLONG* selectors, MQLONG intAttrCount, MQLONG* intAttrs,
                 MQLONG charAttrLength);
  MQLONG commit();
  // A back-out needs no room: when the disk has none for its writes, the
  // unit is handed over (handOverUnit) and the call succeeds. Should a
  // back-out still fail, no call goes on in that unit: each call that
  // would (put, get, commit) first backs it out again, and answers that
  // back-out's failure while it fails, so what was backed out is never
  // committed.
  MQLONG backOut();
  // Backs out the unit of work even while the manager is switched off (the
  // manager itself cleans up a connection that goes); MQRC_CONNECTION_BROKEN
  // tells that it was.
  MQLONG disconnect();

  // The reason a call (named as the caller knows it, "MQPUT") answers, as
  // its caller hands it on. MQRC_RESOURCE_PROBLEM and MQRC_UNEXPECTED_ERROR
  // say only that something failed: each one answered leaves one line in
  // the manager's log saying why, unless the call wrote its own.
  MQLONG answer(const char* call, MQLONG reason);

 private:
  struct OpenObject {
    std::string queue;
    MQLONG options = 0;
  };
  enum class GetStep { kDone, kEmpty };

  MqConnection(std::unique_ptr<QueueStore> store, std::string managerName, UnitOwner owner);

  const OpenObject* findObject(MQHOBJ hobj) const;
  // Opens the call's transaction: MQRC_NONE, or why the call cannot go on.
  MQLONG enter(StoreTransaction* transaction);
  // The reason for a store call that failed: MQRC_RESOURCE_PROBLEM when the
  // disk had no room for it, else MQRC_UNEXPECTED_ERROR; its cause is kept
  // for answer.
  MQLONG storeFailure();
  // Refuses a call (named in the manager's log as call) that would change a
  // file the connection may only read.
  MQLONG refuseWrite(const char* call);
  // For answer: why the call failed, or that a line of its own said so.
  void keepCause(std::string cause) { cause_ = std::move(cause); }
  void causeLogged() { causeLogged_ = true; }
  // enter for a call on the queue named name, whose definition it reads;
  // missing is the reason when there is no such queue.
  MQLONG enterQueue(StoreTransaction* transaction, std::string_view name, MQLONG missing, QueueDefinition* queue);
  // Ends a call whose outcome so far is reason: commits the transaction
  // unless the call failed.
  MQLONG leave(StoreTransaction* transaction, MQLONG reason);
  MQLONG putInto(const OpenObject& object, MQMD* md, const MQPMO& pmo, std::string_view body);
  MQLONG getOnce(const OpenObject& object, MQMD* md, const MQGMO& gmo, MQLONG bufferLength, void* buffer,
                 MQLONG* dataLength, GetStep* step);
  MQLONG settle(bool commit, bool evenIfUnavailable);
  // Backs out the unit, handing it over when the disk has no room for it;
  // while it fails the unit's back-out stays owed.
  MQLONG backOutUnit();
  // Gives the unit's lock a new unit's token, so that the unit it leaves
  // has no live holder and its messages are backed out by the first call
  // with room (of this connection, or another's connect) and given to no
  // one meanwhile. False when the lock cannot be passed.
  bool handOverUnit();
  // Before a call that works in the unit: backs out what an earlier
  // back-out left owed. MQRC_NONE when the call may go on.
  MQLONG settleOwed();
  // Backs out the units whose holders have ended (their locks are free) and
  // removes those holders' lock files.
  MQLONG backOutAbandonedUnits();

  std::unique_ptr<QueueStore> store_;
  std::string managerName_;
  UnitOwner owner_;
  std::string unitFolder_;
  UnitLock unitLock_;  // held for as long as the connection lives
  // The tokens of this connection's units handed over for lack of room,
  // whose back-outs are owed.
  std::vector<std::string> handedOver_;
  bool backOutOwed_ = false;  // the unit's back-out failed: no call goes on in it
  std::map<MQHOBJ, OpenObject> objects_;
  // Why the current call failed, for the line its answer leaves; whether a
  // line of the call's own said so already.
  std::string cause_;
  bool causeLogged_ = false;

  MQHOBJ nextObject_ = 1;
};

}  // namespace zqmq

#endif  // ZQ_PLATFORM_MQI_MQCONNECTION_H_
