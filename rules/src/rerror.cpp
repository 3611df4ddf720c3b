/*
 * Turns rule error codes into message texts and severities, and keeps the last raised error in a
 * record. Raising an error looks up the template of its code, fills in the arguments through a
 * writer that respects the record's fixed buffer, and then, if the record's alert switch is on,
 * sends the finished text as an alert whose skeleton follows from the severity. Text and severity
 * lookups share one table, and a code without a row is treated like no error.
 */
#include "rules/include/rerror.h"

#include <cstdio>
#include <cstring>

#include "tools/error/ZQAlert.h"

namespace {

// Also serves as a marker: the severity lookup compares this pointer, not the characters, so the
// table row for kRuleNoError has to use this constant rather than a literal of its own.
constexpr const char* kNoError = "Unknown error code or no error";

// The template of every code, beside its name.
struct CodeText {
  long code;
  const char* text;
};

// The conversions in a template fix the order and type of the arguments that raise() expects. Only
// %s and %d are filled in there, so a new template should use no others.
const CodeText kTexts[] = {
    {kRuleNoApplicationGroup, "Rules configuration missing Application Group -- AppGrp - %s, MsgType - %s"},
    {kRuleNoMessageType, "Rules configuration missing Message Type -- AppGrp - %s, MsgType - %s"},
    {kRuleNoOperations, "Rules not configured and/or Operations missing for message"},
    {kRuleNoArguments, "Rules configuration missing Arguments for message"},
    {kRuleNoRules, "Rules configuration missing Rules"},
    {kRuleNoSubscriptions, "Rules configuration missing Subscriptions"},
    {kRuleNoSubscriptionActions, "Rules configuration missing Subscription Actions"},
    {kRuleNoBooleanOperators, "Rules configuration missing Boolean Operators"},
    {kRuleDbApplicationMessage, "Major Database Error Retrieving Application Group / Message Type"},
    {kRuleDbArguments, "Major Database Error Retrieving Arguments"},
    {kRuleDbBooleanOperators, "Major Database Error Retrieving Boolean Operators"},
    {kRuleDbOperations, "Major Database Error Retrieving Operations"},
    {kRuleDbRules, "Major Database Error Retrieving Rules"},
    {kRuleDbSubscriptionActions, "Major Database Error Retrieving Subscription Actions"},
    {kRuleDbSubscriptions, "Major Database Error Retrieving Subscriptions"},
    {kRuleNoError, kNoError},
    {kRuleDeadSession, "Null or dead dbms connection provided to Rules Engine"},
    {kRuleNoMessageTypeName, "Null or missing message type provided to Rules Engine"},
    {kRuleArgumentNotAdded, "Error adding an argument to Rules Engine"},
    {kRuleArgumentColumnCount, "Wrong number of argument columns during load"},
    {kRuleArgumentColumnUnexpected, "Unexpected argument column during load"},
    {kRuleArgumentColumnNull, "Null argument column during load"},
    {kRuleOperationNotAdded, "Error adding an operation to Rules Engine"},
    {kRuleOperationColumnCount, "Wrong number of operation columns during load"},
    {kRuleOperationColumnUnexpected, "Unexpected operation column during load"},
    {kRuleOperationColumnNull, "Null operation column during load"},
    {kRuleRuleNotAdded, "Error adding a rule to Rules Engine"},
    {kRuleRuleColumnCount, "Wrong number of rule columns during load"},
    {kRuleRuleColumnUnexpected, "Unexpected rule column during load"},
    {kRuleRuleColumnNull, "Null rule column during load"},
    {kRuleSubscriptionNotAdded, "Error adding a subscription to Rules Engine"},
    {kRuleSubscriptionColumnCount, "Wrong number of subscription columns during load"},
    {kRuleSubscriptionColumnUnexpected, "Unexpected subscription column during load"},
    {kRuleSubscriptionColumnNull, "Null subscription column during load"},
    {kRuleRuleSubscriptionNotAdded, "Error adding a rule subscription to Rules Engine"},
    {kRuleRuleSubscriptionColumnCount, "Wrong number of rule subscription columns during load"},
    {kRuleRuleSubscriptionColumnUnexpected, "Unexpected rule subscription column during load"},
    {kRuleRuleSubscriptionColumnNull, "Null rule subscription column during load"},
    {kRuleOperationsNotResized, "INTERNAL ERROR - failed to resize operations"},
    {kRuleRulesNotResized, "INTERNAL ERROR - failed to resize rules"},
    {kRuleParseFailed, "Formatter failed to parse input message - check format -- Format -  %s, msg length - %d"},
    {kRuleOperationCount, "INTERNAL ERROR - incorrect operation count"},
    {kRuleOperationIdTooHigh, "Invalid Argument loaded - operation id too high"},
    {kRuleBadMessageLength, "Input message had an invalid length -- %d (<=0)"},
    {kRuleArgumentCount, "Rule argument count is invalid - check table"},
    {kRuleNullFormatter, "Formatter instance is null"},
    {kRuleNullMessage, "Null input message"},
    {kRuleEvaluationFailure1, "Internal Error - Evaluation failure #1"},
    {kRuleLoadFailure1, "Internal Error - Load failure #1"},
    {kRuleLoadFailure2, "Internal Error - Load failure #2"},
    {kRuleEvaluationFailure2, "Internal Error - Evaluation failure #2"},
    {kRuleUnsupportedDatabase, "Database type not supported"},
    {kRuleLoadFailure3, "Internal Error - Load failure #3"},
    {kRuleLoadFailure4, "Internal Error - Load failure #4"},
    {kRuleEmptyApplicationGroup, "Empty Input Value for Application Group Name"},
    {kRuleEmptyMessageName, "Empty Input Value for Message Name"},
    {kRuleLookupFailure1, "Internal Error - Lookup failure #1"},
    {kRuleLookupFailure2, "Internal Error - Lookup failure #2"},
    {kRuleNullEngine, "Internal Error - Null Engine Instance"},
    {kRuleHitListNotSet, "Error Setting HitList"},
    {kRuleNoHitListNotSet, "Error Setting NoHitList"},
    {kRuleNoErrorHandler, "Internal Error - No Error Handler"},
    {kRuleThreadDataNotSet, "Internal Error - Error Setting Thread Specific Data"},
    {kRuleBooleanOperatorsNotLoaded, "Internal Error - Error Loading Boolean Operators"},
    {kRuleBadMonthOrDay, "Field value does not have valid Month and/or Day"},
};

const char* skeletonOf(int severity) {
  switch (severity) {
    case kRuleInfo:
      return "InfoSkel";
    case kRuleCritical:
      return "CritSkel";
    // Takes kRuleWarning as well as any value not listed above.
    default:
      return "WarnSkel";
  }
}

// Writes into a buffer, silently stopping at its limit. A quoted text may
// close past the limit, into the reserve that the buffer keeps beyond it.
class BoundedWriter {
 public:
  // The limit must be below the size, or finish() could write its terminator outside the buffer. A
  // cut text needs four more bytes past the limit for its dots and closing quote, so the size has
  // to be at least limit + 5 for them to fit whole.
  BoundedWriter(char* out, int limit, int size) : out_(out), limit_(limit), size_(size) {}
  bool full() const { return length_ >= limit_; }
  void put(char c) {
    if (!full()) out_[length_++] = c;
  }
  void putText(const char* text) {
    for (; *text != '\0'; ++text) put(*text);
  }
  // A text between single quotes; one cut at the limit ends with "...".
  void putQuoted(const char* text) {
    put('\'');
    const char* p = text;
    for (; *p != '\0' && !full(); ++p) put(*p);
    if (*p != '\0') putPastLimit("...");
    putPastLimit("'");
  }
  // Has to come last, as none of the put methods terminates the text.
  void finish() { out_[length_] = '\0'; }

