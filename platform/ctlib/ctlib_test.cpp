/*
 * Drives the client library from end to end against a test server made anew for every fixture
 * test, and checks the batch reader on its own without a server. The fixture prepares a table, the
 * procedures and a context with its callbacks; tests then open a command, send a batch, and walk
 * its results with ct_results, binding and fetching rows where values matter. The callbacks append
 * to two global lists, which tests read after the results are drained, because server messages
 * arrive only as ct_results reaches their statement. A command must be drained or cancelled before
 * it takes its next batch.
 */
#include "platform/ctlib/ctlib.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/ctlib/TsqlBatch.h"
#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/RoutineCall.h"
#include "platform/dbserver/RoutineRegistry.h"
#include "testsupport/DbTestServer.h"
#include "testsupport/KeyRuleSteps.h"
#include "testsupport/NotStoreFiles.h"
#include "testsupport/SampleProcedure.h"

namespace {

using zqdb::DbValue;

// Messages the callbacks saw, as "number:severity:text".
std::vector<std::string> gServerMessages;
// Both lists are global because the handlers are plain function pointers with no argument for the
// test's own data. SetUp empties them, and tests empty them again where they count the messages of
// one step.
std::vector<std::string> gClientMessages;

CS_RETCODE onServerMessage(CtContext*, CtConnection*, CtServerMessage* message) {
  // The server's number is kept whole, so tests compare a prefix such as "5720:16:" and stay
  // independent of the wording after it.
  gServerMessages.push_back(std::to_string(message->msgnumber) + ":" + std::to_string(message->severity) + ":" +
                            message->text);
  return CS_SUCCEED;
}

CS_RETCODE onClientMessage(CtContext*, CtConnection*, CtClientMessage* message) {
  // A client message number packs layer, origin, severity and number into four bytes; the mask
  // keeps the lowest one, so tests see 44 or 132 instead of the packed value.
  gClientMessages.push_back(std::to_string(message->msgnumber & 0xff) + ":" + std::to_string(message->severity) + ":" +
                            message->msgstring);
  return CS_SUCCEED;
}

// Cuts trailing blanks of character data, as a caller's conversion would.
CS_RETCODE trimBlanks(CtContext*, CtDataFormat* source, void* from, CtDataFormat* destination, void* to,
                      CS_INT* length) {
  // The source format's maxlength is taken as the byte count of the value handed in, since the
  // source need not end in a NUL.
  CS_INT n = source->maxlength;
  CS_RETCODE result = CS_SUCCEED;
  // One byte stays reserved for the terminator: with a destination of 11 bytes, 10 source bytes
  // pass whole, while 11 are cut to 10 and reported as CS_EOVERFLOW.
  if (n >= destination->maxlength) n = destination->maxlength - 1, result = CS_EOVERFLOW;
  std::memcpy(to, from, static_cast<size_t>(n));
  auto* text = static_cast<char*>(to);
  while (n > 0 && text[n - 1] == ' ') --n;
  // After the cut above n is at most maxlength - 1, so the terminator stays inside the buffer. The
  // reported length counts it: "ab" gives 3.
  text[n] = '\0';
  *length = n + 1;
  return result;
}

// Lies above CS_USER_TYPE (100), so a column bound with it goes through the conversion installed
// by cs_set_convert.
constexpr CS_INT kTrimmed = 101;

// The procedures the tests call: the sample procedure P, and FAILS, which
// raises an error.
void registerProcedures() {
  // The registry is global and this runs before every fixture test, so within one process
  // addProcedure has to accept a name that is already registered.
  ASSERT_TRUE(zqdb::RoutineRegistry::global().addProcedure(zqdb::sampleProcedureP()));
  zqdb::RoutineDef fails;
  fails.name = "FAILS";
  fails.body = [](zqdb::RoutineCall& call) {
    // The raised error makes the statement end in CS_CMD_FAIL, yet a CS_STATUS_RESULT still comes
    // before it, as the failing-statements test expects.
    call.raise(zqdb::kValueError, "refused");
    return 0;
  };
  ASSERT_TRUE(zqdb::RoutineRegistry::global().addProcedure(fails));
}

// Holds what a test against a live server needs: the server itself, a context with both callbacks
// and the trimming conversion, and helpers that open commands and read result types. Tests may
// leave connections and commands open, because TearDown closes and frees them through the context.
class CtlibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server is already started by the member's constructor; this stops the test early if that
    // failed, before anything uses it.
    ASSERT_TRUE(server_.status().ok());
    ASSERT_TRUE(server_.admin().runSqlText("CREATE TABLE T (NAME VARCHAR2(10), WHEN_DONE DATE, N NUMBER(10))").ok());
    registerProcedures();
    gServerMessages.clear();
    gClientMessages.clear();
    ASSERT_EQ(cs_ctx_alloc(CS_VERSION_110, &context_), CS_SUCCEED);
    ASSERT_EQ(ct_init(context_, CS_VERSION_110), CS_SUCCEED);
    // Handlers set with a null connection reach only connections allocated later, so both must be
    // installed before a test calls allocate or open.
    ASSERT_EQ(ct_callback(context_, nullptr, CS_SET, CS_SERVERMSG_CB, onServerMessage), CS_SUCCEED);
    ASSERT_EQ(ct_callback(context_, nullptr, CS_SET, CS_CLIENTMSG_CB, onClientMessage), CS_SUCCEED);
    // Registering for CS_CHAR_TYPE is enough for varchar columns too, since character source types
    // share that entry.
    ASSERT_EQ(cs_set_convert(context_, CS_SET, CS_CHAR_TYPE, kTrimmed, trimBlanks), CS_SUCCEED);
  }

  void TearDown() override {
    // Without CS_FORCE_EXIT the call would fail on the connections that tests leave open. The exit
    // has to come before the drop, which frees the handles the context still holds.
    ct_exit(context_, CS_FORCE_EXIT);
    cs_ctx_drop(context_);
  }

  // A connection with the test user, or with the password (and user) given.
  CtConnection* allocate(const char* password = zqdb::DbTestServer::password(),
                         const char* user = zqdb::DbTestServer::kUser) {
    CtConnection* connection = nullptr;
    EXPECT_EQ(ct_con_alloc(context_, &connection), CS_SUCCEED);
    // The property call has one non-const buffer parameter for both CS_GET and CS_SET, hence the
    // casts on text that is only being set.
    ct_con_props(connection, CS_SET, CS_USERNAME, const_cast<char*>(user), CS_NULLTERM, nullptr);
    ct_con_props(connection, CS_SET, CS_PASSWORD, const_cast<char*>(password), CS_NULLTERM, nullptr);
    return connection;
  }

  CtCommand* open(const char* password = zqdb::DbTestServer::password(), const char* user = zqdb::DbTestServer::kUser) {
    CtConnection* connection = allocate(password, user);
    // The server is named by the path of its file. A failed log-on is recorded here but does not
    // stop the caller, which still receives a command.
    EXPECT_EQ(ct_connect(connection, server_.path().c_str(), CS_NULLTERM), CS_SUCCEED);
    CtCommand* command = nullptr;
    EXPECT_EQ(ct_cmd_alloc(connection, &command), CS_SUCCEED);
    return command;
  }

  // An ASSERT leaves only this helper, so after a failure the calling test carries on with its
  // next line.
  static void send(CtCommand* command, const std::string& batch) {
    ASSERT_EQ(ct_command(command, CS_LANG_CMD, batch.c_str(), CS_NULLTERM, CS_UNUSED), CS_SUCCEED);
    ASSERT_EQ(ct_send(command), CS_SUCCEED);
  }

  // The result types up to the end, without reading rows.
  static std::vector<CS_INT> resultTypes(CtCommand* command) {
    // The loop stops at the first code other than CS_SUCCEED, so CS_END_RESULTS and CS_CANCELED
    // look the same here. Draining also delivers the pending server messages and frees the command
    // for its next batch, which is why some tests call this and ignore the list.
    std::vector<CS_INT> types;
    CS_INT type = 0;
    while (ct_results(command, &type) == CS_SUCCEED) types.push_back(type);
    return types;
  }

  static CS_INT nextResult(CtCommand* command) {
    // Zero is no result type, so a failing ct_results also fails the caller's comparison.
    CS_INT type = 0;
    EXPECT_EQ(ct_results(command, &type), CS_SUCCEED);
    return type;
  }

  zqdb::DbTestServer server_;
  CtContext* context_ = nullptr;
};

