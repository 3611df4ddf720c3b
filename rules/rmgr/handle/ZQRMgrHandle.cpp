// The handle's life, its error, rules, subscriptions and every first/next
// list.
#include "rules/rmgr/handle/ZQRMgrHandle.h"

#include <new>

#include "rules/rmgr/handle/RMgrHandleState.h"
#include "rules/rmgr/handle/RMgrPermissions.h"
#include "rules/rmgr/perm/ZQPermission.h"
#include "rules/rmgr/records/RMgrKeys.h"

namespace {

constexpr const char* kUnknownText = "Rules - unknown error";

// The subscription of an action or option key, as the store reads it.
template <class Key>
ZQRMgrSubsKey subscriptionKey(const Key* key) {
  ZQRMgrSubsKey subs = markedRecord<ZQRMgrSubsKey>();
  rmgr::copyKeyParts(subs, *key);
  return subs;
}

// Run at the start of a call, so that a code left by an earlier one is not taken for this call's
// result.
void clearError(ZQRMgrHandle* handle) { handle->error.setApplication(kRMgrNoError); }

int refuse(ZQRMgrHandle* handle, int code) {
  handle->error.setApplication(code);
  return 0;
}

// The first row of a list the store has just filled.
template <class Row>
int handOutFirst(ZQRMgrHandle* handle, RMgrRowList<Row>& list, int filled, Row* out, int endCode) {
  // A failed fill leaves the error as the store set it. `endCode` is only for a read that
  // succeeded and found no rows.
  if (!filled) return 0;
  if (!list.first(out)) return refuse(handle, endCode);
  return 1;
}

// The next row of a list: `badRecordCode` for a null record, `endCode` past
// the last row.
template <class Row>
int handOutNext(ZQRMgrHandle* handle, RMgrRowList<Row>& list, Row* out, int badRecordCode, int endCode) {
  clearError(handle);
  // Checked before the list is touched, so a call with a null record does not use up a row.
  if (out == nullptr) return refuse(handle, badRecordCode);
  if (!list.next(out)) return refuse(handle, endCode);
  return 1;
}

// The next row of one of the handle's lists; 0 for a null handle.
template <class Row>
int handOutNext(ZQRMgrHandle* handle, RMgrRowList<Row> ZQRMgrHandle::*list, Row* out, int badRecordCode, int endCode) {
  // The list comes as a pointer to member so that the handle can be tested before anything inside
  // it is reached; && then stops at a null handle.
  return handle != nullptr && handOutNext(handle, handle->*list, out, badRecordCode, endCode);
}

// A first call's records: both present and marked.
template <class Key, class Row>
bool marked(const Key* key, const Row* row) {
  return isMarked(key) && isMarked(row);
}

// The start of a call that reads by a key into a record: a handle, the
// error cleared, and both records present and marked (else `badCode`).
template <class Key, class Row>
bool startRead(ZQRMgrHandle* handle, const Key* key, const Row* row, int badCode) {
  // Without a handle there is no error record to write to, so the caller just returns 0.
  if (handle == nullptr) return false;
  clearError(handle);
  if (marked(key, row)) return true;
  refuse(handle, badCode);
  return false;
}

// The start of a call on a rule's component: a handle, the error cleared, a
// marked key (else "bad rule") and the component's key.
bool startOnRuleComponent(ZQRMgrHandle* handle, const ZQRMgrKey* key, ZQPermKey* component) {
  if (handle == nullptr) return false;
  clearError(handle);
  if (!isMarked(key)) {
    refuse(handle, kRMgrBadRule);
    return false;
  }
  // When the node name cannot be read, rmgrComponentKey has already recorded why, and callers
  // return 0 without setting a code.
  return rmgrComponentKey(handle, rmgrRuleNames(key), component) != 0;
}

// The permission module's answer to whether the current user owns a rule:
// `known` is its result, `failure` why it gave none or refused.
struct RuleOwnership {
  int known = 0;
  int owner = 0;
  int componentId = 0;
  ZQSecurityError failure;
};

// Asks who owns the rule of the key; false when the call cannot start.
bool askOwnership(ZQRMgrHandle* handle, const ZQRMgrKey* key, RuleOwnership* out) {
  ZQPermKey component;
  if (!startOnRuleComponent(handle, key, &component)) return false;
  // The result of isOwner is stored, not returned: true means only that the question was asked.
  // Callers must look at `known` before they trust `owner`.
  out->known = ZQPermission::isOwner(handle->session, &out->failure, &component, out->componentId, out->owner,
                                     rmgrKeptPermissionIds(handle));
  return true;
}

RMgrActionContext& actionContext(ZQRMgrHandle* handle) {
  // Made on first use and then kept as long as the handle. The option cursor inside holds the
  // handle's store and error record, so its failures show up in the handle's error.
  if (handle->actionContext == nullptr)
    handle->actionContext = std::make_unique<RMgrActionContext>(handle->store.get(), &handle->error);
  return *handle->actionContext;
}

// The update path of a rule: Update check, the store's update, and the
// component's key set to the rule's (possibly new) name.
int updateRule(ZQRMgrHandle* handle, ZQRMgrKey* key, ZQRMgrRuleUpdate* update) {
  if (!rmgrCheckAccess(handle, rmgrRuleNames(key), RMgrAccess::kUpdate)) return 0;
  // The store's row changes before the component's key does. A failure after this point returns 0
  // with the row already updated, and undoing it is left to the caller's transaction.
  if (!handle->store->updateRule(key, update)) return 0;
  ZQPermKey oldKey;
  ZQPermKey newKey;
  // The two keys differ at most in the rule name. Message type and application group are taken
  // from `key` for both, so a rule cannot move between groups this way.
  RMgrComponentNames renamed = rmgrRuleNames(key);
  renamed.name = update->ruleName;
  if (!rmgrComponentKey(handle, rmgrRuleNames(key), &oldKey) || !rmgrComponentKey(handle, renamed, &newKey)) return 0;
  ZQSecurityError failure;
  if (ZQPermission::renameComponent(handle->session, &failure, &oldKey, &newKey, rmgrKeptPermissionIds(handle)))
    return 1;
  rmgrRecordPermissionError(&handle->error, failure, RMgrComponent::kRule);
  return 0;
}

}  // namespace

