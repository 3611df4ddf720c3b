// The second back-end's loaders of the rules schema: the name look-up
// ZQR_GET_APP_MSG and one procedure per list of a rule set (ZQR_GET_x),
// each run once through a stored-procedure call on the session, its result
// rows handed to the rule set in order. Only the build's rules loader
// (RulesDbLoaderFor) calls them.
//
// Each returns 1 on success and 0 on failure. The result code is the
// procedure's "Result_Code", or the loader's own code for a row it refuses:
// the wrong number of columns, a column beyond those read, a NULL column or
// a row the rule set does not take (the list's codes in rerror.h).
#ifndef ZQ_SQLSVR_LOADERS_SYBRULESLOADER_H_
#define ZQ_SQLSVR_LOADERS_SYBRULESLOADER_H_

class DbmsSession;
class RuleSet;

// 1 when the look-up ran; whether the names were found is told by the
// result code.
int sybGetAppMsg(DbmsSession* session, const char* applicationGroup, const char* messageType, int* applicationId,
                 int* messageTypeId, int* resultCode);
int sybGetRules(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet);
int sybGetOperations(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet);
// A rule set without boolean nodes (the procedure fails with the code of
// missing nodes) loads without them.
int sybGetBooleans(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet);
// An argument text is at most 64 characters (a longer one is refused); a
// text the conversion cut is padded with blanks back to its stored length.
int sybGetArguments(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet);
int sybGetSubscriptions(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet);
int sybGetSubscriptionActions(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode,
                              RuleSet* ruleSet);

#endif  // ZQ_SQLSVR_LOADERS_SYBRULESLOADER_H_