TEST(BatchReaderTest, SplitsStatementsOnKeywords) {
  using Kind = zqct::BatchStatement::Kind;
  // The text puts boundaries in awkward places: a keyword directly after a closing quote, a block
  // comment or a semicolon as the only separator, and a line comment before the last statement.
  // The select in parentheses and the one after union must not start statements of their own.
  std::string text =
      "declare @a char(10)\nselect @a=\"x\"\"y\"declare @n int, @d datetime\n\nexecute P  @a OUTPUT, \n-7, \n NULL"
      "/* note */ begin transaction select name from t where n in (select n from t) union select 'q' from dual;"
      "commit tran use kestrix -- end\nselect @d = \"2024-01-31 13:45:00\"";
  std::vector<zqct::BatchStatement> statements;
  size_t offset = 0;
  std::string reason;
  ASSERT_TRUE(zqct::readBatch(text, &statements, &offset, &reason)) << reason << " at " << offset;
  std::vector<Kind> kinds;
  for (const auto& statement : statements) kinds.push_back(statement.kind);
  // Nine statements come out. "select @a=" is an Assign while "select name" is Sql, so the kind
  // depends on what follows the keyword.
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Declare, Kind::Assign, Kind::Declare, Kind::Execute, Kind::Begin, Kind::Sql,
                                      Kind::Commit, Kind::Use, Kind::Assign}));
  // The doubled quote inside the literal stands for one quote character.
  EXPECT_EQ(statements[1].literals[0].second, DbValue::text("x\"y"));
  // One declare with two variables is a single statement holding two declarations.
  EXPECT_EQ(statements[2].declarations.size(), 2u);
  const auto& args = statements[3].args;
  ASSERT_EQ(args.size(), 3u);
  EXPECT_TRUE(args[0].output);
  // Variable names are stored without the @ and in upper case, so @a and @A mean the same
  // variable.
  EXPECT_EQ(args[0].variable, "A");
  EXPECT_EQ(args[1].literal, DbValue::integer(-7));
  EXPECT_TRUE(args[2].literal.isNull());
  // The SQL text is handed on as written, without the semicolon that ended it.
  EXPECT_EQ(statements[5].sql, "select name from t where n in (select n from t) union select 'q' from dual");
  EXPECT_EQ(statements[7].name, "kestrix");
}

TEST(BatchReaderTest, RefusesWhatItCannotRead) {
  struct Case {
    const char* text;
    size_t offset;
  };
  // The offset points at the piece that cannot be read, or at the end when something is missing.
  // In "declare @a char(" that is 16, the text's length; for the unclosed literal it is 12, the
  // opening quote; 0x123 is refused from its start because its digits do not pair into bytes.
  const Case cases[] = {
      {"declare @a char(", 16}, {"select @a = \"open", 12}, {"declare @a money", 11},
      {"execute P @a,", 13},    {"frobnicate", 0},          {"select @a = 0x123", 12},
  };
  for (const Case& c : cases) {
    std::vector<zqct::BatchStatement> statements;
    // No case expects 99, so a refusal that left the offset unset would be noticed.
    size_t offset = 99;
    std::string reason;
    EXPECT_FALSE(zqct::readBatch(c.text, &statements, &offset, &reason)) << c.text;
    EXPECT_EQ(offset, c.offset) << c.text;
  }
}

