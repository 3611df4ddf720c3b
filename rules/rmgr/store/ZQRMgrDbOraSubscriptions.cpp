// Subscriptions of a message type and their links to rules. Deleting a
// subscription leaves its links: checkSubscriptionNotUsed is the guard.
#include "rules/rmgr/store/RMgrRow.h"
#include "rules/rmgr/store/RMgrText.h"
#include "rules/rmgr/store/ZQRMgrDbOra.h"

namespace {

// Stores and reads the subscriptions of a message type, links them to rules and removes their
// rows, links and actions. The calls that take a key of names turn it into ids with getIds and
// then run their statements on those ids; the helpers that take ids skip the look-up. A
// subscription has to be inserted before linkSubscription can tie it to a rule. Refused input is
// reported through appFail and a failed statement through dbFail, and callers here treat a result
// of 0 as failure with the code already set.
bool hasText(const char* field, size_t width) { return !rmgrEscaped(field, width).empty(); }

// Owners and comments are kept as a blank when they are empty.
std::string ownerText(const char* text) {
  // A single blank is already the stored form of an empty text and passes unchanged. The null test
  // must come first, because building a std::string from a null pointer is undefined.
  return text != nullptr && std::string(text) == " " ? std::string(" ") : rmgrEscapedOrBlank(text, kRMgrLongSize);
}

// The subscription columns shared by both single reads, from `first` on:
// change date and action, active flag, dates, owner and comment.
template <class Record>
void fillSubscription(SQLrow* row, int first, Record* subscription) {
  // The offsets are the order of the select list, so a statement read through here must return
  // these seven columns in this order, starting at `first`.
  columnDate(row, first, &subscription->changeDate);
  subscription->changeAction = columnInt(row, first + 1);
  subscription->active = columnInt(row, first + 2);
  columnDate(row, first + 3, &subscription->effective);
  columnDate(row, first + 4, &subscription->expiry);
  columnField(row, first + 5, subscription->owner);
  columnField(row, first + 6, subscription->comment);
}

}  // namespace

// Lists all subscriptions of the message type, or only those linked to one rule when the key names
// a rule. A rule name without text counts as no rule.
int ZQRMgrDbOra::readSubscriptions(ZQRMgrSubsKey* key, ZQRMgrList<ZQRMgrSubscription>* list) {
  if (key == nullptr || list == nullptr) return appFail(kRMgrBadSubscription);
  int appId = 0, msgId = 0, ruleId = 0;
  bool ofRule = hasText(key->ruleName, sizeof key->ruleName);
  // Passing null for the rule name keeps getIds from looking up a blank rule; ruleId then stays 0
  // and is not used.
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, ofRule ? key->ruleName : nullptr, &ruleId, nullptr, nullptr))
    return 0;
  int rows = ofRule ? run(kSelectRuleSubscriptions, appId, msgId, ruleId) : run(kSelectSubscriptions, appId, msgId);
  // This select has its own column order, with the id first and the active flag after the comment,
  // so fillSubscription does not fit here. The group, message type and rule names are not among
  // the columns and are copied from the key.
  return readRows(rows, list, kRMgrDbSubscriptionsRead, kRMgrNoMoreSubscriptions,
                  [&](SQLrow* r, ZQRMgrSubscription& subscription) {
                    copyText(subscription.appGroup, sizeof subscription.appGroup, key->appGroup);
                    copyText(subscription.msgType, sizeof subscription.msgType, key->msgType);
                    copyText(subscription.ruleName, sizeof subscription.ruleName, key->ruleName);
                    subscription.subsId = columnInt(r, 0);
                    columnDate(r, 1, &subscription.changeDate);
                    subscription.changeAction = columnInt(r, 2);
                    columnField(r, 3, subscription.subsName);
                    columnField(r, 4, subscription.owner);
                    columnField(r, 5, subscription.comment);
                    subscription.active = columnInt(r, 6);
                    columnDate(r, 7, &subscription.effective);
                    columnDate(r, 8, &subscription.expiry);
                    // Reading the subscription's actions next looks its name up again.
                    keepSubscriptionId(appId, msgId, 0, subscription.subsName, subscription.subsId);
                    // The entry above, under rule 0, serves look-ups by message type. Listing by
                    // rule adds a second one under the rule's id, for look-ups that go through the
                    // rule.
                    if (ofRule) keepSubscriptionId(appId, msgId, ruleId, subscription.subsName, subscription.subsId);
                  });
}

