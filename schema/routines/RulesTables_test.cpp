// The rules and permission tables as the rule-management library writes and
// reads them: the rules store's statements, composed as it composes them,
// and the permission store's kinds of statement run unchanged on a fresh
// server with the schema and the rules fixture, and meet the seed rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/DbStatus.h"
#include "schema/routines/FormatTestServer.h"
#include "schema/routines/SchemaFiles.h"
#include "testsupport/SqlSteps.h"

namespace {

using zqschema::FormatTestServer;

// GoogleTest builds a new fixture object for each test, so each test has its own server and
// session, and rows added by one are not seen by the next. The tests lean on this: they write out
// ids and row counts that hold just for a freshly loaded fixture, such as application group id 200
// as the next one handed out.
class RulesTablesTest : public ::testing::Test {
 protected:
  // Runs before each test body and goes in dependency order: server, then data, then logon. A
  // failed ASSERT leaves SetUp at once, and GoogleTest then skips the test body, so the tests can
  // use session_ without checking it for null.
  void SetUp() override {
    // The server is a member and was already built by the time SetUp runs, so a failure to start
    // can show up here just through its status.
    ASSERT_TRUE(server_.status().ok()) << server_.status().text;
    // Both files are needed. The rules rows name a message type by its format id, so statements
    // that join MSG_ID to FMT_ID need FLAT_CUST, id 100, from the format file. Many expected
    // numbers below come from these files: with the APP_ID counter left at 199, the first
    // increment gives 200. A row added to either file can change the counts expected in several
    // tests.
    zqdb::DbStatus loaded = server_.loadTestData({"formats/flat_cust.sql", "rules/flat_cust_rules.sql"});
    ASSERT_TRUE(loaded.ok()) << loaded.text;
    // The statements run in a session of this user and not through the loader's connection. It
    // also decides what USER means in the permission test, which expects no ZQ_PARTICIPANT row for
    // that name until it inserts one.
    zqdb::DbStatus status =
        zqdb::DbConnection::logon(server_.path(), FormatTestServer::kUser, FormatTestServer::password(), &session_);
    // Has to be a fatal check, since runSteps and the refusal test dereference session_.
    ASSERT_TRUE(status.ok()) << status.text;
  }

  // A step holds a statement, the number of rows it should return or change, and the text expected
  // in the first column of the first row. A null pointer leaves the value unchecked, while the
  // string "NULL" expects an SQL null, as MAX gives over no rows. For example, the step on
  // ZQR_OPERATOR with 130 and "0" expects 130 rows, the first starting with 0. Steps build on the
  // rows left by earlier ones, so their order is part of the test.
  void runSteps(const std::vector<zqdb::SqlStep>& steps) { zqdb::runSqlSteps(*session_, steps); }

