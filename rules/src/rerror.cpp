#include "rules/include/rerror.h"

#include <cstdio>
#include <cstring>

#include "tools/error/ZQAlert.h"

namespace {

constexpr const char* kNoError = "Unknown error code or no error";

const char* const kConfigurationTexts[] = {
    "Rules configuration missing Application Group -- AppGrp - %s, MsgType - %s",  // -1001
    "Rules configuration missing Message Type -- AppGrp - %s, MsgType - %s",
    "Rules not configured and/or Operations missing for message",
    "Rules configuration missing Arguments for message",
    "Rules configuration missing Rules",
    "Rules configuration missing Subscriptions",
    "Rules configuration missing Subscription Actions",
    "Rules configuration missing Boolean Operators",
    "Major Database Error Retrieving Application Group / Message Type",
    "Major Database Error Retrieving Arguments",
    "Major Database Error Retrieving Boolean Operators",
    "Major Database Error Retrieving Operations",
    "Major Database Error Retrieving Rules",
    "Major Database Error Retrieving Subscription Actions",
    "Major Database Error Retrieving Subscriptions",  // -1015
};

const char* const kEngineTexts[] = {
    kNoError,                                                  // -2000
    "Null or dead dbms connection provided to Rules Engine",  // -2001
    "Null or missing message type provided to Rules Engine",
    "Error adding an argument to Rules Engine",
    "Wrong number of argument columns during load",
    "Unexpected argument column during load",
    "Null argument column during load",
    "Error adding an operation to Rules Engine",
    "Wrong number of operation columns during load",
    "Unexpected operation column during load",
    "Null operation column during load",  // -2010
    "Error adding a rule to Rules Engine",
    "Wrong number of rule columns during load",
    "Unexpected rule column during load",
    "Null rule column during load",
    "Error adding a subscription to Rules Engine",
    "Wrong number of subscription columns during load",
    "Unexpected subscription column during load",
    "Null subscription column during load",
    "Error adding a rule subscription to Rules Engine",
    "Wrong number of rule subscription columns during load",  // -2020
    "Unexpected rule subscription column during load",
    "Null rule subscription column during load",
    "INTERNAL ERROR - failed to resize operations",
    "INTERNAL ERROR - failed to resize rules",
    "Formatter failed to parse input message - check format -- Format -  %s, msg length - %d",
    "INTERNAL ERROR - incorrect operation count",
    "Invalid Argument loaded - operation id too high",
    "Input message had an invalid length -- %d (<=0)",
    "Rule argument count is invalid - check table",
    "Formatter instance is null",  // -2030
    "Null input message",
    "Internal Error - Evaluation failure #1",
    "Internal Error - Load failure #1",
    "Internal Error - Load failure #2",
    "Internal Error - Evaluation failure #2",
    "Database type not supported",
    "Internal Error - Load failure #3",
    "Internal Error - Load failure #4",
    "Empty Input Value for Application Group Name",
    "Empty Input Value for Message Name",  // -2040
    "Internal Error - Lookup failure #1",
    "Internal Error - Lookup failure #2",
    "Internal Error - Null Engine Instance",
    "Error Setting HitList",
    "Error Setting NoHitList",
    "Internal Error - No Error Handler",
    "Internal Error - Error Setting Thread Specific Data",
    "Internal Error - Error Loading Boolean Operators",
    "Field value does not have valid Month and/or Day",  // -2049
};

constexpr long kConfigurationFirst = -1001;
constexpr long kEngineFirst = -2000;
constexpr long kConfigurationCount = sizeof kConfigurationTexts / sizeof kConfigurationTexts[0];
constexpr long kEngineCount = sizeof kEngineTexts / sizeof kEngineTexts[0];

const char* skeletonOf(int severity) {
  switch (severity) {
    case kRuleInfo:
      return "InfoSkel";
    case kRuleCritical:
      return "CritSkel";
    default:
      return "WarnSkel";
  }
}

// Writes into a buffer, silently stopping at its limit. A quoted text may
// close past the limit, into the reserve that the buffer keeps beyond it.
class BoundedWriter {
 public:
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
  void finish() { out_[length_] = '\0'; }

 private:
  void putPastLimit(const char* text) {
    for (; *text != '\0' && length_ < size_ - 1; ++text) out_[length_++] = *text;
  }

  char* out_;
  int limit_;
  int size_;
  int length_ = 0;
};

}  // namespace

const char* rulesErrorTextOf(long code) {
  if (code <= kConfigurationFirst && code > kConfigurationFirst - kConfigurationCount) {
    return kConfigurationTexts[kConfigurationFirst - code];
  }
  if (code <= kEngineFirst && code > kEngineFirst - kEngineCount) return kEngineTexts[kEngineFirst - code];
  return kNoError;
}

const char* RulesErrorText(long code) { return rulesErrorTextOf(code); }

int rulesErrorSeverityOf(long code) {
  if (rulesErrorTextOf(code) == kNoError || code == -1008) return kRuleInfo;
  if (code == -2001 || code == -2030 || code == -2043 || code == -2047) return kRuleCritical;
  return kRuleWarning;
}

RuleErrorRecord::RuleErrorRecord(int alertSwitch, const char* alertFileName) : alertSwitch_(alertSwitch) {
  if (alertSwitch != 0 && alertFileName != nullptr) ZQAlert::reset(alertFileName);
}

void RuleErrorRecord::clear() {
  code_ = 0;
  text_[0] = '\0';
}

int RuleErrorRecord::severity() const { return rulesErrorSeverityOf(code_); }

void RuleErrorRecord::raise(long code, std::initializer_list<RuleErrorArg> args) {
  clear();
  code_ = code;
  BoundedWriter writer(text_, kTextLimit, kTextSize);
  const RuleErrorArg* arg = args.begin();
  for (const char* p = rulesErrorTextOf(code); *p != '\0' && !writer.full(); ++p) {
    if (*p != '%') {
      writer.put(*p);
      continue;
    }
    char conversion = *++p;
    if (conversion == '\0') break;
    bool have = arg != args.end();
    if (conversion == 's') {
      writer.putQuoted(have && arg->isText && arg->text != nullptr ? arg->text : "");
    } else if (conversion == 'd') {
      char number[24];
      std::snprintf(number, sizeof number, "%ld", have && !arg->isText ? arg->number : 0L);
      writer.putText(number);
    } else {
      continue;  // any other conversion writes nothing and takes no argument
    }
    if (have) ++arg;
  }
  writer.finish();
  if (alertSwitch_ != 0) ZQAlert::alert(skeletonOf(severity()), "Rules", "%s", text_);
}

void raiseRuleError(RuleErrorRecord* record, long code, std::initializer_list<RuleErrorArg> args) {
  if (record != nullptr) record->raise(code, args);
}
