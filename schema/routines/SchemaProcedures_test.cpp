// The procedure forms of the format and rules routines, called as a
// language batch's execute statement reaches them: arguments by position,
// single values as outputs, lists as one result set, the answer as status.
// On a server with the schema and the format and rules fixtures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/RoutineCall.h"
#include "platform/dbserver/RoutineRegistry.h"
#include "schema/routines/FormatTestServer.h"
#include "schema/routines/RoutineInputs.h"
#include "schema/routines/SchemaFiles.h"

namespace {

using zqdb::DbValue;
using zqschema::FormatTestServer;

// One call's outcome.
struct Called {
  int status = -1;
  std::vector<DbValue> args;
  std::vector<zqdb::RoutineResultSet> sets;
};

class SchemaProceduresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.status().ok()) << server_.status().text;
    for (const char* fixture : {"flat_cust.sql", "out_controls.sql", "compound.sql"}) {
      ASSERT_TRUE(server_.loadFixture(fixture).ok()) << fixture;
    }
    ASSERT_TRUE(server_.admin().runSqlFile(zqschema::testDataPath("rules/flat_cust_rules.sql")).ok());
    zqdb::DbStatus logon =
        zqdb::DbConnection::logon(server_.path(), FormatTestServer::kUser, FormatTestServer::password(), &session_);
    ASSERT_TRUE(logon.ok()) << logon.text;
  }

  // Calls the procedure with the inputs given first and the rest NULL.
  Called call(const char* name, std::vector<DbValue> inputs) {
    Called called;
    const zqdb::RoutineDef* procedure = zqdb::RoutineRegistry::global().findProcedure(name);
    EXPECT_NE(procedure, nullptr) << name;
    if (procedure == nullptr) return called;
    std::vector<zqdb::RoutineArg> args(procedure->params.size());
    for (size_t i = 0; i < inputs.size() && i < args.size(); ++i) args[i].value = inputs[i];
    zqdb::DbStatus status = zqdb::invokeRoutine(*session_, *procedure, args, &called.status, &called.sets);
    EXPECT_TRUE(status.ok()) << name << ": " << status.text;
    for (const zqdb::RoutineArg& arg : args) called.args.push_back(arg.value);
    return called;
  }

  FormatTestServer server_;
  std::unique_ptr<zqdb::DbConnection> session_;
};

TEST_F(SchemaProceduresTest, TheServerHasEveryProcedureItsLoadersCall) {
  const char* names[] = {"ZQF_GET_ID",       "ZQF_GET_FLAT_FMT", "ZQF_GET_CMPNT",    "ZQF_GET_INFIELDS",
                         "ZQF_GET_OUTFLD",   "ZQF_GET_OUT_MSTR", "ZQF_GET_ALL_DSCR", "ZQF_GET_CNTL",
                         "ZQF_GET_COL_ITEM", "ZQF_GET_EXIT",     "ZQF_GET_SUB",      "ZQF_GET_DEFAULT",
                         "ZQF_GET_SUBSTR",   "ZQF_GET_FIX",      "ZQF_GET_LEN",      "ZQF_GET_CASE",
                         "ZQF_GET_JUSTIFY",  "ZQF_GET_TRIM",     "ZQF_GET_MATH_EXP", "ZQF_GET_CSTM_DT",
                         "ZQR_GET_APP_MSG",  "ZQR_GET_OPERNS",   "ZQR_GET_BOOLEAN",  "ZQR_GET_ARG",
                         "ZQR_GET_RULES",    "ZQR_GET_SUBS",     "ZQR_GET_SUBACT"};
  for (const char* name : names) EXPECT_NE(zqdb::RoutineRegistry::global().findProcedure(name), nullptr) << name;
}

