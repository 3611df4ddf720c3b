// The client calls: each finds its connection, lets it do the work and
// reports the outcome as a completion and a reason code.
#include "platform/mqi/mqi.h"

#include <cstring>

#include "platform/mqi/ConnectionTable.h"
#include "platform/mqi/ManagerLog.h"
#include "platform/mqi/MqConnection.h"

namespace {

using zqmq::ConnectionTable;
using zqmq::MqConnection;

// Derives the completion code from the reason, so the two cannot disagree. It writes through both
// pointers unchecked, which is why each client call tests them for null before anything else.
void report(MQLONG result, MQLONG* compCode, MQLONG* reason) {
  *compCode = MQCompletionOf(result);
  *reason = result;
}

// Null when the table finds no connection for the handle; the callers turn that into
// MQRC_HCONN_ERROR and do no work.
MqConnection* connectionOf(MQHCONN hconn) { return ConnectionTable::instance().find(hconn); }

struct ReasonName {
  MQLONG reason;
  const char* name;
};

// Searched from the top by MQReasonName, so the order of the rows does not matter. A reason code
// added to mqi.h needs a row here too, or its name comes back as null.
const ReasonName kReasonNames[] = {
    {MQRC_NONE, "MQRC_NONE"},
    {MQRC_BUFFER_ERROR, "MQRC_BUFFER_ERROR"},
    {MQRC_BUFFER_LENGTH_ERROR, "MQRC_BUFFER_LENGTH_ERROR"},
    {MQRC_CHAR_ATTR_LENGTH_ERROR, "MQRC_CHAR_ATTR_LENGTH_ERROR"},
    {MQRC_CONNECTION_BROKEN, "MQRC_CONNECTION_BROKEN"},
    {MQRC_DATA_LENGTH_ERROR, "MQRC_DATA_LENGTH_ERROR"},
    {MQRC_HCONN_ERROR, "MQRC_HCONN_ERROR"},
    {MQRC_HOBJ_ERROR, "MQRC_HOBJ_ERROR"},
    {MQRC_INT_ATTR_COUNT_ERROR, "MQRC_INT_ATTR_COUNT_ERROR"},
    {MQRC_INT_ATTR_COUNT_TOO_SMALL, "MQRC_INT_ATTR_COUNT_TOO_SMALL"},
    {MQRC_MD_ERROR, "MQRC_MD_ERROR"},
    {MQRC_MSG_TOO_BIG_FOR_Q, "MQRC_MSG_TOO_BIG_FOR_Q"},
    {MQRC_NO_MSG_AVAILABLE, "MQRC_NO_MSG_AVAILABLE"},
    {MQRC_NOT_OPEN_FOR_INPUT, "MQRC_NOT_OPEN_FOR_INPUT"},
    {MQRC_NOT_OPEN_FOR_INQUIRE, "MQRC_NOT_OPEN_FOR_INQUIRE"},
    {MQRC_NOT_OPEN_FOR_OUTPUT, "MQRC_NOT_OPEN_FOR_OUTPUT"},
    {MQRC_OBJECT_TYPE_ERROR, "MQRC_OBJECT_TYPE_ERROR"},
    {MQRC_OD_ERROR, "MQRC_OD_ERROR"},
    {MQRC_OPTION_NOT_VALID_FOR_TYPE, "MQRC_OPTION_NOT_VALID_FOR_TYPE"},
    {MQRC_OPTIONS_ERROR, "MQRC_OPTIONS_ERROR"},
    {MQRC_PRIORITY_EXCEEDS_MAXIMUM, "MQRC_PRIORITY_EXCEEDS_MAXIMUM"},
    {MQRC_PRIORITY_ERROR, "MQRC_PRIORITY_ERROR"},
    {MQRC_Q_DELETED, "MQRC_Q_DELETED"},
    {MQRC_Q_FULL, "MQRC_Q_FULL"},
    {MQRC_Q_TYPE_ERROR, "MQRC_Q_TYPE_ERROR"},
    {MQRC_Q_MGR_NAME_ERROR, "MQRC_Q_MGR_NAME_ERROR"},
    {MQRC_Q_MGR_NOT_AVAILABLE, "MQRC_Q_MGR_NOT_AVAILABLE"},
    {MQRC_SELECTOR_COUNT_ERROR, "MQRC_SELECTOR_COUNT_ERROR"},
    {MQRC_SELECTOR_ERROR, "MQRC_SELECTOR_ERROR"},
    {MQRC_TRUNCATED_MSG_ACCEPTED, "MQRC_TRUNCATED_MSG_ACCEPTED"},
    {MQRC_TRUNCATED_MSG_FAILED, "MQRC_TRUNCATED_MSG_FAILED"},
    {MQRC_UNKNOWN_OBJECT_NAME, "MQRC_UNKNOWN_OBJECT_NAME"},
    {MQRC_UNKNOWN_OBJECT_Q_MGR, "MQRC_UNKNOWN_OBJECT_Q_MGR"},
    {MQRC_WAIT_INTERVAL_ERROR, "MQRC_WAIT_INTERVAL_ERROR"},
    {MQRC_RESOURCE_PROBLEM, "MQRC_RESOURCE_PROBLEM"},
    {MQRC_PMO_ERROR, "MQRC_PMO_ERROR"},
    {MQRC_GMO_ERROR, "MQRC_GMO_ERROR"},
    {MQRC_UNEXPECTED_ERROR, "MQRC_UNEXPECTED_ERROR"},
};

}  // namespace

