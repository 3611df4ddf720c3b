// Runs a batch of the batch language on a connection's server session and
// collects what the server sends back (see ctlib.h for the statements and
// the results they give).
#ifndef ZQ_PLATFORM_CTLIB_BATCHRUNNER_H_
#define ZQ_PLATFORM_CTLIB_BATCHRUNNER_H_

#include <string_view>
#include <vector>

#include "platform/ctlib/CtHandles.h"
#include "platform/ctlib/CtResult.h"
#include "platform/dbserver/DbStatement.h"

namespace zqct {

// The connection must be logged on. Outside a transaction the batch's work
// is committed when it ends.
std::vector<BatchResult> runBatch(CtConnection& connection, std::string_view text);

// How a column of the server is described to the client.
ResultColumn describeServerColumn(const zqdb::DbColumn& column);

}  // namespace zqct

#endif  // ZQ_PLATFORM_CTLIB_BATCHRUNNER_H_
