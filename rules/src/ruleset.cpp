/*
 * Finds, loads and caches rule sets by application and message type, and keeps one entry as the
 * caller's current one. findRuleSet() and loadRules() both begin in startLookup(), which either
 * accepts the current entry or turns the two names into ids. They then go to getRuleSetEntry(),
 * which searches groups keyed by message type and, inside a group, entries keyed by application.
 * An entry's state tells whether it must be loaded before use; its use tells whether it belongs to
 * the cache or to its holder. Both paths search and change the cache and the name tables under the
 * engine's mutex.
 */
#include "rules/include/ruleset.h"

#include <string>

#include "rules/include/rerror.h"
#include "rules/include/rulesql.h"
#include "rules/include/vrule.h"
#include "sqlapi/DbmsSession.h"
#include "tools/thread/ZQMutexLocker.h"

namespace {

// kMarkOnly creates and loads nothing, it flags a cached entry; kFindOrLoad loads what is absent
// or flagged; kReload loads even when a loaded entry is cached.
enum EntryMode { kMarkOnly = 0, kFindOrLoad = 1, kReload = 2 };

// Adding a null pointer to a std::string is undefined, so names pass through here on their way to
// the log.
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// Sort order of the cache arrays. It has to agree with compareKey(), by which the sorted arrays
// are searched.
int compareKeys(const IntValue* a, const IntValue* b) { return a->compare(*b); }

// Compares instead of subtracting, so distant values cannot wrap: -2000000000 against 2000000000
// gives -1.
int compareKey(const IntValue* element, const long& key) {
  return element->value() < key ? -1 : (element->value() > key ? 1 : 0);
}

// ---- Entries -------------------------------------------------------------------

RuleSetEntry::RuleSetEntry(long applicationId, long messageTypeId, const char* applicationGroup,
                           const char* messageType)
    : IntValue(static_cast<int32_t>(applicationId)),
      ruleSet_(std::make_unique<RuleSet>(applicationId, messageTypeId, applicationGroup, messageType)) {}

// The copy owns a RuleSet of its own and is private whatever the source's use was, so releasing it
// deletes it. It is marked loaded without a check, so the source has to be a loaded entry, as it
// is in getRuleSetEntry().
RuleSetEntry::RuleSetEntry(const RuleSetEntry& other)
    : IntValue(other), state(kEntryLoaded), use(kEntryPrivate), ruleSet_(std::make_unique<RuleSet>(*other.ruleSet_)) {}

int RuleSetEntry::load(RuleErrorRecord* record, DbmsSession* session) {
  int loaded = ruleSet_->load(record, session);
  // A failure leaves the entry flagged, so the next lookup that meets it tries again.
  state = loaded ? kEntryLoaded : kEntryToLoad;
  return loaded;
}

int RuleSetEntry::reload(RuleErrorRecord* record, DbmsSession* session) {
  // Emptied first, so that nothing from an earlier or half-finished load stays beside the new
  // rows.
  ruleSet_->clear();
  return load(record, session);
}

void releaseRuleSetEntry(RuleSetEntry* entry) {
  if (entry == nullptr) return;
  // A private entry is not in the cache, so its holder is the one to delete it. A cached entry is
  // only marked free and stays available to later lookups.
  if (entry->use == kEntryPrivate) {
    delete entry;
  } else {
    entry->use = kEntryFree;
  }
}

// ---- The engine's current entry ---------------------------------------------------

void RuleEngine::releaseCurrentEntry() {
  releaseRuleSetEntry(currentEntry_.get());
  // A private entry has just been deleted, so the pointer must not stay in the slot.
  currentEntry_.set(nullptr);
}

int RuleEngine::setCurrentEntry(RuleSetEntry* entry) {
  // A private entry keeps its mark, because releaseRuleSetEntry() decides by it whether to delete.
  if (entry->use != kEntryPrivate) entry->use = kEntryCurrent;
  if (!currentEntry_.set(entry)) {
    engineRecord()->raise(kRuleThreadDataNotSet);
    log("Rules " + std::to_string(kRuleThreadDataNotSet) + "\n");
    return 0;
  }
  return 1;
}

void RuleEngine::logLookupFailure(const char* applicationGroup, const char* messageType) {
  log(std::string("Failed to look up Application Name : ") + orEmpty(applicationGroup) +
      "  Format Name : " + orEmpty(messageType) + " pair\n");
}

void RuleEngine::logLoadFailure() {
  log("Failed to load new engine instance," + std::string(" error( ") + std::to_string(getErrorNo()) + ") -" +
      getErrorMsg() + "\n");
}

// ---- Lookup ----------------------------------------------------------------------

int RuleEngine::findRuleSet(const char* applicationGroup, const char* messageType, int logSwitch,
                            RuleErrorRecord* record) {
  switchLog(logSwitch);
  // Errors of an earlier call must not be taken for this one's.
  record->clear();
  ZQMutexLocker lock(mutex_.get());
  long applicationId = -1;
  long messageTypeId = -1;
  switch (startLookup(applicationGroup, messageType, 1, record, &applicationId, &messageTypeId)) {
    case PairStart::kFailed:
      return 0;
    case PairStart::kCurrentServes: {
      // The same pair as last time: no cache, no database.
      RuleSetEntry* current = currentEntry_.get();
      // The entry may have been flagged by a mark-only loadRules() since its last use; it is then
      // reloaded in place and the result of that load is returned.
      return current->state == kEntryToLoad ? current->reload(record, session_) : 1;
    }
    case PairStart::kLookUp:
      break;
  }
  // From here on a failure leaves the caller without a current entry, whereas names that could not
  // be resolved above leave the previous one in place.
  releaseCurrentEntry();
  RuleSetEntry* entry = nullptr;
  // A failed load still hands back the cached entry, so the return value has to be tested and not
  // just the pointer.
  if (!getRuleSetEntry(applicationId, messageTypeId, applicationGroup, messageType, record, &entry, kFindOrLoad) ||
      entry == nullptr) {
    logLoadFailure();
    return 0;
  }
  lock.unlock();
  return setCurrentEntry(entry);
}

// Decides how a lookup goes on: the current entry serves, the ids are ready for a cache search, or
// the names could not be resolved and the failure is logged.
RuleEngine::PairStart RuleEngine::startLookup(const char* applicationGroup, const char* messageType,
                                              int databaseAllowed, RuleErrorRecord* record, long* applicationId,
                                              long* messageTypeId) {
  RuleSetEntry* current = currentEntry_.get();
  if (current != nullptr && current->ruleSet()->matches(applicationGroup, messageType, applicationId, messageTypeId)) {
    // Marks and reloads reach cached entries only, so a private one could go stale unnoticed. It
    // is dropped and the cache searched again, with the ids matches() was given to fill.
    if (current->use != kEntryPrivate) return PairStart::kCurrentServes;
    releaseCurrentEntry();
    return PairStart::kLookUp;
  }
  if (!resolveIds(applicationGroup, messageType, applicationId, messageTypeId, record, databaseAllowed)) {
    logLookupFailure(applicationGroup, messageType);
    return PairStart::kFailed;
  }
  return PairStart::kLookUp;
}

int RuleEngine::resolveIds(const char* applicationGroup, const char* messageType, long* applicationId,
                           long* messageTypeId, RuleErrorRecord* record, int databaseAllowed) {
  // A negative answer means the name is not in the table yet.
  long knownApplication = applicationNames_.find(applicationGroup);
  long knownMessageType = messageTypeNames_.find(messageType);
  // Without leave to ask the database, an unknown name is no error: application 12 with an unknown
  // message type gives 12 and -1, and the result is still 1.
  if ((knownApplication >= 0 && knownMessageType >= 0) || !databaseAllowed) {
    *applicationId = knownApplication >= 0 ? knownApplication : -1;
    *messageTypeId = knownMessageType >= 0 ? knownMessageType : -1;
    return 1;
  }
  ZQMutex* sessionMutex = session_->mutex();
  if (sessionMutex == nullptr || !sessionMutex->isValid()) {
    record->raise(kRuleDeadSession);
    return 0;
  }
  // Taken while the callers hold the engine's mutex. Code that took the two in the opposite order
  // could deadlock.
  ZQMutexLocker lock(sessionMutex);
  long application = -1;
  long message = -1;
  int resultCode = 0;
  if (!dbGetAppMsg(session_, applicationGroup, messageType, &application, &message, &resultCode)) {
    record->raise(resultCode, {applicationGroup, messageType});
    return 0;
  }
  // The database was asked for both names even if one was known, so only the missing one is added;
  // the table is sorted again after each addition.
  if (knownApplication < 0) {
    applicationNames_.add(applicationGroup, application);
    applicationNames_.sort();
  }
  if (knownMessageType < 0) {
    messageTypeNames_.add(messageType, message);
    messageTypeNames_.sort();
  }
  *applicationId = application;
  *messageTypeId = message;
  return 1;
}

// ---- Cache -------------------------------------------------------------------------

int RuleEngine::getRuleSetEntry(long applicationId, long messageTypeId, const char* applicationGroup,
                                const char* messageType, RuleErrorRecord* record, RuleSetEntry** entry, int mode) {
  *entry = nullptr;
  if (!initialised_) return 0;
  RuleSetGroup* group = nullptr;
  long g = cache_.search(messageTypeId, compareKey);
  if (g < 0) {
    // Nothing is cached for this message type, so there is nothing to flag.
    if (mode == kMarkOnly) return 1;
    group = new RuleSetGroup(messageTypeId);
    if (!cache_.append(group)) {
      // The cache did not take the group, so it is still ours to delete.
      delete group;
      return 0;
    }
    cache_.sort(compareKeys);
  } else {
    group = cache_.at(cache_.firstEqual(g, messageTypeId, compareKey));
    if (group == nullptr) {
      record->raise(kRuleLookupFailure1);
      return 0;
    }
  }
  PointerArray<RuleSetEntry>& entries = group->entries();
  long e = entries.search(applicationId, compareKey);
  if (e < 0) {
    if (mode == kMarkOnly) return 1;
    auto* created = new RuleSetEntry(applicationId, messageTypeId, applicationGroup, messageType);
    // The entry joins the cache before it is loaded, which is why a failed load can stay there.
    if (!entries.append(created)) {
      delete created;
      return 0;
    }
    entries.sort(compareKeys);
    *entry = created;
    // A failed load stays cached, marked for loading at the next use.
    return created->load(record, session_);
  }
  e = entries.firstEqual(e, applicationId, compareKey);
  RuleSetEntry* found = entries.at(e);
  if (found == nullptr) {
    record->raise(kRuleLookupFailure2);
    return 0;
  }
  *entry = found;
  // For kReload the flag forces the load below even if the entry was loaded; for kMarkOnly it is
  // the whole job.
  if (mode == kMarkOnly || mode == kReload) found->state = kEntryToLoad;
  if (mode == kMarkOnly) return 1;
  // Nobody holds this entry as current, so it can be reloaded in place without changing rules
  // under another caller.
  if (found->use != kEntryCurrent) return found->state == kEntryToLoad ? found->reload(record, session_) : 1;
  // Some caller's current entry: this caller gets a rule set of its own.
  if (found->state == kEntryLoaded) {
    *entry = new RuleSetEntry(*found);
    return 1;
  }
  // Loaded outside the cache first: if that fails, the cached entry stays where it is, still
  // flagged, and the new one is destroyed.
  auto fresh = std::make_unique<RuleSetEntry>(applicationId, messageTypeId, applicationGroup, messageType);
  if (!fresh->load(record, session_)) {
    *entry = nullptr;
    return 0;
  }
  // The old entry leaves the cache but not its holder, who keeps using it and deletes it on
  // release because it is now private. The fresh entry takes its place in the cache.
  found->use = kEntryPrivate;
  found->state = kEntryLoaded;
  entries.removeAt(e);
  entries.append(fresh.get());
  entries.sort(compareKeys);
  *entry = fresh.release();
  return 1;
}

// With loadNow zero the pair's cached entry is only flagged for loading at its next use and the
// database is not asked. Otherwise the rule set is loaded at once and becomes the caller's current
// entry.
int RuleEngine::loadRules(const char* applicationGroup, const char* messageType, int loadNow) {
  if (!initialised_) return 0;
  RuleErrorRecord* record = threadRecord();
  if (record == nullptr) return 0;
  record->clear();
  ZQMutexLocker lock(mutex_.get());
  long applicationId = -1;
  long messageTypeId = -1;
  switch (startLookup(applicationGroup, messageType, loadNow, record, &applicationId, &messageTypeId)) {
    case PairStart::kFailed:
      return 0;
    case PairStart::kCurrentServes: {
      RuleSetEntry* current = currentEntry_.get();
      if (!loadNow) {
        current->state = kEntryToLoad;
        return 1;
      }
      return current->reload(record, session_) ? 1 : 0;
    }
    case PairStart::kLookUp:
      break;
  }
  // Names the database was not asked about have no rule set to mark.
  if (applicationId == -1 || messageTypeId == -1) return loadNow ? 0 : 1;
  // The caller's previous rule set goes before it takes the new one.
  if (loadNow) releaseCurrentEntry();
  RuleSetEntry* entry = nullptr;
  if (!getRuleSetEntry(applicationId, messageTypeId, applicationGroup, messageType, record, &entry,
                       loadNow ? kReload : kMarkOnly) ||
      entry == nullptr) {
    logLoadFailure();
    return 0;
  }
  // A flagged entry does not become current, and its use is unchanged.
  if (!loadNow) return 1;
  lock.unlock();
  return setCurrentEntry(entry);
}
