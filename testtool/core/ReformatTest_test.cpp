/*
 * Runs ReformatTest against a fake formatter and queue system, with real files in a temporary
 * folder. SetUp supplies a typed message, its types and screen output; a test that wants a queue
 * or a file sets the mode first and the name after it, because a change of mode empties the name.
 * The fake formatter answers with the messages listed in objs.outputs. Results are read back from
 * the page's fields, the recorded calls and errors, the file or the fake queue.
 */
#include "testtool/core/ReformatTest.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "gtest/gtest.h"
#include "testtool/core/MessageInput.h"
#include "testtool/core/SessionLogin.h"
#include "testtool/core/TestDoubles.h"

namespace {

using namespace std::string_literals;

class ReformatTestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handles.queueSession = 9;
    input.setSource(kSourceScreen);
    input.messageFieldLeft("acme|0042|X1", true);
    input.msgTypeField = "FLAT_CUST";
    page.outputMsgTypeField = "OUT";
    // Three different texts let a test tell the last message of the group from the first.
    objs.outputs["OUT"] = {"first", "second", "third"};
    page.setOutputMode(kOutputScreen);
    char pattern[] = "/tmp/zqreformat-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string fileText(const std::string& path) {
    // Binary mode and the copy through rdbuf() bring back zero bytes and line ends exactly as they
    // were written.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The fakes come before input and page, which hold references to them: page's destructor may
  // still disconnect a queue through objs.
  FakeObjs objs;
  SessionHandles handles;
  ScriptedPrompt prompt;
  MemorySettings settings;
  MessageInput input{objs, handles, prompt, settings, "k"};
  ReformatTest page{objs, handles, prompt, input};
  std::string folder_;
};

TEST_F(ReformatTestTest, OnlyTheLastMessageOfTheGroupIsShown) {
  ASSERT_EQ(page.test(), ReformatTest::Result::kDelivered);
  EXPECT_EQ(page.output().bytes(), "third");
  EXPECT_EQ(page.outputMessageField, "third");
  EXPECT_EQ(objs.outputFormats, (std::vector<std::string>{"OUT"}));
  page.setOutputDisplayMode(kDisplayHex);
  // The text changes without another test, since the page renders the bytes it holds: t is 74 in
  // hex, h is 68, and so on.
  EXPECT_EQ(page.outputMessageField, "\\74\\68\\69\\72\\64");
}

TEST_F(ReformatTestTest, FileOutputAppendsALinePerTestInRawAndTheBareRenderingOtherwise) {
  page.setOutputMode(kOutputFile);
  page.outputNameField = folder_ + "/out.txt";
  std::string path = page.outputNameField;
  ASSERT_EQ(page.test(), ReformatTest::Result::kDelivered);
  // The s suffix builds the string with its full length of 3; a plain literal would end at the
  // zero byte.
  objs.outputs["OUT"] = {"a\0b"s};
  page.outputNameField = path;
  page.test();
  EXPECT_EQ(fileText(path), "third\na\0b\n"s);
  page.setOutputDisplayMode(kDisplayHex);
  page.outputNameField = path;
  page.test();
  page.outputNameField = path;
  page.test();
  // The two hex tests each append \61\00\62 with nothing between them, so their renderings run
  // together on one line after the raw ones.
  EXPECT_EQ(fileText(path), "third\na\0b\n\\61\\00\\62\\61\\00\\62"s);
  EXPECT_FALSE(page.outputOpen());
}

TEST_F(ReformatTestTest, QueueOutputIsAUnitOfWorkWithTheGroupAndTypeOptions) {
  objs.queues["OUTQ"];
  page.setOutputMode(kOutputQueue);
  EXPECT_EQ(page.outputNameGroup(), "Output Queue");
  page.outputNameField = "OUTQ";
  ASSERT_EQ(page.test(), ReformatTest::Result::kDelivered);
  // The options are set inside the unit of work, and the queue is let go only after the commit. No
  // group option appears, because the group field is empty.
  EXPECT_EQ(objs.calls,
            (std::vector<std::string>{"formatterCreate", "formatterConnect 0", "queueConnect OUTQ 0", "begin",
                                      "queueSetOpt OPT_MSG_TYPE=OUT", "commit", "queueDisconnect"}));
  // The list of calls shows no put, so the message itself has to be looked for on the queue.
  ASSERT_EQ(objs.queues["OUTQ"].messages.size(), 1u);

  // An empty message reaches the queue whole, with the group when given;
  // read back with the options, it fills the reading page's boxes.
  objs.outputs["OUT"] = {""};
  page.outputNameField = "OUTQ";
  page.outputAppGroupField = "GRP";
  ASSERT_EQ(page.test(), ReformatTest::Result::kDelivered);
  MessageInput reader(objs, handles, prompt, settings, "r");
  reader.start();
  reader.nameField = "OUTQ";
  // The first read takes the message of the earlier test, which had no group; the second takes the
  // empty one, and the checks below are about that.
  ASSERT_TRUE(reader.getMessage());
  ASSERT_TRUE(reader.getMessage());
  EXPECT_EQ(reader.message().length(), 0);
  EXPECT_EQ(reader.appGroupField, "GRP");
  EXPECT_EQ(reader.msgTypeField, "OUT");
}

