// The rules routines called as the rules engine's loaders call them:
// anonymous blocks through the database call interface, on a server with
// the schema, flat_cust.sql and the rules fixture flat_cust_rules.sql.
#include "schema/routines/RulesSchemaRoutines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/DbStatus.h"
#include "platform/oci/oci.h"
#include "schema/routines/FormatTestServer.h"
#include "schema/routines/RulesListPackage.h"
#include "schema/routines/SchemaFiles.h"

namespace {

using zqschema::FormatTestServer;
using zqschema::kRulesBatchSize;

// Runs the routines by parse, bind and execute on one cursor and compares the answers with
// expected rows and codes. A list is read in two stages: count() executes the count block, which
// opens the list and answers its size and batch size, then fetch() executes the fetch block for
// one batch at a time, and load() joins the two. The opened list outlives the parse of the next
// block on the same cursor. Three results stay apart: the call's own code from oexec, the
// routine's return value in :l_number, and the reason in :lio_Result_Code.
const char kAppMsg[] =
    "BEGIN\n    :l_number := ZQR_GET_APP_MSG(\n      :li_R_Application_Name,\n      :li_R_Message_Name,\n"
    "      :lio_R_Application_id,\n      :lio_R_Message_Id,\n      :lio_Result_Code);\n  END;";

// One list package as its loader calls it: the count block and the fetch
// block with its columns (width 4: an integer, else a text of that width).
struct ListCall {
  // Also searched by count() to find out which placeholder names this block uses.
  const char* count;
  const char* fetch;
  // In the order of the fetch block's parameters, which is also the order of the values in a row's
  // text. Width 4 doubles as the mark for an integer, so a text column of four bytes cannot be
  // described here.
  std::vector<std::pair<const char*, int>> columns;
};

// The block writes :lio_Batchsize where count() binds :lio_BatchSize, so the binds depend on
// placeholder names matching without regard to case.
const ListCall kRules{
    "  BEGIN\n    :l_number := ZQR_GET_RULES.CNT_RULES(\n      :li_R_Application_Id,\n      :li_R_Message_Id,\n"
    "      :lio_Batchsize,\n      :lio_Count,\n      :lio_Result_Code);\n  END;",
    "  BEGIN    :l_number := ZQR_GET_RULES.GET_RULES(      :lo_R_Rule_Id,\n      :lo_R_Argument_Count,\n"
    "      :lo_R_Rule_Name);\n  END;",
    {{":lo_R_Rule_Id", 4}, {":lo_R_Argument_Count", 4}, {":lo_R_Rule_Name", 33}}};
// Batch size and count are spelled :lo_ here but the result code stays :lio_, which is why count()
// switches the first two names and not the third.
const ListCall kOperations{
    "  BEGIN\n    :l_number := ZQR_GET_OPERNS.CNT_OPERNS(\n      :li_R_Application_Id,\n      :li_R_Message_Id,\n"
    "      :lo_Batchsize,\n      :lo_Count,\n      :lio_Result_Code);\n  END;",
    "  BEGIN\n    :l_number := ZQR_GET_OPERNS.GET_OPERNS(\n      :lo_R_Operation_Id,\n      :lo_R_Field_Name,\n"
    "      :lo_R_Operator_Id,\n      :lo_R_Field_Name2);\n  END;",
    {{":lo_R_Operation_Id", 4}, {":lo_R_Field_Name", 33}, {":lo_R_Operator_Id", 4}, {":lo_R_Field_Name2", 33}}};
// The keys are :li_APP_ID and :li_MSG_ID in this block, unlike the other lists. The operator
// column may itself hold a bar: in the row text "3|2|||1|1" the middle one of the three bars is
// the operator of node 2 of rule 3.
const ListCall kBooleans{
    "  BEGIN\n    :l_number := ZQR_GET_BOOLEAN.CNT_BOOLEAN(\n        :li_APP_ID,\n        :li_MSG_ID,\n"
    "        :lio_Batchsize,\n        :lio_Count,\n        :lio_Result_Code);\n  END;",
    "  BEGIN\n    :l_number := ZQR_GET_BOOLEAN.GET_BOOLEAN(\n      :lo_RULE_ID,\n      :lo_BOOLEAN_SEQ_NUM,\n"
    "      :lo_BOOLEAN_OPER,\n      :lo_ARG_CNT,\n      :lo_PARNT_SEQ_NUM);\n  END;",
    {{":lo_RULE_ID", 4},
     {":lo_BOOLEAN_SEQ_NUM", 4},
     {":lo_BOOLEAN_OPER", 33},
     {":lo_ARG_CNT", 4},
     {":lo_PARNT_SEQ_NUM", 4}}};
const ListCall kArguments{
    "  BEGIN\n    :l_number := ZQR_GET_ARG.CNT_ARG(\n        :li_R_Application_Id,\n        :li_R_Message_Id,\n"
    "        :lio_Batchsize,\n        :lio_Count,\n        :lio_Result_Code);\n  END;",
    "  BEGIN\n    :l_number := ZQR_GET_ARG.GET_ARG(\n      :lo_R_Rule_Id,\n      :lo_R_OperationId,\n"
    "      :lo_R_Argument_Value,\n      :lo_R_Whole_Number_Part,\n      :lo_R_Decimal_Part,\n"
    "      :lo_BOOLEAN_SEQ_NUM,\n      :lo_ARG_VAL_LEN);\n  END;",
    {{":lo_R_Rule_Id", 4},
     {":lo_R_OperationId", 4},
     {":lo_R_Argument_Value", 65},
     {":lo_R_Whole_Number_Part", 4},
     {":lo_R_Decimal_Part", 33},
     {":lo_BOOLEAN_SEQ_NUM", 4},
     {":lo_ARG_VAL_LEN", 4}}};
// Uses the :lo_ spelling for batch size and count, as the operations block does.
const ListCall kSubscriptions{
    "  BEGIN\n    :l_number := ZQR_GET_SUBS.CNT_SUBS(\n      :li_R_Application_Id,\n      :li_R_Message_Id,\n"
    "      :lo_Batchsize,\n      :lo_Count,\n      :lio_Result_Code);\n  END;",
    "  BEGIN\n    :l_number := ZQR_GET_SUBS.GET_SUBS(\n      :lo_R_Rule_Id,\n      :lo_R_Subscription_Id,\n"
    "\t  :lo_Sub_Name);\n  END;",
    {{":lo_R_Rule_Id", 4}, {":lo_R_Subscription_Id", 4}, {":lo_Sub_Name", 65}}};
// One row stands for one option, so an action with two options comes as two rows that repeat the
// subscription, sequence and action name.
const ListCall kSubscriptionActions{
    "  BEGIN\n    :l_number := ZQR_GET_SUBACT.CNT_SUBACT(\n        :li_R_Application_Id,\n"
    "        :li_R_Message_Id,\n        :lio_Batchsize,\n        :lio_Count,\n        :lio_Result_Code);\n  END;",
    "  BEGIN\n    :l_number := ZQR_GET_SUBACT.GET_SUBACT(\n        :lo_R_Subscription_Id,\n"
    "        :lo_R_Action_Sequence,\n        :lo_R_Action,\n        :lo_R_Option_Sequence,\n"
    "        :lo_R_Option_Name,\n        :lo_R_Option_Value);\n  END;",
    {{":lo_R_Subscription_Id", 4},
     {":lo_R_Action_Sequence", 4},
     {":lo_R_Action", 33},
     {":lo_R_Option_Sequence", 4},
     {":lo_R_Option_Name", 33},
     {":lo_R_Option_Value", 33}}};

// The answer of a count block.
struct Count {
  // The return value starts at -7, which no test expects, so a block that never sets it cannot
  // pass for success (0) or not found (1403).
  int32_t number = -7, batchSize = 0, count = 0, resultCode = 0;
};

// Gives each test its own server, logon and cursor, so rows added or indexes dropped by one test
// do not reach the next. The helpers return the call's code instead of asserting it, because
// several tests expect a particular failure.
class RulesRoutinesTest : public ::testing::Test {
 protected:
  // The first two are application ids, the third is a message id. kRouting and kFlatCust share the
  // number 100 but go into different key columns.
  static constexpr int32_t kRouting = 100, kFormatter = 101, kFlatCust = 100;

