// The queue manager's client calls: connect, disconnect, open, close, put,
// get, inquire, commit and back out, with the structures, options and
// completion and reason codes that the system's queue back-end exchanges with
// them. The queue manager behind them is embedded: one database file per
// manager (see QueueManagerPath.h for where a name leads), made and
// administered with zqmqadmin.
//
// Every call reports a completion code (MQCC_*) and a reason code (MQRC_*)
// through its last two arguments; a call given a null pointer for either
// does nothing. Puts and gets under syncpoint belong to the connection's unit
// of work until MQCMIT or MQBACK settles it; no other connection sees them
// before then. Handles are valid only in the process that received them.
#ifndef ZQ_PLATFORM_MQI_MQI_H_
#define ZQ_PLATFORM_MQI_MQI_H_

#include <cstdint>

using MQLONG = std::int32_t;
using MQHCONN = MQLONG;
using MQHOBJ = MQLONG;

// Field widths.
constexpr int MQ_Q_NAME_LENGTH = 48;
constexpr int MQ_Q_MGR_NAME_LENGTH = 48;
constexpr int MQ_USER_ID_LENGTH = 12;
constexpr int MQ_ACCOUNTING_TOKEN_LENGTH = 32;
constexpr int MQ_APPL_IDENTITY_DATA_LENGTH = 32;
constexpr int MQ_PUT_APPL_NAME_LENGTH = 28;
constexpr int MQ_PUT_DATE_LENGTH = 8;
constexpr int MQ_PUT_TIME_LENGTH = 8;
constexpr int MQ_APPL_ORIGIN_DATA_LENGTH = 4;
constexpr int MQ_MSG_ID_LENGTH = 24;
constexpr int MQ_CORREL_ID_LENGTH = 24;
constexpr int MQ_FORMAT_LENGTH = 8;

// Completion codes.
constexpr MQLONG MQCC_OK = 0;
constexpr MQLONG MQCC_WARNING = 1;
constexpr MQLONG MQCC_FAILED = 2;
constexpr MQLONG MQCC_UNKNOWN = -1;

// Reason codes. MQRC_TRUNCATED_MSG_ACCEPTED, MQRC_TRUNCATED_MSG_FAILED,
// MQRC_INT_ATTR_COUNT_TOO_SMALL and MQRC_PRIORITY_EXCEEDS_MAXIMUM come with
// MQCC_WARNING; every other code but MQRC_NONE with MQCC_FAILED.
constexpr MQLONG MQRC_NONE = 0;
constexpr MQLONG MQRC_BUFFER_ERROR = 2004;
constexpr MQLONG MQRC_BUFFER_LENGTH_ERROR = 2005;
constexpr MQLONG MQRC_CHAR_ATTR_LENGTH_ERROR = 2006;
constexpr MQLONG MQRC_CONNECTION_BROKEN = 2009;
constexpr MQLONG MQRC_DATA_LENGTH_ERROR = 2010;
constexpr MQLONG MQRC_HCONN_ERROR = 2018;
constexpr MQLONG MQRC_HOBJ_ERROR = 2019;
constexpr MQLONG MQRC_INT_ATTR_COUNT_ERROR = 2021;
constexpr MQLONG MQRC_INT_ATTR_COUNT_TOO_SMALL = 2022;
constexpr MQLONG MQRC_MD_ERROR = 2026;
constexpr MQLONG MQRC_MSG_TOO_BIG_FOR_Q = 2030;
constexpr MQLONG MQRC_NO_MSG_AVAILABLE = 2033;
constexpr MQLONG MQRC_NOT_OPEN_FOR_INPUT = 2037;
constexpr MQLONG MQRC_NOT_OPEN_FOR_INQUIRE = 2038;
constexpr MQLONG MQRC_NOT_OPEN_FOR_OUTPUT = 2039;
constexpr MQLONG MQRC_OBJECT_TYPE_ERROR = 2043;
constexpr MQLONG MQRC_OD_ERROR = 2044;
constexpr MQLONG MQRC_OPTION_NOT_VALID_FOR_TYPE = 2045;
constexpr MQLONG MQRC_OPTIONS_ERROR = 2046;
constexpr MQLONG MQRC_PRIORITY_EXCEEDS_MAXIMUM = 2049;
constexpr MQLONG MQRC_PRIORITY_ERROR = 2050;
constexpr MQLONG MQRC_Q_DELETED = 2052;
constexpr MQLONG MQRC_Q_FULL = 2053;
constexpr MQLONG MQRC_Q_TYPE_ERROR = 2057;
constexpr MQLONG MQRC_Q_MGR_NAME_ERROR = 2058;
constexpr MQLONG MQRC_Q_MGR_NOT_AVAILABLE = 2059;
constexpr MQLONG MQRC_SELECTOR_COUNT_ERROR = 2065;
constexpr MQLONG MQRC_SELECTOR_ERROR = 2067;
constexpr MQLONG MQRC_TRUNCATED_MSG_ACCEPTED = 2079;
constexpr MQLONG MQRC_TRUNCATED_MSG_FAILED = 2080;
constexpr MQLONG MQRC_UNKNOWN_OBJECT_NAME = 2085;
constexpr MQLONG MQRC_UNKNOWN_OBJECT_Q_MGR = 2086;
constexpr MQLONG MQRC_WAIT_INTERVAL_ERROR = 2090;
constexpr MQLONG MQRC_RESOURCE_PROBLEM = 2102;
constexpr MQLONG MQRC_PMO_ERROR = 2173;
constexpr MQLONG MQRC_GMO_ERROR = 2186;
constexpr MQLONG MQRC_UNEXPECTED_ERROR = 2195;

