// Rules errors: every error of the rules engine is a negative code, -1001 to
// -1015 for the rules configuration and its retrieval (the codes the rules
// schema's routines answer) and -2000 to -2049 for the engine's own, each
// with a message template and a severity.
//
// An error is kept in a RuleErrorRecord: recording formats the code's
// template with the error's arguments ("%s" texts quoted, "%d" numbers)
// into a bounded buffer and, with the record's alert switch on, hands the
// text to the alert sink under the component "Rules".
#ifndef ZQ_RULES_INCLUDE_RERROR_H_
#define ZQ_RULES_INCLUDE_RERROR_H_

#include <initializer_list>

// Every rules error code, named once beside its meaning. The texts are in
// rerror.cpp, keyed by these names.
enum RuleErrorCode : long {
  // The rules configuration and its retrieval: the codes the rules schema's
  // routines answer.
  kRuleNoApplicationGroup = -1001,     // no such application group
  kRuleNoMessageType = -1002,          // no such message type
  kRuleNoOperations = -1003,           // no rules or operations for the message
  kRuleNoArguments = -1004,            // no arguments
  kRuleNoRules = -1005,                // no rules
  kRuleNoSubscriptions = -1006,        // no subscriptions
  kRuleNoSubscriptionActions = -1007,  // no subscription actions
  kRuleNoBooleanOperators = -1008,     // no boolean nodes (a rule set may have none)
  kRuleDbApplicationMessage = -1009,   // database error reading the names' ids
  kRuleDbArguments = -1010,            // database error reading arguments
  kRuleDbBooleanOperators = -1011,     // database error reading boolean nodes
  kRuleDbOperations = -1012,           // database error reading operations
  kRuleDbRules = -1013,                // database error reading rules
  kRuleDbSubscriptionActions = -1014,  // database error reading subscription actions
  kRuleDbSubscriptions = -1015,        // database error reading subscriptions

  // The engine's own.
  kRuleNoError = -2000,                           // no error
  kRuleDeadSession = -2001,                       // no session, or one that is not open
  kRuleNoMessageTypeName = -2002,                 // no message type given
  kRuleArgumentNotAdded = -2003,                  // an argument row could not be added
  kRuleArgumentColumnCount = -2004,               // argument rows with the wrong column count
  kRuleArgumentColumnUnexpected = -2005,          // an unexpected argument column
  kRuleArgumentColumnNull = -2006,                // a null argument column
  kRuleOperationNotAdded = -2007,                 // an operation row could not be added
  kRuleOperationColumnCount = -2008,              // operation rows with the wrong column count
  kRuleOperationColumnUnexpected = -2009,         // an unexpected operation column
  kRuleOperationColumnNull = -2010,               // a null operation column
  kRuleRuleNotAdded = -2011,                      // a rule row could not be added
  kRuleRuleColumnCount = -2012,                   // rule rows with the wrong column count
  kRuleRuleColumnUnexpected = -2013,              // an unexpected rule column
  kRuleRuleColumnNull = -2014,                    // a null rule column
  kRuleSubscriptionNotAdded = -2015,              // a subscription row could not be added
  kRuleSubscriptionColumnCount = -2016,           // subscription rows with the wrong column count
  kRuleSubscriptionColumnUnexpected = -2017,      // an unexpected subscription column
  kRuleSubscriptionColumnNull = -2018,            // a null subscription column
  kRuleRuleSubscriptionNotAdded = -2019,          // a rule's subscription or action row could not be added
  kRuleRuleSubscriptionColumnCount = -2020,       // rule subscription rows with the wrong column count
  kRuleRuleSubscriptionColumnUnexpected = -2021,  // an unexpected rule subscription column
  kRuleRuleSubscriptionColumnNull = -2022,        // a null rule subscription column
  kRuleOperationsNotResized = -2023,              // the operation list could not grow
  kRuleRulesNotResized = -2024,                   // the rule list could not grow
  kRuleParseFailed = -2025,                       // the formatter could not parse the message
  kRuleOperationCount = -2026,                    // the operation count is wrong
  kRuleOperationIdTooHigh = -2027,                // an argument names an operation past the list
  kRuleBadMessageLength = -2028,                  // a message length of 0 or less
  kRuleArgumentCount = -2029,                     // a rule's argument count is wrong
  kRuleNullFormatter = -2030,                     // no formatter to parse with
  kRuleNullMessage = -2031,                       // no message bytes
  kRuleEvaluationFailure1 = -2032,                // an operation failed to evaluate
  kRuleLoadFailure1 = -2033,                      // an argument could not join its operation
  kRuleLoadFailure2 = -2034,                      // an unusable operation was given an argument
  kRuleEvaluationFailure2 = -2035,                // an argument names a missing operation
  kRuleUnsupportedDatabase = -2036,               // a session of a database type without loaders
  kRuleLoadFailure3 = -2037,                      // a load step failed
  kRuleLoadFailure4 = -2038,                      // a subscription could not be filed
  kRuleEmptyApplicationGroup = -2039,             // an empty application group name
  kRuleEmptyMessageName = -2040,                  // an empty message type name
  kRuleLookupFailure1 = -2041,                    // the cache's group for a message type is missing
  kRuleLookupFailure2 = -2042,                    // the cache's entry for an application is missing
  kRuleNullEngine = -2043,                        // no engine
  kRuleHitListNotSet = -2044,                     // the hit list could not be set
  kRuleNoHitListNotSet = -2045,                   // the no-hit list could not be set
  kRuleNoErrorHandler = -2046,                    // no error record
  kRuleThreadDataNotSet = -2047,                  // the per-thread state could not be set
  kRuleBooleanOperatorsNotLoaded = -2048,         // boolean node rows could not be added
  kRuleBadMonthOrDay = -2049,                     // a field value without a valid month or day
};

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
  // argument formats as an empty text or 0. The one way to raise a rules
  // error.
  void raise(long code, std::initializer_list<RuleErrorArg> args = {});

 private:
  long code_ = 0;
  int alertSwitch_;
  char text_[kTextSize] = {};
};

// The template of a code; "Unknown error code or no error" for 0, -2000 and
// every code outside both ranges.
const char* rulesErrorTextOf(long code);
// The same, for the other parts of the library.
const char* RulesErrorText(long code);
// The severity of a code.
int rulesErrorSeverityOf(long code);

#endif  // ZQ_RULES_INCLUDE_RERROR_H_