  // Each step needs the one before: data needs a running server, the logon needs its path, the
  // cursor needs the logon. A failed ASSERT leaves SetUp at once, and the test body is then
  // skipped.
  void SetUp() override {
    ASSERT_TRUE(server_.status().ok()) << server_.status().text;
    zqdb::DbStatus loaded = server_.loadTestData({"formats/flat_cust.sql", "rules/flat_cust_rules.sql"});
    ASSERT_TRUE(loaded.ok()) << loaded.text;
    ASSERT_EQ(olog(&lda_, &hda_, FormatTestServer::kUser, -1, FormatTestServer::password(), -1, server_.path().c_str(),
                   -1, 0),
              0);
    ASSERT_EQ(oopen(&cursor_, &lda_, nullptr, -1, -1, nullptr, -1), 0);
  }
  // Also runs after a SetUp that stopped half way, hence the checks: the state pointers are null
  // until logon and open have filled them. The cursor is closed before the logon it belongs to.
  void TearDown() override {
    if (cursor_.state != nullptr) oclose(&cursor_);
    if (lda_.state != nullptr) ologof(&lda_);
  }

  // Changes the tables through the server's admin() and not through the cursor under test. A
  // failing ASSERT here returns from this helper but does not stop the calling test, which goes on
  // with a failure recorded.
  void sql(const std::string& text) {
    zqdb::DbStatus status = server_.admin().runSqlText(text);
    ASSERT_TRUE(status.ok()) << status.text;
  }

  // The call keeps the addresses, and the execute reads and writes through them, so value and
  // indicator must live until oexec has returned. An indicator of -1 means NULL, in either
  // direction.
  int bindInt(const char* name, int32_t* value, int16_t* indicator = nullptr) {
    return obndrv(&cursor_, name, -1, value, 4, kExtInteger, -1, indicator, nullptr, -1, -1);
  }

  // The count block with the loader's binds; the result of the execute.
  int count(const ListCall& list, int32_t app, int32_t msg, Count* out) {
    // Binding a name that the block does not contain would fail, so the spelling has to be picked
    // from the block's own text.
    static const char* const kKeys[2][2] = {{":li_R_Application_Id", ":li_R_Message_Id"}, {":li_APP_ID", ":li_MSG_ID"}};
    const char* const* keys = std::strstr(list.count, ":li_APP_ID") != nullptr ? kKeys[1] : kKeys[0];
    // ":lo_Count" is not found inside ":lio_Count", because the letters after the colon differ, so
    // the search tells the two spellings apart.
    bool lo = std::strstr(list.count, ":lo_Count") != nullptr;
    // The chain stops at the first call that fails. Binding the by-value parameters app and msg is
    // sound because the execute happens before this function returns.
    if (oparse(&cursor_, list.count, -1, 0, 2) != 0 || bindInt(":l_number", &out->number) != 0 ||
        bindInt(keys[0], &app) != 0 || bindInt(keys[1], &msg) != 0 ||
        bindInt(lo ? ":lo_BatchSize" : ":lio_BatchSize", &out->batchSize) != 0 ||
        bindInt(lo ? ":lo_Count" : ":lio_Count", &out->count) != 0 ||
        bindInt(":lio_Result_Code", &out->resultCode) != 0) {
      // Means that a parse or bind failed and the block was never executed.
      return -1;
    }
    // Zero says that the block ran, not that it found rows: an empty list gives 0 here and 1403 in
    // out->number.
    return oexec(&cursor_);
  }

