/*
 * Tests QLVQueue, and the exported ZQQueue on top of it, against a queue manager that lives in a
 * throw-away folder. The fixture defines one small queue and opens one session, and the queues of
 * a test are opened on that session. Puts and gets run in the session's unit of work, so a message
 * has to be committed before a get can return it. Settings from qinterop.cfg are taken up when a
 * queue is opened, so a test writes the file or changes the manager first and opens the queue
 * afterwards.
 */
#include "queue/qlv/QLVQueue.h"

#include <cstring>
#include <memory>
#include <string>

#include "interface/ZQDbms.h"
#include "interface/ZQQueue.h"
#include "platform/mqi/mqi.h"
#include "queue/qlv/QLVConnection.h"
#include "queue/qlv/QLVDescriptorOptions.h"
#include "queue/qlv/QLVTestSupport.h"
#include "queue/src/ZQQQueueErrors.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"

namespace {

using qlvtest::QueueManagerFolder;

constexpr char kQueue[] = "ORDERS";

class QLVQueueTest : public QueueManagerFolder {
 protected:
  void SetUp() override {
    QueueManagerFolder::SetUp();
    // The small depth of 3 lets a test fill the queue with three puts.
    defineQueue(kQueue, 3);
    // The name has no effect: the manager comes from qinterop.cfg, and as the new folder has no
    // such file, the session connects to the default manager.
    session_ = std::make_unique<DbmsSession>("ignored", static_cast<int>(kDbmsQueueManager));
    ASSERT_EQ(session_->ok(), 1);
  }

  std::unique_ptr<QLVQueue> open(const char* name = kQueue) {
    // The caller owns the queue. The factory may answer null, so a test that expects a queue
    // checks the pointer or uses a name known to work.
    return std::unique_ptr<QLVQueue>(OpenQLVQueue(name, session_.get(), kDbmsQueueManager, 0));
  }

  // Puts the text and commits, so the message can be got.
  void put(QLVQueue& queue, const std::string& text) {
    // A failed ASSERT leaves only this helper, not the calling test, so the test goes on and may
    // fail again further down.
    ASSERT_EQ(queue.put(const_cast<char*>(text.data()), static_cast<int>(text.size())), 1) << queue.errorText();
    ASSERT_EQ(session_->commitTransaction(nullptr), 1);
  }

  // Builds the string from the length, not up to a terminator, so zero bytes in a message would be
  // compared too.
  static std::string dataOf(const ZqmsgStruct* msg) { return std::string(msg->data, msg->length); }

