// The rules engine end to end: FLAT_CUST messages evaluated against the
// rules fixture on a test server through a real session.
#include "rules/include/vrule.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "rules/src/RulesTestSupport.h"

namespace {

using loadertest::RoutineCounter;

const std::string kMessage = "acme|0042|X1";

// engine_ is declared after server_ because it is built on the server's session; members are
// destroyed in reverse order, so the engine goes while the session is still there.
class RuleEngineTest : public ::testing::Test {
 protected:
  int eval(const char* group, const char* type, const std::string& message, int log = 0) {
    return engine_.eval(group, type, message.data(), static_cast<long>(message.size()), log);
  }
  std::vector<std::string> hitRules() {
    std::vector<std::string> names;
    while (RULE* rule = engine_.getHitRule()) names.push_back(rule->ruleName);
    return names;
  }
  std::vector<std::string> actions() {
    std::vector<std::string> steps;
    // The options are read inside the loop because getOpt serves the subscription handed out last.
    // A step comes out as "2NOTIFY/putqueue: QLV_FORMAT=MQSTR", with the id directly before the
    // name.
    while (SUBSCRIPTION* s = engine_.getSubscription()) {
      std::string step = std::to_string(s->subscriptionId) + s->subscriptionName + "/" + s->actionName + ":";
      while (OPTIONPAIR* o = engine_.getOpt()) step += std::string(" ") + o->optionName + "=" + o->optionValue;
      steps.push_back(step);
    }
    return steps;
  }