  // One fetch block with arrays of n elements; each row fetched is appended
  // to *rows as its values joined by '|'. The result of the execute.
  int fetch(const ListCall& list, uint32_t n, std::vector<std::string>* rows) {
    int32_t number = -7;
    // One flat buffer for each column, with element r at offset r * width; for width 33, row 2
    // starts at byte 66. The outer vectors get their full size first, since the binds below hold
    // addresses into them.
    std::vector<std::vector<char>> values(list.columns.size());
    std::vector<std::vector<uint16_t>> lengths(list.columns.size());
    // In and out: the number of elements offered before the execute, the number of rows filled
    // after it.
    std::vector<uint32_t> current(list.columns.size(), n);
    if (oparse(&cursor_, list.fetch, -1, 0, 2) != 0 || bindInt(":l_number", &number) != 0) return -1;
    for (size_t c = 0; c < list.columns.size(); ++c) {
      int width = list.columns[c].second;
      values[c].assign(n * width, 0);
      // Starts as the room in each element and is replaced by the length of the value stored
      // there.
      lengths[c].assign(n, static_cast<uint16_t>(width));
      // Texts are bound as VARCHAR2, which adds no terminator, so their end is known from the
      // lengths array alone.
      if (obndra(&cursor_, list.columns[c].first, -1, values[c].data(), width, width == 4 ? kExtInteger : kExtVarchar2,
                 -1, nullptr, lengths[c].data(), nullptr, n, &current[c], nullptr, -1, -1) != 0) {
        return -1;
      }
    }
    // On failure *rows is left as it was, which lets a test check that a refused fetch delivered
    // nothing.
    int result = oexec(&cursor_);
    if (result != 0) return result;
    EXPECT_EQ(number, 0);
    // The first column's count stands for the whole row; the block fills its arrays in parallel.
    for (uint32_t r = 0; r < current[0]; ++r) {
      std::string row;
      for (size_t c = 0; c < list.columns.size(); ++c) {
        int width = list.columns[c].second;
        const char* element = &values[c][r * width];
        int32_t integer = 0;
        // Copied rather than cast, as a char buffer gives no promise of int32_t alignment.
        if (width == 4) std::memcpy(&integer, element, 4);
        // Blanks stay in the text, so a blank second field name shows as "| " at the end of a row.
        row += (c == 0 ? "" : "|") + (width == 4 ? std::to_string(integer) : std::string(element, lengths[c][r]));
      }
      rows->push_back(row);
    }
    return 0;
  }

  // The whole list as the loader reads it: the count, then batches of
  // min(count, batch size) elements until every row is in.
  std::vector<std::string> load(const ListCall& list, int32_t app, int32_t msg) {
    Count answer;
    std::vector<std::string> rows;
    EXPECT_EQ(count(list, app, msg, &answer), 0);
    // An empty list is not open for fetching, and a fetch would answer kFetchOutOfSequence.
    if (answer.count <= 0) return rows;
    // The arrays must hold a full batch even if the last one is shorter. With a count of 4 and a
    // larger batch size, n is 4 and one fetch is enough.
    uint32_t n = static_cast<uint32_t>(std::min(answer.count, answer.batchSize));
    // The limit of 100 batches ends the loop when fetches fail or bring no rows, since EXPECT_EQ
    // does not leave it.
    for (int batch = 0; static_cast<int32_t>(rows.size()) < answer.count && batch < 100; ++batch) {
      EXPECT_EQ(fetch(list, n, &rows), 0);
    }
    return rows;
  }

  // Declared first and so destroyed last, after the logon and cursor structures that were used
  // against it.
  FormatTestServer server_;
  OciLogon lda_{};
  // Working storage of the logon: it has to stay in place, at the same address, until ologof.
  OciHostArea hda_{};
  // Shared by all blocks of a test. A new parse replaces the statement, so the binds have to be
  // made again after it.
  OciCursor cursor_{};
};

TEST_F(RulesRoutinesTest, ApplicationGroupAndMessageTypeByName) {
  // The group is looked up before the type: an unknown group answers -1001 whatever the type is,
  // and a known group with an unknown type answers -1002.
  struct Case {
    const char* group;
    const char* type;
    int32_t number, appId, msgId, resultCode;
  } cases[] = {
      {"CUST_ROUTING", "FLAT_CUST", 0, 100, 100, 0},
      {"KESTRIX_FORMATTER", "FLAT_CUST", 0, 101, 100, 0},
      {"CUST_ROUTING  ", "FLAT_CUST ", 0, 100, 100, 0},  // trailing blanks do not count
      {"NO_SUCH_GROUP", "FLAT_CUST", 1403, -1, -1, -1001},
      {"CUST_ROUTING", "FLAT_TAGS", 1403, -1, -1, -1002},  // a format, but no message type of the group
      {"cust_routing", "FLAT_CUST", 1403, -1, -1, -1001},
      {"", "", 1403, -1, -1, -1001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.group) + "/" + c.type);
    char group[33] = {}, type[33] = {};
    // Copies at most 32 characters into 33 zeroed bytes, so a terminator remains for the
    // kExtString bind.
    std::strncpy(group, c.group, 32);
    std::strncpy(type, c.type, 32);
    int32_t number = -7, appId = -1, msgId = -1, resultCode = 0;
    // Start at 0, so the -1 expected for a name not found must have been written by the call.
    int16_t indicators[2] = {};
    ASSERT_EQ(oparse(&cursor_, kAppMsg, -1, 0, 2), 0);
    ASSERT_EQ(bindInt(":l_number", &number), 0);
    ASSERT_EQ(obndrv(&cursor_, ":li_R_Application_Name", -1, group, 33, kExtString, -1, nullptr, nullptr, -1, -1), 0);
    ASSERT_EQ(obndrv(&cursor_, ":li_R_Message_Name", -1, type, 33, kExtString, -1, nullptr, nullptr, -1, -1), 0);
    ASSERT_EQ(bindInt(":lio_R_Application_id", &appId, &indicators[0]), 0);
    ASSERT_EQ(bindInt(":lio_R_Message_Id", &msgId, &indicators[1]), 0);
    ASSERT_EQ(bindInt(":lio_Result_Code", &resultCode), 0);
    // Not found is no failure of the call: the execute gives 0 and the 1403 arrives in number.
    ASSERT_EQ(oexec(&cursor_), 0);
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(appId, c.appId);
    EXPECT_EQ(msgId, c.msgId);
    EXPECT_EQ(resultCode, c.resultCode);
    EXPECT_EQ(indicators[0], c.number == 0 ? 0 : -1);  // not found: NULL
  }

