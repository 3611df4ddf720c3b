// Building rules in the cache, and writing and deleting them in the store.
#include <cstring>
#include <string>
#include <vector>

#include "formatter/fmgr/FMgrText.h"
#include "rules/rmgr/api/ZQMgrRule.h"
#include "rules/rmgr/api/ZQMgrRuleState.h"
#include "rules/rmgr/records/RMgrKeys.h"
#include "rules/rmgr/records/ZQRMgrErrorCodes.h"
#include "rules/rmgr/records/ZQRMgrValueTypes.h"

namespace {

using rmgr::keyOf;
using rmgr::set;

ZQMgrRuleKey cacheKey(const ZQRMgrKey& key) {
  return {fieldOf(key.ruleName), fieldOf(key.msgType), fieldOf(key.appGroup)};
}

// The first subscription of the rule whose key holds the name, or null.
ZQMgrSubscriptionNode* subscriptionNamed(ZQMgrRuleEntry& entry, const char* name) {
  for (ZQMgrSubscriptionNode& node : entry.subscriptions) {
    if (name != nullptr && fieldOf(node.key.subsName) == name) return &node;
  }
  return nullptr;
}

ZQMgrActionNode* actionNamed(ZQMgrSubscriptionNode& subscription, const char* name) {
  for (ZQMgrActionNode& node : subscription.actions) {
    if (name != nullptr && fieldOf(node.key.actionName) == name) return &node;
  }
  return nullptr;
}

// What saveRule writes, taken from added or from stored records alike.
struct PlannedOption {
  std::string name;
  std::string value;
};
struct PlannedAction {
  std::string name;
  std::vector<PlannedOption> options;  // the first is written with the action
  bool added;                          // by addAction, rather than read from the store
};
struct PlannedSubscription {
  ZQRMgrSubsKey key;
  ZQRMgrNewSubs subscription;
  std::vector<PlannedAction> actions;
};
struct PlannedRule {
  ZQRMgrRuleDetails details;
  std::vector<ZQRMgrArgument> arguments;
  std::vector<PlannedSubscription> subscriptions;
};

ZQRMgrRuleDetails detailsOf(const ZQRMgrRuleRecord& record) {
  ZQRMgrRuleDetails details = markedRecord<ZQRMgrRuleDetails>();
  static_cast<ZQRMgrRuleFields&>(details) = record;
  return details;
}

PlannedSubscription planOf(const ZQMgrSubscriptionNode& node, const ZQRMgrKey& rule) {
  PlannedSubscription planned{node.key, node.added, {}};
  if (node.record) {
    const ZQRMgrSubscription& stored = *node.record;
    planned.key = markedRecord<ZQRMgrSubsKey>();
    std::memcpy(planned.key.subsName, stored.subsName, sizeof planned.key.subsName);
    // What a subscription holds beside its names, as one part of both records.
    planned.subscription = markedRecord<ZQRMgrNewSubs>();
    static_cast<ZQRMgrSubsFields&>(planned.subscription) = stored;
  }
  // The subscription belongs to the rule being written.
  rmgr::copyKeyParts(planned.key, rule);
  for (const ZQMgrActionNode& action : node.actions) {
    PlannedAction plannedAction{
        fieldOf(action.record ? action.record->actionName : action.key.actionName), {}, !action.record};
    for (const ZQMgrOptionNode& option : action.options) {
      plannedAction.options.push_back(
          option.record ? PlannedOption{fieldOf(option.record->optionName), fieldOf(option.record->optionValue)}
                        : PlannedOption{fieldOf(option.key.optionName), fieldOf(option.value.value)});
    }
    planned.actions.push_back(plannedAction);
  }
  return planned;
}

// The rule as it will be written; false when the entry holds no rule.
bool planOf(const ZQMgrRuleEntry& entry, const ZQRMgrKey& key, PlannedRule& plan) {
  if (entry.details) {
    plan.details = *entry.details;
  } else if (entry.record) {
    plan.details = detailsOf(*entry.record);
  } else {
    return false;
  }
  plan.details.marker = kRMgrRecordMarker;
  for (ZQRMgrArgument argument : entry.arguments) {
    argument.marker = kRMgrRecordMarker;
    plan.arguments.push_back(argument);
  }
  for (const ZQMgrSubscriptionNode& node : entry.subscriptions) plan.subscriptions.push_back(planOf(node, key));
  return true;
}

// Writes a subscription with its actions and their options, each action
// behind the subscription's last; an action without options is not written.
// Of a subscription the message type holds already, only the actions added
// to the cached rule are written: the actions read from the store are the
// subscription's own, shared by every rule linked to it and still stored,
// so writing them again would add each one once more at every save.
int writeSubscription(ZQRMgrHandle* handle, PlannedSubscription& planned) {
  bool created = false;
  if (!ZQRMgrAddSubscription(handle, &planned.key, &planned.subscription, &created)) return 0;
  for (const PlannedAction& action : planned.actions) {
    if (action.options.empty() || !(created || action.added)) continue;
    ZQRMgrActionKey actionKey = markedRecord<ZQRMgrActionKey>();
    rmgr::copyKeyParts(actionKey, planned.key);
    set(actionKey.actionName, action.name.c_str());
    set(actionKey.optionName, action.options.front().name.c_str());
    ZQRMgrValue value = markedRecord<ZQRMgrValue>();
    set(value.value, action.options.front().value.c_str());
    int sequence = 0;
    if (!ZQRMgrAddAction(handle, &actionKey, &value, &sequence)) return 0;
    for (size_t o = 1; o < action.options.size(); ++o) {
      ZQRMgrOptionKey optionKey = markedRecord<ZQRMgrOptionKey>();
      rmgr::copyKeyParts(optionKey, actionKey);
      optionKey.actionSeq = sequence;
      set(optionKey.optionName, action.options[o].name.c_str());
      ZQRMgrValue optionValue = markedRecord<ZQRMgrValue>();
      set(optionValue.value, action.options[o].value.c_str());
      if (!ZQRMgrAddOption(handle, &optionKey, &optionValue)) return 0;
    }
  }
  return 1;
}

}  // namespace