// Integers take the whole 64-bit range, a sign written apart included; a
// number with a point is a real; type words are read in any case.
TEST(BatchReaderTest, ReadsNumbersAndTypesAsWritten) {
  struct Case {
    const char* literal;
    DbValue value;
  };
  // The smallest integer has a magnitude one above INT64_MAX, so the sign must be taken into
  // account before the range is checked, even with a blank between sign and digits.
  const Case numbers[] = {
      {"9223372036854775807", DbValue::integer(INT64_MAX)},
      {"- 9223372036854775808", DbValue::integer(INT64_MIN)},
      {"+007", DbValue::integer(7)},
      {"-2.5", DbValue::real(-2.5)},
  };
  for (const Case& c : numbers) {
    std::vector<zqct::BatchStatement> statements;
    size_t offset = 0;
    std::string reason;
    ASSERT_TRUE(zqct::readBatch(std::string("select @a = ") + c.literal, &statements, &offset, &reason)) << c.literal;
    EXPECT_EQ(statements[0].literals[0].second, c.value) << c.literal;
  }
  for (const char* bad : {"9223372036854775808", "-9223372036854775809", "1.2.3"}) {
    std::vector<zqct::BatchStatement> statements;
    size_t offset = 0;
    std::string reason;
    EXPECT_FALSE(zqct::readBatch(std::string("select @a = ") + bad, &statements, &offset, &reason)) << bad;
    // "select @a = " is 12 characters long. A number without a sign is reported at 12, a negative
    // one at 13, which is its first digit and not the sign.
    EXPECT_EQ(offset, bad[0] == '-' ? 13u : 12u) << bad;
  }
  std::vector<zqct::BatchStatement> statements;
  size_t offset = 0;
  std::string reason;
  ASSERT_TRUE(zqct::readBatch("declare @a Varchar(5), @b smallint, @c SmallDateTime, @d varbinary", &statements,
                              &offset, &reason));
  using zqct::VariableKind;
  // The expected lengths show how types fold together: smallint becomes a four-byte Int,
  // SmallDateTime an eight-byte DateTime, and varbinary without a length gets 1.
  const std::pair<VariableKind, int> expected[] = {
      {VariableKind::Varchar, 5}, {VariableKind::Int, 4}, {VariableKind::DateTime, 8}, {VariableKind::Varbinary, 1}};
  ASSERT_EQ(statements[0].declarations.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(statements[0].declarations[i].second.kind, expected[i].first) << i;
    EXPECT_EQ(statements[0].declarations[i].second.length, expected[i].second) << i;
  }
}

// A fixed-size datatype bound shorter than its values is refused at bind
// time, whatever the column; CS_UNUSED binds a buffer of exactly its size,
// into which a fetch writes no further.
TEST_F(CtlibTest, AFixedSizeDatatypeNeedsRoomForItsWholeValue) {
  const std::pair<CS_INT, CS_INT> types[] = {{CS_INT_TYPE, 4},
                                             {CS_REAL_TYPE, 4},
                                             {CS_FLOAT_TYPE, 8},
                                             {CS_DATETIME_TYPE, static_cast<CS_INT>(sizeof(CtDateTime))},
                                             {CS_DATETIME4_TYPE, static_cast<CS_INT>(sizeof(CtDateTime4))}};
  CtCommand* command = open();
  // A new batch is sent for every datatype, because the fetch and the cancel at the end use up the
  // previous result.
  for (const auto& [datatype, size] : types) {
    SCOPED_TRACE(datatype);
    send(command, "select 7");
    ASSERT_EQ(nextResult(command), CS_ROW_RESULT);
    // Cleared inside the loop so that the count of three below covers the refused binds of this
    // datatype alone.
    gClientMessages.clear();
    // Allocated at exactly the datatype's size, so a write past it leaves the allocation and a
    // memory checker can see it.
    auto buffer = std::make_unique<char[]>(static_cast<size_t>(size));
    CtDataFormat format{};
    format.datatype = datatype;
    // For a four-byte type this tries 3, 1 and 0 bytes, for an eight-byte one 7, 1 and 0; every
    // one must be refused with its own client message.
    for (CS_INT shorter : {size - 1, 1, 0}) {
      format.maxlength = shorter;
      EXPECT_EQ(ct_bind(command, 1, &format, buffer.get(), nullptr, nullptr), CS_FAIL);
    }
    ASSERT_EQ(gClientMessages.size(), 3u);
    EXPECT_NE(
        gClientMessages[0].find("in " + std::to_string(size - 1) + " bytes: its values take " + std::to_string(size)),
        std::string::npos)
        << gClientMessages[0];
    format.maxlength = CS_UNUSED;
    ASSERT_EQ(ct_bind(command, 1, &format, buffer.get(), nullptr, nullptr), CS_SUCCEED);
    const CS_RETCODE fetched = ct_fetch(command, CS_UNUSED, CS_UNUSED, CS_UNUSED, nullptr);
    // The value 7 need not convert to every datatype in the list, so a row failure is accepted
    // too; what counts is that the fetch stays within the buffer.
    EXPECT_TRUE(fetched == CS_SUCCEED || fetched == CS_ROW_FAIL) << fetched;
    // Leftover results would make the next round's ct_command fail.
    ASSERT_EQ(ct_cancel(nullptr, command, CS_CANCEL_ALL), CS_SUCCEED);
  }
}