  // A name longer than any name of the tables is refused before any statement.
  char longName[48] = {};
  // Fills 40 of 48 zeroed bytes, which leaves the text terminated.
  std::memset(longName, 'N', 40);
  int32_t number = 0, id = -1, resultCode = 0;
  ASSERT_EQ(oparse(&cursor_, kAppMsg, -1, 0, 2), 0);
  ASSERT_EQ(bindInt(":l_number", &number), 0);
  ASSERT_EQ(obndrv(&cursor_, ":li_R_Application_Name", -1, longName, 48, kExtString, -1, nullptr, nullptr, -1, -1), 0);
  ASSERT_EQ(obndrv(&cursor_, ":li_R_Message_Name", -1, longName, 48, kExtString, -1, nullptr, nullptr, -1, -1), 0);
  // Both ids may share one variable because the execute is expected to fail and neither is looked
  // at.
  ASSERT_EQ(bindInt(":lio_R_Application_id", &id), 0);
  ASSERT_EQ(bindInt(":lio_R_Message_Id", &id), 0);
  ASSERT_EQ(bindInt(":lio_Result_Code", &resultCode), 0);
  // Here the execute itself fails, unlike the not-found cases above, which report through the
  // bound variables.
  EXPECT_EQ(oexec(&cursor_), zqdb::kValueError);
}

// Every list of the fixture's rule set, in the order the engine needs:
// inactive rules and subscriptions and what only they use are left out.
TEST_F(RulesRoutinesTest, RuleSetListsOfTheFixture) {
  // Each text is rule id, argument count and name, in ascending order of id.
  EXPECT_EQ(load(kRules, kRouting, kFlatCust),
            (std::vector<std::string>{"1|1|BIG_ORDER", "2|2|ACME_CODED", "3|3|ZENITH_OR_SMALL", "5|1|HUGE_ORDER"}));
  EXPECT_EQ(load(kOperations, kRouting, kFlatCust),
            (std::vector<std::string>{"1|QTY|3| ", "2|CUST|8| ", "3|CODE|1| ", "4|QTY|36| "}));
  // Node 1 of a rule after its other nodes.
  EXPECT_EQ(load(kBooleans, kRouting, kFlatCust), (std::vector<std::string>{"2|1|&|2|0", "3|2|||1|1", "3|1|&|2|0"}));
  // Sorted by operation first, then by value, so rule 5 (500) follows rule 1 (40) before operation
  // 2 begins. The last column is the length of the text value: 4 for acme, 6 for zenith.
  EXPECT_EQ(load(kArguments, kRouting, kFlatCust),
            (std::vector<std::string>{"1|1| |40| |0|1", "5|1| |500| |0|1", "2|2|acme|0| |1|4", "3|2|zenith|0| |2|6",
                                      "2|3| |0| |1|1", "3|3| |0| |1|1", "3|4| |100|25|2|1"}));
  EXPECT_EQ(load(kSubscriptions, kRouting, kFlatCust),
            (std::vector<std::string>{"1|1|BILLING", "2|1|BILLING", "3|2|NOTIFY", "5|2|NOTIFY"}));
  EXPECT_EQ(load(kSubscriptionActions, kRouting, kFlatCust),
            (std::vector<std::string>{"1|1|putqueue|1|QLV_FORMAT|MQSTR", "1|1|putqueue|2|QLV_PERSIST|PERSIST",
                                      "1|2|notify|1|default|default", "2|1|putqueue|1|QLV_FORMAT|MQSTR"}));
  // Same message id under the other application id, where subscription 1 has different actions:
  // rows are chosen by both keys together.
  EXPECT_EQ(load(kSubscriptionActions, kFormatter, kFlatCust),
            (std::vector<std::string>{"1|1|OutputFormatControl|1|FIELD_NAME|CUST",
                                      "1|1|OutputFormatControl|2|FORMAT_CONTROL|CUST_UPPER",
                                      "1|1|OutputFormatControl|3|OUTPUT_FORMAT|FLAT_CUST_OUT"}));
}

