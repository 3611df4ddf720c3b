// The rules store over the rules fixture: application groups, message types
// and their counters, rules with their arguments, trees and shared
// operations, the value columns by operator type, operators and the checks
// of action options.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rules/rmgr/RMgrTestSupport.h"
#include "rules/rmgr/store/RMgrStatements.h"
#include "schema/ids/OperatorTypeIds.h"

namespace {

using rmgrtest::keyOf;
using rmgrtest::RMgrStoreTest;
using rmgrtest::set;

// Drives the rules store against the fixture's tables and judges it by return values, by the code
// left in error_ and by querying the rows a call wrote. The fixture tests build keys and records
// with keyOf, newRule, argument or markedRecord, hand them to store_, then look at the result
// through query or the store's own readers. Expected ids come from counters in the fixture, so the
// numbers depend on the order of inserts within a test. The first test needs no store: it pins
// statement texts character by character, tabs and double blanks included.
TEST(RMgrStatementTest, TextsWithoutValuesAreSentAsTheyStand) {
  EXPECT_STREQ(kSelectProductVersion.text, "SELECT NAME_VER FROM ZQ_PRODUCT_MSTR WHERE NAME_VER LIKE '4.0%'");
  EXPECT_STREQ(kAppGroupIdType, "APP_ID");
  EXPECT_STREQ(kDeleteRule.text, "DELETE FROM ZQR_RULE WHERE APP_ID\t\t= %d AND MSG_ID\t\t= %d AND RULE_ID\t\t\t= %d ");
  // The message type's look-up is two statements and a rule is read by its
  // id, each text with its own spacing, as the rules tables' users know them.
  EXPECT_STREQ(kSelectFormatId.text, "SELECT FMT_ID FROM ZQF_FMT WHERE  FMT_NAME = '%s' ");
  EXPECT_STREQ(kSelectMessageTypeChange.text, "SELECT CHG_ACT FROM ZQR_MSG WHERE  APP_ID = %d AND MSG_ID = %d ");
  EXPECT_STREQ(kSelectRule.text,
               "SELECT DT_TM_CHG, CHG_ACT,ARG_CNT,OR_CND, SUBR_ID, RULE_ACTIVE, RULE_EFF_DT_TM, RULE_EXPIR_DT_TM FROM "
               "ZQR_RULE WHERE APP_ID = %d AND MSG_ID = %d AND RULE_ID = %d");
}

// Builds one group from nothing up to its second rule. Each step needs the rows of the one before:
// the message type is added under the new group, and the rules under that message type. That is
// why the successful inserts are ASSERTs.
TEST_F(RMgrStoreTest, ProductVersionAndNewGroupsCountFromTheirCounters) {
  char version[16];
  EXPECT_EQ(store_->readProductVersion(version), 1);
  EXPECT_STREQ(version, "4.0");

  // A new group takes the next id; its message type's rule counter starts at 1.
  ZQRMgrAppKey app = markedRecord<ZQRMgrAppKey>();
  set(app.appGroup, "O'Neil");
  ZQRMgrStamp stamp = markedRecord<ZQRMgrStamp>();
  ASSERT_EQ(store_->insertApplicationGroup(&app, &stamp), 1) << error_.code();
  // The quote must be escaped on its way into the SQL text. Finding the row under 'O''Neil' shows
  // that the name was stored with a single quote, not a doubled one.
  EXPECT_EQ(query("SELECT APP_ID FROM ZQR_APP WHERE APP_NAME = 'O''Neil'"), 200);
  EXPECT_EQ(store_->insertApplicationGroup(&app, &stamp), 0);
  EXPECT_EQ(error_.code(), kRMgrAppGroupExists);

  ZQRMgrMsgKey msg = markedRecord<ZQRMgrMsgKey>();
  set(msg.appGroup, "O'Neil");
  set(msg.msgType, "NO_SUCH_FORMAT");
  // A message type must carry the name of a stored format, so an unknown name is refused with a
  // code of its own.
  EXPECT_EQ(store_->insertMessageType(&msg, &stamp), 0);
  EXPECT_EQ(error_.code(), kRMgrNoFormat);
  set(msg.msgType, "FLAT_CUST");
  ASSERT_EQ(store_->insertMessageType(&msg, &stamp), 1) << error_.code();
  EXPECT_EQ(store_->insertMessageType(&msg, &stamp), 0);
  EXPECT_EQ(error_.code(), kRMgrMessageTypeExists);

  ZQRMgrKey rule = keyOf<ZQRMgrKey>("O'Neil", "FLAT_CUST", "FIRST");
  ZQRMgrRuleDetails details = markedRecord<ZQRMgrRuleDetails>();
  ASSERT_EQ(store_->insertRule(&rule, &details), 1) << error_.code();
  set(rule.ruleName, "SECOND");
  ASSERT_EQ(store_->insertRule(&rule, &details), 1) << error_.code();
  // Ids 1 and 2 show that rules are numbered within their own group and message type: the
  // fixture's message type, used in the next test, is already at 5.
  EXPECT_EQ(query("SELECT RULE_ID FROM ZQR_RULE WHERE APP_ID = 200 AND RULE_NAME = 'FIRST'"), 1);
  EXPECT_EQ(query("SELECT RULE_ID FROM ZQR_RULE WHERE APP_ID = 200 AND RULE_NAME = 'SECOND'"), 2);
}

// Uses one key throughout and changes only its rule name, so each set() decides which rule the
// following calls address.
TEST_F(RMgrStoreTest, RulesAreReadUpdatedAndRefusedByName) {
  ZQRMgrKey key = newRule("O'Brien");
  EXPECT_EQ(query("SELECT RULE_ID FROM ZQR_RULE WHERE RULE_NAME = 'O''Brien'"), 6);  // fixture counter was 5
  ZQRMgrRuleDetails details = markedRecord<ZQRMgrRuleDetails>();
  EXPECT_EQ(store_->insertRule(&key, &details), 0);
  EXPECT_EQ(error_.code(), kRMgrRuleExists);
  set(key.ruleName, "   ");
  // A name made only of blanks counts as empty. It is refused as a bad rule, not looked up and
  // reported as missing.
  EXPECT_EQ(store_->insertRule(&key, &details), 0);
  EXPECT_EQ(error_.code(), kRMgrBadRule);
  set(key.ruleName, "NOPE");
  EXPECT_EQ(store_->readRule(&key, &details), 0);
  EXPECT_EQ(error_.code(), kRMgrNoRule);

  ZQRMgrList<ZQRMgrRuleRecord> rules;
  // The key still holds NOPE, which names no rule, yet the list is read: readRules goes by
  // application group and message type.
  ASSERT_EQ(store_->readRules(&key, &rules), 1);
  // highIndex is the last index and not the count, so 5 means six rules: the five of the fixture
  // and the one added above.
  ASSERT_EQ(rules.highIndex(), 5);
  EXPECT_STREQ(rules[2].ruleName, "ZENITH_OR_SMALL");
  EXPECT_EQ(rules[2].argCount, 3);
  EXPECT_EQ(rules[3].active, 0);
  EXPECT_EQ(rules[0].effective.century, 0);  // NULL dates read as zeros
  EXPECT_EQ(rules[0].changeDate.century, 20);

  set(key.ruleName, "BIG_ORDER");
  ZQRMgrRuleUpdate update = markedRecord<ZQRMgrRuleUpdate>();
  set(update.ruleName, "BIG_ORDER");  // its own name passes the duplicate check
  ASSERT_EQ(store_->updateRule(&key, &update), 1) << error_.code();
  ASSERT_EQ(store_->readRule(&key, &details), 1);
  // The flag comes from the update record, where this test never sets it. A caller who changes
  // only one thing must still fill in the other fields.
  EXPECT_EQ(details.active, 0);
  set(update.ruleName, "HUGE_ORDER");
  // Taking the name of another rule is refused, while the update above could keep its own.
  EXPECT_EQ(store_->updateRule(&key, &update), 0);
  EXPECT_EQ(error_.code(), kRMgrRuleExists);
}

// Follows the reference counts of shared operations through three inserts and one delete. The
// blocks build on each other: the refusals in the middle must leave rule 6 with exactly three
// arguments, or the counts after deleteRule no longer add up.
TEST_F(RMgrStoreTest, ArgumentsGrowTheRulesAndTreeAndShareOperations) {
  ZQRMgrKey key = newRule("TREE");
  const std::string ids = " WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_ID = 6";
  ZQRMgrArgument first = argument("QTY", 3, "5");  // the fixture's BIG_ORDER uses QTY INT>
  ASSERT_EQ(store_->insertArgument(&key, &first), 1) << error_.code();
  // A single argument needs no tree, so there is no boolean row and the argument points to node 0.
  // Its operation already exists with the same field and operator, so the reference count of
  // operation 1 goes from 2 to 3 and no row is added.
  EXPECT_EQ(query("SELECT COUNT(*) FROM ZQR_BOOLEAN" + ids), 0);
  EXPECT_EQ(query("SELECT BOOLEAN_SEQ_NUM FROM ZQR_ARG" + ids + " AND SEQ_NUM = 1"), 0);
  EXPECT_EQ(query("SELECT REF_CNT FROM ZQR_OPERATION WHERE APP_ID = 100 AND MSG_ID = 100 AND OPERN_ID = 1"), 3);

  ZQRMgrArgument second = argument("NEWFIELD", 8, "abc");
  ASSERT_EQ(store_->insertArgument(&key, &second), 1) << error_.code();
  // The second argument brings the tree into being. Node 1 appears with two arguments, and the
  // first argument is moved from node 0 to node 1.
  EXPECT_EQ(query("SELECT ARG_CNT FROM ZQR_BOOLEAN" + ids + " AND BOOLEAN_SEQ_NUM = 1"), 2);
  EXPECT_EQ(query("SELECT BOOLEAN_SEQ_NUM FROM ZQR_ARG" + ids + " AND SEQ_NUM = 1"), 1);
  EXPECT_EQ(query("SELECT OPERN_ID FROM ZQR_OPERATION WHERE FLD_NAME1 = 'NEWFIELD'"), 6);  // counter was 5

  // Differs from the second argument only in its value, which belongs to the argument and not to
  // the operation. Operation 6 is therefore shared with a count of 2, and the group stays at six
  // operations.
  ZQRMgrArgument third = argument("NEWFIELD", 8, "xyz");
  ASSERT_EQ(store_->insertArgument(&key, &third), 1) << error_.code();
  EXPECT_EQ(query("SELECT ARG_CNT FROM ZQR_BOOLEAN" + ids + " AND BOOLEAN_SEQ_NUM = 1"), 3);
  EXPECT_EQ(query("SELECT ARG_CNT FROM ZQR_RULE" + ids), 3);
  EXPECT_EQ(query("SELECT REF_CNT FROM ZQR_OPERATION WHERE OPERN_ID = 6"), 2);
  EXPECT_EQ(query("SELECT COUNT(*) FROM ZQR_OPERATION WHERE APP_ID = 100"), 6);

  // Refused before anything is written.
  ZQRMgrArgument inactive = argument("QTY", 3, "1");
  inactive.active = 0;
  EXPECT_EQ(store_->insertArgument(&key, &inactive), 0);
  EXPECT_EQ(error_.code(), kRMgrInactiveArgument);
  ZQRMgrArgument noSecond = argument("CUST", 24, "");
  EXPECT_EQ(store_->insertArgument(&key, &noSecond), 0);
  EXPECT_EQ(error_.code(), kRMgrBadArgument);
  ZQRMgrKey richer = keyOf<ZQRMgrKey>("CUST_ROUTING", "FLAT_CUST", "ZENITH_OR_SMALL");
  // The same argument was accepted for TREE, so what is refused here is extending this rule's
  // existing tree, not the argument.
  EXPECT_EQ(store_->insertArgument(&richer, &first), 0);
  EXPECT_EQ(error_.code(), kRMgrTreeNotExtended);

  // Deleting the rule gives back every reference it held.
  ZQRMgrSubsKey subs = keyOf<ZQRMgrSubsKey>("CUST_ROUTING", "FLAT_CUST", "TREE");
  set(subs.subsName, "NOTIFY");
  ZQRMgrNewSubs link = markedRecord<ZQRMgrNewSubs>();
  // Gives the rule a link, so that the delete below has one to remove.
  ASSERT_EQ(store_->linkSubscription(&subs, &link), 1) << error_.code();
  ASSERT_EQ(store_->deleteRule(&key), 1) << error_.code();
  // Operation 6 had two references, both from this rule, so its count falls to zero and the row
  // goes. Operation 1 loses one of three and stays, because other arguments still use it.
  EXPECT_EQ(query("SELECT COUNT(*) FROM ZQR_OPERATION WHERE OPERN_ID = 6"), 0);
  EXPECT_EQ(query("SELECT REF_CNT FROM ZQR_OPERATION WHERE APP_ID = 100 AND MSG_ID = 100 AND OPERN_ID = 1"), 2);
  // Counts cannot be negative, so a sum of zero means that each of the four tables is free of rule
  // 6.
  EXPECT_EQ(query("SELECT COUNT(*) FROM ZQR_ARG" + ids) + query("SELECT COUNT(*) FROM ZQR_BOOLEAN" + ids) +
                query("SELECT COUNT(*) FROM ZQR_SUBN_MSTR" + ids) + query("SELECT COUNT(*) FROM ZQR_RULE" + ids),
            0);
  EXPECT_EQ(query("SELECT COUNT(*) FROM ZQR_SUBN_ACT WHERE APP_ID = 100 AND SUBN_ID = 2"), 1);  // the action stays
  EXPECT_EQ(store_->deleteRule(&key), 0);
  EXPECT_EQ(error_.code(), kRMgrNoRule);
}

// Adds every case to the same rule, so accepted values pile up as arguments 1, 2, 3 and so on. A
// refused value must not use up a sequence number, or every later case would look for the wrong
// row.
TEST_F(RMgrStoreTest, ValueColumnsFollowTheOperatorType) {
  // One value with either the code that refuses it or the four columns it is stored in and the
  // text it reads back as. For a refused value the columns are not looked at.
  struct Case {
    int operatorId;
    const char* value;
    int code;            // of a refused value, else 0
    const char* argVal;  // stored
    int whole;
    const char* decimal;
    int length;
    const char* readBack;
  };
  // Operator 34 needs a decimal point: "5" is refused, "5." is stored as 5 and "0". The sign goes
  // with the whole part, so "-3.25" becomes -3 and "25"; a whole part of 0 cannot carry it, so
  // "-0.25" becomes 0 and "-25". Operator 2 drops the fraction towards zero, and 99999999999 is
  // too large for an int. Operator 8 stores "ab" with length 4, from which the two trailing blanks
  // are restored.
  const Case cases[] = {
      {34, "5", kRMgrConversion, "", 0, "", 0, ""},
      {34, "5.", 0, " ", 5, "0", 1, "5.0"},
      {34, "-0.25", 0, " ", 0, "-25", 1, "-0.25"},
      {34, "-3.25", 0, " ", -3, "25", 1, "-3.25"},
      {2, "12.7", 0, " ", 12, " ", 1, "12"},
      {2, "-12.7", 0, " ", -12, " ", 1, "-12"},
      {2, "99999999999", kRMgrConversion, "", 0, "", 0, ""},
      {34, "-99999999999.5", kRMgrConversion, "", 0, "", 0, ""},
      {8, "ab  ", 0, "ab", 0, " ", 4, "ab  "},
      {1, "ignored", 0, " ", 0, " ", 1, ""},
  };
  ZQRMgrKey key = newRule("VALUES");
  int sequence = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " by operator " + std::to_string(c.operatorId));
    ZQRMgrArgument arg = argument("QTY", c.operatorId, c.value);
    if (c.code != 0) {
      EXPECT_EQ(store_->insertArgument(&key, &arg), 0);
      EXPECT_EQ(error_.code(), c.code);
      continue;
    }
    ASSERT_EQ(store_->insertArgument(&key, &arg), 1) << error_.code();
    // Counts accepted values only, which keeps it equal to SEQ_NUM of the newest row.
    ++sequence;
    SQLobj row(kDbmsOracle);
    ASSERT_EQ(row.execute(session_.get(), ("SELECT ARG_VAL, WHOLE_NUM_PART, DECIMAL_PART, ARG_VAL_LEN FROM ZQR_ARG "
                                           "WHERE RULE_ID = 6 AND APP_ID = 100 AND SEQ_NUM = " +
                                           std::to_string(sequence))
                                              .c_str()),
              1);
    int whole = 0, length = 0;
    // Value indexes follow the select list: 0 is ARG_VAL, 1 the whole part, 2 the decimal part and
    // 3 the length.
    row.GetRow(0)->value(1)->getInt(whole);
    row.GetRow(0)->value(3)->getInt(length);
    EXPECT_STREQ(row.GetRow(0)->value(0)->data(), c.argVal);
    EXPECT_EQ(whole, c.whole);
    EXPECT_STREQ(row.GetRow(0)->value(2)->data(), c.decimal);
    EXPECT_EQ(length, c.length);
    ZQRMgrList<ZQRMgrArgument> arguments;
    ASSERT_EQ(store_->readArguments(&key, &arguments), 1);
    ASSERT_EQ(arguments.highIndex(), sequence - 1);
    EXPECT_STREQ(arguments[sequence - 1].value, c.readBack);
    EXPECT_EQ(arguments[sequence - 1].sequence, sequence);
  }
}