TEST_F(ReformatTestTest, AFailedPutRollsBackAndNamesTheQueue) {
  objs.queues["OUTQ"].failPuts = true;
  page.setOutputMode(kOutputQueue);
  page.outputNameField = "OUTQ";
  EXPECT_EQ(page.test(), ReformatTest::Result::kFailed);
  EXPECT_EQ(objs.calls.back(), "rollback");
  EXPECT_EQ(prompt.errors.back(),
            "Could not put message to queue[OUTQ].\nError Code     = -29\nError Message  = queue error");
  // The queue of the failed put is still connected. The next test must let it go before it
  // connects to WRONG, and its report must name the new queue.
  EXPECT_TRUE(page.outputOpen());
  page.outputNameField = "WRONG";
  EXPECT_EQ(page.test(), ReformatTest::Result::kFailed);
  EXPECT_EQ(prompt.errors.back(),
            "Could not connect to queue[WRONG].\nError Code     = -29\nError Message  = queue error"
            "\n\nThe queue WRONG (section 0) does not exist or cannot be opened on the queue session.");
}

// With no group given, the type is the first option set, so it is the one refused and named.
// Options come before the put, so nothing reaches the queue.
TEST_F(ReformatTestTest, ARefusedOptionRollsBackAndNamesTheOption) {
  objs.queues["OUTQ"].failOptions = true;
  page.setOutputMode(kOutputQueue);
  page.outputNameField = "OUTQ";
  EXPECT_EQ(page.test(), ReformatTest::Result::kFailed);
  EXPECT_EQ(objs.calls.back(), "rollback");
  EXPECT_EQ(prompt.errors.back(),
            "Could not set queue option [OPT_MSG_TYPE].\nError Code     = -29\nError Message  = queue error");
  EXPECT_TRUE(objs.queues["OUTQ"].messages.empty());
}

TEST_F(ReformatTestTest, MissingTypesAndEmptyGroupsFail) {
  page.outputMsgTypeField.clear();
  EXPECT_EQ(page.test(), ReformatTest::Result::kMissingField);
  // NONE has no entry in the fake's outputs at first, and then one without messages. Both fail
  // without a report, which is why four failed tests leave only two errors.
  page.outputMsgTypeField = "NONE";
  EXPECT_EQ(page.test(), ReformatTest::Result::kFailed);
  objs.outputs["NONE"] = {};
  EXPECT_EQ(page.test(), ReformatTest::Result::kFailed);
  page.outputMsgTypeField = "OUT";
  input.msgTypeField.clear();
  EXPECT_EQ(page.test(), ReformatTest::Result::kMissingField);
  EXPECT_EQ(prompt.errors,
            (std::vector<std::string>{"You must supply an Output Message Type.", "You must supply a Message Type."}));
  // None of the four got as far as showing a message.
  EXPECT_EQ(page.outputMessageField, "");
}

TEST_F(ReformatTestTest, SwitchingTheOutputModeEmptiesTheNameUnlessItIsTheSameMode) {
  page.setOutputMode(kOutputFile);
  page.outputNameField = "x";
  page.setOutputMode(kOutputFile);
  EXPECT_EQ(page.outputNameField, "x");
  page.setOutputMode(kOutputQueue);
  EXPECT_EQ(page.outputNameField, "");
}

TEST_F(ReformatTestTest, TheOutputIconDroppedOnItsOwnPageBecomesTheInput) {
  page.outputAppGroupField = "OG";
  page.outputMsgTypeField = "OUT";
  page.test();
  // The drag data carries the output's group, type and bytes, and the input takes over all three:
  // OUT replaces the FLAT_CUST set in SetUp.
  input.takeOver(page.outputDragData());
  EXPECT_EQ(input.message().bytes(), "third");
  EXPECT_EQ(input.appGroupField, "OG");
  EXPECT_EQ(input.msgTypeField, "OUT");
}

}  // namespace