// Handles that name nothing.
constexpr MQHCONN MQHC_UNUSABLE_HCONN = -1;
constexpr MQHOBJ MQHO_UNUSABLE_HOBJ = -1;

// Object types and open options.
constexpr MQLONG MQOT_Q = 1;
constexpr MQLONG MQOO_INPUT_AS_Q_DEF = 0x1;
constexpr MQLONG MQOO_OUTPUT = 0x10;
constexpr MQLONG MQOO_INQUIRE = 0x20;
constexpr MQLONG MQOO_SET_IDENTITY_CONTEXT = 0x400;
constexpr MQLONG MQOO_SET_ALL_CONTEXT = 0x800;
constexpr MQLONG MQOO_FAIL_IF_QUIESCING = 0x2000;

// Close options.
constexpr MQLONG MQCO_NONE = 0;

// Put-message options. A put with neither syncpoint option is outside
// syncpoint; one with none of the context options gets the default context.
constexpr MQLONG MQPMO_SYNCPOINT = 0x2;
constexpr MQLONG MQPMO_NO_SYNCPOINT = 0x4;
constexpr MQLONG MQPMO_DEFAULT_CONTEXT = 0x20;
constexpr MQLONG MQPMO_SET_IDENTITY_CONTEXT = 0x400;
constexpr MQLONG MQPMO_SET_ALL_CONTEXT = 0x800;
constexpr MQLONG MQPMO_FAIL_IF_QUIESCING = 0x2000;
constexpr MQLONG MQPMO_NO_CONTEXT = 0x4000;

// Get-message options. A get with neither syncpoint option is outside
// syncpoint. Data held by this manager needs no conversion, so MQGMO_CONVERT
// is accepted and changes nothing.
constexpr MQLONG MQGMO_NO_WAIT = 0;
constexpr MQLONG MQGMO_WAIT = 0x1;
constexpr MQLONG MQGMO_SYNCPOINT = 0x2;
constexpr MQLONG MQGMO_NO_SYNCPOINT = 0x4;
constexpr MQLONG MQGMO_ACCEPT_TRUNCATED_MSG = 0x40;
constexpr MQLONG MQGMO_FAIL_IF_QUIESCING = 0x2000;
constexpr MQLONG MQGMO_CONVERT = 0x4000;
constexpr MQLONG MQWI_UNLIMITED = -1;

