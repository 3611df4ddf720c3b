// The private half of ZQRule: the rules engine (owned) and the error record.
// The two- and three-reference getters run the record getters with their
// check first, then copy the record's fields out.
#ifndef ZQ_INTERFACE_ZQRULEIMPL_H_
#define ZQ_INTERFACE_ZQRULEIMPL_H_

#include "interface/ApiImpl.h"

class DbmsSession;
class Formatter;
class VRule;
struct OPTIONPAIR;
struct RULE;
struct SUBSCRIPTION;

class ZQRuleImpl : public ApiImpl {
 public:
  ZQRuleImpl();
  ~ZQRuleImpl() override;

  int connect(DbmsSession* session, int engineFlag, const char* engineName);
  void disconnect();
  int eval(const char* msgType, Formatter* formatter, int flag);
  int eval(const char* appGroup, const char* msgType, const char* message, long length, int logFlag);
  int getAction(const char*& name);
  int getHitRule(long& id, const char*& name);
  int getHitRule(RULE*& rule);
  int getLog(const char*& text);
  int getNoHitRule(long& id, const char*& name);
  int getNoHitRule(RULE*& rule);
  int getOpt(long& number, const char*& name, const char*& value);
  int getOpt(OPTIONPAIR*& option);
  int getSubscription(long& id, const char*& name);
  int getSubscription(SUBSCRIPTION*& subscription);
  int getTrace(const char*& text);
  void threadCleanup();

 protected:
  std::unique_ptr<ApiErrorRecord> generalRecord() override;

 private:
  // Copies a rule's id and name out after the record getter's check.
  int ruleFields(int result, const RULE* rule, long& id, const char*& name);
  // 1 when the pointer is set, else 0.
  static int found(const void* value) { return value != nullptr ? 1 : 0; }

  VRule* engine_ = nullptr;
};

#endif  // ZQ_INTERFACE_ZQRULEIMPL_H_