ZQRMgrHandle* ZQRMgrCreate(DbmsSession* session) {
  std::unique_ptr<ZQRMgrHandle> handle(new (std::nothrow) ZQRMgrHandle);
  if (handle == nullptr) return nullptr;
  handle->session = session;
  handle->store.reset(createRMgrDb(session, &handle->error));
  // The unique_ptr frees the half-built handle here. Its error record goes with it, so the caller
  // sees only the null result.
  if (handle->store == nullptr) return nullptr;
  return handle.release();
}

// Members are destroyed in reverse order of declaration: the action context and the lists go
// before the store, and the store before the error record it was given.
void ZQRMgrDestroy(ZQRMgrHandle* handle) { delete handle; }

void ZQRMgrKeepLookups(ZQRMgrHandle* handle) {
  // Only the step from depth 0 to 1 switches keeping on. With two nested calls the depth goes 0,
  // 1, 2 on the way in; the first forget brings it to 1 and changes nothing, the second reaches 0
  // and clears.
  if (handle == nullptr || handle->lookups.depth++ > 0) return;
  handle->store->keepNameIds(true);
}

void ZQRMgrForgetLookups(ZQRMgrHandle* handle) {
  // The test for 0 comes before the decrement, so a forget without a matching keep cannot push the
  // depth below zero.
  if (handle == nullptr || handle->lookups.depth == 0 || --handle->lookups.depth > 0) return;
  handle->store->keepNameIds(false);
  // What was kept must not outlive the outermost bracket, or a later call could rely on an access
  // that has been withdrawn since.
  handle->lookups.node.clear();
  handle->lookups.granted.clear();
  handle->lookups.permissionIds.clear();
}

