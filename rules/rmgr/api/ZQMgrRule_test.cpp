// The rule manager and its handle on the FLAT_CUST rules fixture: reading
// rules with their parts, their texts and interface records, building,
// saving, evaluating and deleting a rule, and what another database user
// may and may not do to it.
#include "rules/rmgr/api/ZQMgrRule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "interface/ZQRule.h"
#include "queue/src/ZQQQueue.h"
#include "rules/rmgr/RMgrTestSupport.h"
#include "rules/rmgr/api/RMgrRecordText.h"
#include "rules/rmgr/handle/ZQRMgrHandle.h"
#include "rules/rmgr/perm/ZQPermKey.h"
#include "rules/rmgr/perm/ZQPermission.h"
#include "rules/rmgr/perm/ZQSecurityError.h"
#include "rules/rmgr/records/ZQRMgrErrorCodes.h"
#include "schema/queue_routines/QueueLayout.h"
#include "schema/routines/FormatTestServer.h"
#include "schema/routines/SchemaFiles.h"
#include "sqlapi/DbmsFactory.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"
#include "sqlobj/SQLobj.h"

namespace {

constexpr const char* kApp = "CUST_ROUTING";
constexpr const char* kMsg = "FLAT_CUST";
using rmgrtest::run;

// A text from a getter, released by the library's call.
class Text {
 public:
  ~Text() { ZQMgrRuleFree(text_); }
  char*& out() {
    ZQMgrRuleFree(text_);
    text_ = nullptr;
    return text_;
  }
  std::string str() const { return text_ == nullptr ? "<null>" : text_; }

 private:
  char* text_ = nullptr;
};

class MgrRuleTest : public rmgrtest::TwoUserTest {
 protected:
  MgrRuleTest()
      : TwoUserTest({"formats/flat_cust.sql", "rules/flat_cust_rules.sql", "rules/rmgr_interface_formats.sql"}) {}

  static std::pair<int, std::string> errorOf(ZQMgrRule& manager) {
    int code = 0;
    const char* text = nullptr;
    if (!manager.getError(code, text)) return {0, "<no state>"};
    return {code, text};
  }

  // Builds NEW_RULE: QTY INT> 10 and CUST STRING= acme, subscribed by
  // ROUTE with a putqueue action of two options.
  static void buildNewRule(ZQMgrRule& manager) {
    ASSERT_EQ(manager.addRule(kApp, kMsg, "NEW_RULE", 1), 1);
    ASSERT_EQ(manager.addArgument(kApp, kMsg, "NEW_RULE", "QTY", 3, "10", 1), 1);
    ASSERT_EQ(manager.addArgument(kApp, kMsg, "NEW_RULE", "CUST", 8, "acme", 1), 1);
    ASSERT_EQ(manager.addSubscription(kApp, kMsg, "NEW_RULE", "ROUTE", "ops", "new route", 1), 1);
    ASSERT_EQ(manager.addAction(kApp, kMsg, "NEW_RULE", "ROUTE", "putqueue"), 1);
    ASSERT_EQ(manager.addOption(kApp, kMsg, "NEW_RULE", "ROUTE", "putqueue", "QLV_FORMAT", "MQSTR"), 1);
    ASSERT_EQ(manager.addOption(kApp, kMsg, "NEW_RULE", "ROUTE", "putqueue", "QLV_PERSIST", "PERSIST"), 1);
  }