// Integer and decimal arguments of an operation arrive in ascending order
// of value, whatever the order of their rules; a blank decimal part (one
// blank or more) counts as none, and equal values follow rule and position.
TEST_F(RulesRoutinesTest, NumericArgumentsArriveAscending) {
  // The values of operation 4 are -0.5 (0 and '-5'), -3.25, 2.5, 2, 2 and 1. The minus sign stands
  // in the decimal part when the whole part is 0, as an integer 0 cannot carry it. Positions 5 and
  // 6 are both 2 and keep that order.
  sql("INSERT INTO ZQR_RULE (APP_ID, MSG_ID, RULE_ID, RULE_NAME, ARG_CNT) VALUES (100, 100, 6, 'MORE', 7);"
      "INSERT INTO ZQR_ARG (APP_ID, MSG_ID, RULE_ID, SEQ_NUM, OPERN_ID, WHOLE_NUM_PART, DECIMAL_PART) VALUES"
      " (100, 100, 6, 1, 1, 7, ' '), (100, 100, 6, 2, 4, 0, '-5'), (100, 100, 6, 3, 4, -3, '25'),"
      " (100, 100, 6, 4, 4, 2, '5'), (100, 100, 6, 5, 4, 2, '0'), (100, 100, 6, 6, 4, 2, ' '),"
      " (100, 100, 6, 7, 4, 1, '  ')");
  std::vector<std::string> values;
  for (const std::string& row : load(kArguments, kRouting, kFlatCust)) {
    // Position just after the rule id. The row is cut there, so the comparison shows the order by
    // operation and value without the rule.
    size_t operation = row.find('|') + 1;
    if (row[operation] == '1' || row[operation] == '4') values.push_back(row.substr(operation));
  }
  EXPECT_EQ(values,
            (std::vector<std::string>{"1| |7| |0|1", "1| |40| |0|1", "1| |500| |0|1", "4| |-3|25|0|1", "4| |0|-5|0|1",
                                      "4| |1|  |0|1", "4| |2|0|0|1", "4| |2| |0|1", "4| |2|5|0|1", "4| |100|25|2|1"}));
}