  // Queues are opened on this raw session pointer. They are locals of the test body and so are
  // destroyed before the fixture's session.
  std::unique_ptr<DbmsSession> session_;
};

TEST_F(QLVQueueTest, LongMessageGrowsTheGetBufferToItsLength) {
  std::unique_ptr<QLVQueue> queue = open();
  std::string big(3000, 'x');
  // A different last character shows that the end of the message arrives and not just 3000 equal
  // bytes.
  big[2999] = 'z';
  put(*queue, big);
  // Putting a long message leaves the get buffer alone; only the get below makes it grow.
  ASSERT_EQ(queue->bufferSize(), QLVQueue::kInitialBufferSize);
  ZqmsgStruct* msg = queue->get();
  ASSERT_NE(msg, nullptr) << queue->errorText();
  EXPECT_EQ(dataOf(msg), big);
  EXPECT_EQ(queue->bufferSize(), 3000);
}

TEST_F(QLVQueueTest, EnvelopeCarriesTheCustomOptionsAndAPlainMessageNone) {
  std::unique_ptr<QLVQueue> queue = open();
  queue->setEnvelope(1);
  queue->setOpt("OPT_APP_GRP", "SALES");
  queue->setOpt("OPT_MSG_TYPE", "ORDER");
  put(*queue, "hello");
  // Without this the second message would carry the options of the first, since set options stay
  // for later puts.
  queue->clrAll();
  put(*queue, "plain");

  ZqmsgStruct* msg = queue->get();
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(dataOf(msg), "hello");
  EXPECT_STREQ(msg->options.getOpt("OPT_APP_GRP"), "SALES");
  EXPECT_STREQ(msg->options.getOpt("OPT_MSG_TYPE"), "ORDER");
  // The options of a received message are the descriptor's fields plus the two custom ones from
  // the envelope.
  EXPECT_EQ(msg->options.count(), qlvmd::kFieldCount + 2);

  msg = queue->get();
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(dataOf(msg), "plain");
  EXPECT_EQ(msg->options.count(), qlvmd::kFieldCount);
  // The second get must not leave SALES behind from the message before.
  EXPECT_EQ(msg->options.getOpt("OPT_APP_GRP"), nullptr);
}

TEST_F(QLVQueueTest, TrailerWithoutSeparatorIsAPlainMessage) {
  std::unique_ptr<QLVQueue> queue = open();
  // The text ends in the four characters that close an envelope but has no option text in front,
  // so all 14 characters must come back as data.
  put(*queue, "just data ZFLG");
  ZqmsgStruct* msg = queue->get();
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(dataOf(msg), "just data ZFLG");
  EXPECT_EQ(msg->options.count(), qlvmd::kFieldCount);
}

TEST_F(QLVQueueTest, DescriptorOptionsSetThePutDescriptor) {
  std::unique_ptr<QLVQueue> queue = open();
  queue->setOpt("_QLV_MD_PRIORITY", 5);
  // The value has 30 characters and the field holds 24, so the last six are cut off.
  queue->setOpt("_QLV_MD_CORREL_ID", "123456789012345678901234567890");
  queue->setOpt("_QLV_MD_REPLY_TO_Q", "REPLIES");
  put(*queue, "set");
  EXPECT_EQ(queue->putDescriptor().Priority, 5);
  EXPECT_EQ(std::string(queue->putDescriptor().CorrelId, MQ_CORREL_ID_LENGTH), "123456789012345678901234");

  queue->setOpt("_QLV_MD_CORREL_ID", "abc");
  queue->clrOpt("_QLV_MD_REPLY_TO_Q");
  put(*queue, "short");
  // A value shorter than the field is filled up with blanks: 3 characters and 21 blanks make 24.
  EXPECT_EQ(std::string(queue->putDescriptor().CorrelId, MQ_CORREL_ID_LENGTH), "abc" + std::string(21, ' '));
  // Nothing of the earlier message's descriptor goes out with this one.
  EXPECT_EQ(std::string(queue->putDescriptor().ReplyToQ, MQ_Q_NAME_LENGTH), std::string(MQ_Q_NAME_LENGTH, '\0'));
}

TEST_F(QLVQueueTest, GetPublishesTheDescriptorWithItsBytesEscaped) {
  std::unique_ptr<QLVQueue> queue = open();
  // In the option's text this is \0\1\\, which stands for three bytes: 0, 1 and a backslash. The
  // put fills them up to 24 with 21 blanks, and the get writes the same escapes again.
  queue->setOpt("_QLV_MD_MSG_ID", "\\0\\1\\\\");
  queue->setOpt("_QLV_MD_PRIORITY", "7");
  put(*queue, "m");
  ZqmsgStruct* msg = queue->get();
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(std::string(msg->options.getOpt("_QLV_MD_MSG_ID")), "\\0\\1\\\\" + std::string(21, ' '));
  EXPECT_STREQ(msg->options.getOpt("_QLV_MD_PRIORITY"), "7");
  EXPECT_STREQ(msg->options.getOpt("_QLV_MD_STRUCT_ID"), "MD  ");
}

TEST_F(QLVQueueTest, EmptyAndFullQueuesAnswerTheTableQueuesNumbers) {
  std::unique_ptr<QLVQueue> queue = open();
  EXPECT_EQ(queue->get(), nullptr);
  // The number is the one the table queues use for an empty queue, while the text still gives the
  // manager's own reason, 2033.
  EXPECT_EQ(queue->errorNumber(), kZQQEmpty);
  EXPECT_STREQ(queue->errorText(), "CC: 2, MQCC_FAILED RC: 2033, MQRC_NO_MSG_AVAILABLE");

  for (int i = 0; i < 3; ++i) put(*queue, "m");
  EXPECT_EQ(queue->depth(), 3);
  // Calls put directly because the helper asserts success, and this fourth message must be
  // refused.
  EXPECT_EQ(queue->put(const_cast<char*>("m"), 1), 0);
  EXPECT_EQ(queue->errorNumber(), kZQQFull);
}

TEST_F(QLVQueueTest, PutAcceptedWithAWarningCountsAsPut) {
  std::unique_ptr<QLVQueue> queue = open();
  // The manager's highest priority is below 20, so it takes the message but answers with a
  // warning.
  queue->setOpt("_QLV_MD_PRIORITY", 20);
  EXPECT_EQ(queue->put(const_cast<char*>("m"), 1), 1);
  // The warning stays readable after a put that answered 1, so a nonzero error number alone does
  // not mean failure.
  EXPECT_EQ(queue->errorNumber(), MQRC_PRIORITY_EXCEEDS_MAXIMUM);
  // Nothing has been committed yet; the depth already counts the message of the open unit of work.
  EXPECT_EQ(queue->depth(), 1);
}

TEST_F(QLVQueueTest, RefusedNamesOpenNothing) {
  std::unique_ptr<QLVQueue> unknown = open("NO.SUCH.QUEUE");
  // A name the manager does not know still yields a queue object, which carries the error; callers
  // have to ask ok().
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->ok(), 0);
  EXPECT_EQ(unknown->errorNumber(), MQRC_UNKNOWN_OBJECT_NAME);
  EXPECT_EQ(unknown->get(), nullptr);