// Adds a subscription that belongs to no rule yet. The checks come before nextRuleSetId, so a
// refused name does not use up an id.
int ZQRMgrDbOra::insertSubscription(ZQRMgrSubsKey* key, ZQRMgrNewSubs* subscription) {
  error_->setDatabase(kRMgrNoError);
  if (!isMarked(key) || !isMarked(subscription) || !hasText(key->subsName, sizeof key->subsName))
    return appFail(kRMgrBadSubscription);
  int appId = 0, msgId = 0, subsId = 0;
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, nullptr, nullptr, nullptr, nullptr)) return 0;
  // Only the existence of the name matters, so no place for the id is given.
  if (getSubscriptionId(appId, msgId, key->subsName, nullptr)) return appFail(kRMgrSubscriptionExists);
  // Not finding the name is the wanted outcome. Any other code means the look-up itself failed,
  // and going on could store a second subscription of the same name.
  if (error_->code() != kRMgrNoSubscription) return 0;
  if (!nextRuleSetId(appId, msgId, "SUBN_ID", &subsId)) return 0;
  if (!insertSubscriptionRow(appId, msgId, subsId, key->subsName, subscription->owner, subscription->comment,
                             subscription->active))
    return 0;
  return succeed();
}

int ZQRMgrDbOra::insertSubscriptionRow(int appId, int msgId, int subsId, const char* name, const char* owner,
                                       const char* comment, int active) {
  // The name is escaped here, so callers pass it raw; escaping it beforehand would double its
  // quotes twice. It is checked again for text because this method can be reached without the
  // check in insertSubscription.
  std::string subsName = rmgrEscaped(name, kRMgrLongSize);
  if (subsName.empty()) return appFail(kRMgrBadSubscription);
  if (run(kInsertSubscription, appId, msgId, subsId, subsName.c_str(), ownerText(owner).c_str(),
          ownerText(comment).c_str(), active) != 1)
    return dbFail(kRMgrDbSubscriptionInsert);
  return 1;
}

// Ties an existing subscription to an existing rule of the same message type. The link consists of
// ids only, so both names must be resolved first.
int ZQRMgrDbOra::linkSubscription(ZQRMgrSubsKey* key, ZQRMgrNewSubs* subscription) {
  error_->setDatabase(kRMgrNoError);
  if (!isMarked(key) || !isMarked(subscription) || !hasText(key->subsName, sizeof key->subsName))
    return appFail(kRMgrBadSubscription);
  int appId = 0, msgId = 0, ruleId = 0, subsId = 0;
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, key->ruleName, &ruleId, nullptr, nullptr)) return 0;
  // Without an id there is nothing to link. The call ends with the same database code as a failed
  // insert of the link.
  if (!getSubscriptionId(appId, msgId, key->subsName, &subsId)) return dbFail(kRMgrDbSubscriptionLinkInsert);
  // A subscription can be linked to a rule once; a second link is refused before anything is
  // written.
  if (getRuleSubscriptionId(appId, msgId, ruleId, key->subsName, nullptr)) return appFail(kRMgrSubscriptionLinked);
  if (!insertSubscriptionLink(appId, msgId, ruleId, subsId, subscription->active)) return 0;
  return succeed();
}

int ZQRMgrDbOra::insertSubscriptionLink(int appId, int msgId, int ruleId, int subsId, int) {
  if (run(kInsertSubscriptionLink, appId, msgId, ruleId, subsId) != 1) return dbFail(kRMgrDbSubscriptionLinkInsert);
  return 1;
}

