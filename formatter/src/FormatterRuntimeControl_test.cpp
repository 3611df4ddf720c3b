// Run-time control of output fields: the formatter rules choose, per output
// format and field, the output-master control the field is mapped with.
// A scripted rules engine stands in for the real one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formatter/src/Formatter.h"
#include "formatter/src/FormatterHolder.h"
#include "formatter/src/OutMsgGroup.h"
#include "formatter/src/RuleEngine.h"
#include "formatter/src/model/FormatContainer.h"
#include "formatter/src/model/FormatTestSupport.h"
#include "schema/ids/FieldTypeIds.h"
#include "schema/ids/TerminatorIds.h"

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

// One scripted answer of the rules: an action name and its options, kept in order as name and
// value pairs.
struct Subscription {
  std::string action;
  Options options;
};

// Hands out the same subscriptions after every evaluation.
class ScriptedRuleEngine : public VRule {
 public:
  // The counter belongs to the caller, so the test can still read it after the engine has been
  // handed to the formatter.
  ScriptedRuleEngine(std::vector<Subscription> subscriptions, int evalResult, int* evalCalls)
      : subscriptions_(std::move(subscriptions)), evalResult_(evalResult), evalCalls_(evalCalls) {}

  long getErrorNo() override { return 7; }
  const char* getErrorMsg() override { return ""; }
  int eval(const char*, const char*, const char*, long, int) override { return 0; }
  const char* getAction() override { return nullptr; }
  RULE* getHitRule() override { return nullptr; }
  RULE* getNoHitRule() override { return nullptr; }
  const char* getLog() override { return nullptr; }
  const char* getTrace() override { return nullptr; }
  void threadCleanup() override {}
  // Rewinds the script, so a later evaluation replays it from the first subscription. Clearing
  // current_ makes getOpt return null until getSubscription is called again.
  int eval(const char* /*msgType*/, FormatterHolder* /*formatter*/, int /*logSwitch*/) override {
    ++*evalCalls_;
    next_ = 0;
    current_ = nullptr;
    return evalResult_;
  }
  // Gives the next subscription, or null at the end, and restarts its options. The result points
  // to the single record_, which the next call overwrites; the strings in it belong to
  // subscriptions_.
  SUBSCRIPTION* getSubscription() override {
    if (next_ >= subscriptions_.size()) return nullptr;
    current_ = &subscriptions_[next_];
    // The increment comes after current_ is set, so the records are numbered from 1 while next_
    // already points at the following entry.
    record_ = {static_cast<long>(++next_), current_->action.c_str(), ""};
    option_ = 0;
    return &record_;
  }
  // Walks the options of the subscription handed out last. As with the records, the pairs are
  // numbered from 1 and share one buffer, pair_.
  OPTIONPAIR* getOpt() override {
    if (current_ == nullptr || option_ >= current_->options.size()) return nullptr;
    const auto& [name, value] = current_->options[option_++];
    pair_ = {static_cast<long>(option_), name.c_str(), value.c_str()};
    return &pair_;
  }

 private:
  std::vector<Subscription> subscriptions_;
  int evalResult_;
  int* evalCalls_;
  size_t next_ = 0;
  size_t option_ = 0;
  const Subscription* current_ = nullptr;
  SUBSCRIPTION record_{};
  OPTIONPAIR pair_{};
};

// Builds a complete choice: the action name and the three options that tie a control to one field
// of one output format.
Subscription choose(const char* field, const char* control, const char* format) {
  return {"OutputFormatControl", {{"FIELD_NAME", field}, {"FORMAT_CONTROL", control}, {"OUTPUT_FORMAT", format}}};
}

const FlatShape kInput{.fields = {{.dataTerm = kTermDelimiter, .dataDelim = ",", .name = "CODE"}}};

