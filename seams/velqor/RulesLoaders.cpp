// The database build reads rules from Oracle sessions.
#include "oracle/OraErrorText.h"
#include "rules/include/RulesDbLoader.h"
#include "rules/include/rulesqlora.h"
#include "sqlapi/DbmsType.h"

namespace {

// Designated initializers must follow the field order of RulesDbLoader, so a new entry goes at its
// declared place.
constexpr RulesDbLoader kOracleLoader = {
    .getAppMsg = oraGetAppMsg,
    .getRules = oraGetRules,
    .getOperations = oraGetOperations,
    .getBooleans = oraGetBooleans,
    .getArguments = oraGetArguments,
    .getSubscriptions = oraGetSubscriptions,
    .getSubscriptionActions = oraGetSubscriptionActions,
    .recordFailedCall = oraRecordFailedCall,
};

}  // namespace

// Points to a static constant that nobody frees; null means that this type has no rules loader.
const RulesDbLoader* RulesDbLoaderFor(int dbmsType) { return dbmsType == kDbmsOracle ? &kOracleLoader : nullptr; }
