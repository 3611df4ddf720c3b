/*
 * Drives QueueLoad against doubles: a fake queue system that holds the queues and records calls, a
 * prompt that records reports and questions, and a MessageInput that feeds the load. A test builds
 * a LoadPage, changes its fields or its fakes, calls run() and compares the messages on Q with the
 * prompt's texts. IN and Q live in the same fake, so a rollback shows on both: messages vanish
 * from Q and return to IN. Where order matters, the recorded calls and the put counts noted at
 * each commit are compared as well.
 */
#include "testtool/core/QueueLoad.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "gtest/gtest.h"
#include "testtool/core/MessageInput.h"
#include "testtool/core/SessionLogin.h"
#include "testtool/core/TestDoubles.h"

namespace {

// Counts the puts and notes after how many of them each commit came.
class CountingObjs : public FakeObjs {
 public:
  // The count rises before the comparison, so a refused put is counted too. With failingPut 3, the
  // third call returns 0 without reaching the fake's queue; with 0 nothing matches, since the
  // count is at least 1 by then.
  int queuePut(int32_t queue, std::string_view message) override {
    if (++puts == failingPut) return 0;
    return FakeObjs::queuePut(queue, message);
  }
  // The put count is noted before failCommits is looked at, so a refused commit leaves an entry as
  // well. The base class doesn't see a refused commit, so the puts before it stay open to a
  // rollback.
  int dbmsCommitXact(int32_t session) override {
    commitsAfter.push_back(puts);
    if (failCommits) return 0;
    return FakeObjs::dbmsCommitXact(session);
  }

  int puts = 0;
  std::vector<int> commitsAfter;
  bool failCommits = false;
  int failingPut = 0;  // the put that fails, counted from 1; 0: none
};

// A Load Q page whose input is the queue IN of `count` messages m1, m2 ...,
// loading into Q.
struct LoadPage {
  // Leaves QueueLoad's own defaults in place: the entire input is loaded, with a commit after each
  // put, until a test sets something else. Group and type are filled, so no question about them
  // comes up.
  explicit LoadPage(int count = 10) {
    handles.queueSession = 9;
    for (int i = 1; i <= count; ++i) objs.queues["IN"].messages.push_back({"m" + std::to_string(i), {}});
    // Indexing is enough to create the empty queue. A name that no test has indexed, such as NOQ,
    // doesn't exist in the fake, and connecting to it fails.
    objs.queues["Q"];
    input.setSource(kSourceQueue);
    input.nameField = "IN";
    input.appGroupField = "G";
    input.msgTypeField = "T";
    load.loadQueueField = "Q";
    load.loadQueueFieldLeft();
  }

  // Returns the message texts in queue order, without their options.
  std::vector<std::string> delivered() {
    std::vector<std::string> out;
    for (const auto& message : objs.queues["Q"].messages) out.push_back(message.data);
    return out;
  }