// Rules and subscriptions on either side of every load condition (active
// flag, effective date, expiry date), arguments of equal and near values
// across them, links and actions of each: every list hands out the rows,
// in the order, that joining each row to its rule and subscription selects.
TEST_F(RulesRoutinesTest, ListsHoldTheRowsOfLoadedRulesAndSubscriptionsOnly) {
  // The quotes are part of the strings, since these are pasted into the SQL text next to a bare
  // NULL.
  const std::string past = "'20000101000000'", future = "'20990101000000'";
  // Rules 20, 23, 25 and 26 meet the conditions; 21 is not yet effective, 22 has expired and 24 is
  // inactive. The flags 2 and -1 of rules 23 and 26 check that any value other than 0 counts as
  // active.
  sql("INSERT INTO ZQR_RULE (APP_ID, MSG_ID, RULE_ID, RULE_NAME, ARG_CNT, RULE_ACTIVE, RULE_EFF_DT_TM,"
      " RULE_EXPIR_DT_TM) VALUES"
      " (100, 100, 20, 'IN_DATES', 2, 1, " +
      past + ", " + future +
      "),"
      " (100, 100, 21, 'NOT_YET', 1, 1, " +
      future +
      ", NULL),"
      " (100, 100, 22, 'EXPIRED', 1, 1, NULL, " +
      past +
      "),"
      " (100, 100, 23, 'ACTIVE_TWO', 2, 2, NULL, NULL),"
      " (100, 100, 24, 'OFF_IN_DATES', 1, 0, " +
      past + ", " + future +
      "),"
      " (100, 100, 25, 'OPEN_END', 1, 1, " +
      past +
      ", NULL),"
      " (100, 100, 26, 'NEGATIVE', 1, -1, NULL, " +
      future + ")");
  // Rules 21 and 24 get nodes too, which must not appear because their rules are not loaded.
  sql("INSERT INTO ZQR_BOOLEAN (APP_ID, MSG_ID, RULE_ID, BOOLEAN_SEQ_NUM, BOOLEAN_OPER, ARG_CNT, PARNT_SEQ_NUM) VALUES"
      " (100, 100, 20, 1, '&', 2, 0), (100, 100, 21, 1, '|', 1, 0), (100, 100, 23, 1, '|', 1, 0),"
      " (100, 100, 24, 1, '&', 1, 0)");
  // Rule 99 does not exist; rule 22's value would not fit the loader, but
  // the rule is not loaded.
  sql("INSERT INTO ZQR_ARG (APP_ID, MSG_ID, RULE_ID, SEQ_NUM, OPERN_ID, ARG_VAL, WHOLE_NUM_PART, DECIMAL_PART,"
      " BOOLEAN_SEQ_NUM, ARG_VAL_LEN) VALUES"
      " (100, 100, 20, 1, 1, ' ', 40, ' ', 1, 1), (100, 100, 20, 2, 4, ' ', 100, '25', 1, 1),"
      " (100, 100, 21, 1, 1, ' ', 40, ' ', 1, 1), (100, 100, 22, 1, 4, ' ', 1099511627776, '5', 0, 1),"
      " (100, 100, 23, 2, 4, ' ', 0, '-5', 1, 1), (100, 100, 23, 1, 2, 'acme', 0, ' ', 1, 4),"
      " (100, 100, 24, 1, 1, ' ', 7, ' ', 1, 1), (100, 100, 25, 1, 4, ' ', 100, '250', 0, 1),"
      " (100, 100, 26, 1, 2, 'acme', 0, ' ', 0, 6), (100, 100, 26, 2, 1, ' ', -40, ' ', 0, 1),"
      " (100, 100, 99, 1, 1, ' ', 41, ' ', 0, 1)");
  // Subscriptions 10 and 14 meet the conditions; 11 starts later, 12 is over and 13 is off.
  sql("INSERT INTO ZQR_SUBN_LIST (APP_ID, MSG_ID, SUBN_ID, SUBN_NAME, SUBN_ACTIVE, SUBN_EFF_DT_TM, SUBN_EXPIR_DT_TM)"
      " VALUES (100, 100, 10, 'IN_DATES_SUB', 1, " +
      past + ", " + future +
      "),"
      " (100, 100, 11, 'LATER_SUB', 1, " +
      future + ", NULL), (100, 100, 12, 'OVER_SUB', 1, NULL, " + past +
      "),"
      " (100, 100, 13, 'OFF_SUB', 0, NULL, NULL), (100, 100, 14, 'TWO_SUB', 2, NULL, NULL)");
  // A link counts when both of its ends are loaded. Of these, 20 to 10, 23 to 14, 25 to 1 and 26
  // to 10 remain; 21 to 10 fails by its rule, 20 to 11 by its subscription, and rule 99 does not
  // exist.
  sql("INSERT INTO ZQR_SUBN_MSTR (APP_ID, MSG_ID, RULE_ID, SUBN_ID) VALUES (100, 100, 20, 11), (100, 100, 20, 10),"
      " (100, 100, 21, 10), (100, 100, 22, 14), (100, 100, 23, 14), (100, 100, 23, 12), (100, 100, 24, 14),"
      " (100, 100, 25, 13), (100, 100, 26, 10), (100, 100, 99, 14), (100, 100, 25, 1)");
  // Action 2 of subscription 14 is inserted before action 1, so insertion order cannot pass for
  // the order by sequence.
  sql("INSERT INTO ZQR_SUBN_ACT (APP_ID, MSG_ID, SUBN_ID, ACT_SEQ_NUM, ACT_NAME, OPT_SEQ_NUM, OPT_NAME, OPT_VAL)"
      " VALUES (100, 100, 10, 1, 'notify', 1, 'default', 'default'), (100, 100, 11, 1, 'notify', 1, 'a', 'b'),"
      " (100, 100, 12, 1, 'notify', 1, 'a', 'b'), (100, 100, 13, 1, 'notify', 1, 'a', 'b'),"
      " (100, 100, 14, 2, 'putqueue', 1, 'QLV_FORMAT', 'MQSTR'), (100, 100, 14, 1, 'notify', 1, 'c', 'd')");

  // A NULL date leaves that side open. The effective moment itself is included and the expiry
  // moment is excluded. The blanks at both ends matter, as the pieces are joined without any
  // others.
  const std::string loadedRule =
      " r.RULE_ACTIVE <> 0 AND (r.RULE_EFF_DT_TM IS NULL OR r.RULE_EFF_DT_TM <= SYSDATE)"
      " AND (r.RULE_EXPIR_DT_TM IS NULL OR r.RULE_EXPIR_DT_TM > SYSDATE) ";
  const std::string loadedSubscription =
      " s.SUBN_ACTIVE <> 0 AND (s.SUBN_EFF_DT_TM IS NULL OR s.SUBN_EFF_DT_TM <= SYSDATE)"
      " AND (s.SUBN_EXPIR_DT_TM IS NULL OR s.SUBN_EXPIR_DT_TM > SYSDATE) ";
  // Ends in AND, so a condition has to follow it. Alias x is the row's table and r its rule.
  const std::string ruleOfRow = " r.APP_ID = x.APP_ID AND r.MSG_ID = x.MSG_ID AND r.RULE_ID = x.RULE_ID AND";
  const std::string key = " WHERE x.APP_ID = 100 AND x.MSG_ID = 100 AND";
  // Columns are selected in the order of each ListCall, since rows are compared as text. EXISTS
  // keeps an operation or action to one row however many rules use it. Arguments sort by whole
  // part plus signed fraction: 0 and '-5' give 0 - 0.5, while 100 with '25' and 100 with '250' are
  // both 100.25 and fall back to the rule id.
  const std::pair<const ListCall*, std::string> lists[] = {
      {&kRules,
       "SELECT r.RULE_ID, r.ARG_CNT, r.RULE_NAME FROM ZQR_RULE r WHERE r.APP_ID = 100 AND r.MSG_ID = 100"
       " AND" +
           loadedRule + "ORDER BY r.RULE_ID"},
      {&kOperations, "SELECT x.OPERN_ID, x.FLD_NAME1, x.OPER_ID, x.FLD_NAME2 FROM ZQR_OPERATION x" + key +
                         " EXISTS (SELECT 1 FROM ZQR_ARG a, ZQR_RULE r WHERE a.APP_ID = x.APP_ID AND"
                         " a.MSG_ID = x.MSG_ID AND a.OPERN_ID = x.OPERN_ID AND r.APP_ID = a.APP_ID AND"
                         " r.MSG_ID = a.MSG_ID AND r.RULE_ID = a.RULE_ID AND" +
                         loadedRule + ") ORDER BY x.OPERN_ID"},
      {&kBooleans,
       "SELECT x.RULE_ID, x.BOOLEAN_SEQ_NUM, x.BOOLEAN_OPER, x.ARG_CNT, x.PARNT_SEQ_NUM"
       " FROM ZQR_BOOLEAN x, ZQR_RULE r" +
           key + ruleOfRow + loadedRule + "ORDER BY x.RULE_ID, x.BOOLEAN_SEQ_NUM DESC"},
      {&kArguments,
       "SELECT x.RULE_ID, x.OPERN_ID, x.ARG_VAL, x.WHOLE_NUM_PART, x.DECIMAL_PART, x.BOOLEAN_SEQ_NUM,"
       " x.ARG_VAL_LEN FROM ZQR_ARG x, ZQR_RULE r" +
           key + ruleOfRow + loadedRule +
           "ORDER BY x.OPERN_ID, x.WHOLE_NUM_PART + CASE WHEN x.WHOLE_NUM_PART < 0 OR"
           " substr(ltrim(x.DECIMAL_PART), 1, 1) = '-' THEN -1 ELSE 1 END *"
           " CAST('0.' || replace(trim(x.DECIMAL_PART), '-', '') AS REAL), x.RULE_ID, x.SEQ_NUM"},
      {&kSubscriptions, "SELECT x.RULE_ID, x.SUBN_ID, s.SUBN_NAME FROM ZQR_SUBN_MSTR x, ZQR_SUBN_LIST s, ZQR_RULE r" +
                            key + ruleOfRow +
                            " s.APP_ID = x.APP_ID AND s.MSG_ID = x.MSG_ID AND s.SUBN_ID = x.SUBN_ID"
                            " AND" +
                            loadedRule + "AND" + loadedSubscription + "ORDER BY x.RULE_ID, x.SUBN_ID"},
      {&kSubscriptionActions,
       "SELECT x.SUBN_ID, x.ACT_SEQ_NUM, x.ACT_NAME, x.OPT_SEQ_NUM, x.OPT_NAME, x.OPT_VAL FROM ZQR_SUBN_ACT x,"
       " ZQR_SUBN_LIST s" +
           key + " s.APP_ID = x.APP_ID AND s.MSG_ID = x.MSG_ID AND s.SUBN_ID = x.SUBN_ID AND" + loadedSubscription +
           "AND EXISTS (SELECT 1 FROM ZQR_SUBN_MSTR m, ZQR_RULE r WHERE m.APP_ID = x.APP_ID"
           " AND m.MSG_ID = x.MSG_ID AND m.SUBN_ID = x.SUBN_ID AND r.APP_ID = m.APP_ID AND r.MSG_ID = m.MSG_ID"
           " AND r.RULE_ID = m.RULE_ID AND" +
           loadedRule + ") ORDER BY x.SUBN_ID, x.ACT_SEQ_NUM, x.OPT_SEQ_NUM"},
  };
  std::unique_ptr<zqdb::DbConnection> session;
  ASSERT_TRUE(
      zqdb::DbConnection::logon(server_.path(), FormatTestServer::kUser, FormatTestServer::password(), &session).ok());
  // Element i belongs to lists[i]. It is filled once, before the indexes are dropped, because the
  // tables' rows do not change afterwards.
  std::vector<std::vector<std::string>> joinedRows;
  for (const auto& [list, joined] : lists) {
    std::vector<std::vector<zqdb::DbValue>> rows;
    zqdb::DbStatus status = session->execute(joined, {}, &rows);
    ASSERT_TRUE(status.ok()) << status.text;
    // Used within this pass alone, as the next emplace_back may move the elements.
    std::vector<std::string>& expected = joinedRows.emplace_back();
    for (const std::vector<zqdb::DbValue>& row : rows) {
      std::string text;
      // An empty text marks the first column. This works because each list begins with an id,
      // which is never blank.
      for (const zqdb::DbValue& value : row) text += (text.empty() ? "" : "|") + value.toText();
      expected.push_back(text);
    }
  }
  // The same with the load's indexes and, as on a server made before them,
  // without.
  for (bool indexed : {true, false}) {
    SCOPED_TRACE(indexed ? "with the load's indexes" : "without them");
    // The drop is not undone, so the indexed pass has to come first.
    if (!indexed) sql("DROP INDEX ZQR_RULE_LOAD; DROP INDEX ZQR_ARG_LOAD");
    for (size_t i = 0; i < std::size(lists); ++i) {
      SCOPED_TRACE(lists[i].first->count);
      EXPECT_EQ(load(*lists[i].first, kRouting, kFlatCust), joinedRows[i]);
    }
  }
  // The rules the joins keep: on the right side of every condition.
  std::vector<std::string> ruleIds;
  // Reads the ids from the routine once more, so that an error shared by the joins and the
  // routines would still show against a written list.
  for (const std::string& row : load(kRules, kRouting, kFlatCust)) ruleIds.push_back(row.substr(0, row.find('|')));
  EXPECT_EQ(ruleIds, (std::vector<std::string>{"1", "2", "3", "5", "20", "23", "25", "26"}));
}