int ZQMgrRule::addRule(const char* appGroup, const char* msgType, const char* rule, long active) {
  if (state_ == nullptr || state_->handle == nullptr) return 0;
  ZQRMgrKey key = keyOf<ZQRMgrKey>(appGroup, msgType, rule);
  auto entry = std::make_unique<ZQMgrRuleEntry>();
  entry->details = markedRecord<ZQRMgrRuleDetails>();
  entry->details->active = active != 0;
  state_->current = entry.get();
  state_->cache[cacheKey(key)] = std::move(entry);
  return 1;
}

int ZQMgrRule::addArgument(const char* appGroup, const char* msgType, const char* rule, const char* field,
                           int operatorId, const char* operand, int active) {
  if (state_ == nullptr || state_->handle == nullptr) return 0;
  auto cached = state_->cache.find(cacheKey(keyOf<ZQRMgrKey>(appGroup, msgType, rule)));
  if (cached == state_->cache.end()) return 0;
  state_->current = cached->second.get();
  ZQRMgrArgument argument = markedRecord<ZQRMgrArgument>();
  set(argument.fieldName, field);
  argument.operatorId = operatorId;
  // The operator's type says whether the operand is a second field.
  auto op = state_->operators.find(operatorId);
  argument.operatorType = op == state_->operators.end() ? 0 : op->second.operatorType;
  if (carriesSecondField(argument.operatorType)) {
    set(argument.secondFieldName, operand);
  } else {
    set(argument.value, operand);
  }
  argument.active = active != 0;
  state_->current->arguments.push_back(argument);
  return 1;
}

int ZQMgrRule::addSubscription(const char* appGroup, const char* msgType, const char* rule, const char* name,
                               const char* owner, const char* comment, int active) {
  if (state_ == nullptr || state_->handle == nullptr) return 0;
  ZQMgrSubscriptionNode node{};
  node.key = keyOf<ZQRMgrSubsKey>(appGroup, msgType, rule);
  set(node.key.subsName, name);
  node.added = markedRecord<ZQRMgrNewSubs>();
  node.added.active = active != 0;
  set(node.added.owner, owner);
  set(node.added.comment, comment);
  state_->current->subscriptions.push_back(node);
  return 1;
}