  // Cut to the descriptor's 48 characters, the name would open this queue.
  defineQueue(std::string(48, 'Q').c_str());
  std::unique_ptr<QLVQueue> tooLong = open(std::string(49, 'Q').c_str());
  EXPECT_EQ(tooLong->ok(), 0);
  EXPECT_EQ(tooLong->errorNumber(), MQRC_UNKNOWN_OBJECT_NAME);

  EXPECT_EQ(open(""), nullptr);
}

TEST_F(QLVQueueTest, QueueThatRefusesInputIsOpenedForPutsOnly) {
  // The refusal must be in place before the queue is opened, as the open is what meets it.
  EXPECT_TRUE(admin()->setOptionRefused(kQueue, MQOO_INPUT_AS_Q_DEF, true, &error_)) << error_;
  std::unique_ptr<QLVQueue> queue = open();
  EXPECT_EQ(queue->ok(), 1);
  // The options kept are those the open succeeded with, so the missing input bit shows that the
  // queue can only be put to.
  EXPECT_EQ(queue->openOptions() & MQOO_INPUT_AS_Q_DEF, 0);
  put(*queue, "m");
}

// One content of qinterop.cfg and the settings a queue opened under it must show.
struct ConfigCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* file;  // null: no qinterop.cfg
  // The one context option expected besides the two that are set in every case.
  MQLONG putContext;
  int envelope;
  const char* wait = nullptr;    // the wait option, null when none
  const char* mapped = nullptr;  // the caller name mapped to _QLV_MD_PRIORITY, or null
  const char* unread = nullptr;  // a caller name of the line that is not mapped
};

class QueueLine : public QLVQueueTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(QueueLine, SetsContextWaitEnvelopeAndOptionMap) {
  const ConfigCase& c = GetParam();
  // The session is already connected here, so the file can only affect the queue opened next.
  if (c.file != nullptr) writeInterop(c.file);
  std::unique_ptr<QLVQueue> queue = open();
  ASSERT_EQ(queue->ok(), 1) << queue->errorText();
  EXPECT_EQ(queue->putOptions(), MQPMO_SYNCPOINT | MQPMO_FAIL_IF_QUIESCING | c.putContext);
  EXPECT_EQ(queue->envelope(), c.envelope);
  const char* wait = queue->getOpt(qlvmd::kWaitInterval);
  // The dash stands for no wait option on both sides, as a string cannot be built from null. It
  // keeps a missing wait apart from a wait of "0".
  EXPECT_EQ(wait != nullptr ? std::string(wait) : "-", c.wait != nullptr ? c.wait : "-");
  if (c.unread != nullptr) {
    queue->setOpt(c.unread, 4);
    // An unmapped name must not reach the descriptor option.
    EXPECT_EQ(queue->getOpt("_QLV_MD_PRIORITY"), nullptr);
  }
  if (c.mapped == nullptr) return;
  queue->setOpt(c.mapped, 4);
  // Setting the caller's name stores the value under the descriptor option, with the number 4 held
  // as text.
  EXPECT_STREQ(queue->getOpt("_QLV_MD_PRIORITY"), "4");
  put(*queue, "m");
  ZqmsgStruct* msg = queue->get();
  ASSERT_NE(msg, nullptr);
  // The map also works on the way back: the received priority is found under the caller's name.
  EXPECT_STREQ(msg->options.getOpt(c.mapped), "4");
}

