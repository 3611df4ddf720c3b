// Connection, the operator cache and reading rules into the rule cache.
#include "rules/rmgr/api/ZQMgrRule.h"

#include <cstring>
#include <new>

#include "formatter/fmgr/FMgrText.h"
#include "rules/rmgr/api/ZQMgrRuleState.h"
#include "rules/rmgr/records/RMgrKeys.h"

namespace {

using rmgr::set;

ZQRMgrKey ruleKey(const char* appGroup, const char* msgType, const char* rule) {
  return rmgr::keyOf<ZQRMgrKey>(appGroup, msgType, rule);
}

// The names pass through a key record and back, so that every lookup compares them in the form the
// record gives them, however the caller wrote them.
ZQMgrRuleKey cacheKey(const char* appGroup, const char* msgType, const char* rule) {
  ZQRMgrKey key = ruleKey(appGroup, msgType, rule);
  return {fieldOf(key.ruleName), fieldOf(key.msgType), fieldOf(key.appGroup)};
}

// A rule record for a rule read by its key: the details with the name.
ZQRMgrRuleRecord recordOf(const ZQRMgrKey& key, const ZQRMgrRuleDetails& details) {
  ZQRMgrRuleRecord record = markedRecord<ZQRMgrRuleRecord>();
  std::memcpy(record.ruleName, key.ruleName, sizeof record.ruleName);
  // Assigning through the shared base copies just the common fields and leaves the name set above
  // as it is.
  static_cast<ZQRMgrRuleFields&>(record) = details;
  return record;
}

// An action's record: the row of its first option.
ZQRMgrAction actionOf(const ZQRMgrOption& row) {
  ZQRMgrAction action = markedRecord<ZQRMgrAction>();
  static_cast<ZQRMgrActionRow&>(action) = row;
  return action;
}

}  // namespace

ZQMgrRule::ZQMgrRule(DbmsSession* session) : state_(new (std::nothrow) ZQMgrRuleState) {
  if (session != nullptr) connect(session);
}

ZQMgrRule::~ZQMgrRule() { disconnect(); }

ZQMgrRule& ZQMgrRule::operator=(const ZQMgrRule& other) {
  if (this == &other) return *this;
  // The old connection and cache go first, so when the other manager holds no state, or connecting
  // fails, this one ends up with neither.
  disconnect();
  if (other.state_ == nullptr) return *this;
  // A connection of its own on the same session, and a copy of the cache:
  // the two managers share nothing, so nothing is released twice.
  state_ = new (std::nothrow) ZQMgrRuleState;
  if (state_ == nullptr || (other.state_->session != nullptr && !connect(other.state_->session))) return *this;
  for (const auto& [key, entry] : other.state_->cache) {
    auto copy = std::make_unique<ZQMgrRuleEntry>(*entry);
    // current is a bare pointer into the other manager's cache, so it has to be translated to the
    // matching copy. Moving the unique_ptr into the map afterwards does not change the copy's
    // address.
    if (entry.get() == other.state_->current) state_->current = copy.get();
    state_->cache[key] = std::move(copy);
  }
  return *this;
}

// A null session leaves an existing connection untouched. If no handle can be created the whole
// state is removed, and a successful call drops cached rules that were built but not yet saved.
int ZQMgrRule::connect(DbmsSession* session) {
  if (session == nullptr) return 0;
  if (state_ == nullptr) state_ = new (std::nothrow) ZQMgrRuleState;
  if (state_ == nullptr) return 0;
  // A new connection starts with empty caches.
  state_->cache.clear();
  state_->operators.clear();
  state_->current = &state_->empty;
  state_->formatter.reset();
  state_->handle.reset(ZQRMgrCreate(session));
  if (state_->handle == nullptr) {
    disconnect();
    return 0;
  }
  state_->session = session;
  state_->formatter.reset(new (std::nothrow) ZQFormatter(session));
  cacheOperators();
  return 1;
}

// Frees the caches with the state, so pointers handed out from them end here. A repeated call does
// nothing, since deleting null has no effect.
void ZQMgrRule::disconnect() {
  delete state_;
  state_ = nullptr;
}

int ZQMgrRule::getError(int& code, const char*& text) {
  if (state_ == nullptr) return 0;
  code = ZQRMgrGetErrorCode(state_->handle.get());
  text = ZQRMgrGetErrorText(state_->handle.get());
  return 1;
}

// The operators are keyed by id because addArgument looks up the type there to decide whether an
// operand is a second field.
int ZQMgrRule::cacheOperators() {
  if (state_ == nullptr || state_->handle == nullptr) return 0;
  ZQRMgrOperator op{};
  if (!ZQRMgrGetFirstOperator(state_->handle.get(), &op)) return 0;
  do {
    state_->operators[op.operatorId] = op;
  } while (ZQRMgrGetNextOperator(state_->handle.get(), &op));
  return 1;
}

