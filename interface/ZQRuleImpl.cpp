/*
 * Owns one rules engine and turns its pointer results into the 1 or 0 that ZQRule returns.
 * Operations first test for an engine and answer through missing() when there is none. The record
 * getters move the engine's cursors; the field getters call them, check the result and copy the
 * fields out. A record therefore stays the engine's property throughout.
 */
#include "interface/ZQRuleImpl.h"

#include "formatter/src/Formatter.h"
#include "rules/include/vrule.h"
#include "sqlapi/DbmsSession.h"

ZQRuleImpl::ZQRuleImpl() = default;
ZQRuleImpl::~ZQRuleImpl() { disconnect(); }

// Chooses the source of the error details: code 1 with no text of its own when there is no engine,
// otherwise the engine's current number and message.
std::unique_ptr<ApiErrorRecord> ZQRuleImpl::generalRecord() {
  if (engine_ == nullptr) return ApiErrorRecord::make(1, nullptr);
  return ApiErrorRecord::make(engine_->getErrorNo(), engine_->getErrorMsg());
}

// The old engine goes before the session is looked at, so a refused connect leaves no engine
// rather than the previous one.
int ZQRuleImpl::connect(DbmsSession* session, int engineFlag, const char* engineName) {
  disconnect();
  if (session != nullptr && session->ok()) {
    // Every engine the rules side makes is a full one.
    engine_ = CreateRuleEngine(session, engineFlag, engineName);
  }
  return engine_ != nullptr ? 1 : missing();
}

void ZQRuleImpl::disconnect() {
  DestroyRuleEngine(engine_);
  // Clearing the pointer keeps a second disconnect, or the destructor after a disconnect, from
  // destroying the same engine twice.
  engine_ = nullptr;
}

int ZQRuleImpl::eval(const char* msgType, Formatter* formatter, int flag) {
  if (engine_ == nullptr) return missing();
  // The engine takes the formatter's owner, not the formatter itself; a null formatter is handed
  // on as null.
  return engine_->eval(msgType, formatter != nullptr ? formatter->owner() : nullptr, flag);
}

int ZQRuleImpl::eval(const char* appGroup, const char* msgType, const char* message, long length, int logFlag) {
  if (engine_ == nullptr) return missing();
  return engine_->eval(appGroup, msgType, message, length, logFlag);
}

int ZQRuleImpl::getAction(const char*& name) {
  if (engine_ == nullptr) return missing();
  // At the end of the walk the name becomes null and the result 0. Without an engine the result is
  // also 0, but the name keeps its old value.
  name = engine_->getAction();
  return found(name);
}

int ZQRuleImpl::getHitRule(RULE*& rule) {
  if (engine_ == nullptr) return missing();
  rule = engine_->getHitRule();
  return found(rule);
}

int ZQRuleImpl::getNoHitRule(RULE*& rule) {
  if (engine_ == nullptr) return missing();
  rule = engine_->getNoHitRule();
  return found(rule);
}

int ZQRuleImpl::getOpt(OPTIONPAIR*& option) {
  if (engine_ == nullptr) return missing();
  // The engine is also an option set: its result cursor is the engine side.
  option = engine_->getOpt();
  return found(option);
}

int ZQRuleImpl::getSubscription(SUBSCRIPTION*& subscription) {
  if (engine_ == nullptr) return missing();
  subscription = engine_->getSubscription();
  return found(subscription);
}

int ZQRuleImpl::getLog(const char*& text) {
  if (engine_ == nullptr) return missing();
  text = engine_->getLog();
  return found(text);
}

int ZQRuleImpl::getTrace(const char*& text) {
  if (engine_ == nullptr) return missing();
  text = engine_->getTrace();
  return found(text);
}

void ZQRuleImpl::threadCleanup() {
  if (engine_ != nullptr) engine_->threadCleanup();
}

int ZQRuleImpl::ruleFields(int result, const RULE* rule, long& id, const char*& name) {
  // Without an engine the caller's id and name stay untouched. With one, they are written even at
  // the end of the list, as 0 and null; the rule is read only when the result is non-zero, since
  // it is null otherwise.
  if (engine_ == nullptr) return result;
  id = result ? rule->ruleId : 0;
  name = result ? rule->ruleName : nullptr;
  return result;
}

int ZQRuleImpl::getHitRule(long& id, const char*& name) {
  RULE* rule = nullptr;
  const int result = check(getHitRule(rule), 0, nullptr);
  return ruleFields(result, rule, id, name);
}

int ZQRuleImpl::getNoHitRule(long& id, const char*& name) {
  RULE* rule = nullptr;
  const int result = check(getNoHitRule(rule), 0, nullptr);
  return ruleFields(result, rule, id, name);
}

int ZQRuleImpl::getSubscription(long& id, const char*& name) {
  SUBSCRIPTION* subscription = nullptr;
  // This takes one step of the walk shared with getAction. The action's name is not copied out,
  // and calling getAction for it would move on to the next action; the record form gives both.
  const int result = check(getSubscription(subscription), 0, nullptr);
  if (engine_ == nullptr) return result;
  id = result ? subscription->subscriptionId : 0;
  name = result ? subscription->subscriptionName : nullptr;
  return result;
}

int ZQRuleImpl::getOpt(long& number, const char*& name, const char*& value) {
  OPTIONPAIR* option = nullptr;
  const int result = check(getOpt(option), 0, nullptr);
  if (engine_ == nullptr) return result;
  number = result ? option->optionSequence : 0;
  name = result ? option->optionName : nullptr;
  value = result ? option->optionValue : nullptr;
  return result;
}