TEST_F(RMgrStoreTest, OperatorsListTheSupportedAndTypeEvery) {
  ZQRMgrList<ZQRMgrOperator> operators;
  ASSERT_EQ(store_->readOperators(&operators), 1);
  // The list leaves out unsupported operators, so its length is all 130 less those. The look-ups
  // by id below do not filter: operator 14 is still typed.
  EXPECT_EQ(operators.highIndex() + 1, 130 - query("SELECT COUNT(*) FROM ZQR_OPERATOR WHERE SUPPORTED = 0"));
  EXPECT_STREQ(operators[2].symbol, "INT=");
  EXPECT_EQ(operators[2].operatorType, kOperInteger);
  int type = -1;
  EXPECT_EQ(store_->readOperatorType(14, &type), 1);  // unsupported, still typed
  EXPECT_EQ(type, kOperNoOperator);
  EXPECT_EQ(store_->readOperatorType(130, &type), 0);
  EXPECT_EQ(error_.code(), kRMgrDbOperatorTypeRead);
  char symbol[kRMgrNameSize];
  EXPECT_EQ(store_->readOperatorSymbol(105, symbol), 1);
  EXPECT_STREQ(symbol, "EXIST_TRIM");
}

TEST_F(RMgrStoreTest, ActionOptionsAreCheckedByActionAndName) {
  // Gives the reformat cases a format with INPUT_IND 0. FLAT_CUST is accepted only as INPUT_FORMAT
  // and CUST_OUT only as TARGET_FORMAT, so each is tried in both places.
  query("INSERT INTO ZQF_FMT (FMT_ID, FMT_NAME, INPUT_IND, COMPOUND_IND) VALUES (900, 'CUST_OUT', 0, 0)");
  struct Case {
    const char* action;
    const char* option;
    const char* value;
    int code;  // 0: valid
  };
  // The action decides how strict the check is. An unknown option passes for putqueue but not for
  // reformat, and notify accepts a QLV_PERSIST value that is not checked as it is for putqueue. A
  // queue format may have eight characters: "MQSTR123" fits, "MQSTR1234" is one too long.
  const Case cases[] = {
      {"putqueue", "QLV_FORMAT", "MQSTR123", 0},
      {"putqueue", "QLV_FORMAT", "MQSTR1234", kRMgrBadQueueFormat},
      {"putqueue", "QLV_PROPAGATE", "NO_PROPAGATE", 0},
      {"putqueue", "QLV_PROPAGATE", "YES", kRMgrBadQueuePropagate},
      {"putqueue", "QLV_PERSIST", "persist", kRMgrBadQueuePersist},
      {"putqueue", "QLV_EXPIRY", "600", 0},
      {"putqueue", "QLV_EXPIRY", "-5", kRMgrBadQueueExpiry},
      {"putqueue", "QLV_OTHER", "anything", 0},
      {"notify", "QLV_PERSIST", "anything", 0},
      {"putqueue", "", "x", kRMgrBadAction},
      {"reformat", "INPUT_FORMAT", "FLAT_CUST", 0},
      {"reformat", "INPUT_FORMAT", "CUST_OUT", kRMgrBadReformatOption},
      {"reformat", "TARGET_FORMAT", "CUST_OUT", 0},
      {"reformat", "TARGET_FORMAT", "FLAT_CUST", kRMgrBadReformatOption},
      {"reformat", "TARGET_FORMAT", "NO_SUCH", kRMgrBadReformatOption},
      {"reformat", "OTHER", "FLAT_CUST", kRMgrBadReformatOption},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + c.option + "=" + c.value);
    // Clears the code of the previous case, so that whatever is found afterwards comes from this
    // one.
    error_.setApplication(kRMgrNoError);
    EXPECT_EQ(store_->validateActionOption(c.action, c.option, c.value), c.code == 0 ? 1 : 0);
    EXPECT_EQ(error_.code(), c.code == 0 ? kRMgrNoError : c.code);
  }
}

TEST_F(RMgrStoreTest, FieldsAreRenamedInEveryOperation) {
  // The result is 1 when the field is free and 0 when some operation uses it.
  EXPECT_EQ(store_->checkFieldNotUsed("QTY"), 0);
  EXPECT_EQ(store_->checkFieldNotUsed("NOWHERE"), 1);
  ASSERT_EQ(store_->renameField("CODE", "CODE2"), 1) << error_.code();
  // An operation can name a field in either column, so a rename has to reach both.
  EXPECT_EQ(query("SELECT COUNT(*) FROM ZQR_OPERATION WHERE FLD_NAME1 = 'CODE2' OR FLD_NAME2 = 'CODE2'"), 2);
  EXPECT_EQ(store_->renameField("QTY", "  "), 0);
  EXPECT_EQ(error_.code(), kRMgrBadArgument);
}

}  // namespace
