// The rules engine as the formatter sees it.
//
// A formatter whose output fields are marked for run-time control makes one
// rules engine of its own on first need, evaluates the rules of the
// application group "KESTRIX_FORMATTER" for each input message's format
// name, and reads the subscriptions and options of the rules that hit. The
// engine is created and destroyed only through CreateRuleEngine and
// DestroyRuleEngine.
#ifndef FORMATTER_SRC_RULEENGINE_H_
#define FORMATTER_SRC_RULEENGINE_H_

class DbmsSession;
class FormatterHolder;

// A subscription reached by the result cursor of an evaluation. The texts
// belong to the engine and stay valid until its next evaluation.
struct SUBSCRIPTION {
  long subscriptionId;
  const char* actionName;
  const char* subscriptionName;
};

// An option of the subscription or action that the cursor has reached.
struct OPTIONPAIR {
  long optionSequence;
  const char* optionName;
  const char* optionValue;
};

class RuleEngine {
 public:
  virtual ~RuleEngine() = default;
  // The code of the engine's last error.
  virtual long getErrorNo() = 0;
  // Evaluates the rules of "KESTRIX_FORMATTER" and the message type against
  // what the formatter has parsed: 1, or 0 on failure.
  virtual int eval(const char* msgType, FormatterHolder* formatter, int logSwitch) = 0;
  // The next subscription of the hit rules; null when none is left. Each
  // call moves the engine's one result cursor.
  virtual SUBSCRIPTION* getSubscription() = 0;
  // The next option where the cursor stands; null when none is left.
  virtual OPTIONPAIR* getOpt() = 0;
};

// A new engine on the session, or null when none can be made (a null
// session, a session that is not ok).
RuleEngine* CreateRuleEngine(DbmsSession* session, int alertSwitch, const char* alertFileName);
// Deletes the engine; null is ignored.
void DestroyRuleEngine(RuleEngine* engine);
// The text of a rules error code, owned by the rules side.
const char* RulesErrorText(long code);

#endif  // FORMATTER_SRC_RULEENGINE_H_