int ZQRMgrGetErrorCode(ZQRMgrHandle* handle) { return handle == nullptr ? kRMgrBadObject : handle->error.code(); }

const char* ZQRMgrGetErrorText(ZQRMgrHandle* handle) {
  if (handle == nullptr) return rmgrCodeText(kRMgrBadObject);
  const ZQRMgrError& error = handle->error;
  // The source says whose code it is and so which table the text comes from. Own text is a pointer
  // in the error record and may be null, which gives the unknown text.
  switch (error.source) {
    case kRMgrFromRuleManager: {
      const char* text = rmgrCodeText(error.code());
      return text != nullptr ? text : kUnknownText;
    }
    case kRMgrFromPermissions:
      return ZQSecurityError::textOf(error.code());
    case kRMgrFromOwnText:
      return error.text != nullptr ? error.text : kUnknownText;
    default:
      return kUnknownText;
  }
}

int ZQRMgrAddRule(ZQRMgrHandle* handle, ZQRMgrKey* key, ZQRMgrRuleDetails* details) {
  if (handle == nullptr) return 0;
  clearError(handle);
  // The rule is stored first and registered second. If the registration fails the result is 0
  // although the row was inserted, and the caller's transaction has to take it back.
  if (!handle->store->insertRule(key, details)) return 0;
  return rmgrRegisterComponent(handle, rmgrRuleNames(key));
}

int ZQRMgrSetRulePermission(ZQRMgrHandle* handle, ZQRMgrKey* key, ZQPermRecord* permission) {
  ZQPermKey component;
  if (!startOnRuleComponent(handle, key, &component)) return 0;
  ZQSecurityError failure;
  if (ZQPermission::setPermission(handle->session, &failure, &component, permission, rmgrKeptPermissionIds(handle)))
    return 1;
  rmgrRecordPermissionError(&handle->error, failure, RMgrComponent::kRule);
  return 0;
}

int ZQRMgrDeleteRule(ZQRMgrHandle* handle, ZQRMgrKey* key) {
  RuleOwnership rule;
  if (!askOwnership(handle, key, &rule)) return 0;
  // No answer at all, for instance because the rule is not registered, ends the call here. Only a
  // definite "not the owner" goes on to the deactivation below.
  if (!rule.known) {
    rmgrRecordPermissionError(&handle->error, rule.failure, RMgrComponent::kRule);
    return 0;
  }
  if (rule.owner) {
    if (!handle->store->deleteRule(key)) return 0;
    // The component is removed by the id that the ownership question returned, and only after the
    // store has deleted the rule itself.
    if (ZQPermission::deleteComponent(handle->session, &rule.failure, rule.componentId)) return 1;
    rmgrRecordPermissionError(&handle->error, rule.failure, RMgrComponent::kRule);
    return 0;
  }
  // A non-owner who may change the rule switches it off instead.
  ZQRMgrRuleUpdate update = markedRecord<ZQRMgrRuleUpdate>();
  // The update record carries the rule's name as well, and updateRule renames the component to it.
  // Copying the present name keeps the rule under its own name while `active` drops to 0.
  std::copy(std::begin(key->ruleName), std::end(key->ruleName), update.ruleName);
  update.active = 0;
  // updateRule makes the Update check itself, so a user who is neither owner nor allowed to update
  // gets 0 and the reason. The 2 lets callers tell a deactivation from a deletion.
  return updateRule(handle, key, &update) ? 2 : 0;
}

int ZQRMgrRefuse(ZQRMgrHandle* handle, int code) { return handle == nullptr ? 0 : refuse(handle, code); }

int ZQRMgrCheckRuleOwner(ZQRMgrHandle* handle, ZQRMgrKey* key) {
  RuleOwnership rule;
  if (!askOwnership(handle, key, &rule)) return 0;
  if (rule.known && rule.owner) return 1;
  // Every answer that tells this user apart from the owner is a refusal.
  int code = rule.failure.code();
  // `known` is true here only together with `owner` 0, because the owner has returned above. An
  // unregistered rule is not in this list; it falls through and is recorded as a rule that does
  // not exist.
  if (rule.known || code == kZQSecNotOwnerToDelete || code == kZQSecNoUpdatePermission || code == kZQSecUnknownUser ||
      code == kZQSecPermNotFound)
    return refuse(handle, kRMgrNotOwner);
  rmgrRecordPermissionError(&handle->error, rule.failure, RMgrComponent::kRule);
  return 0;
}

