// The format-definition tables as the format-definition store writes and
// reads them: its statements, composed as it composes them, run unchanged on
// a fresh server with the schema, and meet the reserved rows and seed codes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/DbStatus.h"
#include "schema/routines/FormatTestServer.h"
#include "testsupport/SqlSteps.h"

namespace {

using zqschema::FormatTestServer;

// Runs literal SQL text against the format-definition tables and checks what comes back. For each
// test the framework builds a new fixture object, so each starts with its own server, the seeded
// rows and one logon, and nothing a test inserts reaches the other. SetUp must succeed before a
// body may use the session. The first test plays one long ordered script in which later statements
// depend on rows left by earlier ones; the second tries rows the constraints must reject, then the
// nearest ones they accept.
class FormatTablesTest : public ::testing::Test {
 protected:
  // The assertions here are fatal: a failure ends SetUp and the framework then skips the test
  // body. That is why the bodies can dereference session_ without checking it.
  void SetUp() override {
    // Checked before the logon because the server's constructor only stores its outcome. This one
    // status covers both the server start and the applied schema, so a broken schema shows up here
    // with its own text and not as a puzzling failure in a later statement.
    ASSERT_TRUE(server_.status().ok()) << server_.status().text;
    // The statements run over an ordinary logon as the test user, while the schema was applied
    // through the server's admin side.
    zqdb::DbStatus status =
        zqdb::DbConnection::logon(server_.path(), FormatTestServer::kUser, FormatTestServer::password(), &session_);
    ASSERT_TRUE(status.ok()) << status.text;
  }

  // For statements where just the outcome matters: the row count and first value that runSql hands
  // back are dropped. The status is returned unasserted, so a caller can expect success or one
  // particular refusal code.
  zqdb::DbStatus run(const std::string& sql) {
    int64_t rows = 0;
    std::string first;
    return zqdb::runSql(*session_, sql, &rows, &first);
  }