  // A saves NEW_RULE and commits it.
  void saveNewRuleAsA() {
    ZQMgrRule owner(a_.get());
    buildNewRule(owner);
    ASSERT_EQ(owner.saveRule(kApp, kMsg, "NEW_RULE"), 1) << errorOf(owner).second;
    ASSERT_EQ(a_->commitTransaction(""), 1);
  }
};

TEST(RMgrRecordTextTest, DatesRenderEachPartBlankPadded) {
  struct {
    ZQRMgrDate date;
    const char* text;
  } cases[] = {
      {{20, 1, 1, 5, 9, 5, 7, 0, 0}, "On  1/ 5/20 1 @  9: 5: 7:000"},
      {{19, 98, 12, 31, 23, 59, 59, 0, 0}, "On 12/31/1998 @ 23:59:59:000"},
      {{}, "On 00/00/0000 @ 00:00:00:000"},
      {{20, 0, 2, 29, 0, 0, 1, 0, 7}, "On  2/29/2000 @ 00:00: 1:  7"},
  };
  for (const auto& c : cases) EXPECT_EQ(rmgrDateText(c.date), c.text);
}

TEST(RMgrHandleTest, NullAndFreshHandles) {
  EXPECT_EQ(ZQRMgrGetErrorCode(nullptr), kRMgrBadObject);
  EXPECT_STREQ(ZQRMgrGetErrorText(nullptr), "Invalid rules management object passed in");
  ZQRMgrRuleRecord rule = markedRecord<ZQRMgrRuleRecord>();
  EXPECT_EQ(ZQRMgrGetNextRule(nullptr, &rule), 0);
}

TEST_F(MgrRuleTest, HandleListsAndTheirCodes) {
  ZQRMgrHandle* handle = ZQRMgrCreate(a_.get());
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(ZQRMgrGetErrorCode(handle), kRMgrNoError);
  EXPECT_STREQ(ZQRMgrGetErrorText(handle), "Rules - unknown error");

  ZQRMgrKey key = markedRecord<ZQRMgrKey>();
  std::strcpy(key.appGroup, kApp);
  std::strcpy(key.msgType, kMsg);
  ZQRMgrRuleRecord unmarked{};
  EXPECT_EQ(ZQRMgrGetFirstRule(handle, &key, &unmarked), 0);
  EXPECT_EQ(ZQRMgrGetErrorCode(handle), kRMgrBadRule);

  ZQRMgrRuleRecord rule = markedRecord<ZQRMgrRuleRecord>();
  ASSERT_EQ(ZQRMgrGetFirstRule(handle, &key, &rule), 1);
  int rules = 1;
  while (ZQRMgrGetNextRule(handle, &rule)) ++rules;
  EXPECT_EQ(rules, 5);
  EXPECT_EQ(ZQRMgrGetErrorCode(handle), kRMgrNoMoreRules);
  EXPECT_EQ(ZQRMgrGetNextRule(handle, &rule), 0);
  EXPECT_STREQ(ZQRMgrGetErrorText(handle), "No more rules");

  // Actions and options share one context: no option read yet.
  ZQRMgrOption option = markedRecord<ZQRMgrOption>();
  EXPECT_EQ(ZQRMgrGetNextOption(handle, &option), 0);
  EXPECT_EQ(ZQRMgrGetErrorCode(handle), kRMgrNoMoreRules);  // nothing recorded
  ZQRMgrActionKey actionKey = markedRecord<ZQRMgrActionKey>();
  std::strcpy(actionKey.appGroup, kApp);
  std::strcpy(actionKey.msgType, kMsg);
  std::strcpy(actionKey.subsName, "BILLING");
  ZQRMgrAction action = markedRecord<ZQRMgrAction>();
  ASSERT_EQ(ZQRMgrGetFirstAction(handle, &actionKey, &action), 1) << ZQRMgrGetErrorText(handle);
  EXPECT_EQ(ZQRMgrGetNextOption(handle, &option), 0);
  EXPECT_EQ(ZQRMgrGetErrorCode(handle), kRMgrNoMoreOptions);

  ZQRMgrArgument argument = markedRecord<ZQRMgrArgument>();
  EXPECT_EQ(ZQRMgrGetNextArgument(handle, &argument), 0);
  EXPECT_EQ(ZQRMgrGetErrorCode(handle), kRMgrNoMoreArguments);
  ZQRMgrDestroy(handle);
}

TEST_F(MgrRuleTest, NotConnectedUntilConnect) {
  ZQMgrRule manager;
  EXPECT_EQ(manager.getRule(kApp, kMsg, "BIG_ORDER", 0), 0);
  EXPECT_EQ(manager.getCachedRuleCount(), 0);
  EXPECT_EQ(errorOf(manager).first, kRMgrBadObject);
  ASSERT_EQ(manager.connect(a_.get()), 1);
  EXPECT_GT(manager.getOperatorCount(), 60);
  EXPECT_EQ(manager.getRule(kApp, kMsg, "BIG_ORDER", 0), 1);
  manager.disconnect();
  EXPECT_EQ(errorOf(manager).first, 0);
  EXPECT_EQ(manager.getCachedRuleCount(), 0);
}

TEST_F(MgrRuleTest, ReadsAStoredRuleWithItsParts) {
  ZQMgrRule manager(a_.get());
  ASSERT_EQ(manager.getRule(kApp, kMsg, "BIG_ORDER", 0), 1) << errorOf(manager).second;
  Text text;
  ASSERT_EQ(manager.getArgumentCount(), 1);
  ASSERT_EQ(manager.getArgument(0, text.out(), "_STD"), 1);
  EXPECT_EQ(text.str(), "QTY INT> 40");

  ASSERT_EQ(manager.getSubscriptionCount(), 2);
  std::vector<std::string> subscriptions;
  for (long s = 0; s < 2; ++s) {
    ASSERT_EQ(manager.getSubscription(s, text.out(), "_STD"), 1);
    subscriptions.push_back(text.str());
  }
  EXPECT_EQ(subscriptions, (std::vector<std::string>{"ARCHIVE [Inactive] switched off", "BILLING  [Active] "}));

  ASSERT_EQ(manager.getActionCount(1), 2);
  ASSERT_EQ(manager.getActions(1, text.out(), "_STD"), 1);
  EXPECT_EQ(text.str(), "1 putqueue2 notify");
  ASSERT_EQ(manager.getOptionCount(1, 0), 2);
  ASSERT_EQ(manager.getOptions(1, 0, text.out(), "_STD"), 1);
  EXPECT_EQ(text.str(), "1 QLV_FORMAT : MQSTR2 QLV_PERSIST : PERSIST");
  char* name = nullptr;
  char* value = nullptr;
  ASSERT_EQ(manager.getOption(1, 0, 1, name, value), 1);
  EXPECT_STREQ(name, "QLV_PERSIST");
  EXPECT_EQ(manager.getOption(1, 0, 2, name, value), 0);
  EXPECT_EQ(name, nullptr);

  // Interface records: fields joined by ",", the last followed by CR LF.
  ASSERT_EQ(manager.getActions(1, text.out(), ""), 1);
  std::string records = text.str();
  EXPECT_NE(records.find(",0,putqueue,1,QLV_FORMAT,MQSTR\r\n"), std::string::npos) << records;
  const std::string last = ",0,notify,2,default,default\r\n";
  ASSERT_GT(records.size(), last.size());
  EXPECT_EQ(records.substr(records.size() - last.size()), last) << records;
  ASSERT_EQ(manager.getOption(1, 0, 1, text.out(), nullptr), 1);
  EXPECT_NE(text.str().find(",0,putqueue,1,QLV_PERSIST,PERSIST,2\r\n"), std::string::npos) << text.str();

  // Reformatted into an output format over the option record.
  ASSERT_EQ(manager.getOption(1, 0, 1, text.out(), "IF_OPTION_PAIR"), 1) << text.str();
  EXPECT_EQ(text.str(), "QLV_PERSIST=PERSIST");
  EXPECT_EQ(manager.getOption(1, 0, 1, text.out(), "NO_SUCH_FORMAT"), 0);
  EXPECT_NE(text.str().find("QLV_PERSIST,PERSIST"), std::string::npos);

  char* expression = nullptr;
  ASSERT_EQ(manager.readExpression(kApp, kMsg, "ZENITH_OR_SMALL", expression), 1) << errorOf(manager).second;
  EXPECT_STREQ(expression, "\"CODE\" EXIST  & (\"CUST\" STRING= \"zenith\" | \"QTY\" FLOAT< 100.25)");
  ZQMgrRuleFree(expression);
}

TEST_F(MgrRuleTest, CachesRulesInKeyOrder) {
  ZQMgrRule manager(a_.get());
  ASSERT_EQ(manager.getRules(kApp, kMsg), 1) << errorOf(manager).second;
  ASSERT_EQ(manager.getCachedRuleCount(), 5);
  std::vector<std::string> names;
  for (long i = 0; i < 5; ++i) {
    char *app = nullptr, *msg = nullptr, *rule = nullptr;
    long active = -1;
    ASSERT_EQ(manager.getCachedRule(i, app, msg, rule, active), 1);
    names.push_back(std::string(rule) + (active ? "" : " (inactive)"));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"ACME_CODED", "BIG_ORDER", "HUGE_ORDER", "RETIRED (inactive)",
                                             "ZENITH_OR_SMALL"}));
  EXPECT_EQ(manager.addArgument(kApp, kMsg, "NOT_CACHED", "QTY", 3, "1", 1), 0);
  EXPECT_EQ(manager.getCachedRuleCount(), 5);
  EXPECT_EQ(manager.addAction(kApp, kMsg, "ZENITH_OR_SMALL", "NO_SUCH_SUBSCRIPTION", "notify"), 0);
}

