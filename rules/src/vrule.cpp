/*
 * Evaluates messages against rule sets and hands out the results. Both forms of eval check their
 * arguments first; one parses the message with the engine's own formatter, the other relies on a
 * formatter that the caller has already used. evaluatePair then finds the rule set for the group
 * and message type and runs it. The result getters read the calling thread's current rule set and
 * give null when there is none. Errors go to a record per thread, with a record of the whole
 * engine as the fallback.
 */
#include "rules/include/vrule.h"

#include <climits>

#include "formatter/src/Formatter.h"
#include "formatter/src/FormatterHolder.h"
#include "rules/include/ruleset.h"
#include "sqlapi/DbmsSession.h"
#include "tools/thread/ZQDummyMutex.h"

// A null result means a missing or failed session only. An engine whose constructor stopped early
// is still returned, and its eval calls give 0. The caller owns the engine and gives it back
// through DestroyRuleEngine.
VRule* CreateRuleEngine(DbmsSession* session, int alertSwitch, const char* alertFileName) {
  if (session == nullptr || !session->ok()) return nullptr;
  return new RuleEngine(session, alertSwitch, alertFileName);
}

void DestroyRuleEngine(VRule* engine) { delete engine; }

// The order matters: the thread slots must exist before threadRecord can store a record, and the
// record must exist before the formatter is made, so that a formatter failure can be raised in it.
// initialised_ is set last, which keeps eval closed after each early return.
RuleEngine::RuleEngine(DbmsSession* session, int alertSwitch, const char* alertFileName)
    : alertSwitch_(alertSwitch),
      alertFileName_(alertFileName != nullptr ? alertFileName : ""),
      hasAlertFileName_(alertFileName != nullptr) {
  mutex_ = std::make_unique<ZQDummyMutex>();
  if (!mutex_->isValid()) return;
  if (!currentEntry_.create() || !errorRecord_.create()) return;
  RuleErrorRecord* record = threadRecord();
  if (record == nullptr) return;
  formatter_ = std::make_unique<FormatterHolder>(session);
  if (formatter_->formatter() == nullptr || formatter_->formatter()->getErrorNo() != 0) {
    record->raise(kRuleNullFormatter);
    return;
  }
  session_ = session;
  initialised_ = 1;
}

RuleEngine::~RuleEngine() {
  formatter_.reset();
  log_.reset();
  // This reads and clears the thread slots, so it has to run before they are destroyed.
  threadCleanup();
  currentEntry_.destroy();
  errorRecord_.destroy();
}

// ---- Errors and the log --------------------------------------------------------

RuleErrorRecord* RuleEngine::engineRecord() {
  // Made at the first need. Once it exists, getErrorNo and getErrorMsg report from it ahead of the
  // thread's own record.
  if (engineError_ == nullptr) {
    engineError_ =
        std::make_unique<RuleErrorRecord>(alertSwitch_, hasAlertFileName_ ? alertFileName_.c_str() : nullptr);
  }
  return engineError_.get();
}

RuleErrorRecord* RuleEngine::threadRecord() {
  RuleErrorRecord* record = errorRecord_.get();
  if (record != nullptr) return record;
  record = new RuleErrorRecord(alertSwitch_, hasAlertFileName_ ? alertFileName_.c_str() : nullptr);
  // If the slot can't be set, nothing else would hold the record, so it is deleted and the failure
  // goes to the engine's record instead. Callers must expect null.
  if (!errorRecord_.set(record)) {
    delete record;
    engineRecord()->raise(kRuleThreadDataNotSet);
    log("Rules " + std::to_string(kRuleThreadDataNotSet) + "\n");
    return nullptr;
  }
  return record;
}

long RuleEngine::getErrorNo() {
  if (engineError_ != nullptr) return engineError_->code();
  // Asking for the error makes no record: a thread without one simply has code 0.
  RuleErrorRecord* record = errorRecord_.get();
  return record != nullptr ? record->code() : 0;
}

const char* RuleEngine::getErrorMsg() {
  if (engineError_ != nullptr) return engineError_->text();
  RuleErrorRecord* record = errorRecord_.get();
  return record != nullptr ? record->text() : RulesErrorText(0);
}

void RuleEngine::switchLog(int logSwitch) {
  if (logSwitch) {
    // Switching on starts an empty log even if one was running, so earlier lines are dropped and a
    // pointer from getLog is no longer valid.
    log_ = std::make_unique<std::string>();
  } else {
    log_.reset();
  }
}

void RuleEngine::log(const std::string& line) {
  if (log_ != nullptr) log_->append(line);
}

const char* RuleEngine::getLog() { return log_ != nullptr ? log_->c_str() : nullptr; }

