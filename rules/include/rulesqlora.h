// The Oracle loaders of the rules schema: the name look-up ZQR_GET_APP_MSG
// and the six list packages ZQR_GET_x, each read by its count function
// CNT_x and then, batch by batch, its fetch function GET_x, on the
// session's one cursor. Only the rules loader dispatch calls them.
//
// Each returns 1 on success and 0 on failure. The result code is the
// caller's: the database writes the rules configuration codes (kRuleNoApplicationGroup to
// kRuleDbSubscriptions) into it; the loaders write kRuleDeadSession for a missing or dead session and
// their list's code when the rule set refuses a row.
#ifndef ZQ_RULES_INCLUDE_RULESQLORA_H_
#define ZQ_RULES_INCLUDE_RULESQLORA_H_

class DbmsSession;
class RuleSet;

// 1 when the look-up ran; whether the names were found is told by the
// result code. The ids and the result code are in and out.
int oraGetAppMsg(DbmsSession* session, const char* applicationGroup, const char* messageType, int* applicationId,
                 int* messageTypeId, int* resultCode);

int oraGetRules(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet);
int oraGetOperations(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet);
int oraGetBooleans(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet);
int oraGetArguments(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet);
int oraGetSubscriptions(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet);
int oraGetSubscriptionActions(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode,
                              RuleSet* ruleSet);

#endif  // ZQ_RULES_INCLUDE_RULESQLORA_H_
