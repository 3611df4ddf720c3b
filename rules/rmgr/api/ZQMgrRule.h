// ZQMgrRule: the rule manager that administration tools use. On a session
// opened through the object library it reads rules with their arguments,
// subscriptions, actions and options into a rule cache, renders them as
// text, builds new rules in the cache and writes a cached rule back, every
// read and write subject to the component permissions of the current
// database user.
//
// Members return 1 on success and 0 on failure unless told otherwise; the
// reason of a failure of the store or of the permissions is read with
// getError. Nothing commits: the caller's transaction on its session
// decides. A write that returns 0 may have run some of its statements: the
// caller rolls back (0 means roll back).
//
// Who owns a returned text, getter by getter below: readExpression and the
// text getters hand out a new heap string that the caller owns and releases
// with ZQMgrRuleFree (not free or delete: the library allocates it); every
// other getter hands out pointers into the manager, which the caller neither
// changes nor releases.
#ifndef ZQ_RULES_RMGR_API_ZQMGRRULE_H_
#define ZQ_RULES_RMGR_API_ZQMGRRULE_H_

#include "ZQExport.h"

class DbmsSession;
struct ZQMgrRuleState;

class ZQ_EXPORT ZQMgrRule {
 public:
  // Connects when the session is not null.
  explicit ZQMgrRule(DbmsSession* session = nullptr);
  ZQMgrRule(const ZQMgrRule&) = delete;
  ~ZQMgrRule();
  // Connects to the other manager's session with a handle of its own and
  // copies its rule cache: the two share nothing.
  ZQMgrRule& operator=(const ZQMgrRule& other);

  int connect(DbmsSession* session);
  void disconnect();
  // text points into the manager until the next call that sets or clears
  // the error.
  int getError(int& code, const char*& text);

  // Reading rules into the cache; the rule read becomes the current one.
  int getRule(const char* appGroup, const char* msgType, const char* rule, long reload);
  int getRules(const char* appGroup, const char* msgType);
  // expression: a new heap copy of the rule's expression text; the caller
  // owns it and releases it with ZQMgrRuleFree.
  int readExpression(const char* appGroup, const char* msgType, const char* rule, char*& expression);
  int getCachedRuleCount();
  // The three names point into the cache's key of entry i: valid until
  // deleteRule removes that rule, or disconnect (also by assignment or
  // destruction) empties the cache; a rule read or added again under the
  // same names keeps them.
  int getCachedRule(long i, char*& appGroup, char*& msgType, char*& rule, long& active);
  int getCachedRule(const char* appGroup, const char* msgType, const char* rule, long& active);

  int getOperatorCount();
  // symbol points into the operator cache, valid until disconnect.
  int getOperator(int i, long& id, char*& symbol, long& type);

  // The current rule's parts. The texts point into the current rule's
  // records in the cache: valid until the next call that reads, adds, saves
  // or deletes a rule or changes the current one.
  int getArgumentCount();
  int getArgument(long i, char*& field, long& operatorId, char*& operand, long& active);
  int getSubscriptionCount();
  int getSubscription(long i, char*& name, char*& owner, char*& comment, long& active);
  int getActionCount(long s);
  int getAction(long s, long a, char*& name);
  int getOptionCount(long s, long a);
  int getOption(long s, long a, long o, char*& name, char*& value);

  // Texts of the current rule's parts: "_STD" the readable form, null or
  // "" the interface record, any other name an output format into which
  // the interface record is reformatted. text: a new heap string that the
  // caller owns and releases with ZQMgrRuleFree.
  int getArgument(long i, char*& text, const char* form);
  int getArguments(char*& text, const char* form);
  int getSubscription(long i, char*& text, const char* form);
  int getSubscriptions(char*& text, const char* form);
  int getAction(long s, long a, char*& text, const char* form);
  int getActions(long s, char*& text, const char* form);
  int getOption(long s, long a, long o, char*& text, const char* form);
  int getOptions(long s, long a, char*& text, const char* form);

  // Building a rule in the cache and writing it.
  int addRule(const char* appGroup, const char* msgType, const char* rule, long active);
  int addArgument(const char* appGroup, const char* msgType, const char* rule, const char* field, int operatorId,
                  const char* operand, int active);
  int addSubscription(const char* appGroup, const char* msgType, const char* rule, const char* name, const char* owner,
                      const char* comment, int active);
  int addAction(const char* appGroup, const char* msgType, const char* rule, const char* subscription,
                const char* action);
  int addOption(const char* appGroup, const char* msgType, const char* rule, const char* subscription,
                const char* action, const char* option, const char* value);
  int saveRule(const char* appGroup, const char* msgType, const char* rule);
  int deleteRule(const char* appGroup, const char* msgType, const char* rule);

 private:
  int cacheOperators();
  int retrieve(const char* appGroup, const char* msgType, const char* rule);
  int format(char*& text, const char* inputFormat, const char* outputFormat);

  ZQMgrRuleState* state_;
};

// Releases a text handed out by readExpression or a ZQMgrRule text getter;
// null is ignored.
ZQ_EXPORT void ZQMgrRuleFree(char* text);

#endif  // ZQ_RULES_RMGR_API_ZQMGRRULE_H_