// ---- Evaluation --------------------------------------------------------------

int RuleEngine::eval(const char* applicationGroup, const char* messageType, const char* message, long length,
                     int logSwitch) {
  // logSwitch is not looked at in this function but handed on to findRuleSet. A failure in the
  // checks or in parsing is therefore logged only if an earlier call left the log on.
  if (!initialised_) return 0;
  RuleErrorRecord* record = threadRecord();
  if (record == nullptr) return 0;
  if (message == nullptr) {
    record->raise(kRuleNullMessage);
    log("The input message was a null pointer\n");
    return 0;
  }
  // The formatter takes lengths of 32 bits.
  if (length <= 0 || length > INT_MAX) {
    log("The message length for the message was <= zero\n");
    record->raise(kRuleBadMessageLength, {length});
    return 0;
  }
  if (messageType == nullptr || messageType[0] == '\0') {
    log("The Format/Message type was null or zero length\n");
    record->raise(kRuleNoMessageTypeName);
    return 0;
  }
  Formatter* formatter = formatter_ != nullptr ? formatter_->formatter() : nullptr;
  if (formatter == nullptr) {
    record->raise(kRuleNullFormatter);
    log("Null formatter instance - could not create formatter\n");
    return 0;
  }
  formatter->addInputMessage(messageType, message, static_cast<int>(length));
  if (!formatter->parse()) {
    record->raise(kRuleParseFailed, {messageType, length});
    std::string line = "The formatter failed to parse the input message for format ";
    line.append(messageType).append(" which was ").append(std::to_string(length)).append(" bytes long");
    log(line);
    return 0;
  }
  // The holder that parsed the message goes along, because the rules read their field values
  // through it.
  return evaluatePair(applicationGroup, messageType, logSwitch, record, formatter_.get(), true);
}

// Takes no message: the caller must have parsed one with this formatter before. The application
// group is fixed, and a failed evaluation is logged without its error text.
int RuleEngine::eval(const char* messageType, FormatterHolder* formatter, int logSwitch) {
  if (!initialised_) return 0;
  RuleErrorRecord* record = threadRecord();
  if (record == nullptr) return 0;
  if (messageType == nullptr || messageType[0] == '\0') {
    log("The Format/Message type was null or zero length\n");
    record->raise(kRuleNoMessageTypeName);
    return 0;
  }
  // Without the caller's formatter no field could be read.
  if (formatter == nullptr || formatter->formatter() == nullptr) {
    record->raise(kRuleNullFormatter);
    log("Null formatter instance - could not create formatter\n");
    return 0;
  }
  return evaluatePair(kFormatterApplicationGroup, messageType, logSwitch, record, formatter, false);
}

int RuleEngine::evaluatePair(const char* applicationGroup, const char* messageType, int logSwitch,
                             RuleErrorRecord* record, FormatterHolder* formatter, bool withErrorText) {
  if (!findRuleSet(applicationGroup, messageType, logSwitch, record)) return 0;
  // currentRuleSet is used without a null test, so findRuleSet must have made the pair's entry
  // current whenever it returns nonzero.
  if (!currentRuleSet()->evaluate(record, formatter)) {
    std::string line = "Engine evaluation failed, error(" + std::to_string(getErrorNo());
    log(withErrorText ? line + ") - " + getErrorMsg() + "\n" : line + "\n");
    return 0;
  }
  return 1;
}

// ---- Results -----------------------------------------------------------------

RuleSet* RuleEngine::currentRuleSet() const {
  RuleSetEntry* entry = currentEntry_.get();
  return entry != nullptr ? entry->ruleSet() : nullptr;
}

const char* RuleEngine::getAction() {
  RuleSet* rules = currentRuleSet();
  return rules != nullptr ? rules->nextAction() : nullptr;
}

SUBSCRIPTION* RuleEngine::getSubscription() {
  RuleSet* rules = currentRuleSet();
  return rules != nullptr ? rules->nextSubscription() : nullptr;
}

OPTIONPAIR* RuleEngine::getOpt() {
  RuleSet* rules = currentRuleSet();
  return rules != nullptr ? rules->nextOption() : nullptr;
}

RULE* RuleEngine::getHitRule() {
  RuleSet* rules = currentRuleSet();
  return rules != nullptr ? rules->nextHitRule() : nullptr;
}

RULE* RuleEngine::getNoHitRule() {
  RuleSet* rules = currentRuleSet();
  return rules != nullptr ? rules->nextNoHitRule() : nullptr;
}

void RuleEngine::threadCleanup() {
  releaseCurrentEntry();
  delete errorRecord_.get();
  // Without the reset, the next threadRecord call would return the deleted record instead of
  // making a new one.
  errorRecord_.set(nullptr);
}