// The names are string literals: a caller may keep the pointer and must not free it.
const char* MQReasonName(MQLONG reason) {
  for (const ReasonName& entry : kReasonNames) {
    if (entry.reason == reason) return entry.name;
  }
  return nullptr;
}

// A code without a case of its own counts as failed, so a new warning code has to be added here.
// For example, 2080 (MQRC_TRUNCATED_MSG_FAILED) gives MQCC_WARNING in spite of its name, while
// 2033 (MQRC_NO_MSG_AVAILABLE) falls to the default and gives MQCC_FAILED.
MQLONG MQCompletionOf(MQLONG reason) {
  switch (reason) {
    case MQRC_NONE:
      return MQCC_OK;
    case MQRC_TRUNCATED_MSG_ACCEPTED:
    case MQRC_TRUNCATED_MSG_FAILED:
    case MQRC_INT_ATTR_COUNT_TOO_SMALL:
    case MQRC_PRIORITY_EXCEEDS_MAXIMUM:
      return MQCC_WARNING;
    default:
      return MQCC_FAILED;
  }
}

void MQCONN(const char* qmgrName, MQHCONN* hconn, MQLONG* compCode, MQLONG* reason) {
  // Tested before connecting, so that no connection is made whose outcome could not be told.
  if (compCode == nullptr || reason == nullptr) return;
  if (hconn == nullptr) return report(MQRC_HCONN_ERROR, compCode, reason);
  *hconn = MQHC_UNUSABLE_HCONN;
  // The name need not end in a NUL: strnlen stops after 48 characters, so a field filled to its
  // whole width is not read past its end. A null name is passed on as an empty one.
  size_t length = qmgrName == nullptr ? 0 : strnlen(qmgrName, MQ_Q_MGR_NAME_LENGTH);
  std::unique_ptr<MqConnection> connection;
  MQLONG result = MqConnection::connect(std::string_view(qmgrName == nullptr ? "" : qmgrName, length), &connection);
  // Only a connection that was made goes into the table, which takes over its ownership. On every
  // other path the caller keeps the unusable handle stored above, not whatever the variable held
  // before.
  if (result == MQRC_NONE) {
    *hconn = ConnectionTable::instance().add(std::move(connection));
    // Connecting worked, but there is no handle to reach the connection by, so the call fails
    // after all. The log line carries the cause, which the reason code alone does not tell.
    if (*hconn == MQHC_UNUSABLE_HCONN) {
      zqmq::writeManagerLog("queue manager " + std::string(qmgrName == nullptr ? "" : qmgrName, length) +
                      ": MQCONN answered MQRC_UNEXPECTED_ERROR (2195): the process has used every connection handle"
                      " there is");
      result = MQRC_UNEXPECTED_ERROR;
    }
  }
  report(result, compCode, reason);
}

void MQDISC(MQHCONN* hconn, MQLONG* compCode, MQLONG* reason) {
  if (compCode == nullptr || reason == nullptr) return;
  // Ownership leaves the table before disconnect runs, so the handle is given up whatever
  // disconnect answers. The connection object lives until this function returns, which lets the
  // report below still use it.
  std::unique_ptr<MqConnection> connection = hconn == nullptr ? nullptr : ConnectionTable::instance().remove(*hconn);
  if (connection == nullptr) return report(MQRC_HCONN_ERROR, compCode, reason);
  *hconn = MQHC_UNUSABLE_HCONN;
  report(connection->answer("MQDISC", connection->disconnect()), compCode, reason);
}

