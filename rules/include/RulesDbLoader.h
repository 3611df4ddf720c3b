// The reads of the rules schema for one kind of database. Each build of the
// object library says which kinds it reads rules from (RulesDbLoaderFor);
// rulesql.h checks the session and its ids and then calls these with the
// arguments and results described there.
#ifndef ZQ_RULES_INCLUDE_RULESDBLOADER_H_
#define ZQ_RULES_INCLUDE_RULESDBLOADER_H_

class DbmsSession;
class RuleSet;

struct RulesDbLoader {
  using ListReader = int (*)(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode,
                             RuleSet* ruleSet);

  int (*getAppMsg)(DbmsSession* session, const char* applicationGroup, const char* messageType, int* applicationId,
                   int* messageTypeId, int* resultCode);
  ListReader getRules;
  ListReader getOperations;
  ListReader getBooleans;
  ListReader getArguments;
  ListReader getSubscriptions;
  ListReader getSubscriptionActions;
  // After a read failed: makes the database error behind it, if any, the
  // session's error record. May be null.
  void (*recordFailedCall)(DbmsSession* session, const char* file, int line);
};

// The loader of this build for sessions of a DBMS type; null when the build
// reads no rules from them. Each build defines it in a source file of its
// own.
const RulesDbLoader* RulesDbLoaderFor(int dbmsType);

#endif  // ZQ_RULES_INCLUDE_RULESDBLOADER_H_