class RuntimeControlTest : public ::testing::Test {
 protected:
  RuntimeControlTest() {
    formatter_.formatCache(1).adopt(makeFlatFormat(kInput, "IN").release());
    OutFieldShape ruled{.name = "RULED", .inputFieldId = 1, .fieldType = kOutputRuleControlled};
    formatter_.formatCache(0).adopt(makeFlatOutputFormat({ruled}, "OUT_A").release());
    // Both fields carry the same name, so a single choice for RULED in OUT_B controls the two of
    // them and gives "XYZXYZ".
    formatter_.formatCache(0).adopt(makeFlatOutputFormat({ruled, ruled}, "OUT_B").release());
    // The output master M_FIXED: the fixed value XYZ.
    OutputFieldValues fixed;
    fixed.fieldTypeId = kOutputFixed;
    fixed.dataTypeId = kAsciiString;
    fixed.compareLiteral = "XYZ";
    fixed.compareLiteralLength = 3;
    master_.set(nullptr, fixed);
    // The formatter gets a pointer to master_, so the values must be set and the object must stay
    // alive while the formatter can use it.
    formatter_.addOutputControlDef("M_FIXED", &master_);
    formatter_.sortOutputControlDefs();
  }

  // Runs a full round with a new engine. The input goes in before the output formats because new
  // input after an earlier reformat drops the selected groups, and the error cases call this
  // repeatedly on one formatter.
  int reformat(std::vector<Subscription> subscriptions, int evalResult = 1) {
    formatter_.adoptRuleEngine(new ScriptedRuleEngine(std::move(subscriptions), evalResult, &evalCalls_));
    formatter_.addInputMessage("IN", "ab,", 3);
    formatter_.addOutputFormat("OUT_A");
    formatter_.addOutputFormat("OUT_B");
    return formatter_.reformat();
  }

  std::string message(const char* group) {
    const char* data = nullptr;
    int length = 0;
    if (!Formatter::getOutMsgGroupMsg(formatter_.getOutMsgGroup(group), 0, data, length)) return "<none>";
    return std::string(data, length);
  }

  // Declared before holder_ so that it is destroyed after it, and the formatter's pointer stays
  // valid to the end.
  OutputFieldDef master_;  // listed, not owned by the formatter
  FormatterHolder holder_{nullptr};
  Formatter& formatter_ = *holder_.formatter();
  int evalCalls_ = 0;
};

TEST_F(RuntimeControlTest, ChosenControlMapsTheFieldInItsFormatOnly) {
  // The second choice names a field that OUT_A does not have, so it changes nothing there and is
  // no error. RULED in OUT_A then keeps its loaded mapping of "ab".
  ASSERT_EQ(1, reformat({choose("RULED", "M_FIXED", "OUT_B"), choose("OTHER", "M_FIXED", "OUT_A")}))
      << formatter_.getErrorMsg();
  EXPECT_EQ("ab", message("OUT_A"));  // no control chosen: mapped as loaded
  EXPECT_EQ("XYZXYZ", message("OUT_B"));
  EXPECT_EQ(1, evalCalls_);  // once per reformat and input message
}

TEST_F(RuntimeControlTest, RulesThatCannotBeUsedFailTheReformat) {
  struct Case {
    const char* what;
    std::vector<Subscription> subscriptions;
    int evalResult;
    int error;
  };
  // Each case breaks one step: the evaluation result, the action name, a missing FORMAT_CONTROL,
  // two controls for the same field and format, and a control name that was never listed. M_OTHER
  // is not listed either, yet that case reports the conflict rather than the unknown control.
  const Case cases[] = {
      {"evaluation fails", {}, 0, kFmtRulesError},
      {"another action", {{"Route", {}}}, 1, kFmtRulesActionMissing},
      {"an option missing",
       {{"OutputFormatControl", {{"FIELD_NAME", "RULED"}, {"OUTPUT_FORMAT", "OUT_A"}}}},
       1,
       kFmtRulesOptionMissing},
      {"two controls for one field",
       {choose("RULED", "M_FIXED", "OUT_A"), choose("RULED", "M_OTHER", "OUT_A")},
       1,
       kFmtRulesControlsConflict},
      {"a control the database does not have", {choose("RULED", "M_NONE", "OUT_A")}, 1, kFmtControlNotRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(0, reformat(c.subscriptions, c.evalResult));
    EXPECT_EQ(c.error, formatter_.getErrorNo()) << formatter_.getErrorMsg();
    EXPECT_EQ("<none>", message("OUT_A"));
  }
  // The loop ends on a different error, so the conflict is produced again to check its text, which
  // names the field and both controls in the order the rules gave them.
  reformat({choose("RULED", "M_FIXED", "OUT_A"), choose("RULED", "M_OTHER", "OUT_A")});
  EXPECT_STREQ("Multiple controls returned from rules for field: 'RULED'.  Control 'M_FIXED' and control 'M_OTHER'",
               formatter_.getErrorMsg());
}

}  // namespace
