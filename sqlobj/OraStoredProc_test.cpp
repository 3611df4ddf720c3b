/*
 * Covers stored-function calls from the block text up to the values that come back in the caller's
 * buffers. The block tests need no session; the call tests register an echo routine with the test
 * server, so each output can be predicted from an input. The remaining tests check how handles
 * behave without an implementation, how argument indexes are clamped, and what the debug dump
 * writes. The dump tests change the process's current folder and restore it afterwards.
 */
#include "sqlobj/OraStoredProc.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/dbserver/RoutineCall.h"
#include "platform/dbserver/RoutineRegistry.h"
#include "sqlobj/SQLobjTestSupport.h"
#include "sqlobj/StoredProc.h"

namespace {

TEST(OraStoredProcBlockTest, WritesEachArgumentKindAndDirection) {
  int number = -12;
  char text[] = "it's";
  char plain[] = "abc";
  unsigned char raw[] = {0x0a, 0xff};
  char date[] = "19990115172457";
  int out = 0;
  struct Case {
    const char* want;
    // A plain function pointer accepts only lambdas that capture nothing, so the test's buffers
    // are passed in as parameters.
    void (*set)(OraStoredProc&, int*, char*, char*, unsigned char*, char*, int*);
    int argCount;
  };
  // Each argument puts a space before itself, which is why the expected text has one after the
  // bracket and after each comma. The quote in it's is doubled inside its literal.
  const Case cases[] = {
      {"begin :SPRetValue := F(); end;", [](OraStoredProc&, int*, char*, char*, unsigned char*, char*, int*) {}, 0},
      {"begin :SPRetValue := F( 'abc', :N); end;",
       [](OraStoredProc& p, int*, char*, char* plain, unsigned char*, char*, int* out) {
         p[0]->setString("I", kSpArgIn, 3, plain, 0);
         p[1]->setInt("N", kSpArgOut, out, 0);
       },
       2},
      {"begin :SPRetValue := F( -12, 'it''s', hextoraw('0aff'), to_date('19990115172457','yyyymmddhh24miss')); end;",
       [](OraStoredProc& p, int* number, char* text, char*, unsigned char* raw, char* date, int*) {
         p[0]->setInt("A", kSpArgIn, number, 0);
         p[1]->setString("B", kSpArgIn, 4, text, 0);
         p[2]->setBinary("C", kSpArgIn, 2, raw, 0);
         p[3]->setDate("D", kSpArgIn, date, 0);
       },
       4},
      {"begin :SPRetValue := F( NULL, NULL, :X, :Y); end;",
       [](OraStoredProc& p, int* number, char* text, char*, unsigned char*, char*, int* out) {
         p[0]->setInt("A", kSpArgIn, number, 1);
         p[1]->setString("B", kSpArgIn, 4, text, 1);
         // The name already begins with a colon, so it does not get a second one.
         p[2]->setInt(":X", kSpArgInOut, out, 0);
         // This output is marked null and still appears as :Y, not NULL, because the direction is
         // checked before the null mark.
         p[3]->setInt("Y", kSpArgOut, out, 1);
       },
       4},
  };
  for (const Case& c : cases) {
    OraStoredProc proc("F", c.argCount);
    c.set(proc, &number, text, plain, raw, date, &out);
    EXPECT_EQ(proc.blockText(), c.want);
  }
}

// A routine that echoes its inputs into its outputs and returns its integer
// input: F(text in, int in, raw in, date in, length out, text in/out,
// date out, raw out).
class StoredProcTest : public SQLobjSessionTest {
 protected:
  static constexpr const char* kRoutine = "ZQ_SQLOBJ_ECHO";

  void SetUp() override {
    SQLobjSessionTest::SetUp();
    using zqdb::DbType;
    using zqdb::ParamMode;
    zqdb::RoutineDef routine;
    routine.name = kRoutine;
    routine.params = {{"I_TEXT", DbType::Text, ParamMode::In},    {"I_INT", DbType::Integer, ParamMode::In},
                      {"I_RAW", DbType::Bytes, ParamMode::In},    {"I_DATE", DbType::Date, ParamMode::In},
                      {"O_LEN", DbType::Integer, ParamMode::Out}, {"IO_TEXT", DbType::Text, ParamMode::InOut},
                      {"O_DATE", DbType::Date, ParamMode::Out},   {"O_RAW", DbType::Bytes, ParamMode::Out}};
    // The return value is the I_INT input, so a test chooses what the function returns. IO_TEXT is
    // read before it is replaced, which shows that an in/out argument travels both ways.
    routine.body = [](zqdb::RoutineCall& call) {
      const std::string& text = call.in("I_TEXT").data();
      call.setOut("O_LEN", zqdb::DbValue::integer(static_cast<int64_t>(text.size())));
      call.setOut("IO_TEXT", zqdb::DbValue::text(call.in("IO_TEXT").data() + "|" + text));
      call.setOut("O_DATE", call.in("I_DATE"));
      call.setOut("O_RAW", call.in("I_RAW"));
      return static_cast<int>(call.inInteger("I_INT"));
    };
    // The registry is shared by the whole process, so TearDown has to remove the routine again
    // before the next test adds the same name.
    ASSERT_TRUE(zqdb::RoutineRegistry::global().add(routine));
  }
  void TearDown() override { zqdb::RoutineRegistry::global().remove(kRoutine); }