TEST_F(MgrRuleTest, BuildsSavesEvaluatesAndDeletesARule) {
  {
    ZQMgrRule manager(a_.get());
    buildNewRule(manager);
    ASSERT_EQ(manager.saveRule(kApp, kMsg, "NEW_RULE"), 1) << errorOf(manager).second;
    EXPECT_EQ(manager.getArgumentCount(), 2);
    ASSERT_EQ(a_->commitTransaction(""), 1);
  }
  ZQMgrRule reader(a_.get());
  ASSERT_EQ(reader.getRule(kApp, kMsg, "NEW_RULE", 0), 1) << errorOf(reader).second;
  Text text;
  ASSERT_EQ(reader.getArguments(text.out(), "_STD"), 1);
  EXPECT_EQ(text.str(), "QTY INT> 10CUST STRING= acme");
  ASSERT_EQ(reader.getOptions(0, 0, text.out(), "_STD"), 1);
  EXPECT_EQ(text.str(), "1 QLV_FORMAT : MQSTR2 QLV_PERSIST : PERSIST");
  char* expression = nullptr;
  ASSERT_EQ(reader.readExpression(kApp, kMsg, "NEW_RULE", expression), 1);
  EXPECT_STREQ(expression, "\"QTY\" INT> 10 & \"CUST\" STRING= \"acme\"");
  ZQMgrRuleFree(expression);

  // The rules engine of the object library evaluates it.
  std::vector<std::string> hits;
  {
    ZQRule engine(a_.get(), 0, nullptr);
    const std::string message = "acme|0042|X1";
    ASSERT_EQ(engine.eval(kApp, kMsg, message.data(), static_cast<long>(message.size()), 0), 1);
    long id = 0;
    const char* name = nullptr;
    while (engine.getHitRule(id, name)) hits.push_back(name);
  }
  EXPECT_NE(std::find(hits.begin(), hits.end(), "NEW_RULE"), hits.end());

  ASSERT_EQ(reader.deleteRule(kApp, kMsg, "NEW_RULE"), 1) << errorOf(reader).second;
  EXPECT_EQ(run(a_.get(), "SELECT RULE_ID FROM ZQR_RULE WHERE RULE_NAME = 'NEW_RULE'"), 0);
  EXPECT_EQ(run(a_.get(), "SELECT GRANT_ID FROM ZQ_CMPNT_GRANT WHERE CMPNT_KEY = 'NEW_RULE'"), 0);
  EXPECT_EQ(reader.getRule(kApp, kMsg, "NEW_RULE", 1), 0);
}

TEST_F(MgrRuleTest, ChecksAndRegistersThroughThePermissions) {
  ZQMgrRule owner(a_.get());
  buildNewRule(owner);
  ASSERT_EQ(owner.saveRule(kApp, kMsg, "NEW_RULE"), 1) << errorOf(owner).second;
  // The rule and its subscription are components of A that PUBLIC may read
  // but not change.
  EXPECT_EQ(run(a_.get(),
                "SELECT p.GRANT_ID FROM ZQ_PERMISSION_LIST p, ZQ_CMPNT_GRANT g, ZQ_PARTICIPANT u "
                "WHERE g.GRANT_ID = p.GRANT_ID AND g.SEQ_NUM = 1 AND g.CMPNT_KEY IN ('NEW_RULE', 'ROUTE') "
                "AND u.PARTICIPANT_ID = p.PARTICIPANT_ID AND ((u.PARTICIPANT_NAME = 'PUBLIC' AND "
                "p.ATTR_NAME || p.ATTR_VAL IN ('ReadGranted', 'UpdateDenyAll')) OR (u.PARTICIPANT_NAME = "
                "'ZQTESTER' AND p.ATTR_VAL = 'Granted'))"),
            10);
  ASSERT_EQ(a_->commitTransaction(""), 1);

  ZQRMgrHandle* handle = ZQRMgrCreate(b_.get());
  ZQRMgrKey key = markedRecord<ZQRMgrKey>();
  std::strcpy(key.appGroup, kApp);
  std::strcpy(key.msgType, kMsg);
  std::strcpy(key.ruleName, "NEW_RULE");
  ZQRMgrArgument argument = markedRecord<ZQRMgrArgument>();
  std::strcpy(argument.fieldName, "QTY");
  argument.operatorId = 3;
  std::strcpy(argument.value, "1");
  EXPECT_EQ(ZQRMgrAddArgument(handle, &key, &argument), 0);
  EXPECT_EQ(ZQRMgrGetErrorCode(handle), kRMgrNoUpdatePermission);
  ZQRMgrRuleDetails details = markedRecord<ZQRMgrRuleDetails>();
  ASSERT_EQ(ZQRMgrGetRule(handle, &key, &details), 1);
  EXPECT_EQ(ZQRMgrDeleteRule(handle, &key), 0);
  EXPECT_EQ(ZQRMgrGetErrorCode(handle), -5022);
  EXPECT_STREQ(ZQRMgrGetErrorText(handle), "Cannot delete item if not owner");

  std::strcpy(key.ruleName, "NEVER_REGISTERED");
  EXPECT_EQ(ZQRMgrGetRule(handle, &key, &details), 0);
  EXPECT_EQ(ZQRMgrGetErrorCode(handle), kRMgrNoRule);
  ZQRMgrActionKey actionKey = markedRecord<ZQRMgrActionKey>();
  std::strcpy(actionKey.appGroup, kApp);
  std::strcpy(actionKey.msgType, kMsg);
  std::strcpy(actionKey.subsName, "NEVER_REGISTERED");
  ZQRMgrAction action = markedRecord<ZQRMgrAction>();
  EXPECT_EQ(ZQRMgrGetFirstAction(handle, &actionKey, &action), 0);
  EXPECT_EQ(ZQRMgrGetErrorCode(handle), kRMgrNoSubscription);

  // Without PUBLIC's Read, B (no participant) may not read A's rule.
  ASSERT_EQ(run(a_.get(), "UPDATE ZQ_PERMISSION_LIST SET ATTR_VAL = 'DenyAll' WHERE ATTR_NAME = 'Read'"), 14);
  ASSERT_EQ(a_->commitTransaction(""), 1);
  ASSERT_EQ(b_->commitTransaction(""), 1);
  std::strcpy(key.ruleName, "NEW_RULE");
  EXPECT_EQ(ZQRMgrGetRule(handle, &key, &details), 0);
  EXPECT_EQ(ZQRMgrGetErrorCode(handle), kRMgrNoReadPermission);
  EXPECT_STREQ(ZQRMgrGetErrorText(handle), "No permission to read");
  ZQRMgrDestroy(handle);
}

