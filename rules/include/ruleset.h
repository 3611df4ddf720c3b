// The rule-set cache of a rules engine: rule sets kept per pair of message
// type id and application id, in two levels sorted by those ids.
//
// An entry is used by at most one caller at a time: the entry of a
// caller's last lookup is its current entry (use 1); a second caller of
// the same pair gets a private copy (use 2), which is destroyed when its
// caller lets it go. An entry marked for reload (state 1) is loaded again
// at its next use.
#ifndef ZQ_RULES_INCLUDE_RULESET_H_
#define ZQ_RULES_INCLUDE_RULESET_H_

#include <memory>

#include "rules/include/IntValue.h"
#include "rules/include/PointerArray.h"
#include "rules/include/rules.h"

class DbmsSession;
class RuleErrorRecord;

enum RuleSetEntryUse { kEntryFree = 0, kEntryCurrent = 1, kEntryPrivate = 2 };
enum RuleSetEntryState { kEntryLoaded = 0, kEntryToLoad = 1 };

// A cached rule set, keyed by its application id.
class RuleSetEntry : public IntValue {
 public:
  // A new entry, to be loaded, with an empty rule set.
  RuleSetEntry(long applicationId, long messageTypeId, const char* applicationGroup, const char* messageType);
  // A private copy of a loaded entry, with a deep copy of its rule set.
  explicit RuleSetEntry(const RuleSetEntry& other);

  // Loads the rule set: state 0 when it succeeded, else 1; the load's result.
  int load(RuleErrorRecord* record, DbmsSession* session);
  // Empties the rule set, then loads it.
  int reload(RuleErrorRecord* record, DbmsSession* session);

  long state = kEntryToLoad;
  long use = kEntryFree;
  RuleSet* ruleSet() const { return ruleSet_.get(); }

 private:
  std::unique_ptr<RuleSet> ruleSet_;
};

// The entries of one message type id, sorted by application id.
class RuleSetGroup : public IntValue {
 public:
  explicit RuleSetGroup(long messageTypeId) : IntValue(static_cast<int32_t>(messageTypeId)) {}
  PointerArray<RuleSetEntry>& entries() { return entries_; }

 private:
  PointerArray<RuleSetEntry> entries_;
};

// A caller lets its current entry go: a private entry is destroyed, any
// other becomes free.
void releaseRuleSetEntry(RuleSetEntry* entry);

// Orders cache elements by their integer keys.
int compareKeys(const IntValue* a, const IntValue* b);
int compareKey(const IntValue* element, const long& key);

#endif  // ZQ_RULES_INCLUDE_RULESET_H_