TEST_F(CtlibTest, ExecuteGivesRowsThenOutputsThenStatusThenDone) {
  CtCommand* command = open();
  // The batch runs statements together and spreads arguments over lines on purpose; @b is never
  // assigned and serves only to receive an output.
  send(command,
       "declare @a char(10)\nselect @a=\"x\"declare @n int\ndeclare @b int\n\nexecute P  @a OUTPUT, \n7, \n @b "
       "OUTPUT\n");
  ASSERT_EQ(nextResult(command), CS_ROW_RESULT);
  CtDataFormat format{};
  ASSERT_EQ(ct_describe(command, 2, &format), CS_SUCCEED);
  // The procedure's second column has no name, which shows as a name length of zero.
  EXPECT_EQ(format.namelen, 0);
  EXPECT_EQ(format.datatype, CS_INT_TYPE);
  char name[11];
  CS_INT copied = 0;
  int16_t nameIndicator = 9;
  int32_t number = 5;
  int16_t numberIndicator = 9;
  format = CtDataFormat{};
  // The trimmed type sends this column through trimBlanks; the buffer holds ten characters and the
  // terminator.
  format.datatype = kTrimmed, format.format = CS_FMT_NULLTERM, format.maxlength = sizeof name;
  ASSERT_EQ(ct_bind(command, 1, &format, name, &copied, &nameIndicator), CS_SUCCEED);
  // The format is reused with a maxlength of 11, which is allowed because a fixed-size type needs
  // only at least its own size.
  format.datatype = CS_INT_TYPE;
  ASSERT_EQ(ct_bind(command, 2, &format, &number, nullptr, &numberIndicator), CS_SUCCEED);
  ASSERT_EQ(ct_fetch(command, CS_UNUSED, CS_UNUSED, CS_UNUSED, nullptr), CS_SUCCEED);
  EXPECT_STREQ(name, "ab");
  // The copied length counts the terminating NUL, so "ab" gives 3.
  EXPECT_EQ(copied, 3);
  EXPECT_EQ(nameIndicator, 0);
  // A NULL is told by the indicator alone; the buffer still holds the 5 it was set to before the
  // fetch.
  EXPECT_EQ(numberIndicator, -1);
  EXPECT_EQ(number, 5) << "a NULL leaves a number's buffer alone";
  EXPECT_EQ(ct_fetch(command, CS_UNUSED, CS_UNUSED, CS_UNUSED, nullptr), CS_END_DATA);

  ASSERT_EQ(nextResult(command), CS_PARAM_RESULT);
  CS_INT count = 0;
  ASSERT_EQ(ct_res_info(command, CS_NUMDATA, &count, sizeof count, nullptr), CS_SUCCEED);
  // Only arguments passed with OUTPUT come back, in argument order: @a and @b, but not the literal
  // 7.
  EXPECT_EQ(count, 2);
  ASSERT_EQ(ct_describe(command, 1, &format), CS_SUCCEED);
  // Output columns carry the variable's name with the @ and in upper case, and their maxlength is
  // the declared char(10).
  EXPECT_STREQ(format.name, "@A");
  EXPECT_EQ(format.datatype, CS_CHAR_TYPE);
  EXPECT_EQ(format.maxlength, 10);
  char a[11];
  int32_t b = 0;
  format.datatype = CS_CHAR_TYPE, format.format = CS_FMT_NULLTERM, format.maxlength = sizeof a;
  ASSERT_EQ(ct_bind(command, 1, &format, a, &copied, nullptr), CS_SUCCEED);
  format.datatype = CS_INT_TYPE;
  ASSERT_EQ(ct_bind(command, 2, &format, &b, nullptr, nullptr), CS_SUCCEED);
  ASSERT_EQ(ct_fetch(command, CS_UNUSED, CS_UNUSED, CS_UNUSED, nullptr), CS_SUCCEED);
  // The value comes back without being padded to the declared ten characters, even though this
  // bind uses plain CS_CHAR_TYPE.
  EXPECT_STREQ(a, "x!");
  EXPECT_EQ(b, 14);

  ASSERT_EQ(nextResult(command), CS_STATUS_RESULT);
  int32_t status = 0;
  // The format still asks for CS_INT_TYPE from the bind of @b, which suits the single status
  // column.
  ASSERT_EQ(ct_bind(command, 1, &format, &status, nullptr, nullptr), CS_SUCCEED);
  ASSERT_EQ(ct_fetch(command, CS_UNUSED, CS_UNUSED, CS_UNUSED, nullptr), CS_SUCCEED);
  EXPECT_EQ(status, -3);
  EXPECT_EQ(nextResult(command), CS_CMD_DONE);
  CS_INT end = 0;
  EXPECT_EQ(ct_results(command, &end), CS_END_RESULTS);
  EXPECT_TRUE(gServerMessages.empty());
}

TEST_F(CtlibTest, FailingStatementsReportThroughTheServerCallbackAndTheBatchGoesOn) {
  CtCommand* command = open();
  send(command, "execute NOPE execute FAILS execute P 1 declare @x int execute P @y, 2, @x OUTPUT select 1 from dual");
  // Seven types for five statements with results: NOPE gives one failure, FAILS a status and then
  // a failure, the two bad calls of P one failure each, and the final select its rows and done.
  // The declare between them adds nothing.
  EXPECT_EQ(resultTypes(command), (std::vector<CS_INT>{CS_CMD_FAIL, CS_STATUS_RESULT, CS_CMD_FAIL, CS_CMD_FAIL,
                                                       CS_CMD_FAIL, CS_ROW_RESULT, CS_CMD_DONE}));
  // One message per failed statement, in batch order: the unknown procedure, the raised error, the
  // call with too few arguments, and the variable @y that was never declared.
  ASSERT_EQ(gServerMessages.size(), 4u);
  EXPECT_EQ(gServerMessages[0].substr(0, 8), "5720:16:");
  EXPECT_EQ(gServerMessages[1], "6502:16:" + std::string(zqdb::errorText(zqdb::kValueError)) + ": refused");
  EXPECT_EQ(gServerMessages[2].substr(0, 8), "5721:16:");
  EXPECT_EQ(gServerMessages[3].substr(0, 8), "5731:15:");

  // An assignment takes only a literal, so this batch cannot be read at all: nothing runs, and it
  // gives a single failure.
  send(command, "select @x = execute P");
  EXPECT_EQ(resultTypes(command), (std::vector<CS_INT>{CS_CMD_FAIL}));
  EXPECT_EQ(gServerMessages.back().substr(0, 8), "5730:15:");
}

