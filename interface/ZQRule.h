// ZQRule: the application's handle on one rules engine.
//
// Evaluate the rules stored for an application group and message type on a
// message (or on what a formatter engine has parsed), then walk the
// results: the hit and no-hit rules, the subscriptions of the hit rules with
// their actions, the options of each action, the log and the trace. Each
// getter answers 0 at the end of its list. The records and texts handed out
// (rules, subscriptions, action names, options, log, trace) belong to the
// engine and live until its next evaluation, threadCleanup, disconnect or
// destruction.
//
// Walks: getHitRule and getNoHitRule each walk their own list.
// getSubscription and getAction share one walk over the actions of the hit
// rules' subscriptions: each call of either moves it one action on
// (getSubscription gives that step's subscription with its action's name,
// getAction the action's name alone), so call one of them per step. getOpt
// walks the options of the action the last step reached. The shared walk
// goes through the hit rules with getHitRule's cursor: finish one of the two
// before starting the other.
//
// Every int operation passes its result through RV; a failure leaves the
// engine's error number and text, or API code 1 without an engine. Copies
// share one implementation object. The text that getError and getErrorMsg
// hand out belongs to the handle's error record and lives until the next int
// operation on this handle or on a copy of it (any getter included): copy it
// before another call.
#ifndef ZQ_INTERFACE_ZQRULE_H_
#define ZQ_INTERFACE_ZQRULE_H_

#include "ZQExport.h"
#include "ZQRuleRecords.h"

class DbmsSession;
class Formatter;
class ZQRuleImpl;

class ZQ_EXPORT ZQRule {
 public:
  ZQRule();
  // An engine on the session, which it reads its rules and formats through
  // and which must outlive it. engineFlag: non-zero writes each error the
  // engine raises as a log line as well; 0 keeps errors in the error record
  // alone. engineName: with a non-zero flag, the file the process's log lines
  // go to from then on (null keeps where they go); unused with flag 0.
  ZQRule(DbmsSession* session, int engineFlag, const char* engineName);
  ZQRule(const ZQRule& other);
  ZQRule& operator=(const ZQRule& other);

  virtual ~ZQRule();
  // Replaces the engine by one on the session (arguments as for the
  // constructor); none on a session that is null or not ok.
  [[nodiscard]] virtual int connect(DbmsSession* session, int engineFlag, const char* engineName);
  virtual void disconnect();
  // Evaluates what the formatter engine has parsed.
  [[nodiscard]] virtual int eval(const char* msgType, Formatter* formatter, int flag);
  // Parses the message with msgType as its input format, then evaluates the
  // rules of (appGroup, msgType).
  [[nodiscard]] virtual int eval(const char* appGroup, const char* msgType, const char* message, long length,
                                 int logFlag);
  [[nodiscard]] virtual int getAction(const char*& name);
  virtual int getError(long& code, const char*& text);
  virtual long getErrorNo();
  virtual int getErrorMsg(const char*& text);
  // At the end of the list: id 0, name null and 0.
  [[nodiscard]] virtual int getHitRule(long& id, const char*& name);
  [[nodiscard]] virtual int getHitRule(RULE*& rule);
  [[nodiscard]] virtual int getLog(const char*& text);
  [[nodiscard]] virtual int getNoHitRule(long& id, const char*& name);
  [[nodiscard]] virtual int getNoHitRule(RULE*& rule);
  [[nodiscard]] virtual int getOpt(long& number, const char*& name, const char*& value);
  [[nodiscard]] virtual int getOpt(OPTIONPAIR*& option);
  [[nodiscard]] virtual int getSubscription(long& id, const char*& name);
  [[nodiscard]] virtual int getSubscription(SUBSCRIPTION*& subscription);
  [[nodiscard]] virtual int getTrace(const char*& text);
  // Lets the calling thread's results and error state in the engine go.
  virtual void threadCleanup();

 protected:
  // Every int result passes here; a derived class sees them all.
  virtual int RV(int result, int apiCode, const char* text);

 private:
  ZQRuleImpl* impl_;
};

#endif  // ZQ_INTERFACE_ZQRULE_H_
