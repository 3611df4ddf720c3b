// Rules errors: every error of the rules engine is a negative code, -1001 to
// -1015 for the rules configuration and its retrieval (the codes the rules
// schema's routines answer) and -2000 to -2049 for the engine's own, each
// with a message template and a severity.
//
// An error is kept in a RuleErrorRecord: recording formats the code's
// template with the error's arguments ("%s" texts quoted, "%d" numbers)
// into a bounded buffer and, with the record's alert switch on, hands the
// text to the alert sink under the component "Rules".
#ifndef RULES_INCLUDE_RERROR_H_
#define RULES_INCLUDE_RERROR_H_

#include <initializer_list>

// Severities of the rules errors, as the alert skeletons know them.
enum RuleErrorSeverity { kRuleInfo = 0, kRuleWarning = 1, kRuleCritical = 3 };

// One argument of an error's template: a text for "%s", a number for "%d".
struct RuleErrorArg {
  RuleErrorArg(const char* value) : text(value), isText(true) {}  // NOLINT: implicit on purpose
  RuleErrorArg(long value) : number(value) {}                     // NOLINT
  RuleErrorArg(int value) : number(value) {}                      // NOLINT
  const char* text = nullptr;
  long number = 0;
  bool isText = false;
};

class RuleErrorRecord {
 public:
  static constexpr int kTextSize = 1024;
  // What formatting may fill, leaving a reserve.
  static constexpr int kTextLimit = kTextSize - 100;

  // With the alert switch on and a file name, the process's alert sink is
  // replaced by one writing to that file.
  RuleErrorRecord(int alertSwitch, const char* alertFileName);

  void clear();
  long code() const { return code_; }
  const char* text() const { return text_; }
  int severity() const;

  // Records code with the arguments of its template, in order; a missing
  // argument formats as an empty text or 0.
  void raise(long code, std::initializer_list<RuleErrorArg> args = {});

 private:
  long code_ = 0;
  int alertSwitch_;
  char text_[kTextSize] = {};
};

// Records an error in the record; nothing for a null record.
void raiseRuleError(RuleErrorRecord* record, long code, std::initializer_list<RuleErrorArg> args = {});

// The template of a code; "Unknown error code or no error" for 0, -2000 and
// every code outside both ranges.
const char* rulesErrorTextOf(long code);
// The same, for the other parts of the library.
const char* RulesErrorText(long code);
// The severity of a code.
int rulesErrorSeverityOf(long code);

#endif  // RULES_INCLUDE_RERROR_H_