int ZQRMgrGetRule(ZQRMgrHandle* handle, ZQRMgrKey* key, ZQRMgrRuleDetails* details) {
  if (!startRead(handle, key, details, kRMgrBadRule)) return 0;
  // Checked before the store is read, so that a refused user's record receives none of the rule's
  // details.
  if (!rmgrCheckAccess(handle, rmgrRuleNames(key), RMgrAccess::kRead)) return 0;
  return handle->store->readRule(key, details);
}

int ZQRMgrGetFirstRule(ZQRMgrHandle* handle, ZQRMgrKey* key, ZQRMgrRuleRecord* rule) {
  if (!startRead(handle, key, rule, kRMgrBadRule)) return 0;
  // The read stands in the argument list and so finishes before handOutFirst starts; by then the
  // rows are filled and the cursor can go back to row 0.
  return handOutFirst(handle, handle->rules, handle->store->readRules(key, &handle->rules.rows), rule,
                      kRMgrNoMoreRules);
}

int ZQRMgrGetNextRule(ZQRMgrHandle* handle, ZQRMgrRuleRecord* rule) {
  return handOutNext(handle, &ZQRMgrHandle::rules, rule, kRMgrBadObject, kRMgrNoMoreRules);
}

int ZQRMgrGetFirstOperator(ZQRMgrHandle* handle, ZQRMgrOperator* op) {
  if (handle == nullptr) return 0;
  clearError(handle);
  // There is no key here, and the record only has to be present; it is not tested for a mark.
  if (op == nullptr) return refuse(handle, kRMgrBadOperation);
  return handOutFirst(handle, handle->operators, handle->store->readOperators(&handle->operators.rows), op,
                      kRMgrNoMoreOperators);
}

int ZQRMgrGetNextOperator(ZQRMgrHandle* handle, ZQRMgrOperator* op) {
  return handOutNext(handle, &ZQRMgrHandle::operators, op, kRMgrBadOperation, kRMgrNoMoreOperators);
}

int ZQRMgrGetFirstArgument(ZQRMgrHandle* handle, ZQRMgrKey* key, ZQRMgrArgument* argument) {
  if (!startRead(handle, key, argument, kRMgrBadArgument)) return 0;
  if (!rmgrCheckAccess(handle, rmgrRuleNames(key), RMgrAccess::kRead)) return 0;
  if (handle->arguments == nullptr) handle->arguments = std::make_unique<RMgrRowList<ZQRMgrArgument>>();
  RMgrRowList<ZQRMgrArgument>& list = *handle->arguments;
  return handOutFirst(handle, list, handle->store->readArguments(key, &list.rows), argument, kRMgrNoMoreArguments);
}

int ZQRMgrGetNextArgument(ZQRMgrHandle* handle, ZQRMgrArgument* argument) {
  if (handle == nullptr) return 0;
  // No list exists until a first call has passed its Read check. Until then the answer is the same
  // as past the last row.
  if (handle->arguments == nullptr) {
    clearError(handle);
    return refuse(handle, kRMgrNoMoreArguments);
  }
  return handOutNext(handle, *handle->arguments, argument, kRMgrBadArgument, kRMgrNoMoreArguments);
}