TEST_F(RulesRoutinesTest, BatchesAddUpToTheCount) {
  // Rules 10 to last added to the four of the fixture: two full batches and
  // five rows more.
  const int32_t last = 2 * kRulesBatchSize + 10;
  // Ids 10 to last are 2 * kRulesBatchSize + 1 rows, which with the fixture's four makes the count
  // below. No active flag or date is given, and the rules are still expected to load by the column
  // defaults.
  sql("INSERT INTO ZQR_RULE (APP_ID, MSG_ID, RULE_ID, RULE_NAME, ARG_CNT) WITH RECURSIVE ids(id) AS"
      " (SELECT 10 UNION ALL SELECT id + 1 FROM ids WHERE id < " +
      std::to_string(last) + ") SELECT 100, 100, id, 'R' || id, 0 FROM ids");
  Count answer;
  ASSERT_EQ(count(kRules, kRouting, kFlatCust, &answer), 0);
  EXPECT_EQ(answer.number, 0);
  EXPECT_EQ(answer.batchSize, kRulesBatchSize);
  ASSERT_EQ(answer.count, 2 * kRulesBatchSize + 5);
  EXPECT_EQ(answer.resultCode, 0);

  // Rules written after the count are not handed out by its fetches.
  sql("DELETE FROM ZQR_RULE WHERE RULE_ID = " + std::to_string(last));
  std::vector<std::string> rows;
  // Arrays too small for the batch fail without moving the position.
  EXPECT_EQ(fetch(kRules, kRulesBatchSize - 1, &rows), zqdb::kArrayTooSmall);
  EXPECT_TRUE(rows.empty());
  // Running totals, as fetch() appends to rows. The third call offers a full batch of elements and
  // gets five.
  for (int32_t expected : {kRulesBatchSize, 2 * kRulesBatchSize, 2 * kRulesBatchSize + 5}) {
    ASSERT_EQ(fetch(kRules, kRulesBatchSize, &rows), 0);
    EXPECT_EQ(static_cast<int32_t>(rows.size()), expected);
  }
  EXPECT_EQ(rows.front(), "1|1|BIG_ORDER");
  // This rule was deleted after the count and is still delivered: the fetches hand out the list as
  // the count found it.
  EXPECT_EQ(rows.back(), std::to_string(last) + "|0|R" + std::to_string(last));
  // Every row was handed out: another fetch is out of sequence.
  EXPECT_EQ(fetch(kRules, kRulesBatchSize, &rows), zqdb::kFetchOutOfSequence);
}

