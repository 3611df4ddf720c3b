// The rule-management handle: the layer between ZQMgrRule and the rules
// store. Every read of a rule (its details, arguments, expression) or of a
// subscription's actions and options is preceded by a Read check of the
// component permissions, every change by an Update check; every rule and
// subscription created is registered with the current database user as
// owner. Lists are read whole by a "first" call and handed out one row at a
// time by "next" calls.
//
// Every operation returns non-zero on success and 0 on failure; with a null
// handle it returns 0 and records nothing. The reason of a failure is read
// with ZQRMgrGetErrorCode and ZQRMgrGetErrorText. Nothing here commits:
// every statement runs in the caller's transaction.
#ifndef ZQ_RULES_RMGR_HANDLE_ZQRMGRHANDLE_H_
#define ZQ_RULES_RMGR_HANDLE_ZQRMGRHANDLE_H_

#include "rules/rmgr/perm/ZQPermRecord.h"
#include "rules/rmgr/records/ZQRMgrRecords.h"

class DbmsSession;
struct ZQRMgrHandle;

// A new handle on the caller's session; null when memory runs out.
ZQRMgrHandle* ZQRMgrCreate(DbmsSession* session);
// Frees the handle and everything it holds; null is ignored.
void ZQRMgrDestroy(ZQRMgrHandle* handle);

// The current code and its text; -2622 and "Invalid rules management object
// passed in" for a null handle.
int ZQRMgrGetErrorCode(ZQRMgrHandle* handle);
const char* ZQRMgrGetErrorText(ZQRMgrHandle* handle);

// Records an application code found by the caller; the result is 0.
int ZQRMgrRefuse(ZQRMgrHandle* handle, int code);

// Rules. Adding registers the rule's component; deleting asks for
// ownership: an owner deletes the rule and its component (1), a non-owner
// who may update it deactivates it instead (2).
int ZQRMgrAddRule(ZQRMgrHandle* handle, ZQRMgrKey* key, ZQRMgrRuleDetails* details);
int ZQRMgrSetRulePermission(ZQRMgrHandle* handle, ZQRMgrKey* key, ZQPermRecord* permission);
int ZQRMgrDeleteRule(ZQRMgrHandle* handle, ZQRMgrKey* key);
// Whether the current user owns the rule: 1 for the owner; 0 with -2684
// "Cannot delete item if not owner" for any other user, -2609 for a rule
// that is not registered.
int ZQRMgrCheckRuleOwner(ZQRMgrHandle* handle, ZQRMgrKey* key);
int ZQRMgrGetRule(ZQRMgrHandle* handle, ZQRMgrKey* key, ZQRMgrRuleDetails* details);
int ZQRMgrGetFirstRule(ZQRMgrHandle* handle, ZQRMgrKey* key, ZQRMgrRuleRecord* rule);
int ZQRMgrGetNextRule(ZQRMgrHandle* handle, ZQRMgrRuleRecord* rule);

int ZQRMgrGetFirstOperator(ZQRMgrHandle* handle, ZQRMgrOperator* op);
int ZQRMgrGetNextOperator(ZQRMgrHandle* handle, ZQRMgrOperator* op);

// Arguments and the rule's expression text.
int ZQRMgrReadExpression(ZQRMgrHandle* handle, ZQRMgrKey* key, ZQRMgrExpression* expression);
int ZQRMgrAddArgument(ZQRMgrHandle* handle, ZQRMgrKey* key, ZQRMgrArgument* argument);
int ZQRMgrGetFirstArgument(ZQRMgrHandle* handle, ZQRMgrKey* key, ZQRMgrArgument* argument);
int ZQRMgrGetNextArgument(ZQRMgrHandle* handle, ZQRMgrArgument* argument);

// Between these two calls the handle takes again what it has looked up
// once instead of asking the store: the ids of names, the node name, the
// accesses it found granted and the ids of component types and
// participants. A manager call that makes many handle
// calls on one rule brackets them (calls nest); nothing it writes in
// between takes an access away or changes those ids.
void ZQRMgrKeepLookups(ZQRMgrHandle* handle);
void ZQRMgrForgetLookups(ZQRMgrHandle* handle);

class RMgrLookupScope {
 public:
  explicit RMgrLookupScope(ZQRMgrHandle* handle) : handle_(handle) { ZQRMgrKeepLookups(handle_); }
  ~RMgrLookupScope() { ZQRMgrForgetLookups(handle_); }
  RMgrLookupScope(const RMgrLookupScope&) = delete;
  RMgrLookupScope& operator=(const RMgrLookupScope&) = delete;

 private:
  ZQRMgrHandle* handle_;
};

// Subscriptions: one of a rule's key is created when new (and registered)
// and linked to the rule; one that already exists in the message type is
// linked as it stands. *created (when given) tells whether this call
// created it.
int ZQRMgrAddSubscription(ZQRMgrHandle* handle, ZQRMgrSubsKey* key, ZQRMgrNewSubs* subscription,
                          bool* created = nullptr);
int ZQRMgrGetFirstSubscription(ZQRMgrHandle* handle, ZQRMgrSubsKey* key, ZQRMgrSubscription* subscription);
int ZQRMgrGetNextSubscription(ZQRMgrHandle* handle, ZQRMgrSubscription* subscription);

// Actions and options of a subscription. An action is written with its
// first option; `sequence` receives its position.
int ZQRMgrAddAction(ZQRMgrHandle* handle, ZQRMgrActionKey* key, ZQRMgrValue* value, int* sequence);
int ZQRMgrGetFirstAction(ZQRMgrHandle* handle, ZQRMgrActionKey* key, ZQRMgrAction* action);
int ZQRMgrGetNextAction(ZQRMgrHandle* handle, ZQRMgrAction* action);
int ZQRMgrAddOption(ZQRMgrHandle* handle, ZQRMgrOptionKey* key, ZQRMgrValue* value);
// The option rows of every action of the subscription, by action and then
// option position: a row of option position 1 begins the next action.
int ZQRMgrGetFirstOption(ZQRMgrHandle* handle, ZQRMgrOptionKey* key, ZQRMgrOption* option);
int ZQRMgrGetNextOption(ZQRMgrHandle* handle, ZQRMgrOption* option);

#endif  // ZQ_RULES_RMGR_HANDLE_ZQRMGRHANDLE_H_
