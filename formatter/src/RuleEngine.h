// The rules engine's interface, VRule, as its callers see it.
//
// A formatter whose output fields are marked for run-time control makes one
// rules engine of its own on first need, evaluates the rules of the
// application group "KESTRIX_FORMATTER" for each input message's format
// name, and reads the subscriptions and options of the rules that hit. The
// object library's rule handle holds an engine too. Engines are created and
// destroyed only through CreateRuleEngine and DestroyRuleEngine.
//
// The interface lives here, with the formatter, so that the formatter needs
// nothing of the rules layer but this header; the rules engine implements it.
// Its operations keep one fixed order (after the option set's own), which
// engines built into other libraries rely on.
#ifndef ZQ_FORMATTER_SRC_RULEENGINE_H_
#define ZQ_FORMATTER_SRC_RULEENGINE_H_

#include "interface/ZQRuleRecords.h"
#include "tools/misc/OptionSet.h"

class DbmsSession;
class FormatterHolder;

class VRule : public OptionSet {
 public:
  // The code of the engine's last error, and its text.
  virtual long getErrorNo() = 0;
  virtual const char* getErrorMsg() = 0;
  // Evaluates the rules of "KESTRIX_FORMATTER" and the message type against
  // what the formatter has parsed: 1, or 0 on failure.
  virtual int eval(const char* msgType, FormatterHolder* formatter, int logSwitch) = 0;
  // Parses the message with the message type as format name, then
  // evaluates the pair's rules on it: 1, or 0 with the error recorded.
  virtual int eval(const char* applicationGroup, const char* messageType, const char* message, long length,
                   int logSwitch) = 0;
  virtual const char* getAction() = 0;
  // The next subscription of the hit rules; null when none is left. Each
  // call moves the engine's one result cursor.
  virtual SUBSCRIPTION* getSubscription() = 0;
  // The next option where the cursor stands; null when none is left. The
  // option set's own getOpt (by tag) stays callable beside it.
  virtual OPTIONPAIR* getOpt() = 0;
  using OptionSet::getOpt;
  virtual RULE* getHitRule() = 0;
  virtual RULE* getNoHitRule() = 0;
  // The log of the last evaluation with the log switch on; null when off.
  virtual const char* getLog() = 0;
  virtual const char* getTrace() = 0;
  // Lets the calling thread's rule set and error record go.
  virtual void threadCleanup() = 0;
};

// A new engine on the session, or null when none can be made (a null
// session, a session that is not ok).
VRule* CreateRuleEngine(DbmsSession* session, int alertSwitch, const char* alertFileName);
// Deletes the engine; null is ignored.
void DestroyRuleEngine(VRule* engine);
// The text of a rules error code, owned by the rules side.
const char* RulesErrorText(long code);

#endif  // ZQ_FORMATTER_SRC_RULEENGINE_H_