 private:
  void putPastLimit(const char* text) {
    // Stops one byte before the end of the buffer, which leaves room for the terminator.
    for (; *text != '\0' && length_ < size_ - 1; ++text) out_[length_++] = *text;
  }

  char* out_;
  int limit_;
  int size_;
  int length_ = 0;
};

}  // namespace

// Never returns null. The result is the raw template, with its conversions still unfilled.
const char* rulesErrorTextOf(long code) {
  for (const CodeText& entry : kTexts) {
    if (entry.code == code) return entry.text;
  }
  return kNoError;
}

const char* RulesErrorText(long code) { return rulesErrorTextOf(code); }

int rulesErrorSeverityOf(long code) {
  // The pointer comparison catches both kRuleNoError and codes without a row. Missing boolean
  // operators have a text of their own but still rank as information only.
  if (rulesErrorTextOf(code) == kNoError || code == kRuleNoBooleanOperators) return kRuleInfo;
  if (code == kRuleDeadSession || code == kRuleNullFormatter || code == kRuleNullEngine ||
      code == kRuleThreadDataNotSet) {
    return kRuleCritical;
  }
  return kRuleWarning;
}

// The file name matters only when the switch is on. With the switch on and a null name, the reset
// is skipped but raise() still sends alerts.
RuleErrorRecord::RuleErrorRecord(int alertSwitch, const char* alertFileName) : alertSwitch_(alertSwitch) {
  if (alertSwitch != 0 && alertFileName != nullptr) ZQAlert::reset(alertFileName);
}

void RuleErrorRecord::clear() {
  code_ = 0;
  text_[0] = '\0';
}

int RuleErrorRecord::severity() const { return rulesErrorSeverityOf(code_); }

// Replaces whatever error the record held. Arguments are matched to conversions by position:
// kRuleParseFailed raised with "F" and 12 ends in "Format -  'F', msg length - 12". A missing
// argument, or one of the wrong type, yields '' for %s and 0 for %d.
void RuleErrorRecord::raise(long code, std::initializer_list<RuleErrorArg> args) {
  // Empties the text before the arguments are read, so an argument must not point into this
  // record's own text.
  clear();
  code_ = code;
  BoundedWriter writer(text_, kTextLimit, kTextSize);
  const RuleErrorArg* arg = args.begin();
  // Checking for a full buffer before each template character means that a quoted text always has
  // room for its opening quote. Once the limit is reached, the rest of the template is dropped.
  for (const char* p = rulesErrorTextOf(code); *p != '\0' && !writer.full(); ++p) {
    if (*p != '%') {
      writer.put(*p);
      continue;
    }
    char conversion = *++p;
    // A template ending in a lone % must stop here, or the loop's increment would step past the
    // terminator.
    if (conversion == '\0') break;
    bool have = arg != args.end();
    if (conversion == 's') {
      writer.putQuoted(have && arg->isText && arg->text != nullptr ? arg->text : "");
    } else if (conversion == 'd') {
      // Enough for a 64-bit long: at most 20 characters with the sign, plus the terminator.
      char number[24];
      std::snprintf(number, sizeof number, "%ld", have && !arg->isText ? arg->number : 0L);
      writer.putText(number);
    } else {
      continue;  // any other conversion writes nothing and takes no argument
    }
    // An argument of the wrong type is used up too, so the later ones keep their places.
    if (have) ++arg;
  }
  writer.finish();
  // Relies on code_ being set above, since severity() reads it. The text goes in as an argument to
  // "%s", so a percent sign that came from a message or format name is not taken as a conversion.
  if (alertSwitch_ != 0) ZQAlert::alert(skeletonOf(severity()), "Rules", "%s", text_);
}