TEST_F(RulesRoutinesTest, EmptyListsAnswerTheirMissingCode) {
  // Each list has its own code for "no rows", while the return value is 1403 for all of them.
  struct Case {
    const ListCall* list;
    int32_t app, msg;
    int32_t resultCode;
  } cases[] = {
      {&kBooleans, kFormatter, kFlatCust, -1008},  // the formatter's rule has no node
      {&kRules, 999, kFlatCust, -1005},           {&kOperations, 999, kFlatCust, -1003},
      {&kArguments, kRouting, 999, -1004},        {&kSubscriptions, 999, 999, -1006},
      {&kSubscriptionActions, 999, 999, -1007},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list->count);
    Count answer;
    ASSERT_EQ(count(*c.list, c.app, c.msg, &answer), 0);
    EXPECT_EQ(answer.number, 1403);
    EXPECT_EQ(answer.count, 0);
    EXPECT_EQ(answer.resultCode, c.resultCode);
    std::vector<std::string> rows;
    // A count that found nothing leaves no list open, so even a fetch of one element is out of
    // sequence.
    EXPECT_EQ(fetch(*c.list, 1, &rows), zqdb::kFetchOutOfSequence);
  }
}

TEST_F(RulesRoutinesTest, FetchWithoutCountFails) {
  // No count has run on this new logon yet.
  std::vector<std::string> rows;
  EXPECT_EQ(fetch(kSubscriptions, 10, &rows), zqdb::kFetchOutOfSequence);
  // A count of another package does not open this one.
  Count answer;
  ASSERT_EQ(count(kRules, kRouting, kFlatCust, &answer), 0);
  EXPECT_EQ(fetch(kSubscriptions, 10, &rows), zqdb::kFetchOutOfSequence);
  // The rules list is still open after the refused fetch of the other package. Ten elements for
  // four rows are accepted: arrays may be larger than the batch, not smaller.
  EXPECT_EQ(fetch(kRules, 10, &rows), 0);
}

TEST_F(RulesRoutinesTest, BadKeysAreRefused) {
  int32_t number = 0, batchSize = 0, cnt = 0, resultCode = 0, msg = kFlatCust;
  // 2 to the power of 40 does not fit 32 bits, so it is bound below with a size of 8 instead of
  // through bindInt.
  int64_t bigId = int64_t{1} << 40;
  int16_t nullIndicator = -1;
  int32_t nullId = 0;
  ASSERT_EQ(oparse(&cursor_, kRules.count, -1, 0, 2), 0);
  ASSERT_EQ(bindInt(":l_number", &number), 0);
  ASSERT_EQ(obndrv(&cursor_, ":li_R_Application_Id", -1, &bigId, 8, kExtInteger, -1, nullptr, nullptr, -1, -1), 0);
  ASSERT_EQ(bindInt(":li_R_Message_Id", &msg), 0);
  ASSERT_EQ(bindInt(":lio_BatchSize", &batchSize), 0);
  ASSERT_EQ(bindInt(":lio_Count", &cnt), 0);
  ASSERT_EQ(bindInt(":lio_Result_Code", &resultCode), 0);
  EXPECT_EQ(oexec(&cursor_), zqdb::kValueError);

  // Binds this one placeholder again without a new parse; the other binds of the statement stay in
  // force.
  ASSERT_EQ(bindInt(":li_R_Application_Id", &nullId, &nullIndicator), 0);
  EXPECT_EQ(oexec(&cursor_), zqdb::kValueError);
}

// A stored value that does not fit the loader's integer is not handed out:
// the count answers the list's database-error code.
TEST_F(RulesRoutinesTest, UnreadableRowAnswersTheDatabaseErrorCode) {
  // Changes the 40 of rule 1 to 2 to the power of 40. Rule 1 is loaded, so the value is read,
  // whereas the same number under an expired rule does no harm in the join test above.
  sql("UPDATE ZQR_ARG SET WHOLE_NUM_PART = 1099511627776 WHERE APP_ID = 100 AND RULE_ID = 1");
  Count answer;
  // The call itself succeeds. The error comes back in number, with -1010 in place of the -1004 of
  // an empty argument list.
  ASSERT_EQ(count(kArguments, kRouting, kFlatCust, &answer), 0);
  EXPECT_EQ(answer.number, zqdb::kValueError);
  // One unreadable row withholds the whole list, including the rows that could be read, so nothing
  // is open for the fetch below.
  EXPECT_EQ(answer.count, 0);
  EXPECT_EQ(answer.resultCode, -1010);
  std::vector<std::string> rows;
  EXPECT_EQ(fetch(kArguments, 10, &rows), zqdb::kFetchOutOfSequence);
}

}  // namespace