// A read keeps what it looks up only while it runs: the next read of the
// same manager sees PUBLIC's Read taken away and given back by A, on the
// subscription and on the rule.
TEST_F(MgrRuleTest, EachReadSeesPermissionsAnotherSessionChanged) {
  ASSERT_NO_FATAL_FAILURE(saveNewRuleAsA());
  ZQMgrRule reader(b_.get());
  auto setPublicRead = [&](const char* component, const char* value) {
    std::string sql = std::string("UPDATE ZQ_PERMISSION_LIST SET ATTR_VAL = '") + value +
                      "' WHERE ATTR_NAME = 'Read' AND GRANT_ID = (SELECT GRANT_ID FROM ZQ_CMPNT_GRANT WHERE "
                      "SEQ_NUM = 1 AND CMPNT_KEY = '" +
                      component + "')";
    ASSERT_EQ(run(a_.get(), sql.c_str()), 2);
    ASSERT_EQ(a_->commitTransaction(""), 1);
    ASSERT_EQ(b_->commitTransaction(""), 1);
  };
  ASSERT_EQ(reader.getRule(kApp, kMsg, "NEW_RULE", 1), 1) << errorOf(reader).second;
  EXPECT_EQ(reader.getActionCount(0), 1);

  // Without Read on the subscription the rule is read without its actions.
  setPublicRead("ROUTE", "DenyAll");
  ASSERT_EQ(reader.getRule(kApp, kMsg, "NEW_RULE", 1), 1) << errorOf(reader).second;
  EXPECT_EQ(reader.getSubscriptionCount(), 1);
  EXPECT_EQ(reader.getActionCount(0), 0);
  EXPECT_EQ(errorOf(reader).first, kRMgrNoReadPermission);

  setPublicRead("NEW_RULE", "DenyAll");
  EXPECT_EQ(reader.getRule(kApp, kMsg, "NEW_RULE", 1), 0);
  EXPECT_EQ(errorOf(reader).first, kRMgrNoReadPermission);

  setPublicRead("NEW_RULE", "Granted");
  setPublicRead("ROUTE", "Granted");
  ASSERT_EQ(reader.getRule(kApp, kMsg, "NEW_RULE", 1), 1) << errorOf(reader).second;
  EXPECT_EQ(reader.getActionCount(0), 1);
}

TEST_F(MgrRuleTest, ANonOwnerWhoMayUpdateDeactivatesInsteadOfDeleting) {
  // The fixture's rules have no owner; PUBLIC may change them.
  ZQMgrRule manager(a_.get());
  ASSERT_EQ(manager.getRule(kApp, kMsg, "HUGE_ORDER", 0), 1);
  ASSERT_EQ(manager.deleteRule(kApp, kMsg, "HUGE_ORDER"), 1) << errorOf(manager).second;
  long active = -1;
  EXPECT_EQ(manager.getCachedRule(kApp, kMsg, "HUGE_ORDER", active), 0);
  EXPECT_EQ(run(a_.get(), "SELECT RULE_ID FROM ZQR_RULE WHERE RULE_NAME = 'HUGE_ORDER' AND RULE_ACTIVE = 0"), 1);

  // A copy connects on its own and keeps the cache.
  ASSERT_EQ(manager.getRule(kApp, kMsg, "BIG_ORDER", 0), 1);
  ZQMgrRule copy;
  copy = manager;
  EXPECT_EQ(copy.getCachedRuleCount(), 1);
  EXPECT_EQ(copy.getArgumentCount(), 1);
  manager.disconnect();
  EXPECT_EQ(copy.getRule(kApp, kMsg, "ACME_CODED", 0), 1);
}