int ZQMgrRule::addAction(const char* appGroup, const char* msgType, const char* rule, const char* subscription,
                         const char* action) {
  if (state_ == nullptr || state_->handle == nullptr) return 0;
  ZQMgrSubscriptionNode* node = subscriptionNamed(*state_->current, subscription);
  if (node == nullptr) return 0;
  ZQMgrActionNode actionNode{};
  actionNode.key = keyOf<ZQRMgrActionKey>(appGroup, msgType, rule);
  set(actionNode.key.subsName, subscription);
  set(actionNode.key.actionName, action);
  actionNode.value = markedRecord<ZQRMgrValue>();
  node->actions.push_back(actionNode);
  return 1;
}

int ZQMgrRule::addOption(const char* appGroup, const char* msgType, const char* rule, const char* subscription,
                         const char* action, const char* option, const char* value) {
  if (state_ == nullptr || state_->handle == nullptr) return 0;
  ZQMgrSubscriptionNode* node = subscriptionNamed(*state_->current, subscription);
  ZQMgrActionNode* actionNode = node == nullptr ? nullptr : actionNamed(*node, action);
  if (actionNode == nullptr) return 0;
  ZQMgrOptionNode optionNode{};
  optionNode.key = keyOf<ZQRMgrOptionKey>(appGroup, msgType, rule);
  set(optionNode.key.subsName, subscription);
  set(optionNode.key.actionName, action);
  set(optionNode.key.optionName, option);
  optionNode.value = markedRecord<ZQRMgrValue>();
  set(optionNode.value.value, value);
  actionNode->options.push_back(optionNode);
  return 1;
}

int ZQMgrRule::saveRule(const char* appGroup, const char* msgType, const char* rule) {
  if (state_ == nullptr || state_->handle == nullptr) return 0;
  RMgrLookupScope keep(state_->handle.get());
  ZQRMgrKey key = keyOf<ZQRMgrKey>(appGroup, msgType, rule);
  auto cached = state_->cache.find(cacheKey(key));
  if (cached == state_->cache.end()) return 0;
  ZQMgrRuleEntry& entry = *cached->second;
  state_->current = &entry;
  ZQRMgrHandle* handle = state_->handle.get();

  // Everything that can be known is checked before the first write: a rule
  // that holds what a write needs, and for a stored rule, which is replaced,
  // its ownership.
  PlannedRule plan;
  if (!planOf(entry, key, plan)) return ZQRMgrRefuse(handle, kRMgrBadRule);
  if (entry.stored && !ZQRMgrCheckRuleOwner(handle, &key)) return 0;

  if (entry.stored && !ZQRMgrDeleteRule(handle, &key)) return 0;
  if (!ZQRMgrAddRule(handle, &key, &plan.details)) return 0;
  ZQPermRecord update = ZQPermRecord::of(kZQPermUpdate, kZQPermGranted);
  if (!ZQRMgrSetRulePermission(handle, &key, &update)) return 0;
  for (ZQRMgrArgument& argument : plan.arguments) {
    if (!ZQRMgrAddArgument(handle, &key, &argument)) return 0;
  }
  for (PlannedSubscription& subscription : plan.subscriptions) {
    if (!writeSubscription(handle, subscription)) return 0;
  }
  getRule(appGroup, msgType, rule, 1);
  return 1;
}

int ZQMgrRule::deleteRule(const char* appGroup, const char* msgType, const char* rule) {
  if (state_ == nullptr || state_->handle == nullptr) return 0;
  if (!getRule(appGroup, msgType, rule, 0)) return 0;
  ZQRMgrKey key = keyOf<ZQRMgrKey>(appGroup, msgType, rule);
  if (!ZQRMgrDeleteRule(state_->handle.get(), &key)) return 0;
  state_->current = &state_->empty;
  state_->cache.erase(cacheKey(key));
  return 1;
}