// Reads one subscription, through the rule if the key names one and directly under the message
// type otherwise. Both selects are keyed by the subscription's id.
int ZQRMgrDbOra::readSubscription(ZQRMgrSubsKey* key, ZQRMgrNewSubs* out) {
  error_->setDatabase(kRMgrNoError);
  if (!isMarked(key) || !isMarked(out)) return appFail(kRMgrBadSubscription);
  int appId = 0, msgId = 0, ruleId = 0, subsId = 0;
  int rows = 0;
  if (hasText(key->ruleName, sizeof key->ruleName)) {
    if (!getIds(key->appGroup, &appId, key->msgType, &msgId, key->ruleName, &ruleId, key->subsName, &subsId)) return 0;
    rows = run(kSelectRuleSubscription, appId, msgId, ruleId, subsId);
  } else {
    if (!getIds(key->appGroup, &appId, key->msgType, &msgId, nullptr, nullptr, key->subsName, &subsId)) return 0;
    rows = run(kSelectSubscription, appId, msgId, subsId);
  }
  // The ids address a single subscription, so no row at all is a failed read too, not an empty
  // success.
  if (rows != 1) return dbFail(kRMgrDbSubscriptionRead);
  fillSubscription(row(0), 0, out);
  return succeed();
}

// The name in the key finds the subscription, and the name in the update is what it is called
// afterwards. Owner, comment and active flag are written as well, so a caller who only renames
// must pass their present values; an empty owner is stored as a blank.
int ZQRMgrDbOra::updateSubscription(ZQRMgrSubsKey* key, ZQRMgrSubsUpdate* update) {
  error_->setDatabase(kRMgrNoError);
  if (!isMarked(key) || !isMarked(update) || !hasText(key->subsName, sizeof key->subsName))
    return appFail(kRMgrBadSubscription);
  std::string name = rmgrEscaped(update->subsName, sizeof update->subsName);
  if (name.empty()) return appFail(kRMgrBadSubscription);
  int appId = 0, msgId = 0, subsId = 0;
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, nullptr, nullptr, key->subsName, &subsId)) return 0;
  // The new values come first and the ids of the row last, in the order of the statement's
  // placeholders. The strings made by ownerText live until the whole condition is evaluated, so
  // their pointers stay valid during run.
  if (run(kUpdateSubscription, update->active, name.c_str(), ownerText(update->owner).c_str(),
          ownerText(update->comment).c_str(), appId, msgId, subsId) != 1)
    return dbFail(kRMgrDbSubscriptionUpdate);
  return succeed();
}

int ZQRMgrDbOra::deleteSubscription(ZQRMgrSubsKey* key) {
  error_->setDatabase(kRMgrNoError);
  if (key == nullptr) return appFail(kRMgrBadSubscription);
  int appId = 0, msgId = 0, subsId = 0;
  // The id is fetched before the first delete and serves both: once the subscription's row is
  // gone, its name no longer leads to its actions.
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, nullptr, nullptr, key->subsName, &subsId)) return 0;
  if (!deleteSubscriptionRow(appId, msgId, subsId)) return 0;
  if (!deleteSubscriptionActionRows(appId, msgId, subsId)) return 0;
  return succeed();
}

// Empties a subscription of its actions but keeps its row and its links.
int ZQRMgrDbOra::deleteSubscriptionActions(ZQRMgrSubsKey* key) {
  if (key == nullptr) return appFail(kRMgrBadSubscription);
  int appId = 0, msgId = 0, subsId = 0;
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, nullptr, nullptr, key->subsName, &subsId)) return 0;
  return deleteSubscriptionActionRows(appId, msgId, subsId);
}