// A procedure that replaces or removes itself while it runs finishes as the
// procedure it was, outputs included; the next execute finds what the
// registry holds then, never the one taken before.
TEST_F(CtlibTest, AProcedureChangedWhileItRunsIsNeverTakenAgain) {
  struct Change {
    const char* name;
    bool replace;
    std::vector<CS_INT> types;
  };
  // The types cover both executes of the batch. The first gives outputs, status and done in either
  // case; the second gives status and done from the replacement, or one failure when the name is
  // gone.
  const Change changes[] = {
      {"REPLACED", true, {CS_PARAM_RESULT, CS_STATUS_RESULT, CS_CMD_DONE, CS_STATUS_RESULT, CS_CMD_DONE}},
      {"REMOVED", false, {CS_PARAM_RESULT, CS_STATUS_RESULT, CS_CMD_DONE, CS_CMD_FAIL}},
  };
  CtCommand* command = open();
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    zqdb::RoutineDef changing;
    changing.name = change.name;
    changing.params = {{"N", zqdb::DbType::Integer, zqdb::ParamMode::In},
                       {"TWICE", zqdb::DbType::Integer, zqdb::ParamMode::Out}};
    // The change is captured by value because the registry keeps the body. The body alters its own
    // entry first and only then uses its arguments, so the running call must not depend on what
    // the registry now holds.
    changing.body = [change](zqdb::RoutineCall& call) {
      zqdb::RoutineRegistry& registry = zqdb::RoutineRegistry::global();
      if (change.replace) {
        zqdb::RoutineDef next;
        next.name = change.name;
        next.body = [](zqdb::RoutineCall&) { return 2; };
        EXPECT_TRUE(registry.addProcedure(next));
      } else {
        EXPECT_TRUE(registry.removeProcedure(change.name));
      }
      call.setOut("TWICE", zqdb::DbValue::integer(call.inInteger("N") * 2));
      return 1;
    };
    ASSERT_TRUE(zqdb::RoutineRegistry::global().addProcedure(changing));
    gServerMessages.clear();
    const std::string name = change.name;
    // The second execute passes no arguments, which fits the replacement, as that one declares no
    // parameters.
    send(command, "declare @t int execute " + name + " 4, @t OUTPUT execute " + name);
    ASSERT_EQ(nextResult(command), CS_PARAM_RESULT);
    int32_t twice = 0;
    CtDataFormat format{};
    format.datatype = CS_INT_TYPE, format.maxlength = sizeof twice;
    ASSERT_EQ(ct_bind(command, 1, &format, &twice, nullptr, nullptr), CS_SUCCEED);
    ASSERT_EQ(ct_fetch(command, CS_UNUSED, CS_UNUSED, CS_UNUSED, nullptr), CS_SUCCEED);
    EXPECT_EQ(twice, 8);
    // Starts with the result already taken above, so that the list can be compared with the full
    // expected sequence.
    std::vector<CS_INT> types{CS_PARAM_RESULT};
    for (CS_INT type = 0; ct_results(command, &type) == CS_SUCCEED;) types.push_back(type);
    EXPECT_EQ(types, change.types);
    EXPECT_EQ(gServerMessages.size(), change.replace ? 0u : 1u);
    // The registry outlives the test, so the replacement is taken out again; for REMOVED the entry
    // is already gone and the answer is ignored.
    zqdb::RoutineRegistry::global().removeProcedure(change.name);
  }
}

TEST_F(CtlibTest, BatchesCommitThemselvesOutsideATransaction) {
  CtCommand* command = open();
  auto committedRows = [&] {
    // A separate log-on for every count sees only committed rows, never the pending ones of the
    // connection under test.
    std::unique_ptr<zqdb::DbConnection> other;
    EXPECT_TRUE(
        zqdb::DbConnection::logon(server_.path(), zqdb::DbTestServer::kUser, zqdb::DbTestServer::password(), &other)
            .ok());
    std::vector<std::vector<DbValue>> rows;
    EXPECT_TRUE(other->execute("SELECT COUNT(*) FROM T", {}, &rows).ok());
    return rows.at(0).at(0).integerValue();
  };
  send(command, "insert into T (NAME) values ('one')");
  EXPECT_EQ(resultTypes(command), (std::vector<CS_INT>{CS_CMD_SUCCEED}));
  CS_INT count = 0;
  // The row count can still be read after the results have been drained, and belongs to the last
  // statement.
  ASSERT_EQ(ct_res_info(command, CS_ROW_COUNT, &count, sizeof count, nullptr), CS_SUCCEED);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(committedRows(), 1);

  send(command, "BEGIN TRANSACTION  \ninsert into T (NAME) values ('two')");
  // Called only to drain the results; the next send would otherwise be refused.
  resultTypes(command);
  EXPECT_EQ(committedRows(), 1);
  send(command, "ROLLBACK TRANSACTION \n");
  resultTypes(command);
  EXPECT_EQ(committedRows(), 1);

  // Two begins and one commit leave the transaction one level deep, so the row stays invisible to
  // others until the commit in the next batch.
  send(command, "begin tran begin tran insert into T (NAME) values ('three') commit tran");
  resultTypes(command);
  EXPECT_EQ(committedRows(), 1);
  send(command, "COMMIT TRANSACTION \n");
  resultTypes(command);
  // The two rows are 'one' and 'three'; 'two' went with the rollback.
  EXPECT_EQ(committedRows(), 2);
}