  // Declared before session_ on purpose: members are destroyed in reverse order, so the connection
  // goes away while its server still exists.
  FormatTestServer server_;
  std::unique_ptr<zqdb::DbConnection> session_;
};

// The steps are one script, so their order matters. Counter steps show the seeds: one increment
// gives 1 for formats, 1001 for user types and 6 for controls, whose fixed ids are 0 to 5. Id 6 is
// then used by the Length control; deleting its ZQF_LGTH row leaves its description, which the
// collection takes as a child. The three items at 1, 2 and 3 move to 2, 3 and 4, so the next free
// place reads 5.
TEST_F(FormatTablesTest, StoreStatementsRunOnTheTables) {
  // Each step holds the statement, the rows it must return or change, and the first value as text,
  // with nullptr where no value is given. A max over no rows still returns one row, hence 1 and
  // "NULL" before the first component or custom pattern exists. A count of 0 marks deletes that
  // must leave reserved rows alone. Doubled quotes in a statement come back single, as in O'Brien.
  const std::vector<zqdb::SqlStep> steps = {
      // Seed codes and reserved rows.
      {"select count(*) from ZQF_CODE where CD_TYPE = 'DATA_TYPE'", 1, "31"},
      {"select CD_ID from ZQF_CODE where CD_TYPE = 'DATA_TYPE' and DSCR = 'Ascii String'", 1, "1"},
      {"select DSCR from ZQF_CODE where CD_TYPE = 'DATA_TYPE' and CD_ID = 18", 1, "Decimal, U.S."},
      {"select DSCR from ZQF_CODE where CD_TYPE = 'ZQF_DEF_DT_TM' and CD_ID = 2", 1, "HHMMSS"},
      // Id counter: the update locks the row, the select reads the new id.
      {"update ZQF_ID_CNTR set SEQ_NUM = SEQ_NUM + 1 where ID_TYPE = 'ZQF_FMT'", 1, nullptr},
      {"select SEQ_NUM from ZQF_ID_CNTR where ID_TYPE = 'ZQF_FMT'", 1, "1"},
      {"update ZQF_ID_CNTR set SEQ_NUM = SEQ_NUM + 1 where ID_TYPE = 'ZQF_USER_TYPE'", 1, nullptr},
      {"select SEQ_NUM from ZQF_ID_CNTR where ID_TYPE = 'ZQF_USER_TYPE'", 1, "1001"},
      {"update ZQF_ID_CNTR set SEQ_NUM = SEQ_NUM + 1 where ID_TYPE = 'ZQF_CNTL_DSCR'", 1, nullptr},
      {"select SEQ_NUM from ZQF_ID_CNTR where ID_TYPE = 'ZQF_CNTL_DSCR'", 1, "6"},
      // Formats: a flat input format and a compound output format made of it.
      {"insert into ZQF_FMT (FMT_ID, FMT_NAME, INPUT_IND, COMPOUND_IND) values (1, 'O''Brien', 1, 0)", 1, nullptr},
      {"insert into ZQF_FLAT_FMT (FMT_ID, DECOMPOSITION_ID, MSG_LEN, TERM_ID, DELIM_ID) values (1, 1, 0, 0, 0)", 1,
       nullptr},
      {"insert into ZQF_FMT (FMT_ID, FMT_NAME, INPUT_IND, COMPOUND_IND) values (2, 'O''Brien Set', 0, 1)", 1, nullptr},
      {"select ff.DECOMPOSITION_ID, ff.MSG_LEN, ff.TERM_ID, lit.LITRL_NAME from ZQF_FMT f, ZQF_FLAT_FMT ff, "
       "ZQF_LITRL lit where f.FMT_ID = ff.FMT_ID and ff.DELIM_ID = lit.LITRL_ID and f.FMT_NAME = 'O''Brien'",
       1, "1"},
      {"select f.FMT_NAME, f.INPUT_IND, f.COMPOUND_IND, ff.DECOMPOSITION_ID, ff.MSG_LEN, ff.TERM_ID, lit.LITRL_NAME "
       "from ZQF_FMT f, ZQF_FLAT_FMT ff, ZQF_LITRL lit where f.COMPOUND_IND = 0 and f.FMT_ID = ff.FMT_ID and "
       "ff.DELIM_ID = lit.LITRL_ID union all select f.FMT_NAME, f.INPUT_IND, f.COMPOUND_IND, 0, 0, 0, lit.LITRL_NAME "
       "from ZQF_FMT f, ZQF_LITRL lit where f.COMPOUND_IND <> 0 and lit.LITRL_ID = 0",
       2, "O'Brien"},
      {"select max(SEQ_NUM) from ZQF_COMPOUND_FMT where FMT_ID = 2", 1, "NULL"},
      {"insert into ZQF_COMPOUND_FMT values (2, 1, 1, 0, 1, 0, 0, 0, 0)", 1, nullptr},
      {"select p.FMT_NAME, c.FMT_NAME, cf.OPTL_IND, cf.REPEAT_IND, cf.REPEAT_TERM_ID, lit.LITRL_NAME, cf.REPEAT_CNT, "
       "fld.FLD_NAME from ZQF_COMPOUND_FMT cf, ZQF_FMT p, ZQF_FMT c, ZQF_LITRL lit, ZQF_FLD fld where p.FMT_ID = "
       "cf.FMT_ID and c.FMT_ID = cf.CMPNT_FMT_ID and lit.LITRL_ID = cf.REPEAT_DELIM_ID and fld.FLD_ID = "
       "cf.REPEAT_FLD_ID and p.FMT_NAME = 'O''Brien Set' order by cf.SEQ_NUM",
       1, "O'Brien Set"},
      {"SELECT CMPNT_FMT_ID FROM ZQF_COMPOUND_FMT WHERE FMT_ID = 2", 1, "1"},
      // Literals: generated names, found again by value.
      {"insert into ZQF_LITRL (LITRL_ID, LITRL_NAME, LITRL_LEN, LITRL_VAL) values (1, 'ZQDef_Literal_1', 3, "
       "'0a1fff')",
       1, nullptr},
      {"select LITRL_ID from ZQF_LITRL where LITRL_NAME like 'ZQDef_Literal_%' and LITRL_VAL = '0a1fff' and "
       "LITRL_LEN = 3",
       1, "1"},
      {"delete from ZQF_LITRL where LITRL_NAME = 'NONE' and LITRL_ID <> 0", 0, nullptr},
      // An input control, inserted without a column list, read with its four literals.
      {"insert into ZQF_INPUT_CNTL values (1, 'CTL', 0, 1, 1, 0, 0, 101, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ' "
       "')",
       1, nullptr},
      {"select c.CNTL_NAME, dd.LITRL_NAME, tag.LITRL_NAME, tag.LITRL_LEN, tag.LITRL_VAL, td.LITRL_NAME, ld.LITRL_NAME "
       "from ZQF_INPUT_CNTL c, ZQF_LITRL dd, ZQF_LITRL tag, ZQF_LITRL td, ZQF_LITRL ld where c.DATA_DELIM_ID = "
       "dd.LITRL_ID and c.TAG_ID = tag.LITRL_ID and c.TAG_DELIM_ID = td.LITRL_ID and c.LEN_DELIM_ID = ld.LITRL_ID "
       "and c.CNTL_NAME = 'CTL'",
       1, "CTL"},
      {"insert into ZQF_NAME_VAL values (0, 'IPC_DATA_VAL', 'N', 'V')", 1, nullptr},
      {"delete from ZQF_NAME_VAL where INPUT_CNTL_ID = 0 and NAME_VALUE_TYPE = 'IPC_DATA_VAL' and F_NAME = 'N' and "
       "F_VALUE = 'V'",
       1, nullptr},
      // An output master (fourteen values, no column list) and its reader's join.
      {"insert into ZQF_OUT_MSTR values (1, 'OM', 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0)", 1, nullptr},
      {"select omc.CNTL_NAME, omc.FLD_TYPE_ID, omc.OPTL_IND, omc.DATA_TYPE_ID, omc.DATA_ATTR_ID, omc.BASE_DATA_ID, "
       "omc.TAG_TYPE_ID, tag.LITRL_NAME, tag.LITRL_LEN, tag.LITRL_VAL, omc.TAG_BFOR_LEN_IND, omc.LEN_TYPE_ID, "
       "omc.OPERN_ID, fldval.LITRL_NAME, fldval.LITRL_LEN, fldval.LITRL_VAL, child.CNTL_NAME, child.CNTL_TYPE from "
       "ZQF_OUT_MSTR omc, ZQF_LITRL tag, ZQF_LITRL fldval, ZQF_CNTL_DSCR child where omc.TAG_ID = tag.LITRL_ID and "
       "omc.FLD_VAL = fldval.LITRL_ID and omc.CNTL_ID = child.CNTL_ID and omc.CNTL_NAME = 'OM'",
       1, "OM"},
      {"delete from ZQF_OUT_MSTR where CNTL_NAME = 'NONE' and OUTPUT_CNTL_ID <> 0", 0, nullptr},
      // Control descriptions: the fixed Case and Justify controls.
      {"delete ZQF_CNTL_DSCR where CNTL_ID = 3 and CNTL_ID not in (0,1,2,3,4,5)", 0, nullptr},
      {"select count(*) + 1 from ZQF_JUSTIFY", 1, "4"},
      {"select count(*) + 1 from ZQF_TRIM", 1, "1"},
      {"select casetab.CASE_ID, cntl.CNTL_NAME from ZQF_CASE casetab, ZQF_CNTL_DSCR cntl where casetab.CNTL_ID = "
       "cntl.CNTL_ID and cntl.CNTL_TYPE = 6 and cntl.CNTL_NAME = 'UPPER_CASE'",
       1, "2"},
      {"select justify.JUSTIFY_ID from ZQF_JUSTIFY justify, ZQF_CNTL_DSCR cntl where justify.CNTL_ID = cntl.CNTL_ID "
       "and cntl.CNTL_TYPE = 10 and cntl.CNTL_NAME = 'CENTER_JUSTIFY'",
       1, "3"},
      // A pad-less Length control is found again through literal 0's text.
      {"insert into ZQF_CNTL_DSCR (CNTL_ID, CNTL_NAME, CNTL_TYPE) values (6, 'ZQDef_Length_1', 4)", 1, nullptr},
      {"insert into ZQF_LGTH (CNTL_ID, LITRL_ID, DATA_LEN) values (6, 0, 10)", 1, nullptr},
      {"select cntl.CNTL_NAME from ZQF_LGTH lgth, ZQF_CNTL_DSCR cntl, ZQF_LITRL pad where cntl.CNTL_TYPE = 4 and "
       "lgth.CNTL_ID = cntl.CNTL_ID and lgth.LITRL_ID = pad.LITRL_ID and pad.LITRL_VAL = 'NONE' and lgth.DATA_LEN = 10",
       1, "ZQDef_Length_1"},
      {"delete ZQF_LGTH where CNTL_ID = 6", 1, nullptr},
      // Collections: an item put in front moves the others up.
      {"insert into ZQF_CNTL_DSCR (CNTL_ID, CNTL_NAME, CNTL_TYPE) values (7, 'OM', 11)", 1, nullptr},
      {"insert into ZQF_COLL_ITEM (CNTL_ID, COLL_SEQ, CHILD_ID) values (7, 1, 1), (7, 2, 3), (7, 3, 6)", 3, nullptr},
      {"update ZQF_COLL_ITEM set COLL_SEQ = COLL_SEQ + 1 where CNTL_ID = 7 and COLL_SEQ >= 1", 3, nullptr},
      {"select max(items.COLL_SEQ) + 1 from ZQF_COLL_ITEM items, ZQF_CNTL_DSCR cntl where items.CNTL_ID = cntl.CNTL_ID "
       "and cntl.CNTL_NAME = 'OM' and cntl.CNTL_TYPE = 11",
       1, "5"},
      {"SELECT CHILD_ID FROM ZQF_COLL_ITEM WHERE CNTL_ID = 7", 3, nullptr},
      // Custom date/time patterns: lock row, next id, insert without a column list.
      {"  UPDATE ZQF_CODE   SET CD_ID = CD_ID   WHERE CD_TYPE = 'DATA_TYPE' AND         CD_ID = 30", 1, nullptr},
      {"  SELECT         MAX(CD_ID) + 1   FROM ZQF_CODE   WHERE CD_TYPE = 'ZQF_CUST_DT_TM'", 1, "NULL"},
      {"  INSERT INTO ZQF_CODE   VALUES(1001, 'ZQF_CUST_DT_TM', 'YYMNDD')", 1, nullptr},
      // User types share the code ids of the data types.
      {"insert into ZQF_USER_TYPE (DATA_TYPE_ID, NTV_DATATYPE_ID, VALIDN_ROUTINE) values (1001, 1, '')", 1, nullptr},
      {"insert into ZQF_CODE (CD_ID, CD_TYPE, DSCR) values (1001, 'DATA_TYPE', 'MyType')", 1, nullptr},
      {"delete from ZQF_USER_TYPE where DATA_TYPE_ID = 1001 ", 1, nullptr},
      {"delete from ZQF_CODE where CD_ID = 1001 and   CD_TYPE = 'DATA_TYPE' ", 1, nullptr},
  };
  // One session runs the whole list, so a step added in the middle can change the counts and
  // maxima expected further down. Code id 1001, for example, ends up under two types, and the last
  // delete changes one row because it also names CD_TYPE.
  zqdb::runSqlSteps(*session_, steps);
}

// Each row is meant to break a single rule, so the expected code points at that rule. The ids from
// 50 up are unused, which means a unique violation comes from the name and not from the id. 'BAD'
// has the right number of digits for its length but not hex ones, 'SHORT' gives one byte for a
// length of 2, and the long format name has 33 characters.
TEST_F(FormatTablesTest, TablesRefuseDefinitionsNoReaderCouldUse) {
  // Two hex digits make a byte, so 256 digits agree with the stated length of 128 and leave the
  // upper limit as the rule that is broken.
  const std::string digits128(256, 'a');
  const std::vector<zqdb::SqlRefusal> refusals = {
      {"insert into ZQF_LITRL values (50, 'BAD', 1, 'zz')", zqdb::kCheckViolated},
      {"insert into ZQF_LITRL values (51, 'SHORT', 2, '0a')", zqdb::kCheckViolated},
      {"insert into ZQF_LITRL values (52, 'LONG', 128, '" + digits128 + "')", zqdb::kCheckViolated},
      {"insert into ZQF_LITRL values (53, 'NEGATIVE', -1, '')", zqdb::kCheckViolated},
      {"insert into ZQF_FMT values (54, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456', 1, 0)", zqdb::kCheckViolated},
      {"insert into ZQF_FLD values (55, 'NONE', ' ')", zqdb::kUniqueViolated},
      {"insert into ZQF_CNTL_DSCR values (56, 'X', 9)", zqdb::kCheckViolated},
      {"insert into ZQF_CNTL_DSCR values (57, 'UPPER_CASE', 6)", zqdb::kUniqueViolated},
  };
  zqdb::expectRefusals(*session_, refusals);
  // A format name is refused a second time, in either direction; literals of
  // 127 bytes and upper-case digits are fine.
  EXPECT_TRUE(run("insert into ZQF_FMT values (60, 'F', 1, 0)").ok());
  // Id 61 differs from the accepted row in COMPOUND_IND and id 63 in INPUT_IND, so neither flag
  // makes a repeated name acceptable.
  EXPECT_EQ(run("insert into ZQF_FMT values (61, 'F', 1, 1)").code, zqdb::kUniqueViolated);
  EXPECT_EQ(run("insert into ZQF_FMT values (63, 'F', 0, 0)").code, zqdb::kUniqueViolated);
  // 254 digits are 127 bytes, the longest literal accepted; together with the refused 128 this
  // pins the limit from both sides.
  EXPECT_TRUE(run("insert into ZQF_LITRL values (62, 'MAX', 127, '" + std::string(254, 'F') + "')").ok());
}

}  // namespace