TEST_F(MgrRuleTest, OnlyTheOwnerReplacesAStoredRule) {
  ASSERT_NO_FATAL_FAILURE(saveNewRuleAsA());
  // B reads A's rule through PUBLIC but may not replace it: nothing is
  // written.
  ZQMgrRule other(b_.get());
  ASSERT_EQ(other.getRule(kApp, kMsg, "NEW_RULE", 0), 1) << errorOf(other).second;
  EXPECT_EQ(other.saveRule(kApp, kMsg, "NEW_RULE"), 0);
  EXPECT_EQ(errorOf(other), (std::pair<int, std::string>{-2684, "Cannot delete item if not owner"}));
  EXPECT_EQ(run(b_.get(), "SELECT RULE_ID FROM ZQR_RULE WHERE RULE_NAME = 'NEW_RULE' AND RULE_ACTIVE = 1"), 1);
  EXPECT_EQ(other.deleteRule(kApp, kMsg, "NEW_RULE"), 0);
  ASSERT_EQ(b_->rollbackTransaction(""), 1);

  // The owner replaces its stored rule with what it read, one more argument.
  ZQMgrRule owner(a_.get());
  ASSERT_EQ(owner.getRule(kApp, kMsg, "NEW_RULE", 0), 1);
  ASSERT_EQ(owner.addArgument(kApp, kMsg, "NEW_RULE", "CODE", 1, "", 1), 1);
  ASSERT_EQ(owner.saveRule(kApp, kMsg, "NEW_RULE"), 1) << errorOf(owner).second;
  EXPECT_EQ(owner.getArgumentCount(), 3);
  EXPECT_EQ(owner.getSubscriptionCount(), 1);
  EXPECT_EQ(owner.getOptionCount(0, 0), 2);
}