// A foreign key of a session's table naming a table the session did not
// make would take part in every drop (a drop writes the catalogue and the
// planner's statistics): it is refused with that table's name, and the
// administrator's and another session's drops still run.
TEST_F(CtlibTest, AForeignKeyToATableTheSessionDidNotMakeIsRefusedAndStopsNoDrop) {
  // ANALYZE creates the planner's table sqlite_stat1, which a later drop writes to. Without it the
  // first two forms would name a table that does not exist.
  ASSERT_TRUE(server_.admin().runSqlText("CREATE INDEX T_N ON T (N); INSERT INTO T (N) VALUES (1); ANALYZE;").ok());
  CtCommand* session = open();
  CtCommand* other = open();
  const struct {
    const char* sql;
    const char* named;
  } forms[] = {
      {"create table EV (X varchar(8) references sqlite_stat1 (tbl))", "SQLITE_STAT1"},
      {"create table EV (X varchar(8) references [SQLITE_STAT1] (idx))", "SQLITE_STAT1"},
      {"create table main.EV (X varchar(8), foreign key (X) references `sqlite_schema` (name))", "SQLITE_SCHEMA"},
      {"create table temp.EV (X varchar(30) references \"ZQDB_ROLE_GRANT\" (GRANTEE))", "ZQDB_ROLE_GRANT"},
      {"create table EV (X int references T (N))", "T"},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.sql);
    gServerMessages.clear();
    send(session, form.sql);
    EXPECT_EQ(resultTypes(session), (std::vector<CS_INT>{CS_CMD_FAIL}));
    ASSERT_EQ(gServerMessages.size(), 1u);
    EXPECT_EQ(gServerMessages[0].substr(0, 8), "1031:16:");
    EXPECT_NE(gServerMessages[0].find(form.named), std::string::npos) << gServerMessages[0];
    // Both drops run after every form, so a refused table that still left something behind would
    // show at the form that caused it.
    zqdb::DbStatus dropped = server_.admin().runSqlText("CREATE TABLE ADM (N NUMBER(10)); DROP TABLE ADM;");
    EXPECT_TRUE(dropped.ok()) << dropped.text;
    // The server splits this at the word drop, hence two successes. OWN is gone again afterwards,
    // so the next round can create it.
    send(other, "create table OWN (N int) drop table OWN");
    EXPECT_EQ(resultTypes(other), (std::vector<CS_INT>{CS_CMD_SUCCEED, CS_CMD_SUCCEED}));
  }
}

// A user's tables are the user's across log-ons and sessions: the steps of
// KeyRuleSteps.h, on connections of this layer.
TEST_F(CtlibTest, KeysJoinAUsersOwnTablesAcrossLogOnsAndSessions) {
  ASSERT_TRUE(server_.admin().addUser(zqdb::kOtherUser, zqdb::kOtherPassword).ok());
  auto logOn = [this](zqdb::KeyRuleStep::Session who) {
    return who == zqdb::KeyRuleStep::Session::Other ? open(zqdb::kOtherPassword, zqdb::kOtherUser) : open();
  };
  // The array is indexed by the numeric value of KeyRuleStep::Session, so its order has to follow
  // that enumeration.
  CtCommand* sessions[] = {logOn(zqdb::KeyRuleStep::Session::First), logOn(zqdb::KeyRuleStep::Session::Second),
                           logOn(zqdb::KeyRuleStep::Session::Other)};
  zqdb::runKeyRuleSteps([&](const zqdb::KeyRuleStep& step) {
    // Taken by reference, so that a new log-on replaces the entry used by later steps.
    CtCommand*& session = sessions[static_cast<int>(step.session)];
    if (step.action == zqdb::KeyRuleStep::Action::LogOnAgain) {
      CtConnection* connection = nullptr;
      // A command leads back to its connection through this property; the handle itself is written
      // into the pointer variable.
      ct_cmd_props(session, CS_GET, CS_PARENT_HANDLE, &connection, sizeof connection, nullptr);
      EXPECT_EQ(ct_close(connection, CS_UNUSED), CS_SUCCEED);
      ct_con_drop(connection);
      session = logOn(step.session);
      return zqdb::KeyRuleOutcome{};
    }
    gServerMessages.clear();
    // A batch outside a transaction commits itself; a commit then has nothing to do.
    send(session, step.action == zqdb::KeyRuleStep::Action::Commit ? "commit tran" : step.sql);
    std::vector<CS_INT> results = resultTypes(session);
    // Success means exactly one CS_CMD_SUCCEED and no message. Anything else is reported by its
    // first server message, or as -1 if there was none.
    if (results == std::vector<CS_INT>{CS_CMD_SUCCEED} && gServerMessages.empty()) {
      CS_INT rows = -1;
      ct_res_info(session, CS_ROW_COUNT, &rows, sizeof rows, nullptr);
      return zqdb::KeyRuleOutcome{0, "", rows};
    }
    if (gServerMessages.empty()) return zqdb::KeyRuleOutcome{-1, "no message"};
    const std::string& message = gServerMessages.front();
    // std::stoi stops at the first colon, so "1031:16:..." gives the message number 1031.
    return zqdb::KeyRuleOutcome{std::stoi(message), message};
  });
}