// With reload 0 a cached entry answers without a read of the store, and that includes a rule built
// by addRule and not yet saved. Any other value reads the rule afresh.
int ZQMgrRule::getRule(const char* appGroup, const char* msgType, const char* rule, long reload) {
  if (state_ == nullptr || state_->handle == nullptr) return 0;
  RMgrLookupScope keep(state_->handle.get());
  ZQMgrRuleKey key = cacheKey(appGroup, msgType, rule);
  auto cached = state_->cache.find(key);
  if (reload == 0 && cached != state_->cache.end()) {
    state_->current = cached->second.get();
    return 1;
  }
  ZQRMgrKey ruleKeyRecord = ruleKey(appGroup, msgType, rule);
  ZQRMgrRuleDetails details = markedRecord<ZQRMgrRuleDetails>();
  if (!ZQRMgrGetRule(state_->handle.get(), &ruleKeyRecord, &details)) return 0;
  auto entry = std::make_unique<ZQMgrRuleEntry>();
  entry->record = recordOf(ruleKeyRecord, details);
  ZQMgrRuleEntry* previous = state_->current;
  // retrieve fills the entry that current points to, so the new entry has to be current before the
  // call. On failure the former pointer is put back before the new entry is destroyed, and a
  // version already cached stays.
  state_->current = entry.get();
  if (!retrieve(appGroup, msgType, rule)) {
    state_->current = previous;
    return 0;
  }
  state_->cache[key] = std::move(entry);
  return 1;
}

// Rules are cached one by one: if the second of three cannot be read, the first stays cached, the
// third is not tried and the result is 0. After success the last rule read is the current one.
int ZQMgrRule::getRules(const char* appGroup, const char* msgType) {
  if (state_ == nullptr || state_->handle == nullptr) return 0;
  ZQRMgrKey key = ruleKey(appGroup, msgType, "");
  ZQRMgrRuleRecord record = markedRecord<ZQRMgrRuleRecord>();
  if (!ZQRMgrGetFirstRule(state_->handle.get(), &key, &record)) return 0;
  do {
    auto entry = std::make_unique<ZQMgrRuleEntry>();
    entry->record = record;
    state_->current = entry.get();
    std::string name = fieldOf(record.ruleName);
    if (!retrieve(appGroup, msgType, name.c_str())) {
      // The entry is destroyed at the return, so current must not keep pointing to it.
      state_->current = &state_->empty;
      return 0;
    }
    state_->cache[cacheKey(appGroup, msgType, name.c_str())] = std::move(entry);
    record = markedRecord<ZQRMgrRuleRecord>();
  } while (ZQRMgrGetNextRule(state_->handle.get(), &record));
  return 1;
}

// Appends to the current entry, so the caller must make a fresh one current or the parts would
// double. A rule without subscriptions, or a subscription without option rows, is no failure.
int ZQMgrRule::retrieve(const char* appGroup, const char* msgType, const char* rule) {
  ZQRMgrHandle* handle = state_->handle.get();
  ZQMgrRuleEntry& entry = *state_->current;
  ZQRMgrKey key = ruleKey(appGroup, msgType, rule);
  ZQRMgrArgument argument = markedRecord<ZQRMgrArgument>();
  // A rule without arguments cannot be read.
  if (!ZQRMgrGetFirstArgument(handle, &key, &argument)) return 0;
  do {
    entry.arguments.push_back(argument);
  } while (ZQRMgrGetNextArgument(handle, &argument));

  ZQRMgrSubsKey subsKey = markedRecord<ZQRMgrSubsKey>();
  set(subsKey.appGroup, appGroup);
  set(subsKey.msgType, msgType);
  set(subsKey.ruleName, rule);
  ZQRMgrSubscription subscription = markedRecord<ZQRMgrSubscription>();
  if (ZQRMgrGetFirstSubscription(handle, &subsKey, &subscription)) {
    do {
      // Stored parts carry their names in their keys too, so that parts can
      // be added to them.
      ZQMgrSubscriptionNode node{};
      node.key = subsKey;
      std::memcpy(node.key.subsName, subscription.subsName, sizeof node.key.subsName);
      node.record = subscription;
      entry.subscriptions.push_back(node);
    } while (ZQRMgrGetNextSubscription(handle, &subscription));
  }

  for (ZQMgrSubscriptionNode& node : entry.subscriptions) {
    // The option rows of every action in order, in one read: a row of option
    // position 1 is its action's own row and begins the next action.
    ZQRMgrOptionKey optionKey = markedRecord<ZQRMgrOptionKey>();
    set(optionKey.appGroup, appGroup);
    set(optionKey.msgType, msgType);
    set(optionKey.ruleName, rule);
    std::memcpy(optionKey.subsName, node.record->subsName, sizeof optionKey.subsName);
    ZQRMgrOption option = markedRecord<ZQRMgrOption>();
    if (!ZQRMgrGetFirstOption(handle, &optionKey, &option)) continue;
    std::vector<ZQRMgrOption> rows;
    do {
      rows.push_back(option);
    } while (ZQRMgrGetNextOption(handle, &option));

    ZQRMgrActionKey actionKey = markedRecord<ZQRMgrActionKey>();
    rmgr::copyKeyParts(actionKey, optionKey);
    // This pass makes the actions and the loop after it deals out the option rows. Option
    // positions 1, 2, 3, 1, 1, 2 give three actions with three, one and two options.
    for (const ZQRMgrOption& row : rows) {
      if (row.optionSeq != 1) continue;
      ZQMgrActionNode actionNode{};
      actionNode.key = actionKey;
      std::memcpy(actionNode.key.actionName, row.actionName, sizeof actionNode.key.actionName);
      actionNode.record = actionOf(row);
      node.actions.push_back(actionNode);
    }
    size_t next = 0;
    for (ZQMgrActionNode& actionNode : node.actions) {
      if (next == rows.size()) break;
      std::memcpy(optionKey.actionName, actionNode.record->actionName, sizeof optionKey.actionName);
      // The body runs before the test because the row at next is the action's own first row, whose
      // position 1 would end the loop at once. The next row of position 1 is left for the
      // following action.
      do {
        actionNode.options.push_back(ZQMgrOptionNode{optionKey, markedRecord<ZQRMgrValue>(), rows[next++]});
      } while (next < rows.size() && rows[next].optionSeq != 1);
    }
  }
  // saveRule takes this mark as the sign to check ownership and delete the stored rule before
  // writing it again.
  entry.stored = 1;
  return 1;
}