// Integer attribute selectors of MQINQ.
constexpr MQLONG MQIA_CURRENT_Q_DEPTH = 3;
constexpr MQLONG MQIA_MAX_MSG_LENGTH = 13;
constexpr MQLONG MQIA_MAX_Q_DEPTH = 15;

// Message-descriptor values.
constexpr MQLONG MQRO_NONE = 0;
constexpr MQLONG MQMT_DATAGRAM = 8;
constexpr MQLONG MQEI_UNLIMITED = -1;
constexpr MQLONG MQFB_NONE = 0;
constexpr MQLONG MQENC_NATIVE = 0x222;
constexpr MQLONG MQCCSI_Q_MGR = 0;
constexpr MQLONG MQPRI_PRIORITY_AS_Q_DEF = -1;
constexpr MQLONG MQPER_NOT_PERSISTENT = 0;
constexpr MQLONG MQPER_PERSISTENT = 1;
constexpr MQLONG MQPER_PERSISTENCE_AS_Q_DEF = 2;
constexpr MQLONG MQAT_UNIX = 6;
constexpr char MQFMT_NONE[MQ_FORMAT_LENGTH + 1] = "        ";

// Object descriptor (version 1).
struct MQOD {
  char StrucId[4] = {'O', 'D', ' ', ' '};
  MQLONG Version = 1;
  MQLONG ObjectType = MQOT_Q;
  char ObjectName[MQ_Q_NAME_LENGTH] = {};
  char ObjectQMgrName[MQ_Q_MGR_NAME_LENGTH] = {};
  char DynamicQName[MQ_Q_NAME_LENGTH] = {};
  char AlternateUserId[MQ_USER_ID_LENGTH] = {};
};

// Message descriptor (version 1).
struct MQMD {
  char StrucId[4] = {'M', 'D', ' ', ' '};
  MQLONG Version = 1;
  MQLONG Report = MQRO_NONE;
  MQLONG MsgType = MQMT_DATAGRAM;
  MQLONG Expiry = MQEI_UNLIMITED;
  MQLONG Feedback = MQFB_NONE;
  MQLONG Encoding = MQENC_NATIVE;
  MQLONG CodedCharSetId = MQCCSI_Q_MGR;
  char Format[MQ_FORMAT_LENGTH] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  MQLONG Priority = MQPRI_PRIORITY_AS_Q_DEF;
  MQLONG Persistence = MQPER_PERSISTENCE_AS_Q_DEF;
  char MsgId[MQ_MSG_ID_LENGTH] = {};
  char CorrelId[MQ_CORREL_ID_LENGTH] = {};
  MQLONG BackoutCount = 0;
  char ReplyToQ[MQ_Q_NAME_LENGTH] = {};
  char ReplyToQMgr[MQ_Q_MGR_NAME_LENGTH] = {};
  char UserIdentifier[MQ_USER_ID_LENGTH] = {};
  char AccountingToken[MQ_ACCOUNTING_TOKEN_LENGTH] = {};
  char ApplIdentityData[MQ_APPL_IDENTITY_DATA_LENGTH] = {};
  MQLONG PutApplType = 0;
  char PutApplName[MQ_PUT_APPL_NAME_LENGTH] = {};
  char PutDate[MQ_PUT_DATE_LENGTH] = {};
  char PutTime[MQ_PUT_TIME_LENGTH] = {};
  char ApplOriginData[MQ_APPL_ORIGIN_DATA_LENGTH] = {};
};

// Put-message options (version 1). The manager fills the resolved names.
struct MQPMO {
  char StrucId[4] = {'P', 'M', 'O', ' '};
  MQLONG Version = 1;
  MQLONG Options = 0;
  MQLONG Timeout = -1;
  MQHOBJ Context = 0;
  MQLONG KnownDestCount = 0;
  MQLONG UnknownDestCount = 0;
  MQLONG InvalidDestCount = 0;
  char ResolvedQName[MQ_Q_NAME_LENGTH] = {};
  char ResolvedQMgrName[MQ_Q_MGR_NAME_LENGTH] = {};
};