TEST_F(CtlibTest, UseAcceptsTheServersOwnNameAndItsListedNames) {
  ASSERT_TRUE(server_.admin().setSetting("database_names", "kestrix, other").ok());
  CtCommand* command = open();
  send(command, "use test use KESTRIX use missing");
  EXPECT_EQ(resultTypes(command), (std::vector<CS_INT>{CS_CMD_SUCCEED, CS_CMD_SUCCEED, CS_CMD_FAIL}));
  ASSERT_EQ(gServerMessages.size(), 3u);
  // A successful use also sends a message, of severity 10, so three statements give three messages
  // although only the last one fails.
  EXPECT_EQ(gServerMessages[0], "5701:10:Database context is now 'test'.");
  EXPECT_EQ(gServerMessages[2], "5710:16:Database 'missing' is not on this server.");
  CtConnection* connection = nullptr;
  ct_cmd_props(command, CS_GET, CS_PARENT_HANDLE, &connection, sizeof connection, nullptr);
  char database[31];
  ASSERT_EQ(ct_con_props(connection, CS_GET, CT_CURRENT_DATABASE, database, sizeof database, nullptr), CS_SUCCEED);
  // The name is kept as the use statement wrote it, not as the setting lists it, and the failed
  // use afterwards leaves it in place.
  EXPECT_STREQ(database, "KESTRIX");
}

TEST_F(CtlibTest, PlainSelectHandsOutDatesAndCutsWhatDoesNotFit) {
  ASSERT_TRUE(server_.admin().runSqlText("INSERT INTO T VALUES ('abcdef', '20240229134500', 3)").ok());
  CtCommand* command = open();
  send(command, "select NAME, WHEN_DONE from T");
  ASSERT_EQ(nextResult(command), CS_ROW_RESULT);
  CtDataFormat format{};
  ASSERT_EQ(ct_describe(command, 2, &format), CS_SUCCEED);
  EXPECT_EQ(format.datatype, CS_DATETIME_TYPE);
  CtDateTime date{};
  // The described format is passed on unchanged, so the date arrives in its own type without
  // conversion.
  ASSERT_EQ(ct_bind(command, 2, &format, &date, nullptr, nullptr), CS_SUCCEED);
  char name[4];
  CS_INT copied = 0;
  int16_t indicator = 0;
  format.datatype = CS_CHAR_TYPE, format.format = CS_FMT_NULLTERM, format.maxlength = sizeof name;
  ASSERT_EQ(ct_bind(command, 1, &format, name, &copied, &indicator), CS_SUCCEED);
  // A cut value makes the fetch answer CS_ROW_FAIL, but the row is still delivered: the date bound
  // beside it is used below.
  EXPECT_EQ(ct_fetch(command, CS_UNUSED, CS_UNUSED, CS_UNUSED, nullptr), CS_ROW_FAIL);
  EXPECT_STREQ(name, "abc");
  // Four bytes were written, "abc" and the NUL, while the indicator gives the uncut length of
  // "abcdef", 6.
  EXPECT_EQ(copied, 4);
  EXPECT_EQ(indicator, 6);
  ASSERT_EQ(gClientMessages.size(), 1u);
  EXPECT_EQ(gClientMessages[0].substr(0, 4), "132:");
  CtDateRec parts{};
  ASSERT_EQ(cs_dt_crack(context_, CS_DATETIME_TYPE, &date, &parts), CS_SUCCEED);
  // Months count from 0, so February is 1; the day of the year is 31 + 29 = 60, and weekday 4 is a
  // Thursday counted from Sunday as 0.
  EXPECT_EQ((std::vector<int>{parts.year, parts.month, parts.dayofmonth, parts.hour, parts.minute, parts.second,
                              parts.dayofyear, parts.weekday}),
            (std::vector<int>{2024, 1, 29, 13, 45, 0, 60, 4}));
  // The next result can be taken without first fetching up to CS_END_DATA.
  ASSERT_EQ(nextResult(command), CS_CMD_DONE);
  CS_INT count = 0;
  ct_res_info(command, CS_ROW_COUNT, &count, sizeof count, nullptr);
  EXPECT_EQ(count, 1);
}

TEST_F(CtlibTest, CancelledResultsAnswerCancelled) {
  CtCommand* command = open();
  send(command, "select 1 from dual select 2 from dual");
  ASSERT_EQ(nextResult(command), CS_ROW_RESULT);
  ASSERT_EQ(ct_cancel(nullptr, command, CS_CANCEL_CURRENT), CS_SUCCEED);
  EXPECT_EQ(ct_fetch(command, CS_UNUSED, CS_UNUSED, CS_UNUSED, nullptr), CS_CANCELED);
  ASSERT_EQ(ct_cancel(nullptr, command, CS_CANCEL_ALL), CS_SUCCEED);
  CS_INT type = 0;
  // The second select was still waiting, but cancelling everything makes ct_results answer
  // CS_CANCELED instead of handing it out.
  EXPECT_EQ(ct_results(command, &type), CS_CANCELED);
  // A pending result refuses a new command; a cancelled one takes it.
  send(command, "select 1 from dual");
  EXPECT_EQ(ct_command(command, CS_LANG_CMD, "select 2 from dual", CS_NULLTERM, CS_UNUSED), CS_FAIL);
  ct_cancel(nullptr, command, CS_CANCEL_ALL);
  EXPECT_EQ(ct_command(command, CS_LANG_CMD, "select 2 from dual", CS_NULLTERM, CS_UNUSED), CS_SUCCEED);
}