// Returns 1 when no rule is linked. With two links the count is 2 and the call fails with
// kRMgrSubscriptionUsed, so a 0 can mean either "in use" or a failed look-up, and the error code
// tells which.
int ZQRMgrDbOra::checkSubscriptionNotUsed(ZQRMgrSubsKey* key) {
  error_->setDatabase(kRMgrNoError);
  if (key == nullptr) return appFail(kRMgrBadSubscription);
  int appId = 0, msgId = 0, subsId = 0;
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, nullptr, nullptr, key->subsName, &subsId)) return 0;
  int rows = run(kCountSubscriptionLinks, appId, msgId, subsId);
  // A negative result is a failed statement. It must be caught before row(0) is read, and must not
  // pass for "no links".
  if (rows < 0) return dbFail(kRMgrDbSubscriptionRead);
  if (rows == 0 || columnInt(row(0), 0) == 0) return 1;
  return appFail(kRMgrSubscriptionUsed);
}

// The opposite direction of readSubscriptions with a rule name: from one subscription to the names
// of the rules linked to it.
int ZQRMgrDbOra::readSubscriptionRules(ZQRMgrSubsKey* key, ZQRMgrList<ZQRMgrName>* list) {
  error_->setDatabase(kRMgrNoError);
  if (key == nullptr || list == nullptr) return appFail(kRMgrBadSubscription);
  int appId = 0, msgId = 0, subsId = 0;
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, nullptr, nullptr, key->subsName, &subsId)) return 0;
  return readRows(run(kSelectSubscriptionRules, appId, msgId, subsId), list, kRMgrDbRuleRead, kRMgrNoMoreRules,
                  [](SQLrow* r, ZQRMgrName& rule) { columnField(r, 0, rule.name); });
}

// Removes one link and leaves the rule and the subscription in place. Only a negative result is a
// failure, so deleting no row still succeeds once the names are resolved.
int ZQRMgrDbOra::unlinkSubscription(ZQRMgrKey* key, const char* subsName) {
  error_->setDatabase(kRMgrNoError);
  if (key == nullptr) return appFail(kRMgrBadRule);
  int appId = 0, msgId = 0, ruleId = 0, subsId = 0;
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, key->ruleName, &ruleId, subsName, &subsId)) return 0;
  if (run(kDeleteSubscriptionLink, appId, msgId, ruleId, subsId) < 0) return dbFail(kRMgrDbSubscriptionsDelete);
  return succeed();
}

// Drops all links of a rule in one statement. A rule without links gives zero rows, which is
// success.
int ZQRMgrDbOra::unlinkRuleSubscriptions(int appId, int msgId, int ruleId) {
  return run(kDeleteRuleLinks, appId, msgId, ruleId) < 0 ? dbFail(kRMgrDbSubscriptionsDelete) : 1;
}

int ZQRMgrDbOra::deleteRuleActions(int appId, int msgId, int ruleId) {
  // The statement takes the group and message type ids twice and then the rule id, so these five
  // arguments must stay in this order.
  return run(kDeleteRuleActions, appId, msgId, appId, msgId, ruleId) < 0 ? dbFail(kRMgrDbActionsDelete) : 1;
}

// Removes the subscription's row alone. Its actions need deleteSubscriptionActionRows, which
// deleteSubscription calls next.
int ZQRMgrDbOra::deleteSubscriptionRow(int appId, int msgId, int subsId) {
  return run(kDeleteSubscription, appId, msgId, subsId) < 0 ? dbFail(kRMgrDbSubscriptionsDelete) : 1;
}

// Having no actions is not an error: zero deleted rows return 1, which lets deleteSubscription
// finish for a subscription that never had any.
int ZQRMgrDbOra::deleteSubscriptionActionRows(int appId, int msgId, int subsId) {
  return run(kDeleteSubscriptionActions, appId, msgId, subsId) < 0 ? dbFail(kRMgrDbActionsDelete) : 1;
}

// The same rows as deleteSubscriptionActionRows, by the same statement.
int ZQRMgrDbOra::purgeActionRows(int appId, int msgId, int subsId) {
  return deleteSubscriptionActionRows(appId, msgId, subsId);
}