// Get-message options (version 1). WaitInterval is in milliseconds and counts
// only with MQGMO_WAIT; MQWI_UNLIMITED waits until a message comes or the
// manager becomes unavailable.
struct MQGMO {
  char StrucId[4] = {'G', 'M', 'O', ' '};
  MQLONG Version = 1;
  MQLONG Options = 0;
  MQLONG WaitInterval = 0;
  MQLONG Signal1 = 0;
  MQLONG Signal2 = 0;
  char ResolvedQName[MQ_Q_NAME_LENGTH] = {};
};

// The structures keep the 32-bit layouts of the interface's version 1.
static_assert(sizeof(MQOD) == 168 && sizeof(MQMD) == 324 && sizeof(MQPMO) == 128 && sizeof(MQGMO) == 72);

// Connects to the named manager: at most MQ_Q_MGR_NAME_LENGTH characters are
// read, up to a NUL; trailing blanks do not count, and a blank or empty name
// is the default manager. A file there that is not a manager's (empty,
// another program's, one that cannot be read) is left as it is:
// MQRC_Q_MGR_NAME_ERROR, and the manager's log (ManagerLog.h) names the
// file and says why.
void MQCONN(const char* qmgrName, MQHCONN* hconn, MQLONG* compCode, MQLONG* reason);

// Backs out the connection's unit of work, closes its objects and releases
// the handle, which becomes MQHC_UNUSABLE_HCONN.
void MQDISC(MQHCONN* hconn, MQLONG* compCode, MQLONG* reason);

// Opens a queue of the connected manager (ObjectQMgrName blank or that
// manager's name); hobj is MQHO_UNUSABLE_HOBJ when the open fails, and a queue
// switched to refuse an asked option answers MQRC_OPTION_NOT_VALID_FOR_TYPE.
void MQOPEN(MQHCONN hconn, MQOD* objDesc, MQLONG options, MQHOBJ* hobj, MQLONG* compCode, MQLONG* reason);
void MQCLOSE(MQHCONN hconn, MQHOBJ* hobj, MQLONG options, MQLONG* compCode, MQLONG* reason);

void MQPUT(MQHCONN hconn, MQHOBJ hobj, MQMD* msgDesc, MQPMO* putMsgOpts, MQLONG bufferLength, const void* buffer,
           MQLONG* compCode, MQLONG* reason);

// Gets the first message of the queue (highest priority first, then in put
// order) into buffer. A message longer than bufferLength fills the buffer,
// reports its full length in dataLength and stays on the queue
// (MQRC_TRUNCATED_MSG_FAILED) unless MQGMO_ACCEPT_TRUNCATED_MSG removes it
// (MQRC_TRUNCATED_MSG_ACCEPTED). Nothing is ever written past bufferLength.
void MQGET(MQHCONN hconn, MQHOBJ hobj, MQMD* msgDesc, MQGMO* getMsgOpts, MQLONG bufferLength, void* buffer,
           MQLONG* dataLength, MQLONG* compCode, MQLONG* reason);

// Integer attributes only (MQIA_*); charAttrLength must be 0 or more and is
// not written to.
void MQINQ(MQHCONN hconn, MQHOBJ hobj, MQLONG selectorCount, const MQLONG* selectors, MQLONG intAttrCount,
           MQLONG* intAttrs, MQLONG charAttrLength, char* charAttrs, MQLONG* compCode, MQLONG* reason);

void MQCMIT(MQHCONN hconn, MQLONG* compCode, MQLONG* reason);
void MQBACK(MQHCONN hconn, MQLONG* compCode, MQLONG* reason);

// The constant name of a reason code ("MQRC_Q_FULL"), or null for a code
// this interface does not define.
const char* MQReasonName(MQLONG reason);

// The completion code that goes with a reason code.
MQLONG MQCompletionOf(MQLONG reason);

#endif  // ZQ_PLATFORM_MQI_MQI_H_