TEST_F(CtlibTest, LogonChecksServerUserAndPacketSize) {
  ASSERT_TRUE(server_.admin().setSetting("MAX_PACKET_SIZE", "2048").ok());
  CtConnection* connection = allocate();
  CS_INT size = 2560;
  ASSERT_EQ(ct_con_props(connection, CS_SET, CS_PACKETSIZE, &size, CS_UNUSED, nullptr), CS_SUCCEED);
  EXPECT_EQ(ct_connect(connection, server_.path().c_str(), CS_NULLTERM), CS_FAIL);
  ASSERT_EQ(gServerMessages.size(), 1u);
  EXPECT_EQ(gServerMessages[0].substr(0, 8), "4024:16:");
  // The refused connection handle stays usable: with the size lowered to the server's limit of
  // 2048 the same handle logs on.
  size = 2048;
  ct_con_props(connection, CS_SET, CS_PACKETSIZE, &size, CS_UNUSED, nullptr);
  EXPECT_EQ(ct_connect(connection, server_.path().c_str(), CS_NULLTERM), CS_SUCCEED);
  CS_INT state = 0;
  ct_con_props(connection, CS_GET, CT_CONNECTION_STATE, &state, sizeof state, nullptr);
  EXPECT_EQ(state, kCtConnectionOpen);
  EXPECT_EQ(ct_close(connection, CS_UNUSED), CS_SUCCEED);
  ct_con_props(connection, CS_GET, CT_CONNECTION_STATE, &state, sizeof state, nullptr);
  EXPECT_NE(state, kCtConnectionOpen);

  EXPECT_EQ(ct_connect(allocate("wrong"), server_.path().c_str(), CS_NULLTERM), CS_FAIL);
  EXPECT_EQ(gServerMessages.back().substr(0, 8), "4510:14:");
  EXPECT_EQ(ct_connect(allocate(), (server_.folder() + "/none.db").c_str(), CS_NULLTERM), CS_FAIL);
  // This is the only client message of the test: the refusals for packet size and password came
  // from the server and went to the other callback.
  ASSERT_EQ(gClientMessages.size(), 1u);
  EXPECT_EQ(gClientMessages[0].substr(0, 5), "44:5:");
}

// A connect refused with a reason longer than the client message's text
// field (a missing server whose path is of two-byte letters): the field
// holds the reason's start cut between letters, and the handler reads the
// whole reason beside it.
TEST_F(CtlibTest, AReasonLongerThanTheMessagesFieldIsCutBetweenLettersAndGivenWhole) {
  // Static, because a lambda converts to a plain handler pointer only if it captures nothing.
  static std::string field;
  static std::string whole;
  CtClientMessageHandler keep = [](CtContext*, CtConnection*, CtClientMessage* message) -> CS_RETCODE {
    field.assign(message->msgstring, static_cast<size_t>(message->msgstringlen));
    whole = ctWholeMessage(*message);
    return CS_SUCCEED;
  };
  // Replaces the fixture's handler for connections allocated from here on, so gClientMessages
  // stays empty in this test.
  ASSERT_EQ(ct_callback(context_, nullptr, CS_SET, CS_CLIENTMSG_CB, keep), CS_SUCCEED);
  std::string missing = server_.folder();
  // One level is 120 letters of two bytes, 240 bytes, which stays under the usual limit of 255 for
  // a file name, so the failure is a missing file and not a name too long. Four levels with their
  // slashes give 964 bytes, and the folder and the reason's words carry the text past 1024.
  for (int level = 0; level < 4; ++level) {
    missing += "/";
    for (int i = 0; i < 120; ++i) missing += "\xc3\xa9";  // e acute
  }
  missing += "/none.db";
  EXPECT_EQ(ct_connect(allocate(), missing.c_str(), CS_NULLTERM), CS_FAIL);
  EXPECT_NE(whole.find(missing + ": No such file or directory"), std::string::npos) << whole;
  ASSERT_GT(whole.size(), static_cast<size_t>(kCtMessageTextSize));
  EXPECT_EQ(field, whole.substr(0, field.size()));
  // In UTF-8 a byte of the form 10xxxxxx continues a letter. The first byte left out must not be
  // one, or the field would end in half a letter.
  EXPECT_NE(static_cast<unsigned char>(whole[field.size()]) & 0xC0, 0x80) << "cut inside a letter";
  // The field has room for 1023 bytes and a NUL; at most one more is given up when a two-byte
  // letter would straddle the end, which leaves 1022.
  EXPECT_GE(field.size(), static_cast<size_t>(kCtMessageTextSize) - 2);

  // A message that fits is in the field alone.
  EXPECT_EQ(ct_connect(allocate(), (server_.folder() + "/none.db").c_str(), CS_NULLTERM), CS_FAIL);
  // For a short message wholeText is null and ctWholeMessage falls back to msgstring, so both
  // strings agree.
  EXPECT_EQ(whole, field);
}

// A connect to a file that is no server's says which file and why, and
// leaves it as it was.
TEST_F(CtlibTest, AConnectToAFileThatIsNoServersSaysWhyAndLeavesIt) {
  zqtest::NotStoreFiles notServers;
  for (const zqtest::NotStoreFiles::File& file : notServers.files()) {
    // Cleared for every file, so that the single message checked below belongs to this connect.
    gClientMessages.clear();
    EXPECT_EQ(ct_connect(allocate(), file.path.c_str(), CS_NULLTERM), CS_FAIL) << file.what;
    ASSERT_EQ(gClientMessages.size(), 1u) << file.what;
    EXPECT_NE(gClientMessages[0].find(file.path + ": not a server's file " + file.reason), std::string::npos)
        << gClientMessages[0];
  }
  // An empty list of changes means that no refused connect wrote to the files.
  EXPECT_EQ(notServers.changes(), "");
}

TEST_F(CtlibTest, NullServerNameIsTheDefaultServer) {
  setenv("ZQ_DEFAULT_DBSERVER", server_.path().c_str(), 1);
  // An EXPECT and not an ASSERT, so that the variable is unset even after a failure; it belongs to
  // the whole process and would reach later tests.
  EXPECT_EQ(ct_connect(allocate(), nullptr, 0), CS_SUCCEED);
  unsetenv("ZQ_DEFAULT_DBSERVER");
}

}  // namespace
