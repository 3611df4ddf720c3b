/*
 * Checks the client-library helpers at two levels. The conversion routine is called directly on
 * plain buffers, with no connection. The other tests run against a test server: the fixture opens
 * a session, borrows its command handle, and each test sends a command, steps to a result and
 * fetches from it, in that order. They pin down what callers rely on after a failure or a cancel:
 * which code comes back and what is left pending.
 */
#include "sqlsvr/CtlUtil.h"

#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "sqlsvr/SybaseSession.h"
#include "testsupport/SessionTestServer.h"

namespace {

TEST(CtlTrimConvertTest, CutsTrailingBlanksAndOverlongValues) {
  struct Case {
    std::string source;
    CS_INT maxlength;
    std::string expected;
    CS_INT length;
    CS_RETCODE result;
  };
  // The expected length counts the terminating NUL, so all blanks give 1. A maximum of 5 leaves
  // four characters: "abcd" just fits, while "abc  " is cut to "abc ", trimmed to "abc" with
  // length 4, and still reports the overflow although only blanks were lost.
  const Case cases[] = {
      {"          ", 20, "", 1, CS_SUCCEED}, {"ab  ", 20, "ab", 3, CS_SUCCEED},
      {" a b", 20, " a b", 5, CS_SUCCEED},   {"abcdefgh", 5, "abcd", 5, CS_EOVERFLOW},
      {"abcd", 5, "abcd", 5, CS_SUCCEED},    {"abc  ", 5, "abc", 4, CS_EOVERFLOW},
  };
  for (const Case& c : cases) {
    CtDataFormat source{};
    source.maxlength = static_cast<CS_INT>(c.source.size());
    CtDataFormat destination{};
    destination.maxlength = c.maxlength;
    char buffer[32];
    // The fill makes a write past maxlength visible in the last check of the loop.
    std::memset(buffer, 'x', sizeof buffer);
    CS_INT length = 0;
    std::string text = c.source;
    EXPECT_EQ(ctlTrimConvert(nullptr, &source, text.data(), &destination, buffer, &length), c.result) << c.source;
    EXPECT_STREQ(buffer, c.expected.c_str());
    EXPECT_EQ(length, c.length) << c.source;
    EXPECT_EQ(buffer[c.maxlength], 'x') << "nothing past the maximum";
  }
}

class CtlSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.ok());
    session_ = std::make_unique<SybaseSession>(server_.server().c_str(), SessionTestServer::kUser,
                                               server_.password().c_str(), "");
    ASSERT_EQ(session_->ok(), 1);
    command_ = session_->command();
  }

  // Declared before session_, so the session is destroyed while the server still exists.
  SessionTestServer server_;
  std::unique_ptr<SybaseSession> session_;
  CtCommand* command_ = nullptr;
};

TEST_F(CtlSessionTest, ExecuteSendsTheTextUnchanged) {
  ASSERT_TRUE(server_.ok());
  // The percent signs would be altered if the text were ever used as a format.
  ASSERT_EQ(ctlExecute(command_, "create table P (V varchar2(10)) insert into P values ('a%d%s')"), 1);
  ASSERT_EQ(ctlCommand(command_, "select V from P"), 1);
  ASSERT_EQ(ctlSend(command_), CS_SUCCEED);
  CS_INT type = 0;
  int hasRows = 0;
  ASSERT_EQ(ctlNextResult(command_, &type, &hasRows), 1);
  EXPECT_EQ(hasRows, 1);
  EXPECT_EQ(ctlColumnLength(command_, 1), 10);
  char value[12] = {};
  ASSERT_EQ(ctlBindColumn(command_, 1, kCtlTrimmedChar, 0, value), 1);
  EXPECT_EQ(ctlFetch(command_), CS_SUCCEED);
  EXPECT_STREQ(value, "a%d%s");
  EXPECT_EQ(ctlFetch(command_), CS_END_DATA);
}

TEST_F(CtlSessionTest, AFailedCommandFailsTheResultAndLeavesNothingPending) {
  ASSERT_EQ(ctlCommand(command_, "select nothing from nowhere select 1 from dual"), 1);
  ASSERT_EQ(ctlSend(command_), CS_SUCCEED);
  CS_INT type = 0;
  int hasRows = 0;
  EXPECT_EQ(ctlNextResult(command_, &type, &hasRows), 0);
  EXPECT_EQ(type, CS_CMD_FAIL);
  EXPECT_EQ(ctlNextResult(command_, &type, &hasRows), CS_END_RESULTS) << "the rest was cancelled";
  EXPECT_EQ(session_->hasMessages(), 1) << "the server's error waits for the failing operation";
}

TEST_F(CtlSessionTest, AFetchTheLibraryCancelledIsTheEndOfData) {
  ASSERT_EQ(ctlCommand(command_, "select 1 from dual"), 1);
  ASSERT_EQ(ctlSend(command_), CS_SUCCEED);
  CS_INT type = 0;
  int hasRows = 0;
  ASSERT_EQ(ctlNextResult(command_, &type, &hasRows), 1);
  EXPECT_EQ(ctlCancelCurrent(command_), 1);
  // The cancelled result has to read as finished, not as an error, and the connection has to stay
  // usable.
  EXPECT_EQ(ctlFetch(command_), CS_END_DATA);
  EXPECT_EQ(ctlConnectionDead(command_), 0);
  EXPECT_EQ(ctlRowCount(command_), -1);
}

}  // namespace