// Reads the store, not the cache, so parts added but not yet saved do not show. The current rule
// stays as it was, and on failure expression is not set.
int ZQMgrRule::readExpression(const char* appGroup, const char* msgType, const char* rule, char*& expression) {
  if (state_ == nullptr || state_->handle == nullptr) return 0;
  ZQRMgrKey key = ruleKey(appGroup, msgType, rule);
  ZQRMgrExpression text{};
  if (!ZQRMgrReadExpression(state_->handle.get(), &key, &text)) return 0;
  std::string copy = fieldOf(text.text);
  char* out = new (std::nothrow) char[copy.size() + 1];
  if (out == nullptr) return 0;
  std::memcpy(out, copy.c_str(), copy.size() + 1);
  expression = out;
  return 1;
}

int ZQMgrRule::getCachedRuleCount() { return state_ == nullptr ? 0 : static_cast<int>(state_->cache.size()); }

int ZQMgrRule::getCachedRule(long i, char*& appGroup, char*& msgType, char*& rule, long& active) {
  if (state_ == nullptr || i < 0 || i >= static_cast<long>(state_->cache.size())) return 0;
  auto entry = std::next(state_->cache.begin(), i);
  // The cast serves the char* outputs. Writing through them would change a key in place, and
  // lookups could then miss the entry.
  auto& key = const_cast<ZQMgrRuleKey&>(entry->first);
  appGroup = key.appGroup.data();
  msgType = key.msgType.data();
  rule = key.rule.data();
  state_->current = entry->second.get();
  // A rule built by addRule has details but no record until it is saved and read back. For such a
  // rule the result is 0, though the names and the current rule are already set.
  if (!state_->current->record) return 0;
  active = state_->current->record->active != 0;
  return 1;
}

// Looks in the cache alone; unlike getRule, it does not turn to the store for a rule that is
// missing there.
int ZQMgrRule::getCachedRule(const char* appGroup, const char* msgType, const char* rule, long& active) {
  if (state_ == nullptr) return 0;
  auto entry = state_->cache.find(cacheKey(appGroup, msgType, rule));
  if (entry == state_->cache.end()) return 0;
  state_->current = entry->second.get();
  if (!state_->current->record) return 0;
  active = state_->current->record->active != 0;
  return 1;
}

int ZQMgrRule::getOperatorCount() { return state_ == nullptr ? 0 : static_cast<int>(state_->operators.size()); }

int ZQMgrRule::getOperator(int i, long& id, char*& symbol, long& type) {
  if (state_ == nullptr) return 0;
  if (i < 0 || i >= static_cast<int>(state_->operators.size())) {
    // An index out of range clears the outputs, whereas without a state they keep what the caller
    // had in them.
    id = 0;
    symbol = nullptr;
    type = 0;
    return 0;
  }
  auto op = std::next(state_->operators.begin(), i);
  id = op->second.operatorId;
  symbol = op->second.symbol;
  type = op->second.operatorType;
  return 1;
}

// The array form of delete matches the new char[] in readExpression.
void ZQMgrRuleFree(char* text) { delete[] text; }
