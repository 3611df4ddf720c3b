#include "rules/include/rulesql.h"

#include <climits>

#include "oracle/OraErrorText.h"
#include "rules/include/rerror.h"
#include "rules/include/rulesqlora.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"

namespace {

using OraListLoader = int (*)(DbmsSession*, int, int, int*, RuleSet*);

bool fitsInt(long value) { return value >= INT_MIN && value <= INT_MAX; }

// Runs the Oracle loader of a list for an Oracle session.
int dispatchList(OraListLoader loader, DbmsSession* session, long applicationId, long messageTypeId,
                 int* resultCode, RuleSet* ruleSet) {
  if (session->dbmsType() != kDbmsOracle) {
    *resultCode = kRuleUnsupportedDatabase;
    return 0;
  }
  // Ids come from 32-bit columns; any other cannot name stored rows.
  if (!fitsInt(applicationId) || !fitsInt(messageTypeId)) return 0;
  int result =
      loader(session, static_cast<int>(applicationId), static_cast<int>(messageTypeId), resultCode, ruleSet);
  if (result == 0) oraRecordFailedCall(session, __FILE__, __LINE__);
  return result;
}

}  // namespace

int dbGetAppMsg(DbmsSession* session, const char* applicationGroup, const char* messageType, long* applicationId,
                long* messageTypeId, int* resultCode) {
  if (session == nullptr || applicationGroup == nullptr) return 0;
  if (session->dbmsType() != kDbmsOracle) {
    *resultCode = kRuleUnsupportedDatabase;
    return 0;
  }
  if (!fitsInt(*applicationId) || !fitsInt(*messageTypeId)) return 0;
  int application = static_cast<int>(*applicationId);
  int message = static_cast<int>(*messageTypeId);
  int result = oraGetAppMsg(session, applicationGroup, messageType, &application, &message, resultCode);
  if (result == 0) oraRecordFailedCall(session, __FILE__, __LINE__);
  *applicationId = application;
  *messageTypeId = message;
  return *resultCode < 0 ? 0 : result;
}

int dbGetRules(DbmsSession* session, long applicationId, long messageTypeId, int* resultCode, RuleSet* ruleSet) {
  if (session == nullptr) return 0;
  return dispatchList(oraGetRules, session, applicationId, messageTypeId, resultCode, ruleSet);
}

int dbGetOperations(DbmsSession* session, long applicationId, long messageTypeId, int* resultCode,
                    RuleSet* ruleSet) {
  if (session == nullptr || !session->ok()) {
    *resultCode = kRuleDeadSession;
    return 0;
  }
  if (ruleSet == nullptr) return 0;
  return dispatchList(oraGetOperations, session, applicationId, messageTypeId, resultCode, ruleSet);
}

int dbGetBooleans(DbmsSession* session, long applicationId, long messageTypeId, int* resultCode,
                  RuleSet* ruleSet) {
  if (session == nullptr || ruleSet == nullptr) return 0;
  return dispatchList(oraGetBooleans, session, applicationId, messageTypeId, resultCode, ruleSet);
}

int dbGetArguments(DbmsSession* session, long applicationId, long messageTypeId, int* resultCode,
                   RuleSet* ruleSet) {
  if (session == nullptr || ruleSet == nullptr) return 0;
  return dispatchList(oraGetArguments, session, applicationId, messageTypeId, resultCode, ruleSet);
}

int dbGetSubscriptions(DbmsSession* session, long applicationId, long messageTypeId, int* resultCode,
                       RuleSet* ruleSet) {
  if (session == nullptr) return 0;
  return dispatchList(oraGetSubscriptions, session, applicationId, messageTypeId, resultCode, ruleSet);
}

int dbGetSubscriptionActions(DbmsSession* session, long applicationId, long messageTypeId, int* resultCode,
                             RuleSet* ruleSet) {
  if (session == nullptr) return 0;
  return dispatchList(oraGetSubscriptionActions, session, applicationId, messageTypeId, resultCode, ruleSet);
}
