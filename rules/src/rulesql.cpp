/*
 * Passes each database request of the rules code to the loader that matches the session's database
 * type. dbGetAppMsg() turns a pair of names into ids; the other functions read one list each into
 * a rule set through dispatchList(). Before a loader is called, the ids are checked to fit an int,
 * since loaders take int. A return of 0 means failure, with the result code giving the reason
 * where one was set.
 */
#include "rules/include/rulesql.h"

#include <climits>
#include <cstring>

#include "rules/include/RulesDbLoader.h"
#include "rules/include/rerror.h"
#include "sqlapi/DbmsSession.h"

namespace {

// Where long has 64 bits a plain cast could turn one id into another: 4294967297 would become 1.
bool fitsInt(long value) { return value >= INT_MIN && value <= INT_MAX; }

// Group and message-type names are stored with at most this many characters.
constexpr size_t kStoredNameLength = 32;

// The build's loader for the session's type; without one the result code
// tells the unsupported database.
const RulesDbLoader* loaderOf(DbmsSession* session, int* resultCode) {
  const RulesDbLoader* loader = RulesDbLoaderFor(session->dbmsType());
  if (loader == nullptr) *resultCode = kRuleUnsupportedDatabase;
  return loader;
}

// Runs the reader of a list, one member of the session's loader.
int dispatchList(RulesDbLoader::ListReader RulesDbLoader::*reader, DbmsSession* session, long applicationId,
                 long messageTypeId, int* resultCode, RuleSet* ruleSet) {
  // Looked up before the ids are checked, so an unsupported database is reported even for ids out
  // of range.
  const RulesDbLoader* loader = loaderOf(session, resultCode);
  if (loader == nullptr) return 0;
  // Ids come from 32-bit columns; any other cannot name stored rows.
  if (!fitsInt(applicationId) || !fitsInt(messageTypeId)) return 0;
  // The reader is a pointer to a member of the loader that itself holds a function, so one body
  // serves all the lists.
  int result =
      (loader->*reader)(session, static_cast<int>(applicationId), static_cast<int>(messageTypeId), resultCode, ruleSet);
  // The hook is optional, hence the null test. The file and line it gets are those of this
  // statement, the same for each list.
  if (result == 0 && loader->recordFailedCall != nullptr) loader->recordFailedCall(session, __FILE__, __LINE__);
  return result;
}

}  // namespace

// The ids are read as well as written: the values passed in must fit an int and go on to the
// loader, so callers initialise them, as resolveIds() does with -1.
int dbGetAppMsg(DbmsSession* session, const char* applicationGroup, const char* messageType, long* applicationId,
                long* messageTypeId, int* resultCode) {
  if (session == nullptr || applicationGroup == nullptr) return 0;
  const RulesDbLoader* loader = loaderOf(session, resultCode);
  if (loader == nullptr) return 0;
  if (!fitsInt(*applicationId) || !fitsInt(*messageTypeId)) return 0;
  // A longer name names nothing stored: it is unknown, as the schema would
  // answer for any other name it does not hold.
  if (std::strlen(applicationGroup) > kStoredNameLength) {
    *resultCode = kRuleNoApplicationGroup;
    return 0;
  }
  // Only a present message type is measured; a null one is passed on and left to the loader. A
  // name of 32 characters is accepted, one of 33 is not.
  if (messageType != nullptr && std::strlen(messageType) > kStoredNameLength) {
    *resultCode = kRuleNoMessageType;
    return 0;
  }
  int application = static_cast<int>(*applicationId);
  int message = static_cast<int>(*messageTypeId);
  int result = loader->getAppMsg(session, applicationGroup, messageType, &application, &message, resultCode);
  if (result == 0 && loader->recordFailedCall != nullptr) loader->recordFailedCall(session, __FILE__, __LINE__);
  *applicationId = application;
  *messageTypeId = message;
  // A call can run and still answer with a negative result code, which counts as failure. Such a
  // call is not recorded above, since its result was not 0.
  return *resultCode < 0 ? 0 : result;
}

// The rule set is not tested here; the Oracle reader does so in loadList().
int dbGetRules(DbmsSession* session, long applicationId, long messageTypeId, int* resultCode, RuleSet* ruleSet) {
  if (session == nullptr) return 0;
  return dispatchList(&RulesDbLoader::getRules, session, applicationId, messageTypeId, resultCode, ruleSet);
}

int dbGetOperations(DbmsSession* session, long applicationId, long messageTypeId, int* resultCode, RuleSet* ruleSet) {
  // Here a missing session also sets the result code, and a session that is not ok() is turned
  // away before a loader is chosen.
  if (session == nullptr || !session->ok()) {
    *resultCode = kRuleDeadSession;
    return 0;
  }
  if (ruleSet == nullptr) return 0;
  return dispatchList(&RulesDbLoader::getOperations, session, applicationId, messageTypeId, resultCode, ruleSet);
}

int dbGetBooleans(DbmsSession* session, long applicationId, long messageTypeId, int* resultCode, RuleSet* ruleSet) {
  // Returns with the result code untouched, so callers have to go by the return value.
  if (session == nullptr || ruleSet == nullptr) return 0;
  return dispatchList(&RulesDbLoader::getBooleans, session, applicationId, messageTypeId, resultCode, ruleSet);
}

int dbGetArguments(DbmsSession* session, long applicationId, long messageTypeId, int* resultCode, RuleSet* ruleSet) {
  if (session == nullptr || ruleSet == nullptr) return 0;
  return dispatchList(&RulesDbLoader::getArguments, session, applicationId, messageTypeId, resultCode, ruleSet);
}

int dbGetSubscriptions(DbmsSession* session, long applicationId, long messageTypeId, int* resultCode,
                       RuleSet* ruleSet) {
  // As in dbGetRules(), a null rule set is left to the loader.
  if (session == nullptr) return 0;
  return dispatchList(&RulesDbLoader::getSubscriptions, session, applicationId, messageTypeId, resultCode, ruleSet);
}

int dbGetSubscriptionActions(DbmsSession* session, long applicationId, long messageTypeId, int* resultCode,
                             RuleSet* ruleSet) {
  if (session == nullptr) return 0;
  return dispatchList(&RulesDbLoader::getSubscriptionActions, session, applicationId, messageTypeId, resultCode,
                      ruleSet);
}