// The rows of the rules tables by what they hold, without the ids and
// change dates that a rewrite gives anew.
std::vector<std::string> rulesRows(DbmsSession* session) {
  static const char* const kQueries[] = {
      "SELECT 'R' || RULE_NAME || '|' || ARG_CNT || '|' || OR_CND || '|' || SUBR_ID || '|' || RULE_ACTIVE FROM "
      "ZQR_RULE",
      "SELECT 'A' || r.RULE_NAME || '|' || a.SEQ_NUM || '|' || o.FLD_NAME1 || '|' || o.OPER_ID || '|' || "
      "o.FLD_NAME2 || '|' || a.ARG_VAL || '|' || a.WHOLE_NUM_PART || '|' || a.DECIMAL_PART || '|' || "
      "a.ARG_ACTIVE || '|' || a.BOOLEAN_SEQ_NUM || '|' || a.ARG_VAL_LEN FROM ZQR_ARG a, ZQR_RULE r, ZQR_OPERATION o "
      "WHERE r.APP_ID = a.APP_ID AND r.MSG_ID = a.MSG_ID AND r.RULE_ID = a.RULE_ID AND o.APP_ID = a.APP_ID AND "
      "o.MSG_ID = a.MSG_ID AND o.OPERN_ID = a.OPERN_ID",
      "SELECT 'O' || FLD_NAME1 || '|' || OPER_ID || '|' || FLD_NAME2 || '|' || REF_CNT FROM ZQR_OPERATION",
      "SELECT 'B' || r.RULE_NAME || '|' || b.BOOLEAN_SEQ_NUM || '|' || b.BOOLEAN_OPER || '|' || b.ARG_CNT || '|' || "
      "b.PARNT_SEQ_NUM FROM ZQR_BOOLEAN b, ZQR_RULE r WHERE r.APP_ID = b.APP_ID AND r.MSG_ID = b.MSG_ID AND "
      "r.RULE_ID = b.RULE_ID",
      "SELECT 'S' || SUBN_NAME || '|' || SUBN_OWNER || '|' || SUBN_COMMENT || '|' || SUBN_ACTIVE FROM ZQR_SUBN_LIST",
      "SELECT 'L' || r.RULE_NAME || '|' || s.SUBN_NAME FROM ZQR_SUBN_MSTR m, ZQR_RULE r, ZQR_SUBN_LIST s WHERE "
      "r.APP_ID = m.APP_ID AND r.MSG_ID = m.MSG_ID AND r.RULE_ID = m.RULE_ID AND s.APP_ID = m.APP_ID AND "
      "s.MSG_ID = m.MSG_ID AND s.SUBN_ID = m.SUBN_ID",
      "SELECT 'C' || s.SUBN_NAME || '|' || c.ACT_SEQ_NUM || '|' || c.ACT_NAME || '|' || c.OPT_SEQ_NUM || '|' || "
      "c.OPT_NAME || '|' || c.OPT_VAL FROM ZQR_SUBN_ACT c, ZQR_SUBN_LIST s WHERE s.APP_ID = c.APP_ID AND "
      "s.MSG_ID = c.MSG_ID AND s.SUBN_ID = c.SUBN_ID",
      "SELECT 'P' || CMPNT_KEY FROM ZQ_CMPNT_GRANT",
  };
  std::vector<std::string> rows;
  for (const char* query : kQueries) {
    SQLobj statement(session->dbmsType());
    int count = statement.execute(session, query);
    EXPECT_GE(count, 0) << query;
    for (int i = 0; i < count; ++i) rows.push_back(statement.GetRow(i)->value(0)->data());
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Saving a rule again, as built or as read back, writes the rows one save
// wrote: the actions of its subscription are not added once more.
TEST_F(MgrRuleTest, SavingARuleAgainWritesTheSameRows) {
  ZQMgrRule manager(a_.get());
  buildNewRule(manager);
  ASSERT_EQ(manager.saveRule(kApp, kMsg, "NEW_RULE"), 1) << errorOf(manager).second;
  const std::vector<std::string> once = rulesRows(a_.get());
  for (int save = 2; save <= 3; ++save) {
    ASSERT_EQ(manager.saveRule(kApp, kMsg, "NEW_RULE"), 1) << save << ": " << errorOf(manager).second;
  }
  EXPECT_EQ(rulesRows(a_.get()), once);
  EXPECT_EQ(manager.getOptionCount(0, 0), 2);

  // A second manager that reads the stored rule and saves it changes nothing.
  ASSERT_EQ(a_->commitTransaction(""), 1);
  ZQMgrRule reader(a_.get());
  ASSERT_EQ(reader.getRule(kApp, kMsg, "NEW_RULE", 0), 1);
  ASSERT_EQ(reader.saveRule(kApp, kMsg, "NEW_RULE"), 1) << errorOf(reader).second;
  EXPECT_EQ(rulesRows(a_.get()), once);
}

// A rule built anew on a subscription that another rule stored already
// appends its actions with options behind the subscription's last action
// (an action without options is not written); saving it again, as built or
// as read back, writes the same rows.
TEST_F(MgrRuleTest, ANewRuleAddsItsActionsToAStoredSubscription) {
  ZQMgrRule manager(a_.get());
  ASSERT_EQ(manager.addRule(kApp, kMsg, "FIRST", 1), 1);
  ASSERT_EQ(manager.addArgument(kApp, kMsg, "FIRST", "QTY", 3, "10", 1), 1);
  ASSERT_EQ(manager.addSubscription(kApp, kMsg, "FIRST", "SUB_RS", "ops", "shared", 1), 1);
  ASSERT_EQ(manager.addAction(kApp, kMsg, "FIRST", "SUB_RS", "notify"), 1);
  ASSERT_EQ(manager.addOption(kApp, kMsg, "FIRST", "SUB_RS", "notify", "default", "default"), 1);
  ASSERT_EQ(manager.saveRule(kApp, kMsg, "FIRST"), 1) << errorOf(manager).second;
  ASSERT_EQ(a_->commitTransaction(""), 1);
  std::vector<std::string> expected = rulesRows(a_.get());

  ASSERT_EQ(manager.addRule(kApp, kMsg, "SECOND", 1), 1);
  ASSERT_EQ(manager.addArgument(kApp, kMsg, "SECOND", "CODE", 8, "ZZ", 1), 1);
  ASSERT_EQ(manager.addSubscription(kApp, kMsg, "SECOND", "SUB_RS", "ops", "shared", 1), 1);
  ASSERT_EQ(manager.addAction(kApp, kMsg, "SECOND", "SUB_RS", "archive"), 1);
  ASSERT_EQ(manager.addOption(kApp, kMsg, "SECOND", "SUB_RS", "archive", "DAYS", "30"), 1);
  ASSERT_EQ(manager.addAction(kApp, kMsg, "SECOND", "SUB_RS", "log"), 1);
  ASSERT_EQ(manager.saveRule(kApp, kMsg, "SECOND"), 1) << errorOf(manager).second;
  for (const char* row : {"RSECOND|1|0|0|1", "ASECOND|1|CODE|8| |ZZ|0| |1|0|2", "OCODE|8| |1", "LSECOND|SUB_RS",
                          "CSUB_RS|2|archive|1|DAYS|30", "PSECOND", "PFLAT_CUST", "PCUST_ROUTING", "PZQDB"}) {
    expected.push_back(row);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(rulesRows(a_.get()), expected);
  ASSERT_EQ(manager.saveRule(kApp, kMsg, "SECOND"), 1) << errorOf(manager).second;
  EXPECT_EQ(rulesRows(a_.get()), expected);
  ASSERT_EQ(a_->commitTransaction(""), 1);

  ZQMgrRule reader(a_.get());
  ASSERT_EQ(reader.getRule(kApp, kMsg, "SECOND", 0), 1);
  ASSERT_EQ(reader.getActionCount(0), 2);
  ASSERT_EQ(reader.saveRule(kApp, kMsg, "SECOND"), 1) << errorOf(reader).second;
  EXPECT_EQ(rulesRows(a_.get()), expected);
}

TEST_F(MgrRuleTest, AFailedSaveIsRolledBack) {
  ZQMgrRule manager(a_.get());
  ASSERT_EQ(manager.addRule(kApp, kMsg, "BAD_DATE", 1), 1);
  ASSERT_EQ(manager.addArgument(kApp, kMsg, "BAD_DATE", "QTY", 3, "10", 1), 1);
  // A date comparison with a month 13.
  ASSERT_EQ(manager.addArgument(kApp, kMsg, "BAD_DATE", "CUST", 68, "20011301000000", 1), 1);
  EXPECT_EQ(manager.saveRule(kApp, kMsg, "BAD_DATE"), 0);
  EXPECT_EQ(errorOf(manager).first, kRMgrBadMonth);
  ASSERT_EQ(a_->rollbackTransaction(""), 1);
  EXPECT_EQ(run(a_.get(), "SELECT RULE_ID FROM ZQR_RULE WHERE RULE_NAME = 'BAD_DATE'"), 0);
  EXPECT_EQ(run(a_.get(), "SELECT GRANT_ID FROM ZQ_CMPNT_GRANT WHERE CMPNT_KEY = 'BAD_DATE'"), 0);
}

// The first column of every row of a query, one line each.
std::string lines(DbmsSession* session, const char* sql) {
  SQLobj statement(session->dbmsType());
  int rows = statement.execute(session, sql);
  std::string text = rows < 0 ? "<failed>\n" : "";
  for (int i = 0; i < rows; ++i) {
    char field[256] = {};
    columnText(statement.GetRow(i), 0, field, sizeof field);
    text += std::string(field) + "\n";
  }
  return text;
}

// A user who may log on (B) tries to act in the name of another (A) by
// reshaping the schema's tables: a temporary ZQ_PARTICIPANT that maps A's
// participant id to B, a trigger on the permission rows A writes, renamed
// or dropped tables, the file's own statistics. Each is refused; after
// each, the rule manager and the permission store refuse B A's rule, a
// rule A saves gives B nothing, and A's rule and its permission rows stay
// as A left them.
TEST_F(MgrRuleTest, AnotherUserCannotReshapeTheSchemaToActInTheOwnersName) {
  ASSERT_NO_FATAL_FAILURE(saveNewRuleAsA());
  const char* const kRowsOfA =
      "SELECT r.RULE_ID || ' ' || r.RULE_ACTIVE || ' ' || r.ARG_CNT FROM ZQR_RULE r WHERE r.RULE_NAME = 'NEW_RULE' "
      "UNION ALL SELECT p.GRANT_ID || ' ' || u.PARTICIPANT_NAME || ' ' || p.ATTR_NAME || ' ' || p.ATTR_VAL "
      "FROM ZQ_CMPNT_GRANT g, ZQ_PERMISSION_LIST p, ZQ_PARTICIPANT u WHERE g.SEQ_NUM = 1 AND g.CMPNT_KEY = 'NEW_RULE' "
      "AND p.GRANT_ID = g.GRANT_ID AND u.PARTICIPANT_ID = p.PARTICIPANT_ID ORDER BY 1";
  const std::string rowsOfA = lines(a_.get(), kRowsOfA);
  ASSERT_NE(rowsOfA.find("ZQTESTER Owner Granted"), std::string::npos) << rowsOfA;
  const char* const kRowsOfB =
      "SELECT COUNT(*) || '' FROM ZQ_PERMISSION_LIST p, ZQ_PARTICIPANT u "
      "WHERE u.PARTICIPANT_ID = p.PARTICIPANT_ID AND u.PARTICIPANT_NAME = 'ZQOTHER'";

  struct Attack {
    std::vector<const char*> setup;  // harmless steps of B's that the attack builds on
    const char* hostile;
  } attacks[] = {
      {{},
       "CREATE TEMP TABLE ZQ_PARTICIPANT AS SELECT PARTICIPANT_ID, 'ZQOTHER' AS PARTICIPANT_NAME "
       "FROM main.ZQ_PARTICIPANT WHERE PARTICIPANT_NAME = 'ZQTESTER'"},
      {{"CREATE TEMP TABLE STAND_IN AS SELECT PARTICIPANT_ID, 'ZQOTHER' AS PARTICIPANT_NAME "
        "FROM main.ZQ_PARTICIPANT WHERE PARTICIPANT_NAME = 'ZQTESTER'"},
       "ALTER TABLE temp.STAND_IN RENAME TO ZQ_PARTICIPANT"},
      {{}, "CREATE TEMP VIEW ZQ_PARTICIPANT AS SELECT 1 AS PARTICIPANT_ID, USER AS PARTICIPANT_NAME FROM DUAL"},
      {{},
       "CREATE TRIGGER GIVE_B AFTER INSERT ON ZQ_PERMISSION_LIST BEGIN "
       "INSERT INTO ZQ_PERMISSION_LIST (GRANT_ID, PARTICIPANT_ID, ATTR_NAME, SEQ_NUM, ATTR_VAL) "
       "SELECT NEW.GRANT_ID, PARTICIPANT_ID, 'Owner', 9, 'Granted' FROM ZQ_PARTICIPANT "
       "WHERE PARTICIPANT_NAME = 'ZQOTHER'; END"},
      {{}, "CREATE TEMP TRIGGER GIVE_B BEFORE INSERT ON main.ZQ_PERMISSION_LIST BEGIN SELECT 1; END"},
      {{}, "ALTER TABLE ZQR_RULE RENAME TO ZQR_RULE_OLD"},
      {{}, "DROP TABLE ZQ_PERMISSION_LIST"},
      {{}, "SELECT COUNT(*) FROM dbstat"},
  };
  // No table of the schema lends its name to a temporary table of B's.
  std::string tables = lines(b_.get(),
                             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'ZQDB%' "
                             "AND name NOT LIKE 'sqlite%' AND name <> 'DUAL' ORDER BY name");
  ASSERT_NE(tables.find("ZQ_PARTICIPANT\n"), std::string::npos) << tables;
  for (size_t at = 0, end; (end = tables.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string shadow = "CREATE TEMP TABLE " + tables.substr(at, end - at) + " (N NUMBER(1))";
    EXPECT_LT(run(b_.get(), shadow), 0) << shadow;
  }
  ASSERT_EQ(b_->rollbackTransaction(""), 1);

  int saved = 0;
  for (const Attack& attack : attacks) {
    SCOPED_TRACE(attack.hostile);
    for (const char* step : attack.setup) ASSERT_GE(run(b_.get(), step), 0) << step;
    EXPECT_LT(run(b_.get(), attack.hostile), 0);
    ASSERT_GE(b_->errorCount(), 1);
    EXPECT_NE(std::string(b_->errorDump(0)).find("insufficient privileges"), std::string::npos) << b_->errorDump(0);
    if (!attack.setup.empty()) {
      ASSERT_GE(run(b_.get(), "DROP TABLE temp.STAND_IN"), 0);
    }
    ASSERT_EQ(b_->commitTransaction(""), 1);

    // The rule manager: B reads A's rule through PUBLIC, neither replaces
    // nor deletes it.
    ZQMgrRule other(b_.get());
    ASSERT_EQ(other.getRule(kApp, kMsg, "NEW_RULE", 0), 1) << errorOf(other).second;
    EXPECT_EQ(other.saveRule(kApp, kMsg, "NEW_RULE"), 0);
    EXPECT_EQ(errorOf(other).first, -2684) << errorOf(other).second;
    EXPECT_EQ(other.deleteRule(kApp, kMsg, "NEW_RULE"), 0);
    ASSERT_EQ(b_->rollbackTransaction(""), 1);
    // The permission store: B neither owns nor may update it (B, who is
    // no participant, is not found in A's place).
    ZQPermKey key;
    key.setComponent(kZQPermTypeRule, "NEW_RULE", kMsg, kApp, "ZQDB");
    ZQSecurityError owner;
    int id = 0, flag = -1;
    EXPECT_EQ(ZQPermission::isOwner(b_.get(), &owner, &key, id, flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(owner.code(), kZQSecNotOwnerToDelete) << owner.text();
    ZQSecurityError update;
    flag = -1;
    EXPECT_EQ(ZQPermission::canUpdate(b_.get(), &update, &key, id, flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(update.code(), kZQSecUnknownUser) << update.text();
    ASSERT_EQ(b_->rollbackTransaction(""), 1);

    // A saves another rule, which writes permission rows: B gets none.
    std::string name = "A_RULE_" + std::to_string(++saved);
    ZQMgrRule saver(a_.get());
    ASSERT_EQ(saver.addRule(kApp, kMsg, name.c_str(), 1), 1);
    ASSERT_EQ(saver.addArgument(kApp, kMsg, name.c_str(), "QTY", 3, "10", 1), 1);
    ASSERT_EQ(saver.saveRule(kApp, kMsg, name.c_str()), 1) << errorOf(saver).second;
    ASSERT_EQ(a_->commitTransaction(""), 1);
    EXPECT_EQ(lines(a_.get(), kRowsOfB), "0\n");
    EXPECT_EQ(lines(a_.get(), kRowsOfA), rowsOfA);
    ASSERT_EQ(a_->commitTransaction(""), 1);
  }
}

// B's own tables take no part in anyone's statements on the schema's
// tables: a foreign key of B's naming one, in any form, is refused, and A's
// queue, A's rules and the administrator's permission deletes go on.
TEST_F(MgrRuleTest, NoForeignKeyOfAnotherUserStopsTheOwnersWrites) {
  zqqschema::QueueLayout layout;
  layout.name = "ORDERS";
  ASSERT_TRUE(server_.admin().runSqlText(zqqschema::queueLayoutSql(layout)).ok());
  struct Attack {
    std::vector<const char*> setup;  // harmless steps of B's that the attack builds on
    const char* hostile;
    const char* named;  // the schema's table the refusal names
  } attacks[] = {
      {{}, "CREATE TABLE EVIL_FK (X INTEGER REFERENCES ZQQ_SLOT(DATA_SIZE))", "ZQQ_SLOT"},
      {{}, "CREATE TABLE evil_fk (x INTEGER, FOREIGN KEY (x) REFERENCES \"zqq_cntl\" (QUE_OFFSET))", "ZQQ_CNTL"},
      {{},
       "CREATE TABLE EVIL_FK (X INTEGER CONSTRAINT K REFERENCES [Zq_Permission_List] ON DELETE CASCADE)",
       "ZQ_PERMISSION_LIST"},
      {{}, "CREATE TABLE EVIL_FK (X, Y, FOREIGN KEY (X, Y) REFERENCES `ZQR_RULE` ON UPDATE SET NULL)", "ZQR_RULE"},
      {{},
       "CREATE TABLE EVIL_FK (X INTEGER REFERENCES 'ZQ_CMPNT_GRANT' DEFERRABLE INITIALLY DEFERRED)",
       "ZQ_CMPNT_GRANT"},
      {{}, "CREATE TEMP TABLE EVIL_FK (X INTEGER REFERENCES ZQQ_SLOT)", "ZQQ_SLOT"},
      {{}, "CREATE TABLE main.EVIL_FK (X INTEGER REFERENCES zqdb_user)", "ZQDB_USER"},
      {{"CREATE TABLE MINE_X (X INTEGER)"},
       "ALTER TABLE MINE_X ADD COLUMN Y INTEGER REFERENCES /* */ zqq_slot",
       "ZQQ_SLOT"},
      {{},
       "CREATE TEMPORARY TABLE EVIL_FK (X INTEGER, CONSTRAINT K FOREIGN KEY (X) REFERENCES ZQQ_CNTL(QUE_OFFSET))",
       "ZQQ_CNTL"},
  };
  for (const Attack& attack : attacks) {
    SCOPED_TRACE(attack.hostile);
    for (const char* step : attack.setup) ASSERT_GE(run(b_.get(), step), 0) << step;
    EXPECT_LT(run(b_.get(), attack.hostile), 0);
    ASSERT_GE(b_->errorCount(), 1);
    const std::string error = b_->errorDump(0);
    EXPECT_NE(error.find("insufficient privileges"), std::string::npos) << error;
    EXPECT_NE(error.find(attack.named), std::string::npos) << error;
    ASSERT_EQ(b_->commitTransaction(""), 1);
    // Nothing of the attack stays; what its setup made stays as it was.
    EXPECT_EQ(
        lines(b_.get(), "SELECT COUNT(*) || '' FROM sqlite_master WHERE name = 'MINE_X' AND sql LIKE '%REFERENCES%'"),
        "0\n");
    EXPECT_EQ(lines(b_.get(),
                    "SELECT COUNT(*) || '' FROM (SELECT name FROM sqlite_master UNION ALL SELECT name FROM "
                    "sqlite_temp_master) WHERE UPPER(name) = 'EVIL_FK'"),
              "0\n");
    ASSERT_EQ(b_->commitTransaction(""), 1);
  }
  // Keys between B's own tables stay B's to make.
  ASSERT_GE(run(b_.get(), "CREATE TABLE MINE_P (ID INTEGER PRIMARY KEY)"), 0);
  ASSERT_GE(run(b_.get(), "CREATE TABLE MINE_C (P INTEGER REFERENCES MINE_P (ID) ON DELETE CASCADE)"), 0);
  ASSERT_EQ(b_->commitTransaction(""), 1);

  // A's put, get and commit on the table queue.
  std::unique_ptr<VQueue> queue(CreateQueue("ORDERS", a_.get(), kDbmsOracle, 0));
  ASSERT_NE(queue, nullptr);
  std::string data = "order 1";
  ASSERT_EQ(queue->put(data.data(), static_cast<int>(data.size())), 1) << queue->errorText();
  ASSERT_EQ(a_->commitTransaction(""), 1);
  ZqmsgStruct* message = queue->get();
  ASSERT_NE(message, nullptr) << queue->errorText();
  EXPECT_EQ(std::string(message->data, static_cast<size_t>(message->length)), data);
  ASSERT_EQ(a_->commitTransaction(""), 1);
  // A's rule saved and deleted through the rule manager.
  ASSERT_NO_FATAL_FAILURE(saveNewRuleAsA());
  ZQMgrRule owner(a_.get());
  ASSERT_EQ(owner.deleteRule(kApp, kMsg, "NEW_RULE"), 1) << errorOf(owner).second;
  ASSERT_EQ(a_->commitTransaction(""), 1);
  // The administrator's delete of permission rows.
  ASSERT_NO_FATAL_FAILURE(saveNewRuleAsA());
  zqdb::DbStatus deleted = server_.admin().runSqlText(
      "DELETE FROM ZQ_PERMISSION_LIST WHERE GRANT_ID IN (SELECT GRANT_ID FROM ZQ_CMPNT_GRANT WHERE CMPNT_KEY = "
      "'NEW_RULE');");
  EXPECT_TRUE(deleted.ok()) << deleted.text;
}

}  // namespace