TEST_F(SchemaProceduresTest, SingleValuesComeBackAsOutputsInTheProceduresOrder) {
  Called id = call("ZQF_GET_ID", {DbValue::text("CP_ORDER"), DbValue::integer(1)});
  EXPECT_EQ(id.status, zqschema::kRoutineOk);
  EXPECT_EQ(id.args[2].integerValue(), 310);
  EXPECT_EQ(id.args[3].integerValue(), 1);
  Called unknown = call("ZQF_GET_ID", {DbValue::text("NO_SUCH"), DbValue::integer(1)});
  EXPECT_EQ(unknown.status, zqschema::kRoutineNoData);
  EXPECT_EQ(unknown.args[2].integerValue(), -1);

  // The default's value goes out before its length.
  Called fallback = call("ZQF_GET_DEFAULT", {DbValue::integer(503)});
  ASSERT_EQ(fallback.status, zqschema::kRoutineOk);
  EXPECT_EQ(fallback.args[1].toText(), "4e2f41");
  EXPECT_EQ(fallback.args[2].integerValue(), 3);
  EXPECT_TRUE(fallback.sets.empty());
}

TEST_F(SchemaProceduresTest, ListsComeBackAsRowsInTheProceduresColumnOrder) {
  // A component row has its repeat field id seventh, before the literal.
  Called components = call("ZQF_GET_CMPNT", {DbValue::integer(310)});
  ASSERT_EQ(components.status, zqschema::kRoutineOk);
  ASSERT_EQ(components.sets.size(), 1u);
  const zqdb::RoutineResultSet& rows = components.sets[0];
  ASSERT_EQ(rows.columns.size(), 10u);
  EXPECT_EQ(rows.columns[6].name, "REPEAT_FLD_ID");
  EXPECT_EQ(rows.columns[9].name, "FMT_NAME");
  ASSERT_EQ(rows.rows.size(), 3u);
  EXPECT_EQ(rows.rows[1][0].integerValue(), 301);
  EXPECT_EQ(rows.rows[1][6].integerValue(), 302);
  EXPECT_EQ(rows.rows[1][9].toText(), "CP_ITEM");

  // An output master is one row with its name eighth.
  Called master = call("ZQF_GET_OUT_MSTR", {DbValue::text("OM_NAME")});
  ASSERT_EQ(master.sets.size(), 1u);
  ASSERT_EQ(master.sets[0].rows.size(), 1u);
  ASSERT_EQ(master.sets[0].rows[0].size(), 16u);
  EXPECT_EQ(master.sets[0].rows[0][7].toText(), "OM_NAME");

  // A control's own settings are outputs beside its rows.
  Called substitutions = call("ZQF_GET_SUB", {DbValue::integer(500)});
  ASSERT_EQ(substitutions.sets.size(), 1u);
  EXPECT_EQ(substitutions.sets[0].rows.size(), 3u);
  EXPECT_FALSE(substitutions.args[1].isNull());
}

TEST_F(SchemaProceduresTest, RuleListsHandOutTheirCountAndResultCode) {
  Called rules = call("ZQR_GET_RULES", {DbValue::integer(100), DbValue::integer(100)});
  ASSERT_EQ(rules.status, zqschema::kRoutineOk);
  ASSERT_EQ(rules.sets.size(), 1u);
  EXPECT_EQ(rules.args[2].integerValue(), static_cast<int64_t>(rules.sets[0].rows.size()));
  EXPECT_EQ(rules.args[3].integerValue(), 0);
  EXPECT_EQ(rules.sets[0].columns.size(), 3u);

  // No booleans: the list's code, and the call answers that nothing is stored.
  Called booleans = call("ZQR_GET_BOOLEAN", {DbValue::integer(101), DbValue::integer(100)});
  EXPECT_EQ(booleans.status, zqschema::kRoutineNoData);
  EXPECT_EQ(booleans.args[2].integerValue(), -1008);

  Called ids = call("ZQR_GET_APP_MSG", {DbValue::text("CUST_ROUTING"), DbValue::text("FLAT_CUST")});
  EXPECT_EQ(ids.status, zqschema::kRoutineOk);
  EXPECT_EQ(ids.args[2].integerValue(), 100);
  EXPECT_EQ(ids.args[4].integerValue(), 0);
}

}  // namespace
