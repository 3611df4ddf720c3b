// The rules engine: evaluates the rules stored for an application group and
// message type on a message and hands out the rules that hit and those that
// did not, the actions of the hit rules' subscriptions and their options.
//
// A caller creates an engine on an open session with CreateRuleEngine,
// evaluates messages with eval, reads the results with the getters and
// destroys it with DestroyRuleEngine. The engine parses each message with a
// formatter of its own (or, for the formatter's run-time output controls,
// reads what the calling formatter has parsed), finds the rule set of the
// pair in its cache, loading it from the rules schema on first use, and
// evaluates it. The results point into the rule set and stay valid until
// the caller's next evaluation.
//
//   VRule* rules = CreateRuleEngine(session, 0, nullptr);
//   if (rules->eval("ORDERS", "FLAT_CUST", bytes, length, 0)) {
//     while (SUBSCRIPTION* s = rules->getSubscription())
//       while (OPTIONPAIR* o = rules->getOpt()) use(s, o);
//   }
//   DestroyRuleEngine(rules);
#ifndef ZQ_RULES_INCLUDE_VRULE_H_
#define ZQ_RULES_INCLUDE_VRULE_H_

#include <memory>
#include <string>

#include "formatter/src/RuleEngine.h"
#include "rules/include/PointerArray.h"
#include "rules/include/ThreadSlot.h"
#include "rules/include/namelist.h"
#include "rules/include/rerror.h"
#include "rules/include/rules.h"
#include "tools/misc/OptionSet.h"

class DbmsSession;
class FormatterHolder;
class RuleSetEntry;
class RuleSetGroup;
class ZQMutex;

// The application group of the formatter's run-time output controls.
constexpr const char* kFormatterApplicationGroup = "KESTRIX_FORMATTER";

// The rules engine: the one implementation of VRule.
class RuleEngine : public VRule {
 public:
  // Check initialised() afterwards: a failed start leaves an engine that
  // refuses every operation.
  RuleEngine(DbmsSession* session, int alertSwitch, const char* alertFileName);
  ~RuleEngine() override;
  RuleEngine(const RuleEngine&) = delete;
  RuleEngine& operator=(const RuleEngine&) = delete;

  long getErrorNo() override;
  const char* getErrorMsg() override;
  int eval(const char* messageType, FormatterHolder* formatter, int logSwitch) override;
  int eval(const char* applicationGroup, const char* messageType, const char* message, long length,
           int logSwitch) override;
  const char* getAction() override;
  SUBSCRIPTION* getSubscription() override;
  OPTIONPAIR* getOpt() override;
  using OptionSet::getOpt;
  RULE* getHitRule() override;
  RULE* getNoHitRule() override;
  const char* getLog() override;
  const char* getTrace() override { return nullptr; }
  void threadCleanup() override;

  // Loads (loadNow set) or marks for reload the rule set of a pair without
  // evaluating; 1 on success.
  virtual int loadRules(const char* applicationGroup, const char* messageType, int loadNow);
  virtual FormatterHolder* getFormatter() { return formatter_.get(); }

  int initialised() const { return initialised_; }

 private:
  // The calling thread's error record, made on first use; null when it
  // cannot be had (the engine's own record then tells why).
  RuleErrorRecord* threadRecord();
  RuleErrorRecord* engineRecord();
  RuleSet* currentRuleSet() const;
  // Finds, loads and evaluates the pair's rule set.
  int evaluatePair(const char* applicationGroup, const char* messageType, int logSwitch, RuleErrorRecord* record,
                   FormatterHolder* formatter, bool withErrorText);
  // Makes the loaded entry of the pair the thread's current entry.
  int findRuleSet(const char* applicationGroup, const char* messageType, int logSwitch, RuleErrorRecord* record);
  // Where a request for a pair starts, under the engine's lock: the thread's
  // current entry serves it (kCurrentServes), or the pair's ids are set for a
  // cache look-up (kLookUp; a private current entry of the pair is let go),
  // or the names could not be resolved (kFailed, logged). The database is
  // asked for unknown names only when databaseAllowed is set.
  enum class PairStart { kCurrentServes, kLookUp, kFailed };
  PairStart startLookup(const char* applicationGroup, const char* messageType, int databaseAllowed,
                        RuleErrorRecord* record, long* applicationId, long* messageTypeId);
  int resolveIds(const char* applicationGroup, const char* messageType, long* applicationId, long* messageTypeId,
                 RuleErrorRecord* record, int databaseAllowed);
  // Mode 0 marks for reload only, 1 finds or loads, 2 reloads.
  int getRuleSetEntry(long applicationId, long messageTypeId, const char* applicationGroup, const char* messageType,
                      RuleErrorRecord* record, RuleSetEntry** entry, int mode);
  // Stores the thread's current entry, letting the previous one go.
  int setCurrentEntry(RuleSetEntry* entry);
  void releaseCurrentEntry();
  void switchLog(int logSwitch);
  void log(const std::string& line);
  void logLookupFailure(const char* applicationGroup, const char* messageType);
  void logLoadFailure();

  int initialised_ = 0;
  int alertSwitch_;
  std::unique_ptr<RuleErrorRecord> engineError_;
  DbmsSession* session_ = nullptr;  // not owned
  std::unique_ptr<FormatterHolder> formatter_;
  std::unique_ptr<ZQMutex> mutex_;
  std::string alertFileName_;
  bool hasAlertFileName_;
  std::unique_ptr<std::string> log_;
  PointerArray<RuleSetGroup> cache_;
  NameList applicationNames_;
  NameList messageTypeNames_;
  ThreadSlot<RuleSetEntry*> currentEntry_;
  ThreadSlot<RuleErrorRecord*> errorRecord_;
};

#endif  // ZQ_RULES_INCLUDE_VRULE_H_