int ZQRMgrAddSubscription(ZQRMgrHandle* handle, ZQRMgrSubsKey* key, ZQRMgrNewSubs* subscription, bool* created) {
  // Set before any check, so that the caller can read it after every kind of failure, a null
  // handle included.
  if (created != nullptr) *created = false;
  if (handle == nullptr) return 0;
  clearError(handle);
  if (!marked(key, subscription)) return refuse(handle, kRMgrBadSubscription);
  // An empty rule name asks for the subscription alone: no rule is checked and nothing is linked.
  bool ofRule = key->ruleName[0] != '\0';
  if (ofRule) {
    ZQRMgrKey rule = markedRecord<ZQRMgrKey>();
    rmgr::copyKeyParts(rule, *key);
    // Linking changes the rule, so Update on it is required, and it is asked for before anything
    // is written.
    if (!rmgrCheckAccess(handle, rmgrRuleNames(&rule), RMgrAccess::kUpdate)) return 0;
  }
  // && skips the registration when the insert fails, so the insert's own code stays in the error
  // record for the test below.
  bool made =
      handle->store->insertSubscription(key, subscription) && rmgrRegisterComponent(handle, rmgrSubscriptionNames(key));
  if (created != nullptr) *created = made;
  // Without a rule to link to, a subscription that already exists is a plain failure and its code
  // is left standing.
  if (!ofRule) return made;
  // A subscription that exists in the message type is linked as it stands.
  if (!made && handle->error.code() != kRMgrSubscriptionExists) return 0;
  // Drops the "exists" code, which would otherwise remain after a successful link. The link can
  // still fail, so `*created` may be true while the result is 0.
  clearError(handle);
  return handle->store->linkSubscription(key, subscription);
}

int ZQRMgrGetFirstSubscription(ZQRMgrHandle* handle, ZQRMgrSubsKey* key, ZQRMgrSubscription* subscription) {
  if (!startRead(handle, key, subscription, kRMgrBadSubscription)) return 0;
  RMgrRowList<ZQRMgrSubscription>& list = handle->subscriptions;
  return handOutFirst(handle, list, handle->store->readSubscriptions(key, &list.rows), subscription,
                      kRMgrNoMoreSubscriptions);
}

int ZQRMgrGetNextSubscription(ZQRMgrHandle* handle, ZQRMgrSubscription* subscription) {
  return handOutNext(handle, &ZQRMgrHandle::subscriptions, subscription, kRMgrBadSubscription,
                     kRMgrNoMoreSubscriptions);
}

int ZQRMgrGetFirstAction(ZQRMgrHandle* handle, ZQRMgrActionKey* key, ZQRMgrAction* action) {
  if (!startRead(handle, key, action, kRMgrBadAction)) return 0;
  // Actions and options share this context but each has its own cursor, so a walk through one does
  // not move the other.
  RMgrActionContext& context = actionContext(handle);
  if (!rmgrCheckAccess(handle, rmgrSubscriptionNames(key), RMgrAccess::kRead)) return 0;
  ZQRMgrSubsKey subs = subscriptionKey(key);
  return handOutFirst(handle, context.actions, handle->store->readActions(&subs, &context.actions.rows), action,
                      kRMgrNoMoreActions);
}

int ZQRMgrGetNextAction(ZQRMgrHandle* handle, ZQRMgrAction* action) {
  if (handle == nullptr || handle->actionContext == nullptr) return 0;
  return handOutNext(handle, handle->actionContext->actions, action, kRMgrBadAction, kRMgrNoMoreActions);
}

int ZQRMgrGetFirstOption(ZQRMgrHandle* handle, ZQRMgrOptionKey* key, ZQRMgrOption* option) {
  if (!startRead(handle, key, option, kRMgrBadAction)) return 0;
  RMgrActionContext& context = actionContext(handle);
  if (!rmgrCheckAccess(handle, rmgrSubscriptionNames(key), RMgrAccess::kRead)) return 0;
  // The cursor keeps its own rows and records its own errors, so handOutFirst is not needed here.
  return context.options.readFirstOption(key, option);
}

int ZQRMgrGetNextOption(ZQRMgrHandle* handle, ZQRMgrOption* option) {
  if (handle == nullptr || handle->actionContext == nullptr) return 0;
  // The cursor itself refuses a null record and reports the end of the list, which the other lists
  // leave to handOutNext.
  return handle->actionContext->options.readNextOption(option);
}