void MQOPEN(MQHCONN hconn, MQOD* objDesc, MQLONG options, MQHOBJ* hobj, MQLONG* compCode, MQLONG* reason) {
  if (compCode == nullptr || reason == nullptr) return;
  MqConnection* connection = connectionOf(hconn);
  // The work runs first, as the argument of answer, and the value answer returns is the reason
  // reported. The other calls that use answer follow the same pattern, each passing its own name.
  report(connection == nullptr ? MQRC_HCONN_ERROR : connection->answer("MQOPEN", connection->open(objDesc, options, hobj)),
         compCode, reason);
}

void MQCLOSE(MQHCONN hconn, MQHOBJ* hobj, MQLONG options, MQLONG* compCode, MQLONG* reason) {
  if (compCode == nullptr || reason == nullptr) return;
  MqConnection* connection = connectionOf(hconn);
  // The result of close is reported as it comes, without passing through answer.
  report(connection == nullptr ? MQRC_HCONN_ERROR : connection->close(hobj, options), compCode, reason);
}

void MQPUT(MQHCONN hconn, MQHOBJ hobj, MQMD* msgDesc, MQPMO* putMsgOpts, MQLONG bufferLength, const void* buffer,
           MQLONG* compCode, MQLONG* reason) {
  if (compCode == nullptr || reason == nullptr) return;
  MqConnection* connection = connectionOf(hconn);
  // Descriptor, options, length and buffer go on as given; nothing but the connection handle is
  // tested at this level.
  report(connection == nullptr
             ? MQRC_HCONN_ERROR
             : connection->answer("MQPUT", connection->put(hobj, msgDesc, putMsgOpts, bufferLength, buffer)),
         compCode, reason);
}

void MQGET(MQHCONN hconn, MQHOBJ hobj, MQMD* msgDesc, MQGMO* getMsgOpts, MQLONG bufferLength, void* buffer,
           MQLONG* dataLength, MQLONG* compCode, MQLONG* reason) {
  if (compCode == nullptr || reason == nullptr) return;
  MqConnection* connection = connectionOf(hconn);
  // A get that answers 2079 or 2080 is reported with MQCC_WARNING, so a caller that tests for
  // MQCC_FAILED alone would take a cut message for a whole one.
  report(connection == nullptr
             ? MQRC_HCONN_ERROR
             : connection->answer("MQGET", connection->get(hobj, msgDesc, getMsgOpts, bufferLength, buffer, dataLength)),
         compCode, reason);
}

void MQINQ(MQHCONN hconn, MQHOBJ hobj, MQLONG selectorCount, const MQLONG* selectors, MQLONG intAttrCount,
           MQLONG* intAttrs, MQLONG charAttrLength, char* /*charAttrs*/, MQLONG* compCode, MQLONG* reason) {
  if (compCode == nullptr || reason == nullptr) return;
  MqConnection* connection = connectionOf(hconn);
  // charAttrs is not passed on, only its length, so this call cannot write to the caller's
  // character buffer.
  report(connection == nullptr
             ? MQRC_HCONN_ERROR
             : connection->answer("MQINQ", connection->inquire(hobj, selectorCount, selectors, intAttrCount, intAttrs,
                                                               charAttrLength)),
         compCode, reason);
}

void MQCMIT(MQHCONN hconn, MQLONG* compCode, MQLONG* reason) {
  if (compCode == nullptr || reason == nullptr) return;
  MqConnection* connection = connectionOf(hconn);
  // No object handle is needed, as the unit of work belongs to the connection and not to one open
  // queue.
  report(connection == nullptr ? MQRC_HCONN_ERROR : connection->answer("MQCMIT", connection->commit()), compCode, reason);
}

void MQBACK(MQHCONN hconn, MQLONG* compCode, MQLONG* reason) {
  if (compCode == nullptr || reason == nullptr) return;
  MqConnection* connection = connectionOf(hconn);
  report(connection == nullptr ? MQRC_HCONN_ERROR : connection->answer("MQBACK", connection->backOut()), compCode,
         reason);
}