  // The order of these members matters: input and load are given references to the ones above
  // them, and load's destructor runs before those are destroyed.
  CountingObjs objs;
  SessionHandles handles;
  ScriptedPrompt prompt;
  MemorySettings settings;
  MessageInput input{objs, handles, prompt, settings, "k", ReadRules::ForLoading()};
  QueueLoad load{objs, handles, prompt, input};
};

using Messages = std::vector<std::string>;

// m1 is read by hand before the load, so run() has to put it and not read past it. Five puts then
// take m1 to m5, and the second run reads m6 first.
TEST(QueueLoad, AFixedCountStartsWithTheMessageShownAndTheNextLoadGoesOn) {
  LoadPage page;
  ASSERT_TRUE(page.input.getMessage());
  page.load.loadEntire = false;
  page.load.messageCount = 5;
  ASSERT_EQ(page.load.run(), QueueLoad::Result::kLoaded);
  EXPECT_EQ(page.delivered(), (Messages{"m1", "m2", "m3", "m4", "m5"}));
  EXPECT_EQ(page.prompt.informations, (Messages{"Success!: Successfully put 5 message(s) to queue Q."}));
  ASSERT_EQ(page.load.run(), QueueLoad::Result::kLoaded);
  EXPECT_EQ(page.delivered().at(5), "m6");
  // Two runs of five use up the ten messages, so the second run ends on its count and not on an
  // empty queue.
  EXPECT_EQ(page.delivered().size(), 10u);
  EXPECT_TRUE(page.prompt.errors.empty());
}

// A count of 5 on a queue of three stops after m3 and is still a success; the report gives the 3
// puts made, not the 5 asked for.
TEST(QueueLoad, AnEmptyInputQueueEndsTheLoadQuietly) {
  LoadPage page(3);
  page.load.loadEntire = false;
  page.load.messageCount = 5;
  ASSERT_EQ(page.load.run(), QueueLoad::Result::kLoaded);
  EXPECT_EQ(page.delivered(), (Messages{"m1", "m2", "m3"}));
  EXPECT_EQ(page.prompt.informations, (Messages{"Success!: Successfully put 3 message(s) to queue Q."}));
  EXPECT_TRUE(page.prompt.errors.empty());

  // With nothing left, the Load button's own read says so and puts nothing.
  EXPECT_EQ(page.load.run(), QueueLoad::Result::kNoMessage);
  EXPECT_EQ(page.prompt.errors,
            (Messages{"Could not get message from queue[IN].\nError Code     = -29\nError Message  = queue error"}));
}

TEST(QueueLoad, AnEntireFileCommitsEverySoManyPutsAndAtItsEnd) {
  char folder[] = "/tmp/zqload-XXXXXX";
  // mkdtemp writes the folder's final name over the X characters, so its argument must be a
  // writable array and not a pointer to a literal.
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string path = std::string(folder) + "/records.txt";
  // The unnamed stream is destroyed at the end of this statement, which writes out and closes the
  // file before the load opens it.
  std::ofstream(path) << "r1\nr2\nr3\nr4\nr5\nr6\nr7\nr8\nr9\nr10\nr11\nr12\n";
  LoadPage page;
  page.input.setSource(kSourceFile);
  page.load.sourceChanged();
  page.input.nameField = path;
  page.load.commitInterval = 5;
  EXPECT_EQ(page.load.entireCaption(), "Load Entire File");
  ASSERT_EQ(page.load.run(), QueueLoad::Result::kLoaded);
  // Twelve puts at an interval of 5 make two full units, ending after puts 5 and 10. The two
  // records left over are committed when the file ends, after put 12.
  EXPECT_EQ(page.objs.commitsAfter, (std::vector<int>{5, 10, 12}));
  // messageCount is still 1 here, so twelve messages prove that the load ran to the end of the
  // file and ignored the count.
  EXPECT_EQ(page.delivered().size(), 12u);
  EXPECT_EQ(page.delivered().back(), "r12");
  EXPECT_TRUE(page.prompt.questions.empty());
  EXPECT_EQ(page.prompt.informations, (Messages{"Success!: Successfully put 12 message(s) to queue Q."}));
  std::filesystem::remove_all(folder);
}

TEST(QueueLoad, AFailedInputConnectNamesTheQueueInBrackets) {
  struct {
    int errorNo;
    const char* text;
  } cases[] = {
      {7,
       "Could not connect to queue [NOQ]\nError Code [7], Msg [text].\n\nThe queue NOQ (section 0) does not exist or "
       "cannot be opened on the queue session."},
      {0,
       "Could not connect to queue [NOQ]\n], Msg [].\n\nThe queue NOQ (section 0) does not exist or cannot be opened "
       "on the queue session."},
  };
  for (const auto& c : cases) {
    // Each case needs a page of its own, because prompt.errors collects the reports and the
    // comparison expects exactly one.
    LoadPage page;
    page.objs.queueErrorNo = c.errorNo;
    page.objs.queueErrorText = "text";
    page.input.nameField = "NOQ";
    EXPECT_FALSE(page.input.getMessage());
    EXPECT_EQ(page.prompt.errors, (Messages{c.text}));
  }
}

// A queue that fails while the load reads from it stops the load; what was
// put is committed and counted, and nothing claims success.
TEST(QueueLoad, AReadErrorInsideTheLoadEndsItAsAFailure) {
  LoadPage page;
  // Three gets succeed and bring m1 to m3; the fourth fails with the number and text set below.
  page.objs.queues["IN"].getsBeforeFailure = 3;
  page.objs.queueErrorNo = -58;
  page.objs.queueErrorText = "fetch failed";
  // The interval leaves m3 pending when the fourth get fails: m1 and m2 went with the first
  // commit. The 3 in the report therefore shows that the pending put was committed before the load
  // ended.
  page.load.commitInterval = 2;
  EXPECT_EQ(page.load.run(), QueueLoad::Result::kFailed);
  EXPECT_TRUE(page.prompt.informations.empty());
  EXPECT_EQ(page.prompt.errors, (Messages{"Could not get message from queue[IN].\nError Code     = -58\n"
                                          "Error Message  = fetch failed\n\n"
                                          "The load stopped: 3 message(s) were put to queue Q and committed."}));
  EXPECT_EQ(page.delivered(), (Messages{"m1", "m2", "m3"}));
  // The message shown was put, so the next Load reads first.
  EXPECT_TRUE(page.input.messageLoaded);
}

// Each case arranges one failure on a fresh page and expects one report, no success message and an
// empty Q. The case name is printed with a failed check, since the loop's line alone wouldn't tell
// which case it was.
TEST(QueueLoad, FailuresEndTheLoadWithTheirReports) {
  struct Case {
    const char* name;
    std::function<void(LoadPage&)> arrange;
    std::string error;
    Messages delivered;
  } cases[] = {
      {"no destination",
       [](LoadPage& p) { p.load.loadQueueField.clear(); },
       "You must specify a destination queue.",
       {}},
      {"destination missing",
       [](LoadPage& p) { p.load.loadQueueField = "NOQ"; },
       "Could not connect to queue[NOQ].\nError Code     = -29\nError Message  = queue error\n\nThe queue NOQ "
       "(section 0) does not exist or cannot be opened on the queue session.",
       {}},
      {"the entire input queue into itself",
       [](LoadPage& p) { p.load.loadQueueField = "IN"; },
       "The Load Queue [IN] is the input queue, section 0.\nLoading the entire queue into itself would never end: "
       "choose another Load Queue or Load Fixed Count.",
       {}},
      {"group option refused",
       [](LoadPage& p) {
         // The group must come with the message for the option to be set from it. The report shows
         // the option as OPT_APP_GROUP, while the key on the message is OPT_APP_GRP.
         p.objs.queues["IN"].messages.front().options = {{"OPT_APP_GRP", "G1"}};
         p.objs.queues["Q"].failOptions = true;
       },
       "Could not set queue option [OPT_APP_GROUP].\nError Code     = -29\nError Message  = queue error",
       {}},
      {"put fails",
       [](LoadPage& p) {
         p.load.messageCount = 3;
         // The load ends at the first refused put, so one report is expected and not one for each
         // message.
         p.objs.queues["Q"].failPuts = true;
       },
       "Could not put message to queue[Q].\nError Code     = -29\nError Message  = queue error",
       {}},
      {"commit fails",
       [](LoadPage& p) {
         p.objs.failCommits = true;
         // The first commit is due after m1 and m2. Its refusal leaves 0 messages committed, which
         // is the number reported, and both puts are gone from Q.
         p.load.commitInterval = 2;
       },
       "Could not commit the messages put to queue [Q].\n\nThe load stopped: 0 message(s) were put to queue Q and "
       "committed.",
       {}},
  };
  for (const Case& c : cases) {
    LoadPage page;
    c.arrange(page);
    EXPECT_EQ(page.load.run(), QueueLoad::Result::kFailed) << c.name;
    EXPECT_EQ(page.prompt.errors, (Messages{c.error})) << c.name;
    EXPECT_EQ(page.delivered(), c.delivered) << c.name;
    EXPECT_TRUE(page.prompt.informations.empty()) << c.name;
  }
}

// A failed put takes back the puts of its unit of work only.
TEST(QueueLoad, APutFailureTakesBackItsUnitOfWork) {
  // The third put fails in each case. At interval 1, m1 and m2 were committed one by one; at 2
  // they formed a finished unit, and m3 alone was in the next. At 5 the three shared one unit, so
  // Q ends up empty.
  struct {
    int commitInterval;
    Messages delivered;
  } cases[] = {{1, {"m1", "m2"}}, {2, {"m1", "m2"}}, {5, {}}};
  for (const auto& c : cases) {
    LoadPage page;
    page.load.loadEntire = false;
    page.load.messageCount = 4;
    page.load.commitInterval = c.commitInterval;
    page.objs.failingPut = 3;
    EXPECT_EQ(page.load.run(), QueueLoad::Result::kFailed);
    EXPECT_EQ(page.delivered(), c.delivered) << c.commitInterval;
    // The reads are undone with the puts. The front of IN is the first message of the unit rolled
    // back: m3 when m1 and m2 were committed, m1 when nothing was.
    EXPECT_EQ(page.objs.queues["IN"].messages.front().data, c.delivered.empty() ? "m1" : "m3") << c.commitInterval;
    // The rollback is the last call recorded, so the failed load neither commits afterwards nor
    // lets the destination go.
    EXPECT_EQ(page.objs.calls.back(), "rollback");
  }
}

TEST(QueueLoad, TypedInputLoadsAFixedCountAfterTheUserAgreesToGoWithoutGroupOrType) {
  LoadPage page;
  page.input.setSource(kSourceScreen);
  page.load.sourceChanged();
  EXPECT_FALSE(page.load.loadEntire);
  EXPECT_FALSE(page.load.entireEnabled());
  page.input.messageFieldLeft("typed", true);
  page.input.appGroupField.clear();
  // Typed input has no end of its own, so the count is what stops the load: the same text is put
  // four times.
  page.load.messageCount = 4;
  // The prompt answers no until answerYes is set below. Declining the group question ends the load
  // as failed, before anything is put.
  EXPECT_EQ(page.load.run(), QueueLoad::Result::kFailed);
  EXPECT_EQ(page.prompt.questions,
            (Messages{"Warning: You have not specified an Application Group.\nDo you want to continue with the load "
                      "operation?"}));
  page.prompt.answerYes = true;
  page.input.msgTypeField.clear();
  ASSERT_EQ(page.load.run(), QueueLoad::Result::kLoaded);
  // The group is still empty in this run, so its question comes first and the one about the type
  // last.
  EXPECT_EQ(page.prompt.questions.back(),
            "Warning: You have not specified a Message Type.  Do you\nwant to continue with the load operation?");
  EXPECT_EQ(page.delivered(), (Messages{"typed", "typed", "typed", "typed"}));
  // Without a group or type the destination gets no such option.
  EXPECT_TRUE(page.objs.queues["Q"].messages.front().options.empty());
}

TEST(QueueLoad, QueueInputPutsEveryMessageWithTheOptionsOfTheFirst) {
  // A count of 0 skips the constructor's messages, so that the two below, with their own options,
  // are the whole input.
  LoadPage page(0);
  page.objs.queues["IN"].messages = {{"a", {{"OPT_APP_GRP", "G1"}, {"OPT_MSG_TYPE", "T1"}}},
                                     {"b", {{"OPT_APP_GRP", "G2"}, {"OPT_MSG_TYPE", "T2"}}}};
  // The Read fills only boxes left empty; the Load takes both from the
  // message shown.
  page.input.appGroupField.clear();
  ASSERT_TRUE(page.input.getMessage());
  EXPECT_EQ(page.input.appGroupField, "G1");
  // T was already in the box, so the read left it alone although the message carries T1. The load
  // then replaces it, as checked after run().
  EXPECT_EQ(page.input.msgTypeField, "T");
  ASSERT_EQ(page.load.run(), QueueLoad::Result::kLoaded);
  EXPECT_EQ(page.input.msgTypeField, "T1");
  // Message b came with G2 and T2, yet it must arrive with G1 and T1: the options are taken once,
  // from the first message, and not again for those that follow.
  for (const auto& message : page.objs.queues["Q"].messages) {
    EXPECT_EQ(message.options, (std::map<std::string, std::string>{{"OPT_APP_GRP", "G1"}, {"OPT_MSG_TYPE", "T1"}}))
        << message.data;
  }
  EXPECT_EQ(page.delivered(), (Messages{"a", "b"}));
}

TEST(QueueLoad, TheDestinationStaysConnectedUntilItsNameOrSectionChanges) {
  LoadPage page(30);
  page.objs.queues["Q2"];
  // With the count left at 1, each of the four runs puts a single message: three go to Q and one
  // to Q2.
  page.load.loadEntire = false;
  page.load.queueSectionField = "2";
  page.load.run();
  page.load.run();
  // The name hasn't changed, so leaving the field must keep the connection; a disconnect here
  // would add two entries to the list compared below.
  page.load.loadQueueFieldLeft();
  page.load.run();
  page.load.loadQueueField = "Q2";
  page.load.loadQueueFieldLeft();
  page.load.run();
  page.load.sectionArrowPressed();
  EXPECT_EQ(page.load.destination(), 0);
  std::vector<std::string> connects;
  for (const auto& call : page.objs.calls) {
    // Keeps the connects and disconnects and drops the option calls, whose names also begin with
    // "queue".
    if (call.rfind("queue", 0) == 0 && call.find("Opt") == std::string::npos) connects.push_back(call);
  }
  EXPECT_EQ(connects, (Messages{"queueConnect IN 0", "queueConnect Q 2", "queueDisconnect", "queueConnect Q2 2",
                                "queueDisconnect"}));
  EXPECT_EQ(page.objs.queues["Q2"].messages.size(), 1u);
}

}  // namespace