  // Declared before session_ on purpose of lifetime: members are destroyed in reverse order, so
  // the session goes away while its server still exists.
  FormatTestServer server_;
  // Empty until SetUp logs on, and owned by the fixture, so it ends with the test.
  std::unique_ptr<zqdb::DbConnection> session_;
};

// Follows one rule from its first id to a finished tree, under application group 200, message type
// 100 and rule 1. An id has to be fetched before the rows that carry it are inserted. There are
// two ways to get one: the APP_ID counter row exists, so its update changes one row and the new
// value is read back; the RULE_ID counter for this pair does not, so the update changes zero rows,
// and that zero is the signal to insert a counter starting at 1. Doubled quotes such as 'O''Neil'
// store a single apostrophe.
TEST_F(RulesTablesTest, StoreBuildsARuleWithArgumentsAndTree) {
  // Both arguments compare QTY through operator 2, so they share operation 1, whose REF_CNT goes
  // from 1 to 2. Argument 1 starts with BOOLEAN_SEQ_NUM 0, meaning no node, and is pointed at node
  // 1 once a second argument makes one necessary. The rule's ARG_CNT goes 0, 1, 2. Renaming QTY
  // has no APP_ID filter and changes three operations: this one and two of the fixture's. In the
  // last query the inner ZQR_OPERATION hides the outer one, so the count is either zero or the
  // whole table, and just zero or not zero carries meaning.
  runSteps({
      {"SELECT NAME_VER FROM ZQ_PRODUCT_MSTR WHERE NAME_VER LIKE '4.0%'", 1, "4.0"},
      // Application group: counter updated before it is read, past the fixture's ids.
      {"UPDATE ZQR_APP_CNTR SET SEQ_NUM=SEQ_NUM + 1 WHERE ID_TYPE = 'APP_ID'", 1, nullptr},
      {"SELECT SEQ_NUM FROM ZQR_APP_CNTR WHERE ID_TYPE = 'APP_ID'", 1, "200"},
      {"INSERT INTO ZQR_APP (APP_ID, APP_NAME) VALUES (200,'O''Neil') ", 1, nullptr},
      {"SELECT APP_ID FROM ZQR_APP WHERE APP_NAME = 'O''Neil'", 1, "200"},
      {"SELECT DT_TM_CHG, CHG_ACT FROM  ZQR_APP WHERE APP_ID = 200 AND APP_NAME = 'O''Neil'", 1, nullptr},
      {"UPDATE ZQR_APP SET APP_NAME = 'ONEIL' WHERE APP_ID = 200 ", 1, nullptr},
      {"SELECT DT_TM_CHG, CHG_ACT, APP_NAME FROM ZQR_APP ", 3, nullptr},
      // Message type: the format's id.
      {"SELECT FMT_ID FROM ZQF_FMT WHERE  FMT_NAME = 'FLAT_CUST' ", 1, "100"},
      {"INSERT INTO ZQR_MSG (APP_ID, MSG_ID, CHG_ACT) VALUES ( 200, 100, 0 ) ", 1, nullptr},
      {"SELECT CHG_ACT FROM ZQR_MSG WHERE  APP_ID = 200 AND MSG_ID = 100 ", 1, "0"},
      {"SELECT DT_TM_CHG, CHG_ACT FROM ZQR_MSG WHERE APP_ID = 200 AND MSG_ID = 100 ", 1, nullptr},
      {"SELECT COUNT(FMT_NAME) FROM ZQF_FMT WHERE ZQF_FMT.FMT_NAME = 'FLAT_CUST' AND EXISTS (SELECT ZQR_MSG.APP_ID "
       "FROM ZQR_MSG WHERE ZQR_MSG.MSG_ID = ZQF_FMT.FMT_ID)",
       1, "1"},
      {"SELECT APP_ID, DT_TM_CHG, CHG_ACT, FMT_NAME FROM ZQR_MSG, ZQF_FMT WHERE APP_ID = 200 AND FMT_ID = MSG_ID "
       "ORDER BY APP_ID",
       1, "200"},
      // Rule ids: no counter row yet, so it is created with 1.
      {"UPDATE ZQR_RULESET_CNTR SET SEQ_NUM=SEQ_NUM + 1 WHERE APP_ID = 200 AND MSG_ID = 100 AND ID_TYPE = 'RULE_ID'", 0,
       nullptr},
      {"INSERT INTO ZQR_RULESET_CNTR (APP_ID, MSG_ID, ID_TYPE, CHG_ACT, SEQ_NUM) VALUES (200, 100, 'RULE_ID', 0, 1)", 1,
       nullptr},
      {"INSERT INTO ZQR_RULE (APP_ID, MSG_ID, RULE_ID, CHG_ACT, RULE_NAME, ARG_CNT, RULE_ACTIVE)VALUES (200, 100, 1, "
       "0, 'R1', 0, 1) ",
       1, nullptr},
      {"SELECT RULE_ID FROM ZQR_RULE WHERE APP_ID = 200 AND MSG_ID = 100 AND RULE_NAME = 'R1'", 1, "1"},
      {"UPDATE ZQR_RULE SET RULE_NAME = 'R1', RULE_ACTIVE = 1 WHERE APP_ID = 200 AND MSG_ID = 100 AND RULE_ID = 1", 1,
       nullptr},
      // Operators: the value-type codes the store relies on.
      {"SELECT OPER_ID, OPER_SYMBOL, OPER_TYPE, SUPPORTED FROM ZQR_OPERATOR", 130, "0"},
      {"SELECT OPER_TYPE FROM ZQR_OPERATOR WHERE OPER_ID = 2 ", 1, "2"},
      {"SELECT OPER_TYPE FROM ZQR_OPERATOR WHERE OPER_ID = 34 ", 1, "6"},
      {"SELECT OPER_TYPE FROM ZQR_OPERATOR WHERE OPER_ID = 1 ", 1, "1"},
      {"SELECT OPER_SYMBOL FROM ZQR_OPERATOR WHERE OPER_ID = 8 ", 1, "STRING="},
      {"SELECT OPER_TYPE FROM ZQR_OPERATOR WHERE OPER_ID = 24 ", 1, "4"},
      // First argument: a new shared operation, no node.
      {"SELECT MAX (BOOLEAN_SEQ_NUM) FROM ZQR_BOOLEAN WHERE APP_ID= 200 AND MSG_ID= 100 AND RULE_ID= 1 ", 1, "NULL"},
      {"SELECT OPERN_ID, REF_CNT FROM ZQR_OPERATION WHERE APP_ID = 200 AND MSG_ID = 100 AND FLD_NAME1 = 'QTY' AND "
       "OPER_ID = 2 AND FLD_NAME2 = ' ' ",
       0, nullptr},
      {"INSERT INTO ZQR_OPERATION (APP_ID, MSG_ID, OPERN_ID,REF_CNT,FLD_NAME1,OPER_ID,FLD_NAME2) VALUES ( 200, 100, "
       "1,1,'QTY',2, ' ') ",
       1, nullptr},
      {"SELECT MAX (SEQ_NUM) FROM ZQR_ARG WHERE APP_ID = 200 AND MSG_ID = 100 AND RULE_ID = 1 ", 1, "NULL"},
      {"INSERT INTO ZQR_ARG (APP_ID,MSG_ID,RULE_ID,SEQ_NUM,OPERN_ID,ARG_VAL, "
       "WHOLE_NUM_PART,DECIMAL_PART,ARG_ACTIVE,BOOLEAN_SEQ_NUM,ARG_VAL_LEN)VALUES (200, 100, 1,1,1, ' ',12, ' ', 1, 0, "
       "1) ",
       1, nullptr},
      {"UPDATE ZQR_RULE SET ARG_CNT=ARG_CNT + 1 WHERE APP_ID = 200 AND MSG_ID = 100 AND RULE_ID = 1 ", 1, nullptr},
      // Second argument: node 1 '&' over both, the operation shared.
      {"INSERT INTO ZQR_BOOLEAN(APP_ID,MSG_ID,RULE_ID,BOOLEAN_SEQ_NUM,BOOLEAN_OPER,ARG_CNT,PARNT_SEQ_NUM)VALUES (200, "
       "100, 1,1,'&', 2, 0) ",
       1, nullptr},
      {"UPDATE ZQR_ARG SET BOOLEAN_SEQ_NUM = 1 WHERE APP_ID = 200 AND MSG_ID = 100 AND RULE_ID = 1 AND SEQ_NUM = 1 ", 1,
       nullptr},
      {"UPDATE ZQR_OPERATION SET REF_CNT = REF_CNT + 1 WHERE APP_ID = 200 AND MSG_ID = 100 AND OPERN_ID = 1 ", 1,
       nullptr},
      {"INSERT INTO ZQR_ARG (APP_ID,MSG_ID,RULE_ID,SEQ_NUM,OPERN_ID,ARG_VAL, "
       "WHOLE_NUM_PART,DECIMAL_PART,ARG_ACTIVE,BOOLEAN_SEQ_NUM,ARG_VAL_LEN)VALUES (200, 100, 1,2,1, ' ',20, ' ', 1, 1, "
       "1) ",
       1, nullptr},
      {"UPDATE ZQR_RULE SET ARG_CNT=ARG_CNT + 1 WHERE APP_ID = 200 AND MSG_ID = 100 AND RULE_ID = 1 ", 1, nullptr},
      {"UPDATE ZQR_BOOLEAN SET ARG_CNT = ARG_CNT + 1 WHERE APP_ID= 200 AND MSG_ID= 100 AND RULE_ID= 1 AND "
       "BOOLEAN_SEQ_NUM= 1 ",
       1, nullptr},
      {"UPDATE ZQR_BOOLEAN SET PARNT_SEQ_NUM= 0 WHERE APP_ID= 200 AND MSG_ID= 100 AND RULE_ID= 1 AND BOOLEAN_SEQ_NUM= "
       "1",
       1, nullptr},
      {"SELECT BOOLEAN_OPER FROM ZQR_BOOLEAN WHERE APP_ID= 200 AND MSG_ID= 100 AND RULE_ID= 1 AND BOOLEAN_SEQ_NUM= 1",
       1, "&"},
      {"SELECT DT_TM_CHG, CHG_ACT, BOOLEAN_OPER, ARG_CNT, PARNT_SEQ_NUM FROM ZQR_BOOLEAN WHERE APP_ID = 200 AND MSG_ID "
       "= 100 AND RULE_ID = 1 AND BOOLEAN_SEQ_NUM = 1 ",
       1, nullptr},
      // Reading the rule and its arguments back.
      {"SELECT RULE_ID, DT_TM_CHG, CHG_ACT, RULE_NAME, ARG_CNT, OR_CND, SUBR_ID, RULE_ACTIVE, RULE_EFF_DT_TM, "
       "RULE_EXPIR_DT_TM FROM ZQR_RULE WHERE APP_ID = 200 AND MSG_ID = 100 ORDER BY RULE_ID ",
       1, "1"},
      {"SELECT DT_TM_CHG, CHG_ACT,ARG_CNT,OR_CND, SUBR_ID, RULE_ACTIVE, RULE_EFF_DT_TM, RULE_EXPIR_DT_TM FROM ZQR_RULE "
       "WHERE APP_ID = 200 AND MSG_ID = 100 AND RULE_ID = 1",
       1, nullptr},
      {"SELECT ARG_CNT FROM ZQR_RULE WHERE APP_ID = 200 AND MSG_ID = 100 AND RULE_ID = 1", 1, "2"},
      {"SELECT ZQR_ARG.DT_TM_CHG, ZQR_ARG.CHG_ACT, ARG_VAL, WHOLE_NUM_PART, DECIMAL_PART, ARG_ACTIVE, ARG_EFF_DT_TM, "
       "ARG_EXPIR_DT_TM, FLD_NAME1, ZQR_OPERATION.OPER_ID, FLD_NAME2, OPER_TYPE, ZQR_ARG.SEQ_NUM, ARG_VAL_LEN FROM "
       "ZQR_ARG, ZQR_OPERATION, ZQR_OPERATOR WHERE ZQR_ARG.APP_ID = 200 AND ZQR_OPERATION.APP_ID = 200 AND "
       "ZQR_ARG.MSG_ID = 100 AND ZQR_OPERATION.MSG_ID = 100 AND ZQR_ARG.RULE_ID = 1 AND ZQR_ARG.OPERN_ID = "
       "ZQR_OPERATION.OPERN_ID AND ZQR_OPERATION.OPER_ID = ZQR_OPERATOR.OPER_ID ORDER BY ZQR_ARG.SEQ_NUM ",
       2, nullptr},
      {"SELECT ZQR_ARG.DT_TM_CHG, ZQR_ARG.CHG_ACT, ARG_VAL, WHOLE_NUM_PART, DECIMAL_PART, ARG_ACTIVE, ARG_EFF_DT_TM, "
       "ARG_EXPIR_DT_TM, REF_CNT, FLD_NAME1, ZQR_OPERATION.OPER_ID, FLD_NAME2, OPER_TYPE, ARG_VAL_LEN FROM ZQR_ARG, "
       "ZQR_OPERATION, ZQR_OPERATOR WHERE ZQR_ARG.APP_ID = 200 AND ZQR_OPERATION.APP_ID = 200 AND ZQR_ARG.MSG_ID = 100 "
       "AND ZQR_OPERATION.MSG_ID = 100 AND ZQR_ARG.RULE_ID = 1 AND ZQR_ARG.OPERN_ID = ZQR_OPERATION.OPERN_ID AND "
       "ZQR_OPERATION.OPER_ID = ZQR_OPERATOR.OPER_ID AND ZQR_ARG.SEQ_NUM = 2 ",
       1, nullptr},
      {"SELECT ZQR_ARG.DT_TM_CHG, ZQR_ARG.CHG_ACT, ZQR_ARG.ARG_VAL, ZQR_ARG.WHOLE_NUM_PART, ZQR_ARG.DECIMAL_PART, "
       "ZQR_ARG.ARG_EFF_DT_TM, ZQR_ARG.ARG_EXPIR_DT_TM, ZQR_OPERATION.REF_CNT, ZQR_OPERATION.FLD_NAME1, "
       "ZQR_OPERATION.OPER_ID, ZQR_OPERATION.FLD_NAME2, ZQR_OPERATOR.OPER_TYPE, ZQR_ARG.BOOLEAN_SEQ_NUM, "
       "ZQR_ARG.ARG_VAL_LEN FROM ZQR_ARG, ZQR_OPERATION, ZQR_OPERATOR WHERE ZQR_ARG.APP_ID = 200 AND "
       "ZQR_OPERATION.APP_ID = 200 AND ZQR_ARG.MSG_ID = 100 AND ZQR_OPERATION.MSG_ID = 100 AND ZQR_ARG.RULE_ID = 1 AND "
       "ZQR_ARG.OPERN_ID = ZQR_OPERATION.OPERN_ID AND ZQR_OPERATION.OPER_ID = ZQR_OPERATOR.OPER_ID AND ZQR_ARG.SEQ_NUM "
       "= 1 ",
       1, nullptr},
      {"SELECT count(*) FROM ZQR_ARG WHERE ZQR_ARG.APP_ID = 200 AND ZQR_ARG.MSG_ID = 100 AND ZQR_ARG.RULE_ID = 1 ", 1,
       "2"},
      {"SELECT count(*) FROM ZQR_BOOLEAN WHERE APP_ID = 200 AND MSG_ID = 100 AND RULE_ID = 1 ", 1, "1"},
      {"UPDATE ZQR_ARG SET OPERN_ID = 1, ARG_VAL = ' ', WHOLE_NUM_PART = 21, DECIMAL_PART = ' ', ARG_ACTIVE = 1, "
       "ARG_VAL_LEN = 1 WHERE APP_ID = 200 AND MSG_ID = 100 AND RULE_ID = 1 AND SEQ_NUM = 2 ",
       1, nullptr},
      // Fields renamed in every operation, and the check of their use.
      {"UPDATE ZQR_OPERATION SET FLD_NAME1 = 'QUANTITY' WHERE FLD_NAME1 = 'QTY' ", 3, nullptr},
      {"UPDATE ZQR_OPERATION SET FLD_NAME2 = 'CODE2' WHERE FLD_NAME2 = 'CODE' ", 1, nullptr},
      {"SELECT COUNT(OPERN_ID) FROM ZQR_OPERATION WHERE EXISTS (SELECT ZQR_OPERATION.OPERN_ID FROM ZQR_OPERATION WHERE "
       "(ZQR_OPERATION.FLD_NAME1 = 'NOWHERE') OR (ZQR_OPERATION.FLD_NAME2 = 'NOWHERE')) ",
       1, "0"},
  });
}

// Works on the fixture's application group 100 and message type 100, so the counts mix its rows
// with new ones. The SUBN_ID counter moves to 4, the new subscription's id. Rules and
// subscriptions are linked many to many through ZQR_SUBN_MSTR: rule 5 ends up with two
// subscriptions, and subscription 1 belongs to two rules. An action has no row of its own; it is
// the set of ZQR_SUBN_ACT rows sharing an ACT_SEQ_NUM, one per option, each repeating the action's
// name. That is why moving or renaming putqueue, which has two options, changes two rows.
TEST_F(RulesTablesTest, StoreKeepsSubscriptionsActionsAndOptions) {
  // A move parks the action at 4, one past the end, because closing up first would put two actions
  // on one position and the last update could not tell them apart. Putqueue, notify, log at 1, 2,
  // 3 become notify, log, putqueue, and then go back. Options move the same way, with 3 as the
  // parking place. When rule 3 is deleted, actions go before links, since the subquery finds them
  // through the links, and REF_CNT is lowered before the arguments go, since it counts them. That
  // update touches all five operations, also those losing nothing.
  runSteps({
      // A subscription of the fixture's message type, linked to a rule.
      {"SELECT ZQR_SUBN_LIST.SUBN_ID FROM ZQR_SUBN_LIST WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_NAME = 'AUDIT' ",
       0, nullptr},
      {"UPDATE ZQR_RULESET_CNTR SET SEQ_NUM=SEQ_NUM + 1 WHERE APP_ID = 100 AND MSG_ID = 100 AND ID_TYPE = 'SUBN_ID'", 1,
       nullptr},
      {"SELECT SEQ_NUM FROM ZQR_RULESET_CNTR WHERE APP_ID = 100 AND MSG_ID = 100 AND ID_TYPE = 'SUBN_ID'", 1, "4"},
      {"INSERT INTO ZQR_SUBN_LIST (APP_ID, MSG_ID, SUBN_ID, SUBN_NAME, SUBN_OWNER, SUBN_COMMENT, SUBN_ACTIVE) VALUES "
       "(100, 100, 4, 'AUDIT', ' ', ' ', 1) ",
       1, nullptr},
      {"INSERT INTO ZQR_SUBN_MSTR (APP_ID,  MSG_ID,RULE_ID, SUBN_ID) VALUES (100,  100,5,4) ", 1, nullptr},
      {"SELECT ZQR_SUBN_LIST.SUBN_ID FROM ZQR_SUBN_LIST WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_NAME = 'AUDIT' "
       "AND SUBN_ID IN (SELECT SUBN_ID FROM ZQR_SUBN_MSTR WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_ID = 5) ",
       1, "4"},
      {"SELECT list.SUBN_ID, list.DT_TM_CHG, list.CHG_ACT, list.SUBN_NAME, list.SUBN_OWNER, list.SUBN_COMMENT, "
       "list.SUBN_ACTIVE, list.SUBN_EFF_DT_TM, list.SUBN_EXPIR_DT_TM FROM ZQR_SUBN_MSTR master, ZQR_SUBN_LIST list "
       "WHERE master.APP_ID = 100 AND master.MSG_ID = 100 AND master.RULE_ID = 5 AND list.APP_ID = master.APP_ID AND "
       "list.MSG_ID = master.MSG_ID AND list.SUBN_ID = master.SUBN_ID ORDER BY list.SUBN_NAME ",
       2, "4"},
      {"SELECT list.SUBN_ID, list.DT_TM_CHG, list.CHG_ACT, list.SUBN_NAME, list.SUBN_OWNER, list.SUBN_COMMENT, "
       "list.SUBN_ACTIVE, list.SUBN_EFF_DT_TM, list.SUBN_EXPIR_DT_TM FROM ZQR_SUBN_LIST list WHERE list.APP_ID = 100 "
       "AND list.MSG_ID = 100 ORDER BY list.SUBN_NAME ",
       4, "3"},
      {"SELECT list.DT_TM_CHG, list.CHG_ACT, list.SUBN_ACTIVE, list.SUBN_EFF_DT_TM, list.SUBN_EXPIR_DT_TM, "
       "list.SUBN_OWNER, list.SUBN_COMMENT FROM ZQR_SUBN_MSTR master, ZQR_SUBN_LIST list WHERE master.APP_ID = 100 AND "
       "master.MSG_ID = 100 AND master.RULE_ID = 5 AND master.SUBN_ID = 4 AND master.SUBN_ID = list.SUBN_ID AND "
       "master.MSG_ID = list.MSG_ID AND master.APP_ID = list.APP_ID ",
       1, nullptr},
      {"UPDATE ZQR_SUBN_LIST SET SUBN_ACTIVE = 1, SUBN_NAME = 'AUDIT', SUBN_OWNER = 'me', SUBN_COMMENT = ' ' WHERE "
       "APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = 4 ",
       1, nullptr},
      {"SELECT count (master.RULE_ID) FROM ZQR_SUBN_MSTR master WHERE master.APP_ID = 100 AND master.MSG_ID = 100 AND "
       "master.SUBN_ID = 1 ",
       1, "2"},
      {"SELECT ZQR_RULE.RULE_NAME FROM ZQR_RULE, ZQR_SUBN_MSTR WHERE ZQR_SUBN_MSTR.APP_ID = 100 AND "
       "ZQR_SUBN_MSTR.MSG_ID = 100 AND ZQR_SUBN_MSTR.SUBN_ID = 1 AND ZQR_SUBN_MSTR.APP_ID = ZQR_RULE.APP_ID AND "
       "ZQR_SUBN_MSTR.MSG_ID = ZQR_RULE.MSG_ID AND ZQR_SUBN_MSTR.RULE_ID = ZQR_RULE.RULE_ID ORDER BY "
       "ZQR_RULE.RULE_NAME ",
       2, "ACME_CODED"},
      // Three actions, the first with two options.
      {"SELECT MAX (ACT_SEQ_NUM) FROM ZQR_SUBN_ACT WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = 4 AND OPT_SEQ_NUM "
       "= 1",
       1, "NULL"},
      {"INSERT INTO ZQR_SUBN_ACT (APP_ID, MSG_ID,SUBN_ID, ACT_SEQ_NUM, ACT_NAME, OPT_SEQ_NUM, OPT_NAME, OPT_VAL) "
       "VALUES "
       "(100,  100,4, 1, 'putqueue', 1, 'QLV_FORMAT', 'MQSTR')",
       1, nullptr},
      {"INSERT INTO ZQR_SUBN_ACT (APP_ID, MSG_ID,SUBN_ID, ACT_SEQ_NUM, ACT_NAME, OPT_SEQ_NUM, OPT_NAME, OPT_VAL) "
       "VALUES "
       "(100,  100,4, 2, 'notify', 1, 'default', 'default')",
       1, nullptr},
      {"INSERT INTO ZQR_SUBN_ACT (APP_ID, MSG_ID,SUBN_ID, ACT_SEQ_NUM, ACT_NAME, OPT_SEQ_NUM, OPT_NAME, OPT_VAL) "
       "VALUES "
       "(100,  100,4, 3, 'log', 1, 'default', 'default')",
       1, nullptr},
      {"SELECT ACT_NAME FROM ZQR_SUBN_ACT WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = 4 AND ACT_SEQ_NUM = 1 AND "
       "OPT_SEQ_NUM = 1 ",
       1, "putqueue"},
      {"SELECT MAX (OPT_SEQ_NUM) FROM ZQR_SUBN_ACT WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = 4 AND ACT_SEQ_NUM "
       "= 1 ",
       1, "1"},
      {"INSERT INTO ZQR_SUBN_ACT (APP_ID, MSG_ID, SUBN_ID, ACT_SEQ_NUM, ACT_NAME, OPT_SEQ_NUM, OPT_NAME, OPT_VAL) "
       "VALUES (100, 100, 4, 1, 'putqueue', 2, 'QLV_PERSIST', 'PERSIST') ",
       1, nullptr},
      // Move action 1 to the end (3): out of the way, close up, put in place.
      {"UPDATE ZQR_SUBN_ACT SET ACT_SEQ_NUM = 4 WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = 4 AND ACT_SEQ_NUM = "
       "1 ",
       2, nullptr},
      {"UPDATE ZQR_SUBN_ACT SET ACT_SEQ_NUM = ACT_SEQ_NUM - 1 WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = 4 AND "
       "ACT_SEQ_NUM >= 1 AND ACT_SEQ_NUM <= 3 ",
       2, nullptr},
      {"UPDATE ZQR_SUBN_ACT SET ACT_SEQ_NUM = 3 WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = 4 AND ACT_SEQ_NUM = "
       "4 ",
       2, nullptr},
      {"SELECT DT_TM_CHG, CHG_ACT, ACT_NAME, OPT_NAME, OPT_VAL, ACT_SEQ_NUM FROM ZQR_SUBN_ACT WHERE APP_ID = 100 AND "
       "MSG_ID = 100 AND SUBN_ID = 4 AND OPT_SEQ_NUM = 1 ORDER BY ACT_SEQ_NUM ",
       3, nullptr},
      {"SELECT ACT_NAME FROM ZQR_SUBN_ACT WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = 4 AND ACT_SEQ_NUM = 3 AND "
       "OPT_SEQ_NUM = 1 ",
       1, "putqueue"},
      // Move the moved action back to 1: the others move up through equal positions.
      {"UPDATE ZQR_SUBN_ACT SET ACT_SEQ_NUM = 4 WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = 4 AND ACT_SEQ_NUM = "
       "3 ",
       2, nullptr},
      {"UPDATE ZQR_SUBN_ACT SET ACT_SEQ_NUM = ACT_SEQ_NUM + 1 WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = 4 AND "
       "ACT_SEQ_NUM >= 1 AND ACT_SEQ_NUM <= 3 ",
       2, nullptr},
      {"UPDATE ZQR_SUBN_ACT SET ACT_SEQ_NUM = 1 WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = 4 AND ACT_SEQ_NUM = "
       "4 ",
       2, nullptr},
      {"UPDATE ZQR_SUBN_ACT SET ACT_NAME = 'putq' WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = 4 AND ACT_SEQ_NUM "
       "= 1 ",
       2, nullptr},
      // Options: read, moved, changed, deleted.
      {"SELECT DT_TM_CHG, CHG_ACT, ACT_NAME, OPT_NAME, OPT_VAL, ACT_SEQ_NUM, OPT_SEQ_NUM FROM ZQR_SUBN_ACT WHERE "
       "APP_ID "
       "= 100 AND MSG_ID = 100 AND SUBN_ID = 4 ORDER BY ACT_SEQ_NUM, OPT_SEQ_NUM",
       4, nullptr},
      {"SELECT DT_TM_CHG, CHG_ACT, ACT_NAME, OPT_NAME, OPT_VAL, ACT_SEQ_NUM, OPT_SEQ_NUM FROM ZQR_SUBN_ACT WHERE "
       "APP_ID "
       "= 100 AND MSG_ID = 100 AND SUBN_ID = 4 AND ACT_SEQ_NUM = 1 ORDER BY ACT_SEQ_NUM, OPT_SEQ_NUM",
       2, nullptr},
      {"UPDATE ZQR_SUBN_ACT SET OPT_SEQ_NUM = 3 WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = 4 AND ACT_SEQ_NUM = "
       "1 "
       "AND OPT_SEQ_NUM = 2 ",
       1, nullptr},
      {"UPDATE ZQR_SUBN_ACT SET OPT_SEQ_NUM = OPT_SEQ_NUM + 1 WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = 4 AND "
       "ACT_SEQ_NUM = 1 AND OPT_SEQ_NUM >= 1 AND OPT_SEQ_NUM <= 1 ",
       1, nullptr},
      {"UPDATE ZQR_SUBN_ACT SET OPT_SEQ_NUM = 1 WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = 4 AND ACT_SEQ_NUM = "
       "1 "
       "AND OPT_SEQ_NUM = 3 ",
       1, nullptr},
      {"UPDATE ZQR_SUBN_ACT SET OPT_NAME = 'QLV_EXPIRY', OPT_VAL = '60' WHERE APP_ID = 100 AND MSG_ID = 100 AND "
       "SUBN_ID "
       "= 4 AND ACT_SEQ_NUM = 1 AND OPT_SEQ_NUM = 1 ",
       1, nullptr},
      {"SELECT DT_TM_CHG, CHG_ACT, ACT_NAME, OPT_NAME, OPT_VAL FROM ZQR_SUBN_ACT WHERE APP_ID = 100 AND MSG_ID = 100 "
       "AND SUBN_ID = 4 AND ACT_SEQ_NUM = 1 AND OPT_SEQ_NUM = 1 ",
       1, nullptr},
      {"DELETE FROM ZQR_SUBN_ACT WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = 4 AND ACT_SEQ_NUM = 1 AND "
       "OPT_SEQ_NUM = 1 ",
       1, nullptr},
      {"UPDATE ZQR_SUBN_ACT SET OPT_SEQ_NUM = OPT_SEQ_NUM - 1 WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = 4 AND "
       "ACT_SEQ_NUM = 1 AND OPT_SEQ_NUM > 1 ",
       1, nullptr},
      {"DELETE FROM ZQR_SUBN_ACT WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = 4 AND ACT_SEQ_NUM = 2 AND "
       "OPT_SEQ_NUM = 1 ",
       1, nullptr},
      {"UPDATE ZQR_SUBN_ACT SET ACT_SEQ_NUM = ACT_SEQ_NUM - 1 WHERE APP_ID = 100 AND MSG_ID = 100 AND SUBN_ID = 4 AND "
       "ACT_SEQ_NUM > 2 ",
       1, nullptr},
      {"SELECT ZQR_SUBN_ACT.DT_TM_CHG, ZQR_SUBN_ACT.CHG_ACT, ZQR_SUBN_ACT.ACT_NAME, ZQR_SUBN_ACT.OPT_NAME, "
       "ZQR_SUBN_ACT.OPT_VAL, ZQR_SUBN_ACT.ACT_SEQ_NUM, ZQR_SUBN_ACT.OPT_SEQ_NUM, ZQR_APP.APP_NAME, ZQF_FMT.FMT_NAME, "
       "ZQR_SUBN_LIST.SUBN_NAME FROM ZQR_SUBN_ACT, ZQR_APP, ZQF_FMT, ZQR_SUBN_LIST WHERE ZQR_SUBN_ACT.ACT_NAME = "
       "'putqueue' AND ZQR_SUBN_ACT.OPT_NAME = 'QLV_FORMAT' AND ZQR_SUBN_ACT.APP_ID = ZQR_APP.APP_ID AND "
       "ZQR_SUBN_ACT.MSG_ID = ZQF_FMT.FMT_ID AND ZQR_SUBN_ACT.APP_ID = ZQR_SUBN_LIST.APP_ID AND ZQR_SUBN_ACT.MSG_ID = "
       "ZQR_SUBN_LIST.MSG_ID AND ZQR_SUBN_ACT.SUBN_ID = ZQR_SUBN_LIST.SUBN_ID ORDER BY ZQR_SUBN_ACT.OPT_VAL, "
       "ZQR_SUBN_ACT.ACT_SEQ_NUM, ZQR_SUBN_ACT.OPT_SEQ_NUM",
       3, nullptr},
      // Deleting a rule: links, operations given back, arguments, nodes, the row.
      {"DELETE FROM ZQR_SUBN_ACT WHERE APP_ID\t\t= 100 AND MSG_ID\t\t= 100 AND SUBN_ID\tIN  (SELECT SUBN_ID FROM "
       "ZQR_SUBN_MSTR WHERE APP_ID = 100 AND MSG_ID = 100 And RULE_ID    = 3)",
       1, nullptr},
      {"DELETE FROM ZQR_SUBN_MSTR WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_ID = 3 ", 1, nullptr},
      {"UPDATE ZQR_OPERATION SET REF_CNT = REF_CNT - (SELECT COUNT(*) FROM ZQR_ARG WHERE ZQR_ARG.APP_ID = 100 AND "
       "ZQR_ARG.MSG_ID = 100 AND ZQR_ARG.RULE_ID = 3 AND ZQR_ARG.OPERN_ID = ZQR_OPERATION.OPERN_ID) WHERE APP_ID = 100 "
       "AND MSG_ID = 100",
       5, nullptr},
      {"DELETE FROM ZQR_OPERATION WHERE APP_ID = 100 AND MSG_ID = 100 AND REF_CNT = 0 ", 1, nullptr},
      {"DELETE FROM ZQR_ARG WHERE APP_ID\t\t= 100 AND MSG_ID\t\t= 100 AND RULE_ID\t\t\t= 3 ", 3, nullptr},
      {"DELETE FROM ZQR_BOOLEAN WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_ID = 3 ", 2, nullptr},
      {"DELETE FROM ZQR_RULE WHERE APP_ID\t\t= 100 AND MSG_ID\t\t= 100 AND RULE_ID\t\t\t= 3 ", 1, nullptr},
      {"SELECT REF_CNT FROM ZQR_OPERATION WHERE APP_ID = 100 AND MSG_ID = 100 AND OPERN_ID = 3", 1, "1"},
      // Deleting a subscription: its row and its actions; the links stay.
      {"DELETE FROM ZQR_SUBN_LIST WHERE APP_ID\t\t= 100 AND MSG_ID\t\t= 100 AND SUBN_ID\t= 4 ", 1, nullptr},
      {"DELETE FROM ZQR_SUBN_ACT WHERE APP_ID\t\t= 100 AND MSG_ID\t\t= 100 AND SUBN_ID\t= 4 ", 2, nullptr},
      {"DELETE FROM ZQR_SUBN_MSTR WHERE APP_ID = 100 AND MSG_ID = 100 AND RULE_ID = 5 AND SUBN_ID = 4 ", 1, nullptr},
  });
}

// A component is identified by a path of four ZQ_CMPNT_GRANT rows sharing one GRANT_ID, one row
// per hierarchy level, and permissions hang on that GRANT_ID. To find it, the table is joined to
// itself four times, with each alias fixing one level and its key, so a grant matches just when
// all four parts agree. For example, grant 200 is O'Brien at level id 1, FLAT_CUST at 3,
// CUST_ROUTING at 4 and ZQDB at 5. The two role queries expect no rows, but the views they name
// must exist on the server for the statements to run.
TEST_F(RulesTablesTest, PermissionStoreStatements) {
  // The counts at the end depend on the order. Grant 200 starts with four permission rows, two for
  // participant 200 and two for PUBLIC, id 100. Handing Owner to PUBLIC first leaves participant
  // 200 with just Update, so its delete removes one row and PUBLIC keeps three. Deleting the four
  // component rows leaves those three in place, which is why permissions need their own delete.
  // Renaming CUST_ROUTING goes by key and not by grant, so it changes nine rows: this grant's and
  // eight of the fixture's. The seven readable rules are likewise six of the fixture's plus grant
  // 200.
  runSteps({
      {"UPDATE ZQ_CNTR SET SEQ_NUM = SEQ_NUM + 1 WHERE ID_TYPE = 'GRANT_ID'", 1, nullptr},
      {"SELECT SEQ_NUM FROM ZQ_CNTR WHERE ID_TYPE = 'GRANT_ID'", 1, "200"},
      {"SELECT ATTR_VAL FROM ZQ_NODE_MSTR WHERE ATTR_NAME = 'ZQDatabaseName'", 1, "ZQDB"},
      {"SELECT HIERARCHY_ID FROM ZQ_HIERARCHY WHERE CMPNT_TYPE = 'Rule'", 1, "1"},
      {"SELECT HIERARCHY_LVL FROM ZQ_HIERARCHY WHERE CMPNT_TYPE = 'Node'", 1, "4"},
      {"INSERT INTO ZQ_CMPNT_GRANT (GRANT_ID, HIERARCHY_ID, CMPNT_KEY, SEQ_NUM) VALUES (200, 1, 'O''Brien', 1)", 1,
       nullptr},
      {"INSERT INTO ZQ_CMPNT_GRANT (GRANT_ID, HIERARCHY_ID, CMPNT_KEY, SEQ_NUM) VALUES (200, 3, 'FLAT_CUST', 2)", 1,
       nullptr},
      {"INSERT INTO ZQ_CMPNT_GRANT (GRANT_ID, HIERARCHY_ID, CMPNT_KEY, SEQ_NUM) VALUES (200, 4, 'CUST_ROUTING', 3)", 1,
       nullptr},
      {"INSERT INTO ZQ_CMPNT_GRANT (GRANT_ID, HIERARCHY_ID, CMPNT_KEY, SEQ_NUM) VALUES (200, 5, 'ZQDB', 4)", 1,
       nullptr},
      {"SELECT A.GRANT_ID FROM ZQ_CMPNT_GRANT A, ZQ_CMPNT_GRANT B, ZQ_CMPNT_GRANT C, ZQ_CMPNT_GRANT D WHERE A.GRANT_ID "
       "= B.GRANT_ID AND A.GRANT_ID = C.GRANT_ID AND A.GRANT_ID = D.GRANT_ID AND A.HIERARCHY_ID = 1 AND A.CMPNT_KEY = "
       "'O''Brien' AND B.HIERARCHY_ID = 3 AND B.CMPNT_KEY = 'FLAT_CUST' AND C.HIERARCHY_ID = 4 AND C.CMPNT_KEY = "
       "'CUST_ROUTING' AND D.HIERARCHY_ID = 5 AND D.CMPNT_KEY = 'ZQDB'",
       1, "200"},
      // The fixture's components are found the same way.
      {"SELECT A.GRANT_ID FROM ZQ_CMPNT_GRANT A, ZQ_CMPNT_GRANT B, ZQ_CMPNT_GRANT C, ZQ_CMPNT_GRANT D WHERE A.GRANT_ID "
       "= B.GRANT_ID AND A.GRANT_ID = C.GRANT_ID AND A.GRANT_ID = D.GRANT_ID AND A.HIERARCHY_ID = 2 AND A.CMPNT_KEY = "
       "'OutputFormatControl' AND B.HIERARCHY_ID = 3 AND B.CMPNT_KEY = 'FLAT_CUST' AND C.HIERARCHY_ID = 4 AND "
       "C.CMPNT_KEY = 'KESTRIX_FORMATTER' AND D.HIERARCHY_ID = 5 AND D.CMPNT_KEY = 'ZQDB'",
       1, "161"},
      // Participants: PUBLIC from the fixture, the current user added.
      {"SELECT PARTICIPANT_ID FROM ZQ_PARTICIPANT WHERE PARTICIPANT_NAME = 'PUBLIC'", 1, "100"},
      {"SELECT PARTICIPANT_ID FROM ZQ_PARTICIPANT WHERE PARTICIPANT_NAME = USER", 0, nullptr},
      {"UPDATE ZQ_CNTR SET SEQ_NUM = SEQ_NUM + 1 WHERE ID_TYPE = 'PARTICIPANT_ID'", 1, nullptr},
      {"INSERT INTO ZQ_PARTICIPANT (PARTICIPANT_ID, PARTICIPANT_NAME) VALUES (200, USER)", 1, nullptr},
      {"SELECT PARTICIPANT_ID FROM ZQ_PARTICIPANT WHERE PARTICIPANT_NAME = USER", 1, "200"},
      {"SELECT GRANTED_ROLE FROM USER_ROLE_PRIVS", 0, nullptr},
      {"SELECT GRANTEE FROM DBA_ROLE_PRIVS WHERE GRANTED_ROLE = 'ZQ_ADMIN' AND GRANTEE <> 'SYS'", 0, nullptr},
      // Permission rows of a registration, read, changed, listed.
      {"INSERT INTO ZQ_PERMISSION_LIST (GRANT_ID, PARTICIPANT_ID, ATTR_NAME, SEQ_NUM, ATTR_VAL) VALUES (200, 200, "
       "'Owner', 1, 'Granted')",
       1, nullptr},
      {"INSERT INTO ZQ_PERMISSION_LIST (GRANT_ID, PARTICIPANT_ID, ATTR_NAME, SEQ_NUM, ATTR_VAL) VALUES (200, 100, "
       "'Read', 1, 'Granted')",
       1, nullptr},
      {"INSERT INTO ZQ_PERMISSION_LIST (GRANT_ID, PARTICIPANT_ID, ATTR_NAME, SEQ_NUM, ATTR_VAL) VALUES (200, 100, "
       "'Update', 1, 'DenyAll')",
       1, nullptr},
      {"INSERT INTO ZQ_PERMISSION_LIST (GRANT_ID, PARTICIPANT_ID, ATTR_NAME, SEQ_NUM, ATTR_VAL) VALUES (200, 200, "
       "'Update', 1, 'Granted')",
       1, nullptr},
      {"SELECT SEQ_NUM, ATTR_VAL FROM ZQ_PERMISSION_LIST WHERE GRANT_ID = 200 AND PARTICIPANT_ID = 100 AND ATTR_NAME = "
       "'Update'",
       1, "1"},
      {"UPDATE ZQ_PERMISSION_LIST SET ATTR_VAL = 'DenyAll' WHERE GRANT_ID = 200 AND PARTICIPANT_ID = 200 AND ATTR_NAME "
       "= 'Update'",
       1, nullptr},
      {"SELECT PARTICIPANT_ID FROM ZQ_PERMISSION_LIST WHERE GRANT_ID = 200 AND ATTR_NAME = 'Owner' AND ATTR_VAL = "
       "'Granted'",
       1, "200"},
      {"SELECT p.SEQ_NUM, p.ATTR_NAME, p.ATTR_VAL, u.PARTICIPANT_NAME FROM ZQ_PERMISSION_LIST p, ZQ_PARTICIPANT u "
       "WHERE p.GRANT_ID = 200 AND u.PARTICIPANT_ID = p.PARTICIPANT_ID ORDER BY u.PARTICIPANT_NAME, p.ATTR_NAME, "
       "p.SEQ_NUM",
       4, "1"},
      {"SELECT g.GRANT_ID FROM ZQ_CMPNT_GRANT g, ZQ_PERMISSION_LIST p WHERE g.SEQ_NUM = 1 AND g.HIERARCHY_ID = 1 AND "
       "p.GRANT_ID = g.GRANT_ID AND p.PARTICIPANT_ID = 100 AND p.ATTR_NAME = 'Read' AND p.ATTR_VAL = 'Granted' ORDER "
       "BY "
       "g.GRANT_ID",
       7, "101"},
      // Renaming and deleting the component.
      {"UPDATE ZQ_CMPNT_GRANT SET CMPNT_KEY = 'R2' WHERE GRANT_ID = 200 AND HIERARCHY_ID = 1", 1, nullptr},
      {"UPDATE ZQ_CMPNT_GRANT SET CMPNT_KEY = 'CR' WHERE CMPNT_KEY = 'CUST_ROUTING' AND HIERARCHY_ID = 4", 9, nullptr},
      {"UPDATE ZQ_PERMISSION_LIST SET PARTICIPANT_ID = 100 WHERE GRANT_ID = 200 AND PARTICIPANT_ID = 200 AND ATTR_NAME "
       "= 'Owner'",
       1, nullptr},
      {"DELETE FROM ZQ_PERMISSION_LIST WHERE GRANT_ID = 200 AND PARTICIPANT_ID = 200", 1, nullptr},
      {"DELETE FROM ZQ_CMPNT_GRANT WHERE GRANT_ID = 200", 4, nullptr},
      {"DELETE FROM ZQ_PERMISSION_LIST WHERE GRANT_ID = 200", 3, nullptr},
  });
}

// Checks the rules the tables enforce by themselves, whatever a writer sends. The unique ones
// protect lookups by name: the store finds an application group, rule or subscription id from its
// name, so a second row with that name would make the answer ambiguous. The check ones cover text
// that is too long, a malformed date, an operator id or sequence number out of range, and an
// unknown permission name.
TEST_F(RulesTablesTest, TablesRefuseRowsNoReaderCouldUse) {
  // One string serves both the application group name and the option value, which are each refused
  // at 33 characters. The parentheses matter: with braces, std::string would take 33 and 'N' as
  // two characters and give a string of length 2, which tests no length limit.
  const std::string name33(33, 'N');
  // Goes into ARG_VAL, whose text is refused at 65 characters. The separate ARG_VAL_LEN column is
  // tested with the number 65, since a row could carry a short value and still claim a length that
  // is too large.
  const std::string value65(65, 'v');
  // Each entry pairs an insert with the one status it must fail with, so the wrong kind of refusal
  // also counts as a failure. The unique cases use a new id and repeat just the natural key:
  // operation 9 is a new id, but QTY, operator 3 and a blank second field are already stored, and
  // a second copy would split the reference count that shared operations rely on. Likewise grant
  // 101 already has a Read row for participant 100. Values of the other columns should stay valid,
  // or a different rule may refuse the row first.
  const std::vector<zqdb::SqlRefusal> refusals = {
      {"INSERT INTO ZQR_APP (APP_ID, APP_NAME) VALUES (300, 'CUST_ROUTING')", zqdb::kUniqueViolated},
      {"INSERT INTO ZQR_APP (APP_ID, APP_NAME) VALUES (301, '" + name33 + "')", zqdb::kCheckViolated},
      {"INSERT INTO ZQR_RULE (APP_ID, MSG_ID, RULE_ID, RULE_NAME) VALUES (100, 100, 9, 'BIG_ORDER')",
       zqdb::kUniqueViolated},
      {"INSERT INTO ZQR_RULE (APP_ID, MSG_ID, RULE_ID, RULE_NAME, RULE_EFF_DT_TM) VALUES (100, 100, 9, 'X', '2024')",
       zqdb::kCheckViolated},
      {"INSERT INTO ZQR_OPERATION (APP_ID, MSG_ID, OPERN_ID, FLD_NAME1, OPER_ID, FLD_NAME2) VALUES (100, 100, 9, "
       "'QTY', "
       "3, ' ')",
       zqdb::kUniqueViolated},
      {"INSERT INTO ZQR_OPERATION (APP_ID, MSG_ID, OPERN_ID, FLD_NAME1, OPER_ID) VALUES (100, 100, 9, 'QTY', 130)",
       zqdb::kCheckViolated},
      {"INSERT INTO ZQR_ARG (APP_ID, MSG_ID, RULE_ID, SEQ_NUM, OPERN_ID, ARG_VAL) VALUES (100, 100, 1, 9, 1, '" +
           value65 + "')",
       zqdb::kCheckViolated},
      {"INSERT INTO ZQR_ARG (APP_ID, MSG_ID, RULE_ID, SEQ_NUM, OPERN_ID, ARG_VAL_LEN) VALUES (100, 100, 1, 9, 1, 65)",
       zqdb::kCheckViolated},
      {"INSERT INTO ZQR_SUBN_ACT (APP_ID, MSG_ID, SUBN_ID, ACT_SEQ_NUM, ACT_NAME, OPT_SEQ_NUM, OPT_NAME, OPT_VAL) "
       "VALUES "
       "(100, 100, 1, 3, 'a', 1, 'o', '" +
           name33 + "')",
       zqdb::kCheckViolated},
      {"INSERT INTO ZQR_SUBN_LIST (APP_ID, MSG_ID, SUBN_ID, SUBN_NAME) VALUES (100, 100, 9, 'BILLING')",
       zqdb::kUniqueViolated},
      {"INSERT INTO ZQ_PERMISSION_LIST (GRANT_ID, PARTICIPANT_ID, ATTR_NAME, ATTR_VAL) VALUES (101, 100, 'Read', "
       "'Granted')",
       zqdb::kUniqueViolated},
      {"INSERT INTO ZQ_PERMISSION_LIST (GRANT_ID, PARTICIPANT_ID, ATTR_NAME, ATTR_VAL) VALUES (101, 100, 'Delete', "
       "'Granted')",
       zqdb::kCheckViolated},
      {"INSERT INTO ZQ_CMPNT_GRANT (GRANT_ID, HIERARCHY_ID, CMPNT_KEY, SEQ_NUM) VALUES (101, 1, 'X', 5)",
       zqdb::kCheckViolated},
  };
  // Several entries reuse an id, such as rule 9 or operation 9, which works because none of the
  // inserts should leave a row behind. If one were accepted, a later entry with the same id could
  // fail for the wrong reason, so look at the first failure reported.
  zqdb::expectRefusals(*session_, refusals);
}

}  // namespace