  rulestest::RulesServer server_;
  RuleEngine engine_{server_.session(), 0, nullptr};
};

// Making an engine on a null session gives null, and destroying null is allowed, so a caller can
// pass the result on without testing it.
TEST_F(RuleEngineTest, IsMadeOnlyOnAWorkingSession) {
  EXPECT_EQ(nullptr, CreateRuleEngine(nullptr, 0, nullptr));
  VRule* engine = CreateRuleEngine(server_.session(), 0, nullptr);
  ASSERT_NE(nullptr, engine);
  EXPECT_EQ(0, engine->getErrorNo());
  DestroyRuleEngine(engine);
  DestroyRuleEngine(nullptr);
  EXPECT_EQ(1, engine_.initialised());
}

TEST_F(RuleEngineTest, EvaluatesAMessageIntoHitRulesSubscriptionsAndOptions) {
  // Before the first evaluation there is no current rule set, so the result getters give null. The
  // error text is empty here because the constructor already made this thread's record.
  EXPECT_EQ(nullptr, engine_.getHitRule());
  EXPECT_EQ(nullptr, engine_.getSubscription());
  EXPECT_EQ(nullptr, engine_.getLog());
  EXPECT_EQ(nullptr, engine_.getTrace());
  EXPECT_EQ(0, engine_.getErrorNo());
  EXPECT_STREQ("", engine_.getErrorMsg());

  ASSERT_EQ(1, eval("CUST_ROUTING", "FLAT_CUST", kMessage)) << engine_.getErrorMsg();
  EXPECT_EQ((std::vector<std::string>{"BIG_ORDER", "ACME_CODED", "ZENITH_OR_SMALL"}), hitRules());
  const std::vector<std::string> expected = {"1BILLING/putqueue: QLV_FORMAT=MQSTR QLV_PERSIST=PERSIST",
                                             "1BILLING/notify: default=default", "2NOTIFY/putqueue: QLV_FORMAT=MQSTR"};
  EXPECT_EQ(expected, actions());
  // Three of the fixture's four rules hit, so exactly one is left to be handed out here.
  RULE* missed = engine_.getNoHitRule();
  ASSERT_NE(nullptr, missed);
  EXPECT_STREQ("HUGE_ORDER", missed->ruleName);
  EXPECT_EQ(nullptr, engine_.getNoHitRule());
  EXPECT_EQ(0, engine_.getErrorNo());

  ASSERT_EQ(1, eval("CUST_ROUTING", "FLAT_CUST", "zenith|0600|X1"));
  // One argument list: the arguments below the value hit from the nearest down.
  EXPECT_EQ((std::vector<std::string>{"HUGE_ORDER", "BIG_ORDER", "ZENITH_OR_SMALL"}), hitRules());
  // Only the first field differs from the message before, and ZENITH_OR_SMALL drops out; both
  // order rules still hit on 0600.
  ASSERT_EQ(1, eval("CUST_ROUTING", "FLAT_CUST", "bolt|0600|X1"));
  EXPECT_EQ((std::vector<std::string>{"HUGE_ORDER", "BIG_ORDER"}), hitRules());
}

TEST_F(RuleEngineTest, ResolvesAndLoadsEachPairOnce) {
  RoutineCounter lookups("ZQR_GET_APP_MSG");
  // CNT_RULES is counted instead of GET_RULES because it stands for one load, while GET_RULES is
  // called again for each batch.
  RoutineCounter loads("ZQR_GET_RULES.CNT_RULES");
  ASSERT_EQ(1, eval("CUST_ROUTING", "FLAT_CUST", kMessage));
  ASSERT_EQ(1, eval("CUST_ROUTING", "FLAT_CUST", kMessage));
  ASSERT_EQ(1, eval("KESTRIX_FORMATTER", "FLAT_CUST", kMessage));
  EXPECT_EQ((std::vector<std::string>{"CUST_PRESENT"}), hitRules());
  // The group name as the name list knows it: letter case and trailing blanks aside.
  ASSERT_EQ(1, eval("cust_routing ", "FLAT_CUST", kMessage)) << engine_.getErrorMsg();
  EXPECT_EQ(3u, hitRules().size());
  // Four evaluations over two pairs cost two look-ups and two loads. The differently written group
  // name found the known pair and added neither.
  EXPECT_EQ(2, lookups.calls());
  EXPECT_EQ(2, loads.calls());

  // With 1 the load count rises at once, from 2 to 3. With 0 the call only marks the pair, and the
  // fourth load comes with the evaluation further down. A reload needs no new look-up of the
  // names, so that count stays at 2.
  EXPECT_EQ(1, engine_.loadRules("CUST_ROUTING", "FLAT_CUST", 1));  // the current pair, reloaded at once
  EXPECT_EQ(3, loads.calls());
  EXPECT_EQ(1, engine_.loadRules("KESTRIX_FORMATTER", "FLAT_CUST", 0));  // marked: reloaded at next use
  EXPECT_EQ(1, engine_.loadRules("NEVER_SEEN", "FLAT_CUST", 0));         // unknown names, no database
  EXPECT_EQ(2, lookups.calls());
  ASSERT_EQ(1, eval("KESTRIX_FORMATTER", "FLAT_CUST", kMessage));
  EXPECT_EQ(4, loads.calls());
}

TEST_F(RuleEngineTest, ReportsInputAndLookupErrors) {
  struct Case {
    const char* group;
    const char* type;
    std::string message;
    long code;
    const char* text;
  };
  // The rows follow the order of the checks in eval: length, message type, parsing, then the
  // look-up. The parse failure reports 11, the length of "acme|42x|X1". The last row expects code
  // 0 right after a failure, so the older code must have been cleared, and the result of 0 is then
  // the only sign of trouble.
  const Case cases[] = {
      {"CUST_ROUTING", "FLAT_CUST", "", kRuleBadMessageLength, "Input message had an invalid length -- 0 (<=0)"},
      {"CUST_ROUTING", "", kMessage, kRuleNoMessageTypeName, "Null or missing message type provided to Rules Engine"},
      {"CUST_ROUTING", "FLAT_CUST", "acme|42x|X1", kRuleParseFailed,
       "Formatter failed to parse input message - check format -- Format -  'FLAT_CUST', msg length - 11"},
      {"NOPE", "FLAT_CUST", kMessage, kRuleNoApplicationGroup,
       "Rules configuration missing Application Group -- AppGrp - 'NOPE', MsgType - 'FLAT_CUST'"},
      {nullptr, "FLAT_CUST", kMessage, 0, "Unknown error code or no error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(0, eval(c.group, c.type, c.message));
    EXPECT_EQ(c.code, engine_.getErrorNo());
    EXPECT_STREQ(c.text, engine_.getErrorMsg());
  }
  // Called directly, since the helper takes a string and so can't pass a null message. The length
  // of 5 is valid, which leaves the null pointer as the only reason to fail.
  EXPECT_EQ(0, engine_.eval("CUST_ROUTING", "FLAT_CUST", nullptr, 5, 0));
  EXPECT_EQ(kRuleNullMessage, engine_.getErrorNo());
}

TEST_F(RuleEngineTest, KeepsALogWhileTheSwitchIsOn) {
  ASSERT_EQ(1, eval("CUST_ROUTING", "FLAT_CUST", kMessage, 1));
  ASSERT_NE(nullptr, engine_.getLog());
  EXPECT_STREQ("", engine_.getLog());
  // This call fails before the rule set look-up, where the switch takes effect. Its line is kept
  // because the call before left the log on.
  EXPECT_EQ(0, eval("CUST_ROUTING", "", kMessage, 1));
  EXPECT_STREQ("The Format/Message type was null or zero length\n", engine_.getLog());
  EXPECT_EQ(0, eval("NOPE", "FLAT_CUST", kMessage, 1));
  // The line of the previous call is gone: reaching the look-up with the switch on started a new
  // log.
  EXPECT_STREQ("Failed to look up Application Name : NOPE  Format Name : FLAT_CUST pair\n", engine_.getLog());
  ASSERT_EQ(1, eval("CUST_ROUTING", "FLAT_CUST", kMessage, 0));
  // A switch of 0 removes the log altogether, so getLog gives null and not an empty text.
  EXPECT_EQ(nullptr, engine_.getLog());
}

TEST_F(RuleEngineTest, EvaluatesWhatTheCallingFormatterParsed) {
  // The message is parsed outside the engine, and the engine gets only the holder. It has to
  // outlive the eval call, which reads the fields through it.
  rulestest::ParsedFlatCust parsed(server_.session());
  ASSERT_TRUE(parsed.parse(kMessage));
  ASSERT_EQ(1, engine_.eval("FLAT_CUST", parsed.holder(), 1)) << engine_.getErrorMsg();
  const std::vector<std::string> expected = {
      "1OutputFormatControl/OutputFormatControl: FIELD_NAME=CUST FORMAT_CONTROL=CUST_UPPER "
      "OUTPUT_FORMAT=FLAT_CUST_OUT"};
  EXPECT_EQ(expected, actions());
  EXPECT_EQ(0, engine_.eval("FLAT_CUST", nullptr, 1));
  EXPECT_EQ(kRuleNullFormatter, engine_.getErrorNo());
}

TEST_F(RuleEngineTest, ThreadCleanupLetsTheResultsGo) {
  ASSERT_EQ(1, eval("CUST_ROUTING", "FLAT_CUST", kMessage));
  engine_.threadCleanup();
  EXPECT_EQ(nullptr, engine_.getHitRule());
  EXPECT_EQ(nullptr, engine_.getOpt());
  // The thread's record was deleted too, so the code falls back to 0 and the text to the general
  // one for that code, not to the empty text of a fresh record.
  EXPECT_EQ(0, engine_.getErrorNo());
  EXPECT_STREQ("Unknown error code or no error", engine_.getErrorMsg());
  // Cleanup is not final: the next evaluation makes a new record and finds its rule set again.
  ASSERT_EQ(1, eval("CUST_ROUTING", "FLAT_CUST", kMessage));
  EXPECT_EQ(3u, hitRules().size());
}

}  // namespace

// Engines made by another library are called through the interface's
// fixed order of operations: check that order, the slot of each virtual
// operation as the platform's C++ ABI numbers them (two destructor slots,
// then the option set's five operations).
template <typename Method>
std::ptrdiff_t slotOf(Method method) {
  // A pointer to a virtual member function is held here as two words: the byte offset of its slot
  // plus one, and an adjustment of the object pointer. With pointers of 8 bytes, slot 6 is held as
  // 49, and (49 - 1) / 8 gives 6 again. This holds only for virtual functions and for platforms
  // that use this encoding.
  struct {
    std::uintptr_t pointer;
    std::ptrdiff_t adjustment;
  } raw;
  // Stops the build where member pointers have another size, since the copy below would then read
  // the wrong bytes.
  static_assert(sizeof raw == sizeof method);
  std::memcpy(&raw, &method, sizeof raw);
  return static_cast<std::ptrdiff_t>((raw.pointer - 1) / sizeof(void*));
}

TEST(RuleEngineInterface, OperationsKeepTheirOrder) {
  using EvalParsed = int (VRule::*)(const char*, FormatterHolder*, int);
  using EvalMessage = int (VRule::*)(const char*, const char*, const char*, long, int);
  using NextOption = OPTIONPAIR* (VRule::*)();
  // The casts pick one of the overloads of eval and getOpt, whose addresses would be ambiguous
  // without them. The list must be in the order of declaration, because the loop below compares
  // neighbours by position.
  const std::ptrdiff_t slots[] = {
      slotOf(&OptionSet::transferBody),
      slotOf(&VRule::getErrorNo),
      slotOf(&VRule::getErrorMsg),
      slotOf(static_cast<EvalParsed>(&VRule::eval)),
      slotOf(static_cast<EvalMessage>(&VRule::eval)),
      slotOf(&VRule::getAction),
      slotOf(&VRule::getSubscription),
      slotOf(static_cast<NextOption>(&VRule::getOpt)),
      slotOf(&VRule::getHitRule),
      slotOf(&VRule::getNoHitRule),
      slotOf(&VRule::getLog),
      slotOf(&VRule::getTrace),
      slotOf(&VRule::threadCleanup),
      slotOf(&RuleEngine::loadRules),
      slotOf(&RuleEngine::getFormatter),
  };
  // The destructors take slots 0 and 1 and the option set's operations 2 to 6, so transferBody
  // must be the last of those five.
  EXPECT_EQ(slots[0], 6);
  // From there each operation must sit one slot further on: getErrorNo in 7, and so on up to
  // getFormatter in 20. One inserted or moved in between would shift those after it, and callers
  // built against the old order would reach the wrong function.
  for (size_t i = 1; i < sizeof slots / sizeof slots[0]; ++i)
    EXPECT_EQ(slots[i], slots[0] + static_cast<std::ptrdiff_t>(i)) << i;
}

TEST_F(RuleEngineTest, BothGetOptsAreCalledThroughTheInterface) {
  // The reference makes the compiler look names up in the interface, where both forms of getOpt
  // have to be visible: the one with a name reads an option set by setOpt, the one without walks
  // the evaluation's results.
  VRule& rules = engine_;
  rules.setOpt("TAG", "value");
  EXPECT_STREQ(rules.getOpt("TAG"), "value");
  EXPECT_EQ(rules.getOpt(), nullptr);  // nothing evaluated yet
  EXPECT_NE(engine_.getFormatter(), nullptr);
}