  // Sets the eight arguments over the fixture's buffers.
  void setArguments(StoredProc& proc, short dateIsNull) {
    // The arguments hold pointers to the fixture's members, so a test can change a value such as
    // returnWanted_ without setting the argument again.
    proc[0].setString("I_TEXT", kSpArgIn, static_cast<int>(std::strlen(text_)), text_, 0);
    proc[1].setInt("I_INT", kSpArgIn, &returnWanted_, 0);
    proc[2].setBinary("I_RAW", kSpArgIn, sizeof raw_, raw_, 0);
    proc[3].setDate("I_DATE", kSpArgIn, date_, dateIsNull);
    proc[4].setInt("O_LEN", kSpArgOut, &length_, 0);
    // The length leaves out the last byte of the buffer, which the bind uses for the terminator:
    // 15 of 16.
    proc[5].setString("IO_TEXT", kSpArgInOut, sizeof ioText_ - 1, ioText_, 0);
    proc[6].setDate(":O_DATE", kSpArgOut, dateOut_, 0);
    proc[7].setBinary("O_RAW", kSpArgOut, sizeof rawOut_, rawOut_, 0);
  }

  // The quote makes this input depend on correct escaping in the block text.
  char text_[8] = "x'y";
  int returnWanted_ = 0;
  unsigned char raw_[2] = {0x0a, 0xff};
  char date_[15] = "19990115172457";
  // The echo routine returns a text length, which cannot be negative, so -1 shows that no output
  // was written.
  int length_ = -1;
  char ioText_[16] = "in";
  char dateOut_[15] = {};
  unsigned char rawOut_[4] = {};
};

TEST_F(StoredProcTest, CallCopiesEveryOutputBackIntoTheCallersBuffers) {
  StoredProc proc(kRoutine, 8, kDbmsOracle);
  setArguments(proc, 0);
  ASSERT_EQ(proc.execute(session()), 0) << lastError();
  // x'y has three characters; the doubled quote exists only in the block text.
  EXPECT_EQ(length_, 3);
  EXPECT_STREQ(ioText_, "in|x'y");
  // in|x'y has six characters, and the terminator makes 7.
  EXPECT_EQ(proc[5].size(), 7);  // the text and its terminator
  EXPECT_STREQ(dateOut_, "19990115172457");
  EXPECT_EQ(proc[6].size(), 15);
  EXPECT_EQ(proc[6].nullIndicator(), 0);
  // The buffer has room for four bytes, but the size reports the two that were returned.
  EXPECT_EQ(proc[7].size(), 2);
  EXPECT_EQ(std::memcmp(rawOut_, raw_, 2), 0);
  EXPECT_EQ(proc.impl()->hasReturnValue(), 1);
  EXPECT_EQ(proc.impl()->returnValue(), 0);
  // A call resets the count to -1 and does not set it afterwards.
  EXPECT_EQ(proc.impl()->rowsProcessed(), -1);
}

TEST_F(StoredProcTest, NullDateComesBackAsNullWithSizeZero) {
  StoredProc proc(kRoutine, 8, kDbmsOracle);
  // The null mark goes on the I_DATE input; the routine echoes it, so the O_DATE output must come
  // back null.
  setArguments(proc, 1);
  ASSERT_EQ(proc.execute(session()), 0) << lastError();
  EXPECT_EQ(proc[6].nullIndicator(), 1);
  EXPECT_EQ(proc[6].size(), 0);
}

TEST_F(StoredProcTest, UnexpectedReturnValueFailsUnlessTheCheckIsCleared) {
  // The routine will return 5, while the call expects 0 unless told otherwise.
  returnWanted_ = 5;
  StoredProc proc(kRoutine, 8, kDbmsOracle);
  setArguments(proc, 0);
  EXPECT_EQ(proc.execute(session()), kSQLobjUnexpectedReturn);
  EXPECT_EQ(length_, 3);  // outputs are copied back all the same
  EXPECT_EQ(proc.impl()->returnValue(), 5);

  // With the expectation cleared, the same 5 counts as success and can still be read.
  proc.impl()->clearExpectedReturnValue();
  EXPECT_EQ(proc.execute(session()), 0);
  EXPECT_EQ(proc.impl()->returnValue(), 5);
  EXPECT_EQ(proc.impl()->hasReturnValue(), 1);
}

TEST_F(StoredProcTest, ArgumentWithoutNameOrValueFailsTheCallBeforeAnythingIsSent) {
  StoredProc proc(kRoutine, 8, kDbmsOracle);
  setArguments(proc, 0);
  // The failed set returns 0, and the argument remembers it, so execute refuses the call later
  // even if the result of the set was ignored.
  EXPECT_EQ(proc[4].setInt("O_LEN", kSpArgOut, nullptr, 0), 0);
  EXPECT_EQ(proc.execute(session()), kSQLobjEmptyStatement);
  // The message counts arguments from 1, so proc[4] is Argument 5.
  EXPECT_EQ(lastError(), "StoredProc|-5|Argument 5 of ZQ_SQLOBJ_ECHO has no name or no value");

  // The value is valid this time, so only the empty name can be the cause.
  EXPECT_EQ(proc[4].setInt("", kSpArgOut, &length_, 0), 0);
  EXPECT_EQ(proc.execute(session()), kSQLobjEmptyStatement);
  // Arguments that were never set count as failed too.
  StoredProc unset(kRoutine, 8, kDbmsOracle);
  EXPECT_EQ(unset.execute(session()), kSQLobjEmptyStatement);
}

TEST_F(StoredProcTest, StatusCodesOfTheCallForms) {
  StoredProc missing("ZQ_NO_SUCH_ROUTINE", 0, kDbmsOracle);
  // The call has no arguments and can be written, so the refusal comes from the DBMS, as the
  // ORACLE prefix confirms.
  EXPECT_EQ(missing.execute(session()), kSQLobjDbmsError);
  EXPECT_EQ(lastError().rfind("ORACLE|", 0), 0u) << lastError();
  EXPECT_EQ(missing.executeChecked(nullptr), kSQLobjNullSession);
  DbmsSession notLoggedOn("S", kDbmsQueueManager);  // no native handle
  EXPECT_EQ(missing.execute(&notLoggedOn), kSQLobjNotLoggedOn);
  StoredProcImpl* impl = missing.impl();
  // A stored procedure takes no SQL text and no owner. The last call passes a null owner and still
  // gets the unsupported status, not the one for a missing session.
  EXPECT_EQ(impl->execute(session(), "SELECT 1 FROM DUAL"), kSQLobjUnsupported);
  EXPECT_EQ(impl->executeChecked(session(), "SELECT 1 FROM DUAL"), kSQLobjUnsupported);
  EXPECT_EQ(impl->executeFor(nullptr), kSQLobjUnsupported);
}

TEST(StoredProcHandleTest, WithoutImplementationGivesZeroAndSpares) {
  // There is no implementation for this DBMS, so the handle stays empty and has to answer every
  // call by itself.
  StoredProc proc("F", 2, kDbmsSybase);
  EXPECT_EQ(proc.impl(), nullptr);
  EXPECT_EQ(proc.execute(nullptr), 0);
  ::testing::internal::CaptureStderr();
  // The operator returns a reference and so needs an object to refer to: the caller gets a spare
  // argument that is not ok, and GetRow likewise gives an empty row.
  SpArg& spare = proc[0];
  SQLrow* row = proc.GetRow(0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "FATAL: called StoredProc::operator[](int) with null pProc.\n"
            "FATAL: called StoredProc::GetRow(int) with null pProc.\n");
  EXPECT_EQ(spare.ok(), 0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->count(), 0);
}

TEST(SpArgListTest, IndexesOutsideTheListGiveItsEnds) {
  OraStoredProc proc("F", 3);
  // An index below the list gives the first argument and one above it the last; an empty list has
  // neither and gives null.
  EXPECT_EQ(proc[-1], proc[0]);
  EXPECT_EQ(proc[7], proc[2]);
  OraStoredProc none("F", 0);
  EXPECT_EQ(none[0], nullptr);
}

// Runs in a folder of its own, as the dump file goes to the current folder.
class SpArgDumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/zqsparg-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    // The test leaves the folder before deleting it, so the process never stands in a folder that
    // is gone.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }
  std::string dump() const {
    std::ifstream in(folder_ + "/Pelvar.dbg");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string folder_;
  std::filesystem::path previous_;
};

TEST_F(SpArgDumpTest, BaseArgumentAppendsItsDescriptionOracleArgumentsDoNot) {
  // The three arguments cover the three ways a name is printed: null, empty and given.
  SpArg unset;
  unset.debug(0);
  SpArg empty;
  int value = 3;
  empty.setInt("", kSpArgInOut, &value, 0);
  empty.debug(0);
  SpArg named;
  char text[] = "abc";
  named.setString("NAME", kSpArgOut, 3, text, 0);
  named.debug(0);
  OraSpArg oracle;
  oracle.setInt("N", kSpArgIn, &value, 0);
  oracle.debug(0);
  // The file holds three records in call order, so each dump appends to it and the Oracle argument
  // adds nothing.
  EXPECT_EQ(dump(),
            "SpArg.debug():\nName is NULL\nType is: 0\nSize is: -1\nRetVal is: 0\nOk is: 0\n"
            "SpArg.debug():\nName is zero length\nType is: 1\nSize is: 4\nRetVal is: 2\nOk is: 0\n"
            "SpArg.debug():\nName: NAME\nType is: 2\nSize is: 3\nRetVal is: 1\nOk is: 1\n");
  // umask can be read only by setting it, so the old mask is put back at once.
  mode_t mask = umask(0);
  umask(mask);
  struct stat info;
  ASSERT_EQ(stat("Pelvar.dbg", &info), 0);
  // The file is for its owner alone: 0600, less whatever the mask takes away.
  EXPECT_EQ(info.st_mode & 0777, 0600u & ~mask);
}

}  // namespace
