/*
 * Forwards each call on the handle to a reference-counted ZQRuleImpl that copies of the handle
 * share. Results of connect, the evaluations and the result getters go through RV, which has the
 * implementation check them and keep the error record. The error getters bypass RV, so reading an
 * error is not itself checked as an operation.
 */
#include "interface/ZQRule.h"

#include "interface/ZQRuleImpl.h"

ZQRule::ZQRule() : impl_(new ZQRuleImpl()) {}

// The result of connect is dropped and does not pass RV. After a refused session the handle exists
// without an engine, and its operations then fail with API code 1.
ZQRule::ZQRule(DbmsSession* session, int engineFlag, const char* engineName) : impl_(new ZQRuleImpl()) {
  impl_->connect(session, engineFlag, engineName);
}

// Shares the implementation instead of cloning it: a connect, evaluation or cursor step through
// one copy shows in the other.
ZQRule::ZQRule(const ZQRule& other) : impl_(other.impl_) { impl_->retain(); }

ZQRule& ZQRule::operator=(const ZQRule& other) {
  shareImpl(impl_, other.impl_);
  return *this;
}

ZQRule::~ZQRule() { impl_->release(); }

// The callers here pass code 0 and no text, leaving the error details to the implementation's
// general record.
int ZQRule::RV(int result, int apiCode, const char* text) { return impl_->check(result, apiCode, text); }

int ZQRule::connect(DbmsSession* session, int engineFlag, const char* engineName) {
  return RV(impl_->connect(session, engineFlag, engineName), 0, nullptr);
}

void ZQRule::disconnect() { impl_->disconnect(); }

int ZQRule::eval(const char* msgType, Formatter* formatter, int flag) {
  return RV(impl_->eval(msgType, formatter, flag), 0, nullptr);
}

int ZQRule::eval(const char* appGroup, const char* msgType, const char* message, long length, int logFlag) {
  return RV(impl_->eval(appGroup, msgType, message, length, logFlag), 0, nullptr);
}

int ZQRule::getAction(const char*& name) { return RV(impl_->getAction(name), 0, nullptr); }
int ZQRule::getError(long& code, const char*& text) { return impl_->getError(code, text); }
long ZQRule::getErrorNo() { return impl_->getErrorNo(); }
int ZQRule::getErrorMsg(const char*& text) { return impl_->getErrorMsg(text); }
// The field form has already been checked inside the implementation, so its result is checked a
// second time here.
int ZQRule::getHitRule(long& id, const char*& name) { return RV(impl_->getHitRule(id, name), 0, nullptr); }
int ZQRule::getHitRule(RULE*& rule) { return RV(impl_->getHitRule(rule), 0, nullptr); }
int ZQRule::getLog(const char*& text) { return RV(impl_->getLog(text), 0, nullptr); }
int ZQRule::getNoHitRule(long& id, const char*& name) { return RV(impl_->getNoHitRule(id, name), 0, nullptr); }
int ZQRule::getNoHitRule(RULE*& rule) { return RV(impl_->getNoHitRule(rule), 0, nullptr); }

int ZQRule::getOpt(long& number, const char*& name, const char*& value) {
  return RV(impl_->getOpt(number, name, value), 0, nullptr);
}

int ZQRule::getOpt(OPTIONPAIR*& option) { return RV(impl_->getOpt(option), 0, nullptr); }
int ZQRule::getSubscription(long& id, const char*& name) { return RV(impl_->getSubscription(id, name), 0, nullptr); }

int ZQRule::getSubscription(SUBSCRIPTION*& subscription) {
  return RV(impl_->getSubscription(subscription), 0, nullptr);
}

int ZQRule::getTrace(const char*& text) { return RV(impl_->getTrace(text), 0, nullptr); }
void ZQRule::threadCleanup() { impl_->threadCleanup(); }
