// The rules engine's reads of the rules schema, one operation per query,
// each choosing the build's loader for the session's database type
// (RulesDbLoader.h). Each returns non-zero on success and 0 on failure;
// the result code is the caller's, started at 0, and tells the rules error
// of a failure (the loaders set it; the dispatch sets it only for a dead
// session and an unsupported database type).
#ifndef ZQ_RULES_INCLUDE_RULESQL_H_
#define ZQ_RULES_INCLUDE_RULESQL_H_

class DbmsSession;
class RuleSet;

// Application group and message type names to their ids. The ids are in
// and out; a negative result code fails the call whatever the loader gave.
int dbGetAppMsg(DbmsSession* session, const char* applicationGroup, const char* messageType, long* applicationId,
                long* messageTypeId, int* resultCode);

// The six lists of a rule set, handed row by row to its callbacks.
int dbGetRules(DbmsSession* session, long applicationId, long messageTypeId, int* resultCode, RuleSet* ruleSet);
int dbGetOperations(DbmsSession* session, long applicationId, long messageTypeId, int* resultCode, RuleSet* ruleSet);
int dbGetBooleans(DbmsSession* session, long applicationId, long messageTypeId, int* resultCode, RuleSet* ruleSet);
int dbGetArguments(DbmsSession* session, long applicationId, long messageTypeId, int* resultCode, RuleSet* ruleSet);
int dbGetSubscriptions(DbmsSession* session, long applicationId, long messageTypeId, int* resultCode, RuleSet* ruleSet);
int dbGetSubscriptionActions(DbmsSession* session, long applicationId, long messageTypeId, int* resultCode,
                             RuleSet* ruleSet);

#endif  // ZQ_RULES_INCLUDE_RULESQL_H_
