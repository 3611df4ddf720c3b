// The second build reads rules from its database sessions (types 1 and 2)
// through their stored procedures; none from queue-manager sessions.
#include "rules/include/RulesDbLoader.h"
#include "sqlapi/DbmsType.h"
#include "sqlsvr/loaders/SybRulesLoader.h"

namespace {

constexpr RulesDbLoader kDatabaseLoader = {
    .getAppMsg = sybGetAppMsg,
    .getRules = sybGetRules,
    .getOperations = sybGetOperations,
    .getBooleans = sybGetBooleans,
    .getArguments = sybGetArguments,
    .getSubscriptions = sybGetSubscriptions,
    .getSubscriptionActions = sybGetSubscriptionActions,
    // The server's messages behind a failed call are already the session's
    // error records.
    .recordFailedCall = nullptr,
};

}  // namespace

const RulesDbLoader* RulesDbLoaderFor(int dbmsType) {
  return dbmsType == kDbmsSybase || dbmsType == kDbmsSybase2 ? &kDatabaseLoader : nullptr;
}
