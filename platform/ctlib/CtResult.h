// What the server sends back for a batch, as the command keeps it until
// ct_results and ct_fetch hand it out: results in server order, each with
// the server messages that came before it.
#ifndef ZQ_PLATFORM_CTLIB_CTRESULT_H_
#define ZQ_PLATFORM_CTLIB_CTRESULT_H_

#include <string>
#include <vector>

#include "platform/ctlib/ctlib.h"
#include "platform/dbserver/DbValue.h"

namespace zqct {

// A message of the server.
struct ServerNotice {
  CS_INT number = 0;
  CS_INT severity = 0;
  CS_INT state = 1;
  CS_INT line = 1;
  std::string text;
  std::string procedure;
};

// Server message numbers and severities of this server.
enum : CS_INT {
  kMsgPacketSizeRefused = 4024,   // severity 16
  kMsgLogonRefused = 4510,        // severity 14
  kMsgDatabaseChanged = 5701,     // severity 10
  kMsgUnknownDatabase = 5710,     // severity 16
  kMsgUnknownProcedure = 5720,    // severity 16
  kMsgProcedureArguments = 5721,  // severity 16: too many or too few arguments
  kMsgBatchUnreadable = 5730,     // severity 15
  kMsgUndeclaredVariable = 5731,  // severity 15
  kMsgBadValue = 5732,            // severity 16: a value its variable or parameter cannot take
};
// Other errors of a statement or procedure come with the server's own error
// number (zqdb::DbErrorCode) and severity 16.
constexpr CS_INT kSeverityInformation = 10;
constexpr CS_INT kSeverityUserError = 16;

struct ResultColumn {
  std::string name;
  CS_INT datatype = CS_CHAR_TYPE;
  CS_INT maxlength = 0;
  CS_INT precision = 0;
  CS_INT scale = 0;
  bool nullable = true;
};

struct BatchResult {
  CS_INT type = CS_CMD_SUCCEED;
  std::vector<ServerNotice> notices;  // delivered when ct_results reaches this result
  std::vector<ResultColumn> columns;  // row, parameter and status results
  std::vector<std::vector<zqdb::DbValue>> rows;
  CS_INT rowCount = -1;  // done and succeed results: rows the statement read or changed
};

}  // namespace zqct

#endif  // ZQ_PLATFORM_CTLIB_CTRESULT_H_