// In AllFields, position 1 is the context, 2 the wait, 3 the envelope flag, and 4 and 5 form a
// pair; LONELY has no partner and maps nothing. ORDERS2 does not match ORDERS because a colon must
// follow the name. With three empty fields only 3 fields are held while PRIO stands at position 4,
// so it is not read; with one empty field 5 are held, and it is.
INSTANTIATE_TEST_SUITE_P(
    Interop, QueueLine,
    ::testing::Values(ConfigCase{.name = "NoFile", .file = nullptr, .putContext = MQPMO_SET_ALL_CONTEXT, .envelope = 0},
                      ConfigCase{.name = "NoLine",
                                 .file = "OTHER:DEFAULT_CONTEXT:10:Y\n",
                                 .putContext = MQPMO_SET_ALL_CONTEXT,
                                 .envelope = 0},
                      ConfigCase{.name = "AllFields",
                                 .file = "ORDERS:DEFAULT_CONTEXT:250:y:PRIO:_QLV_MD_PRIORITY:LONELY\n",
                                 .putContext = MQPMO_DEFAULT_CONTEXT,
                                 .envelope = 1,
                                 .wait = "250",
                                 .mapped = "PRIO"},
                      ConfigCase{
                          .name = "FirstLineWins",
                          .file = "ORDERS2:DEFAULT_CONTEXT\nORDERS:SET_IDENTITY_CONTEXT:0:N\nORDERS:DEFAULT_CONTEXT\n",
                          .putContext = MQPMO_SET_IDENTITY_CONTEXT,
                          .envelope = 0,
                          .wait = "0"},
                      ConfigCase{.name = "UnknownContextIsSetAll",
                                 .file = "ORDERS:NO_CONTEXT\n",
                                 .putContext = MQPMO_SET_ALL_CONTEXT,
                                 .envelope = 0},
                      // Pairs are read up to the number of fields held: behind
                      // three empty fields a pair falls outside, behind one it
                      // does not.
                      ConfigCase{.name = "PairAfterEmptyFieldsIsNotRead",
                                 .file = "ORDERS::::PRIO:_QLV_MD_PRIORITY\n",
                                 .putContext = MQPMO_SET_ALL_CONTEXT,
                                 .envelope = 0,
                                 .unread = "PRIO"},
                      ConfigCase{.name = "PairAfterOneEmptyField",
                                 .file = "ORDERS:DEFAULT_CONTEXT::Y:PRIO:_QLV_MD_PRIORITY\n",
                                 .putContext = MQPMO_DEFAULT_CONTEXT,
                                 .envelope = 1,
                                 .mapped = "PRIO"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QLVQueueTest, ConvertOnceAskedStaysAsked) {
  std::unique_ptr<QLVQueue> queue = open();
  queue->setOpt(qlvmd::kConvert, "TRUE");
  // The queue is empty and the result does not matter; the get is made so that the convert option
  // is taken over into the get options.
  queue->get();
  queue->clrOpt(qlvmd::kConvert);
  queue->get();
  EXPECT_NE(queue->getOptions() & MQGMO_CONVERT, 0);
}

// The exported queue of this build on a queue-manager session.
TEST_F(QLVQueueTest, ExportedQueueWrapsItsOptionsIntoEveryMessage) {
  ZQQueue sender(session_.get(), kQueue, 0);
  ASSERT_EQ(sender.ok(), 1);
  ASSERT_EQ(sender.setOpt("OPT_APP_GRP", "SALES"), 1);
  ASSERT_EQ(sender.put(const_cast<char*>("body"), 4), 1);
  // Two equal messages are needed: the client calls take the first, and the receiver reads the
  // second.
  ASSERT_EQ(sender.put(const_cast<char*>("body"), 4), 1);
  ASSERT_EQ(session_->commitTransaction(nullptr), 1);

  // Read with the client calls, the body carries the option text, its end
  // and the trailer.
  MQHCONN hconn = static_cast<QLVConnection*>(session_->handle())->handle();
  MQOD od;
  std::strcpy(od.ObjectName, kQueue);
  MQHOBJ hobj = MQHO_UNUSABLE_HOBJ;
  MQLONG cc = 0, rc = 0, length = 0;
  MQOPEN(hconn, &od, MQOO_INPUT_AS_Q_DEF, &hobj, &cc, &rc);
  MQMD md;
  MQGMO gmo;
  gmo.Options = MQGMO_SYNCPOINT;
  char body[64];
  MQGET(hconn, hobj, &md, &gmo, sizeof body, body, &length, &cc, &rc);
  ASSERT_EQ(rc, MQRC_NONE);
  constexpr char kEnvelope[] = "OPT_APP_GRP\x01SALES\x02\0bodyZFLG";
  // The envelope contains a zero byte, so its length comes from sizeof less the terminator: 27
  // bytes.
  EXPECT_EQ(std::string(body, length), std::string(kEnvelope, sizeof kEnvelope - 1));
  MQCLOSE(hconn, &hobj, MQCO_NONE, &cc, &rc);

  const char* data = nullptr;
  long got = 0;
  ZQQueue receiver(session_.get(), kQueue, 0);
  ASSERT_EQ(receiver.get(data, got), 1);
  EXPECT_EQ(std::string(data, got), "body");
  const char* value = nullptr;
  EXPECT_EQ(receiver.getOpt("OPT_APP_GRP", value), 1);
  EXPECT_STREQ(value, "SALES");
}

TEST_F(QLVQueueTest, ExportedQueueNeedsAQueueManagerSession) {
  DbmsSession database("name", kDbmsSybase);
  ZQQueue queue(&database, kQueue, 0);
  EXPECT_EQ(queue.ok(), 0);
  // Without an underlying queue the number is 0, the same as for no error, so only ok() and the
  // text reveal the failure.
  EXPECT_EQ(queue.getErrorNo(), 0);
  const char* text = nullptr;
  EXPECT_EQ(queue.getErrorMsg(text), 1);
  EXPECT_STREQ(text, "No vqueue created. Could not get error no.");
}

}  // namespace
