#include "schema/queue_routines/QueuePageRoutines.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/DbStatement.h"
#include "platform/dbserver/RoutineCall.h"
#include "platform/dbserver/RoutineRegistry.h"
#include "schema/queue_routines/KeptSectionRows.h"
#include "schema/queue_routines/QueueResultCodes.h"
#include "schema/queue_routines/QueueSectionRows.h"
#include "schema/queue_routines/QueueTestServer.h"

namespace zqqschema {
namespace {

using zqdb::DbStatus;
using zqdb::DbValue;
using Values = std::map<std::string, DbValue>;

const char* const kPutBlock =
    "BEGIN\n    :rc := ZQQ_PUT(\n      :LI_QUE_ID,\n      :LI_SECTN_NUM,\n      :LI_DATA_SIZE,\n      :LI_MSG_SEG,\n"
    "      :LI_TOT_SLOTS,\n      :LI_DT_TM,\n      :LI_DATA_BLK1,\n      :LI_DATA_BLK2,\n      :LI_DATA_BLK3,\n"
    "      :LI_DATA_BLK4,\n      :LI_DATA_BLK5,\n      :LI_DATA_BLK6,\n      :LI_DATA_BLK7,\n      :LI_DATA_BLK8,\n"
    "      :LIO_PUT_MSG_CNT,\n      :LIO_GET_MSG_CNT,\n      :LIO_QUE_PUT_OFFSET,\n      :LIO_REFRESH_OFFSET,\n"
    "      :LIO_REFRESH_WRAP,\n      :LIO_PUT_WRAP_CNT,\n      :LIO_LUW_LOCK,\n      :LIO_SLOT_PHY_LOW,\n"
    "      :LIO_SLOT_PHY_HI,\n      :LIO_SECTN_SIZE,\n      :LIO_SLOT_LGCL_LOW,\n      :LIO_SLOT_LGCL_HI,\n"
    "      :LIO_SEG_NUM,\n      :LIO_RESULT_CODE);\n  END;";

std::string getBlock(const char* routine) {
  return std::string("BEGIN\n    :rc := ") + routine +
         " (\n      :LI_QUE_ID,\n      :LI_SECTN_NUM,\n      :LI_GET_STATE,\n      :LIO_QUE_OFFSET,\n"
         "      :LIO_WRAP_CNT,\n      :LIO_REFRESH_OFFSET,\n      :LIO_REFRESH_WRAP,\n      :LIO_SEG_NUM,\n"
         "      :LIO_SLOT_LGCL_LOW,\n      :LIO_SLOT_LGCL_HI,\n      :LIO_SLOT_PHY_LOW,\n      :LIO_SLOT_PHY_HI,\n"
         "      :LIO_SECTN_SIZE,\n      :LIO_DATA_SIZE,\n      :LIO_MSG_SEG,\n      :LIO_MSG_TOT,\n"
         "      :LIO_LUW_IND,\n      :LIO_LUW_SEG,\n      :LIO_LUW_TOT,\n      :LIO_MSG_CNT,\n      :LO_DT_TM,\n"
         "      :LO_DATA_BLK1,\n      :LO_DATA_BLK2,\n      :LO_DATA_BLK3,\n      :LO_DATA_BLK4,\n"
         "      :LO_DATA_BLK5,\n      :LO_DATA_BLK6,\n      :LO_DATA_BLK7,\n      :LO_DATA_BLK8,\n"
         "      :LIO_RESULT_CODE);\n  END;";
}

class QueuePageRoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(makeQueue(server_));
    ASSERT_TRUE(
        zqdb::DbConnection::logon(server_.server(), QueueTestServer::kUser, server_.password(), &connection_).ok());
    session_ = connection_.get();
  }

  // Queue 1, ORDERS: sections of 4 and 10 slots, archived.
  static void makeQueue(QueueTestServer& server) {
    ASSERT_TRUE(server.status().ok()) << server.status().text;
    QueueLayout layout;
    layout.name = "ORDERS";
    layout.sectionSizes = {4, 10};
    layout.archiveEnabled = true;
    ASSERT_TRUE(server.createQueue(layout).ok());
  }

  // Runs a block on session_ with the given inputs; every placeholder not
  // given is bound to NULL. Answers the placeholders' values after the call.
  Values call(const std::string& block, const Values& inputs, DbStatus* status) {
    return call(*session_, block, inputs, status);
  }
  static Values call(zqdb::DbConnection& session, const std::string& block, const Values& inputs, DbStatus* status) {
    std::unique_ptr<zqdb::DbStatement> statement;
    *status = zqdb::DbStatement::prepare(session, block, &statement);
    if (!status->ok()) return {};
    std::vector<zqdb::DbBindValue> binds(statement->placeholderCount());
    for (size_t i = 0; i < binds.size(); ++i) {
      binds[i].bound = true;
      auto input = inputs.find(statement->placeholderName(i));
      if (input != inputs.end()) binds[i].value = input->second;
    }
    int64_t processed = 0;
    *status = statement->execute(binds, &processed);
    Values out;
    for (size_t i = 0; i < binds.size(); ++i) out[statement->placeholderName(i)] = binds[i].value;
    return out;
  }

  // One page of a message of `size` bytes filled with `fill`; the caller's
  // position values come from `previous` (a fresh put sends 0 and 0).
  Values put(int section, int size, int page, char fill, const Values& previous = {}) {
    Values in = previous;
    int pages = (size + kPageSize - 1) / kPageSize;
    in["LI_QUE_ID"] = DbValue::integer(1);
    in["LI_SECTN_NUM"] = DbValue::integer(section);
    in["LI_DATA_SIZE"] = DbValue::integer(size);
    in["LI_MSG_SEG"] = DbValue::integer(page);
    in["LI_TOT_SLOTS"] = DbValue::integer(pages);
    in["LI_DT_TM"] = DbValue::text("07/04/2024 10:11:12");
    for (int i = 1; i <= kBlocksPerPage; ++i) {
      in["LI_DATA_BLK" + std::to_string(i)] = DbValue::bytes(std::string(kBlockSize, fill));
    }
    if (previous.empty()) in["LIO_QUE_PUT_OFFSET"] = DbValue::integer(0), in["LIO_PUT_WRAP_CNT"] = DbValue::integer(0);
    in["LIO_RESULT_CODE"] = DbValue::integer(0);
    DbStatus status;
    Values out = call(kPutBlock, in, &status);
    EXPECT_TRUE(status.ok()) << status.text;
    return out;
  }

  Values get(const char* routine, int section, int state, const Values& previous = {}, int page = 1) {
    Values in = previous;
    in["LI_QUE_ID"] = DbValue::integer(1);
    in["LI_SECTN_NUM"] = DbValue::integer(section);
    in["LI_GET_STATE"] = DbValue::integer(state);
    in["LIO_MSG_SEG"] = DbValue::integer(page);
    in["LIO_RESULT_CODE"] = DbValue::integer(0);
    DbStatus status;
    Values out = call(getBlock(routine), in, &status);
    EXPECT_TRUE(status.ok()) << status.text;
    return out;
  }

  // The arguments of a one-byte message's only page onto section 1, its
  // blocks left NULL, for calls whose failure the test looks at itself.
  static Values onePageOfOneByte() {
    return {{"LI_QUE_ID", DbValue::integer(1)},        {"LI_SECTN_NUM", DbValue::integer(1)},
            {"LI_DATA_SIZE", DbValue::integer(1)},     {"LI_MSG_SEG", DbValue::integer(1)},
            {"LI_TOT_SLOTS", DbValue::integer(1)},     {"LIO_QUE_PUT_OFFSET", DbValue::integer(0)},
            {"LIO_PUT_WRAP_CNT", DbValue::integer(0)}, {"LIO_RESULT_CODE", DbValue::integer(0)}};
  }

  static int64_t code(const Values& out) { return out.at("LIO_RESULT_CODE").integerValue(); }

  // A statement of the session's own that makes its transaction a writing
  // one without changing a row: afterwards only the transaction's events
  // tell a page call that what it kept from an earlier transaction is gone.
  void beginWritingWithoutChanges() {
    int64_t changed = -1;
    ASSERT_TRUE(
        session_->execute("UPDATE ZQQ_OPT SET OPT_VAL = OPT_VAL WHERE QUE_ID = -1", {}, nullptr, &changed).ok());
    ASSERT_EQ(changed, 0);
    ASSERT_TRUE(session_->hasUncommittedChanges());
  }

  // The stored put position of a section of queue 1, as a statement of the
  // session reads it.
  int64_t putOffset(int section, zqdb::DbConnection* session = nullptr) {
    std::vector<std::vector<DbValue>> rows;
    DbStatus status =
        (session != nullptr ? session : session_)
            ->execute("SELECT QUE_OFFSET FROM ZQQ_CNTL WHERE QUE_ID = 1 AND SECTN_NUM = :s AND CNTL_TYPE = 1",
                      {DbValue::integer(section)}, &rows);
    EXPECT_TRUE(status.ok()) << status.text;
    return rows.size() == 1 ? rows[0][0].integerValue() : -1;
  }

  std::unique_ptr<zqdb::DbConnection> logonAgain() {
    std::unique_ptr<zqdb::DbConnection> other;
    EXPECT_TRUE(zqdb::DbConnection::logon(server_.server(), QueueTestServer::kUser, server_.password(), &other).ok());
    return other;
  }

  QueueTestServer server_;
  std::unique_ptr<zqdb::DbConnection> connection_;
  zqdb::DbConnection* session_ = nullptr;  // where the calls run
};

TEST_F(QueuePageRoutinesTest, OnePageMessageRoundTrips) {
  Values put1 = put(1, 1, 1, 'a');
  ASSERT_EQ(code(put1), kQueueOk);
  EXPECT_EQ(put1.at("LIO_QUE_PUT_OFFSET").integerValue(), 1);
  EXPECT_EQ(put1.at("LIO_PUT_WRAP_CNT").integerValue(), 0);
  EXPECT_EQ(put1.at("LIO_PUT_MSG_CNT").integerValue(), 1);
  EXPECT_EQ(put1.at("LIO_SECTN_SIZE").integerValue(), 10);
  EXPECT_EQ(put1.at("RC").integerValue(), 0);

  Values got = get("ZQQ_GET", 1, 0);
  ASSERT_EQ(code(got), kQueueOk);
  EXPECT_EQ(got.at("LIO_DATA_SIZE").integerValue(), 1);
  EXPECT_EQ(got.at("LIO_MSG_SEG").integerValue(), 1);
  EXPECT_EQ(got.at("LIO_MSG_TOT").integerValue(), 1);
  EXPECT_EQ(got.at("LO_DT_TM").data(), "07/04/2024 10:11:12");
  EXPECT_EQ(got.at("LO_DATA_BLK8").data(), std::string(kBlockSize, 'a'));
  EXPECT_EQ(got.at("LIO_QUE_OFFSET").integerValue(), 1);
  EXPECT_EQ(got.at("LIO_MSG_CNT").integerValue(), 1);

  EXPECT_EQ(code(get("ZQQ_GET", 1, 0)), kQueueEmpty);
}

TEST_F(QueuePageRoutinesTest, MultiPageMessageTravelsPageByPage) {
  int size = kPageSize + 1;
  Values first = put(1, size, 1, 'x');
  ASSERT_EQ(code(first), kQueueOk);
  EXPECT_EQ(first.at("LIO_PUT_MSG_CNT").integerValue(), 0);  // counted after the last page
  Values second = put(1, size, 2, 'y', first);
  ASSERT_EQ(code(second), kQueueOk);
  EXPECT_EQ(second.at("LIO_PUT_MSG_CNT").integerValue(), 1);

  Values page1 = get("ZQQ_GET", 1, 0);
  ASSERT_EQ(code(page1), kQueueOk);
  EXPECT_EQ(page1.at("LIO_MSG_TOT").integerValue(), 2);
  Values page2 = get("ZQQ_GET", 1, 1, page1, 2);
  ASSERT_EQ(code(page2), kQueueOk);
  EXPECT_EQ(page2.at("LIO_MSG_SEG").integerValue(), 2);
  EXPECT_EQ(page2.at("LO_DATA_BLK1").data(), std::string(kBlockSize, 'y'));
}

TEST_F(QueuePageRoutinesTest, RefusalsChangeNothing) {
  // A later page that does not follow the put position.
  Values stray;
  stray["LIO_QUE_PUT_OFFSET"] = DbValue::integer(5);
  stray["LIO_PUT_WRAP_CNT"] = DbValue::integer(0);
  EXPECT_EQ(code(put(1, kPageSize + 1, 2, 'z', stray)), kPutWrapInvalid);
  // Page count and size disagree.
  Values shape{{"LI_QUE_ID", DbValue::integer(1)},
               {"LI_SECTN_NUM", DbValue::integer(1)},
               {"LI_DATA_SIZE", DbValue::integer(10)},
               {"LI_MSG_SEG", DbValue::integer(1)}};
  shape["LI_TOT_SLOTS"] = DbValue::integer(2);
  DbStatus status;
  EXPECT_EQ(code(call(kPutBlock, shape, &status)), kPageSequenceInvalid);
  // A get of a later page without a first one.
  EXPECT_EQ(code(get("ZQQ_GET", 1, 1, {}, 2)), kGetWrapInvalid);
  // Unknown sections have no position rows.
  EXPECT_EQ(code(put(7, 1, 1, 'q')), kPutControlMissing);
  EXPECT_EQ(code(get("ZQQ_GET", 7, 0)), kGetControlMissing);

  ASSERT_TRUE(connection_->rollback().ok());
  ASSERT_TRUE(server_.run("UPDATE ZQQ_CNTL SET QUE_DISBL = 1 WHERE SECTN_NUM = 1").ok());
  EXPECT_EQ(code(put(1, 1, 1, 'q')), kQueuePutLocked);
  EXPECT_EQ(code(get("ZQQ_GET", 1, 0)), kQueueGetLocked);
}

// The engine lets one session write at a time. A page call of a second
// session waits for the writer's unit to end and then goes on; one that
// waits longer than its busy time-out fails, and says so.
TEST_F(QueuePageRoutinesTest, ASecondSessionWaitsForTheWriterThenGoesOn) {
  int size = kPageSize + 1;
  Values first = put(1, size, 1, 'x');
  ASSERT_EQ(code(first), kQueueOk);
  std::unique_ptr<zqdb::DbConnection> other;
  ASSERT_TRUE(zqdb::DbConnection::logon(server_.server(), QueueTestServer::kUser, server_.password(), &other).ok());
  const Values firstPage{{"LI_QUE_ID", DbValue::integer(1)},
                         {"LI_SECTN_NUM", DbValue::integer(1)},
                         {"LI_GET_STATE", DbValue::integer(0)},
                         {"LIO_MSG_SEG", DbValue::integer(1)},
                         {"LIO_RESULT_CODE", DbValue::integer(0)}};
  other->setBusyTimeout(50);
  for (const std::string& block : {std::string(kPutBlock), getBlock("ZQQ_GET")}) {
    DbStatus status;
    call(*other, block, block == kPutBlock ? onePageOfOneByte() : firstPage, &status);
    EXPECT_EQ(status.code, zqdb::kLockTimeout) << status.text;
    EXPECT_NE(status.text.find("the wait for the write lock timed out after"), std::string::npos) << status.text;
  }

  // With the default time-out the reader waits while the writer finishes
  // its message, and reads it whole.
  other->setBusyTimeout(zqdb::kDefaultBusyTimeoutMs);
  std::atomic<bool> calling{false};
  DbStatus waited;
  Values page1;
  std::thread reader([&] {
    calling = true;
    page1 = call(*other, getBlock("ZQQ_GET"), firstPage, &waited);
  });
  while (!calling) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(code(put(1, size, 2, 'y', first)), kQueueOk);
  ASSERT_TRUE(connection_->commit().ok());
  reader.join();
  ASSERT_TRUE(waited.ok()) << waited.text;
  ASSERT_EQ(code(page1), kQueueOk);
  EXPECT_EQ(page1.at("LO_DATA_BLK1").data(), std::string(kBlockSize, 'x'));
  session_ = other.get();
  Values page2 = get("ZQQ_GET", 1, 1, page1, 2);
  ASSERT_EQ(code(page2), kQueueOk);
  EXPECT_EQ(page2.at("LO_DATA_BLK1").data(), std::string(kBlockSize, 'y'));
  EXPECT_EQ(page2.at("LIO_MSG_CNT").integerValue(), 1);
}

TEST_F(QueuePageRoutinesTest, SectionHoldsOneSlotLessThanItsSize) {
  // Section 0 has 4 slots: three pages fit, the fourth does not, nor does a
  // two-page message after two pages.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(code(put(0, 1, 1, 'a' + i)), kQueueOk);
  EXPECT_EQ(code(put(0, 1, 1, 'd')), kQueueFull);
  ASSERT_EQ(code(get("ZQQ_GET", 0, 0)), kQueueOk);
  // The archive reader (style 1, enabled) has read nothing: it still holds
  // the slots.
  EXPECT_EQ(code(put(0, 1, 1, 'd')), kQueueFull);
  ASSERT_EQ(code(get("ZQQ_GET_ARCH", 0, 0)), kQueueOk);
  EXPECT_EQ(code(put(0, 1, 1, 'd')), kQueueOk);
  EXPECT_EQ(code(put(0, 2 * kPageSize, 1, 'e')), kQueueFull);
}

TEST_F(QueuePageRoutinesTest, PositionsWrapAndPagesKeepTheirPass) {
  ASSERT_TRUE(server_.run("UPDATE ZQQ_CNTL SET QUE_DISBL = 1 WHERE CNTL_TYPE = 3").ok());
  for (int i = 0; i < 9; ++i) {
    Values in = put(0, 1, 1, static_cast<char>('a' + i));
    ASSERT_EQ(code(in), kQueueOk) << i;
    Values out = get("ZQQ_GET", 0, 0);
    ASSERT_EQ(code(out), kQueueOk) << i;
    EXPECT_EQ(out.at("LO_DATA_BLK1").data()[0], 'a' + i);
    EXPECT_EQ(out.at("LIO_QUE_OFFSET").integerValue(), (i + 1) % 4);
    EXPECT_EQ(out.at("LIO_WRAP_CNT").integerValue(), (i + 1) / 4);
  }
  // A page left from an earlier pass is not handed out as a new one.
  ASSERT_TRUE(connection_->commit().ok());
  ASSERT_TRUE(server_.run("UPDATE ZQQ_CNTL SET QUE_OFFSET = 2 WHERE SECTN_NUM = 0 AND CNTL_TYPE = 1").ok());
  EXPECT_EQ(code(get("ZQQ_GET", 0, 0)), kGetWrapInvalid);
}

// Section 1 on two segments whose physical slots are in the other order:
// every page is read from the slot it was written to, and a slot without
// its row is a missing segment.
TEST_F(QueuePageRoutinesTest, PagesAreReadWhereTheSegmentsPlaceThem) {
  ASSERT_TRUE(server_
                  .run("UPDATE ZQQ_SEG SET SLOT_PHY_LOW = 9, SLOT_LGCL_HI = 4 WHERE QUE_ID = 1 AND SECTN_NUM = 1;"
                       "INSERT INTO ZQQ_SEG (QUE_ID, SECTN_NUM, SEG_NUM, SLOT_PHY_LOW, SLOT_PHY_HI, SLOT_LGCL_LOW,"
                       " SLOT_LGCL_HI) VALUES (1, 1, 2, 4, 8, 5, 9)")
                  .ok());
  for (int i = 0; i < 7; ++i) ASSERT_EQ(code(put(1, 1, 1, static_cast<char>('a' + i))), kQueueOk) << i;
  for (int i = 0; i < 6; ++i) {
    Values got = get("ZQQ_GET", 1, 0);
    ASSERT_EQ(code(got), kQueueOk) << i;
    EXPECT_EQ(got.at("LO_DATA_BLK1").data()[0], 'a' + i) << i;
    EXPECT_EQ(got.at("LIO_SEG_NUM").integerValue(), i < 4 ? 1 : 2) << i;
  }
  ASSERT_TRUE(connection_->commit().ok());
  // Offset 7 is the third slot of the second segment: physical slot 6.
  ASSERT_TRUE(server_.run("DELETE FROM ZQQ_SLOT WHERE SLOT = 6").ok());
  EXPECT_EQ(code(get("ZQQ_GET", 1, 0)), kSegmentMissing);
}

TEST_F(QueuePageRoutinesTest, ArchiveReaderOfStyleTwoFollowsTheGetPosition) {
  ASSERT_TRUE(server_.run("UPDATE ZQQ_CNTL SET CNTL_STYLE = 2 WHERE CNTL_TYPE = 3").ok());
  ASSERT_EQ(code(put(1, 1, 1, 'a')), kQueueOk);
  EXPECT_EQ(code(get("ZQQ_GET_ARCH", 1, 0)), kQueueEmpty);
  ASSERT_EQ(code(get("ZQQ_GET", 1, 0)), kQueueOk);
  Values archived = get("ZQQ_GET_ARCH", 1, 0);
  ASSERT_EQ(code(archived), kQueueOk);
  EXPECT_EQ(archived.at("LO_DATA_BLK1").data()[0], 'a');
}

TEST_F(QueuePageRoutinesTest, MalformedArgumentsFailTheCall) {
  struct Case {
    const char* name;
    DbValue value;
  } cases[] = {
      {"LI_DATA_BLK3", DbValue::bytes(std::string(kBlockSize + 1, 'b'))},
      {"LI_QUE_ID", DbValue::integer(int64_t{1} << 33)},
      {"LI_DT_TM", DbValue::text("a time stamp far too long")},
      {"LI_MSG_SEG", DbValue()},
  };
  for (const Case& c : cases) {
    Values in;
    in["LI_QUE_ID"] = DbValue::integer(1);
    in["LI_SECTN_NUM"] = DbValue::integer(1);
    in["LI_DATA_SIZE"] = DbValue::integer(1);
    in["LI_MSG_SEG"] = DbValue::integer(1);
    in["LI_TOT_SLOTS"] = DbValue::integer(1);
    in[c.name] = c.value;
    DbStatus status;
    call(kPutBlock, in, &status);
    EXPECT_EQ(status.code, zqdb::kValueError) << c.name;
  }
  Values in{
      {"LI_QUE_ID", DbValue::integer(1)}, {"LI_SECTN_NUM", DbValue::integer(1)}, {"LI_GET_STATE", DbValue::integer(2)}};
  DbStatus status;
  call(getBlock("ZQQ_GET"), in, &status);
  EXPECT_EQ(status.code, zqdb::kValueError);
}

// A session's page calls keep the position rows, segments and last page
// they read under its write lock from one call to the next of the same
// transaction. What they kept must give way to what another session
// committed in between, to a rollback, to the session's own statements and
// to a call that failed after writing.
TEST_F(QueuePageRoutinesTest, KeptRowsGiveWayToOtherSessionsBetweenTransactions) {
  ASSERT_EQ(code(put(1, 1, 1, 'a')), kQueueOk);
  ASSERT_TRUE(connection_->commit().ok());

  std::unique_ptr<zqdb::DbConnection> other;
  ASSERT_TRUE(zqdb::DbConnection::logon(server_.server(), QueueTestServer::kUser, server_.password(), &other).ok());
  session_ = other.get();
  ASSERT_EQ(code(get("ZQQ_GET", 1, 0)), kQueueOk);
  ASSERT_EQ(code(put(1, 1, 1, 'b')), kQueueOk);
  ASSERT_EQ(code(put(1, 1, 1, 'c')), kQueueOk);
  ASSERT_TRUE(other->commit().ok());

  session_ = connection_.get();
  beginWritingWithoutChanges();
  Values put4 = put(1, 1, 1, 'd');
  ASSERT_EQ(code(put4), kQueueOk);
  EXPECT_EQ(put4.at("LIO_QUE_PUT_OFFSET").integerValue(), 4);
  EXPECT_EQ(put4.at("LIO_GET_MSG_CNT").integerValue(), 1);
  for (char fill : {'b', 'c', 'd'}) {
    Values got = get("ZQQ_GET", 1, 0);
    ASSERT_EQ(code(got), kQueueOk) << fill;
    EXPECT_EQ(got.at("LO_DATA_BLK1").data()[0], fill);
  }
  EXPECT_EQ(code(get("ZQQ_GET", 1, 0)), kQueueEmpty);
}

TEST_F(QueuePageRoutinesTest, KeptRowsGiveWayToARollback) {
  int size = kPageSize + 1;
  Values first = put(1, size, 1, 'x');
  ASSERT_EQ(code(first), kQueueOk);
  ASSERT_EQ(code(put(1, size, 2, 'y', first)), kQueueOk);
  ASSERT_TRUE(connection_->rollback().ok());

  beginWritingWithoutChanges();
  Values again = put(1, 1, 1, 'z');
  ASSERT_EQ(code(again), kQueueOk);
  EXPECT_EQ(again.at("LIO_QUE_PUT_OFFSET").integerValue(), 1);
  EXPECT_EQ(again.at("LIO_PUT_MSG_CNT").integerValue(), 1);
  // The page kept as the last one written is gone with the rollback: a
  // second page of the rolled-back message does not follow it.
  Values stray = first;
  stray["LIO_QUE_PUT_OFFSET"] = DbValue::integer(1);
  EXPECT_EQ(code(put(1, size, 2, 'y', stray)), kPageSequenceInvalid);
  Values got = get("ZQQ_GET", 1, 0);
  ASSERT_EQ(code(got), kQueueOk);
  EXPECT_EQ(got.at("LO_DATA_BLK1").data()[0], 'z');
}

TEST_F(QueuePageRoutinesTest, KeptRowsGiveWayToTheSessionsOwnStatements) {
  ASSERT_EQ(code(put(1, 1, 1, 'a')), kQueueOk);
  ASSERT_EQ(code(put(1, 1, 1, 'b')), kQueueOk);
  // The session moves section 1 onto slots 20 to 29, whose pages differ.
  ASSERT_TRUE(session_
                  ->execute("INSERT INTO ZQQ_SLOT (SLOT, SLOT_SKIP, DATA_SIZE, WRAP_CNT, MSG_SEG, MSG_TOT, LUW_IND,"
                            " LUW_SEG, LUW_TOT, DT_TM, DATA_BLK1) SELECT SLOT + 16, 0, 1, 0, 1, 1, 0, 0, 0, 'moved', "
                            "x'6d' FROM ZQQ_SLOT"
                            " WHERE SLOT BETWEEN 4 AND 13",
                            {})
                  .ok());
  ASSERT_TRUE(
      session_->execute("UPDATE ZQQ_SEG SET SLOT_PHY_LOW = 20, SLOT_PHY_HI = 29 WHERE QUE_ID = 1 AND SECTN_NUM = 1", {})
          .ok());
  Values got = get("ZQQ_GET", 1, 0);
  ASSERT_EQ(code(got), kQueueOk);
  EXPECT_EQ(got.at("LO_DT_TM").data(), "moved");
  EXPECT_EQ(got.at("LIO_SLOT_PHY_LOW").integerValue(), 20);
  // And then locks the get position.
  ASSERT_TRUE(
      session_->execute("UPDATE ZQQ_CNTL SET QUE_DISBL = 1 WHERE QUE_ID = 1 AND SECTN_NUM = 1 AND CNTL_TYPE = 2", {})
          .ok());
  EXPECT_EQ(code(get("ZQQ_GET", 1, 0)), kQueueGetLocked);
}

TEST_F(QueuePageRoutinesTest, KeptRowsGiveWayToACallThatFailedAfterWriting) {
  // The put position's update fails once the second message is written.
  ASSERT_TRUE(server_
                  .run("CREATE TRIGGER ZQQ_TEST_SECOND_PUT BEFORE UPDATE OF QUE_OFFSET ON ZQQ_CNTL"
                       " WHEN NEW.CNTL_TYPE = 1 AND NEW.MSG_CNT = 2 BEGIN SELECT RAISE(ABORT, 'second put'); END")
                  .ok());
  ASSERT_EQ(code(put(1, 1, 1, 'a')), kQueueOk);
  auto secondSlot = [this] {
    std::vector<std::vector<DbValue>> rows;
    EXPECT_TRUE(session_
                    ->execute("SELECT DATA_SIZE, DT_TM, DATA_BLK1 FROM ZQQ_SLOT WHERE SLOT ="
                              " (SELECT SLOT_PHY_LOW + 2 FROM ZQQ_SEG WHERE QUE_ID = 1 AND SECTN_NUM = 1)",
                              {}, &rows)
                    .ok());
    return rows;
  };
  std::vector<std::vector<DbValue>> before = secondSlot();
  ASSERT_EQ(before.size(), 1u);
  DbStatus status;
  call(kPutBlock, onePageOfOneByte(), &status);
  ASSERT_FALSE(status.ok());
  std::vector<std::vector<DbValue>> after = secondSlot();
  ASSERT_EQ(after.size(), 1u);
  for (size_t i = 0; i < before[0].size(); ++i) EXPECT_EQ(after[0][i].toText(), before[0][i].toText()) << i;
  // The second page was undone with the call; the get position stops
  // after the first.
  ASSERT_EQ(code(get("ZQQ_GET", 1, 0)), kQueueOk);
  EXPECT_EQ(code(get("ZQQ_GET", 1, 0)), kQueueEmpty);
}

TEST_F(QueuePageRoutinesTest, AMessageCountPastThirtyTwoBitsIsRefusedByTheNextCallOfTheTransaction) {
  ASSERT_TRUE(
      server_.run("UPDATE ZQQ_CNTL SET MSG_CNT = 2147483647 WHERE QUE_ID = 1 AND SECTN_NUM = 1 AND CNTL_TYPE = 1")
          .ok());
  ASSERT_EQ(code(put(1, 1, 1, 'a')), kQueueOk);
  // The count now stored no longer reads as a position column, whether the
  // call reads it afresh or finds it where the earlier call left it.
  DbStatus status;
  call(kPutBlock, onePageOfOneByte(), &status);
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.text.find("MSG_CNT"), std::string::npos) << status.text;
}

// A position row that cannot be held (its count no longer fits 32 bits) is
// written by its call at once; the same row held by an earlier call of the
// transaction must not be written over it afterwards.
TEST_F(QueuePageRoutinesTest, ARowWrittenAtOnceIsNotUndoneByTheSameRowHeldEarlier) {
  ASSERT_TRUE(
      server_.run("UPDATE ZQQ_CNTL SET MSG_CNT = 2147483646 WHERE QUE_ID = 1 AND SECTN_NUM = 1 AND CNTL_TYPE = 1")
          .ok());
  ASSERT_EQ(code(put(1, 1, 1, 'a')), kQueueOk);  // count 2147483647: held
  Values second = put(1, 1, 1, 'b');             // count 2147483648: written at once
  ASSERT_EQ(code(second), kQueueOk);
  EXPECT_EQ(second.at("LIO_QUE_PUT_OFFSET").integerValue(), 2);
  EXPECT_EQ(putOffset(1), 2);
  std::vector<std::vector<DbValue>> rows;
  ASSERT_TRUE(
      session_->execute("SELECT MSG_CNT FROM ZQQ_CNTL WHERE QUE_ID = 1 AND SECTN_NUM = 1 AND CNTL_TYPE = 1", {}, &rows)
          .ok());
  EXPECT_EQ(rows[0][0].integerValue(), int64_t{2147483648});
  // As a fresh read always did, the next call refuses the count.
  DbStatus status;
  call(kPutBlock, onePageOfOneByte(), &status);
  EXPECT_FALSE(status.ok());
}

// A page call holds its new position in the session rather than writing it
// (the session's changed rows count the page alone); whatever else of the
// session reads the table afterwards finds it written: a statement, a
// cursor's fetch, another routine's call, kept when that call fails.
const char* const kReadPutOffsetBlock = "BEGIN :rc := ZQQ_TEST_PUT_OFFSET(:s, :fail); END;";

zqdb::RoutineDef readPutOffsetRoutine() {
  std::vector<zqdb::RoutineParam> params = {{"LI_SECTN_NUM", zqdb::DbType::Integer, zqdb::ParamMode::In, false},
                                            {"LI_FAIL", zqdb::DbType::Integer, zqdb::ParamMode::In, false}};
  return zqdb::RoutineDef{"ZQQ_TEST_PUT_OFFSET", params, [](zqdb::RoutineCall& call) {
                            std::vector<std::vector<DbValue>> rows;
                            DbStatus status = call.connection().execute(
                                "SELECT QUE_OFFSET FROM ZQQ_CNTL WHERE QUE_ID = 1 AND SECTN_NUM = :s AND CNTL_TYPE = 1",
                                {DbValue::integer(call.inInteger(0))}, &rows);
                            if (!status.ok() || rows.size() != 1) return call.raise(status), 0;
                            if (call.inInteger(1) != 0) call.raise(zqdb::kValueError, "failing as asked");
                            return static_cast<int>(rows[0][0].integerValue());
                          }};
}

TEST_F(QueuePageRoutinesTest, AHeldPositionIsWrittenBeforeTheSessionReadsTheTableAnotherWay) {
  int64_t before = session_->changedRows();
  ASSERT_EQ(code(put(1, 1, 1, 'a')), kQueueOk);
  ASSERT_EQ(code(put(1, 1, 1, 'b')), kQueueOk);
  // Two pages: the call took the write lock before it read the put row,
  // which so needs no row lock of its own.
  EXPECT_EQ(session_->changedRows() - before, 2);
  EXPECT_EQ(putOffset(1), 2);

  std::unique_ptr<zqdb::DbStatement> cursor;
  ASSERT_TRUE(zqdb::DbStatement::prepare(
                  *session_,
                  "SELECT SECTN_NUM, QUE_OFFSET FROM ZQQ_CNTL WHERE QUE_ID = 1 AND CNTL_TYPE = 1 ORDER BY SECTN_NUM",
                  &cursor)
                  .ok());
  std::vector<zqdb::DbBindValue> none;
  int64_t processed = 0;
  ASSERT_TRUE(cursor->execute(none, &processed).ok());
  std::vector<DbValue> row;
  ASSERT_TRUE(cursor->fetch(&row).ok());
  ASSERT_EQ(row[0].integerValue(), 0);
  ASSERT_EQ(code(put(1, 1, 1, 'c')), kQueueOk);
  ASSERT_TRUE(cursor->fetch(&row).ok());
  EXPECT_EQ(row[1].integerValue(), 3);
  cursor.reset();

  ASSERT_TRUE(zqdb::RoutineRegistry::global().add(readPutOffsetRoutine()));
  ASSERT_EQ(code(put(1, 1, 1, 'd')), kQueueOk);
  DbStatus status;
  call(kReadPutOffsetBlock, {{"S", DbValue::integer(1)}, {"FAIL", DbValue::integer(1)}}, &status);
  EXPECT_EQ(status.code, zqdb::kValueError);
  Values read = call(kReadPutOffsetBlock, {{"S", DbValue::integer(1)}, {"FAIL", DbValue::integer(0)}}, &status);
  ASSERT_TRUE(status.ok()) << status.text;
  EXPECT_EQ(read.at("RC").integerValue(), 4);
  zqdb::RoutineRegistry::global().remove("ZQQ_TEST_PUT_OFFSET");
}

// Held positions of several sections and readers reach other sessions with
// the commit; a rollback and a log-off take them away with the rest.
TEST_F(QueuePageRoutinesTest, HeldPositionsEndWithTheirTransaction) {
  auto positions = [](zqdb::DbConnection& session) {
    std::vector<std::vector<DbValue>> rows;
    EXPECT_TRUE(session
                    .execute("SELECT SECTN_NUM * 10 + CNTL_TYPE, QUE_OFFSET FROM ZQQ_CNTL WHERE QUE_ID = 1"
                             " ORDER BY SECTN_NUM, CNTL_TYPE",
                             {}, &rows)
                    .ok());
    std::map<int64_t, int64_t> offsets;
    for (const auto& row : rows) offsets[row[0].integerValue()] = row[1].integerValue();
    return offsets;
  };
  std::unique_ptr<zqdb::DbConnection> other = logonAgain();
  std::map<int64_t, int64_t> committed = positions(*other);

  ASSERT_EQ(code(put(0, 1, 1, 'a')), kQueueOk);
  ASSERT_EQ(code(put(1, 1, 1, 'b')), kQueueOk);
  ASSERT_EQ(code(get("ZQQ_GET_ARCH", 1, 0)), kQueueOk);
  ASSERT_TRUE(connection_->rollback().ok());
  EXPECT_EQ(positions(*session_), committed);

  ASSERT_EQ(code(put(0, 1, 1, 'a')), kQueueOk);
  ASSERT_EQ(code(put(1, 1, 1, 'b')), kQueueOk);
  ASSERT_EQ(code(get("ZQQ_GET_ARCH", 1, 0)), kQueueOk);
  ASSERT_EQ(code(put(1, 1, 1, 'c')), kQueueOk);
  ASSERT_TRUE(connection_->commit().ok());
  committed[1] = 1;
  committed[11] = 2;
  committed[13] = 1;
  EXPECT_EQ(positions(*other), committed);

  ASSERT_EQ(code(put(1, 1, 1, 'd')), kQueueOk);
  connection_.reset();
  EXPECT_EQ(positions(*other), committed);
}

// A call that fails, or refuses after a write of its own that did not go
// as planned, between two puts of one transaction: the first put's held
// position is neither lost nor undone with it, and the second put follows.
TEST_F(QueuePageRoutinesTest, HeldPositionsOutliveAFailedOrRefusedCallBetweenTwoPuts) {
  ASSERT_TRUE(server_.run("UPDATE ZQQ_CNTL SET QUE_DISBL = 1 WHERE CNTL_TYPE = 3").ok());
  struct Case {
    const char* name;
    const char* setUp;  // of section 1, whose put follows that of section 0
    int code;           // of the put onto section 1; 0 when it fails
    int offset;         // section 1's put position, which stays as it was
  } cases[] = {
      {"page row missing",
       "DELETE FROM ZQQ_SLOT WHERE SLOT = (SELECT SLOT_PHY_LOW + 1 FROM ZQQ_SEG WHERE QUE_ID = 1 AND SECTN_NUM = 1)",
       kSegmentMissing, 0},
      {"wrap count at its end", "UPDATE ZQQ_CNTL SET QUE_OFFSET = 9, WRAP_CNT = 2147483647 WHERE SECTN_NUM = 1", 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(server_.run(c.setUp).ok());
    Values first = put(0, 1, 1, 'a');
    ASSERT_EQ(code(first), kQueueOk);
    DbStatus status;
    Values between = call(kPutBlock, onePageOfOneByte(), &status);
    if (c.code == 0) {
      EXPECT_FALSE(status.ok());
    } else {
      ASSERT_TRUE(status.ok()) << status.text;
      EXPECT_EQ(code(between), c.code);
    }
    Values second = put(0, 1, 1, 'b');
    ASSERT_EQ(code(second), kQueueOk);
    EXPECT_EQ(second.at("LIO_QUE_PUT_OFFSET").integerValue(), (first.at("LIO_QUE_PUT_OFFSET").integerValue() + 1) % 4);
    ASSERT_TRUE(connection_->commit().ok());
    EXPECT_EQ(putOffset(1), c.offset);
    for (char fill : {'a', 'b'}) {
      Values got = get("ZQQ_GET", 0, 0);
      ASSERT_EQ(code(got), kQueueOk);
      EXPECT_EQ(got.at("LO_DATA_BLK1").data()[0], fill);
    }
    EXPECT_EQ(code(get("ZQQ_GET", 0, 0)), kQueueEmpty);
    ASSERT_TRUE(connection_->commit().ok());
  }
}

// A call that fails is undone whole, the row lock of its first statement
// included, where a trigger made that lock a change: a call is left
// without a savepoint only while the session knows the schema has none.
TEST_F(QueuePageRoutinesTest, AFailedCallIsUndoneWholeWhereATriggerActsOnItsLock) {
  ASSERT_EQ(code(put(1, 1, 1, 'a')), kQueueOk);
  ASSERT_TRUE(connection_->commit().ok());
  for (const char* change :
       {"CREATE TABLE ZQQ_TEST_LOG (CNTL_TYPE NUMBER(10))",
        "CREATE TRIGGER ZQQ_TEST_LOG_CNTL AFTER UPDATE ON ZQQ_CNTL"
        " BEGIN INSERT INTO ZQQ_TEST_LOG VALUES (NEW.CNTL_TYPE); END",
        "UPDATE ZQQ_CNTL SET MSG_CNT = 4294967296 WHERE QUE_ID = 1 AND SECTN_NUM = 1 AND CNTL_TYPE = 2"}) {
    DbStatus status = server_.run(change);
    ASSERT_TRUE(status.ok()) << status.text;
  }
  auto logged = [this] {
    std::vector<std::vector<DbValue>> rows;
    EXPECT_TRUE(session_->execute("SELECT COUNT(*) FROM ZQQ_TEST_LOG", {}, &rows).ok());
    return rows.empty() ? -1 : rows[0][0].integerValue();
  };
  int64_t before = logged();
  DbStatus status;
  call(getBlock("ZQQ_GET"),
       {{"LI_QUE_ID", DbValue::integer(1)},
        {"LI_SECTN_NUM", DbValue::integer(1)},
        {"LI_GET_STATE", DbValue::integer(0)}},
       &status);
  EXPECT_NE(status.text.find("MSG_CNT"), std::string::npos) << status.text;
  EXPECT_EQ(logged(), before);
}

// The rows a session's calls kept also serve the first call of its next
// write transaction while nothing has been written since the commit (another
// session's commit in between: KeptRowsGiveWayToOtherSessionsBetweenTransactions),
// and give way to a rollback of that call and to the session's own change
// committed in a later transaction.
TEST_F(QueuePageRoutinesTest, RowsKeptPastACommitGiveWayToARollbackAndToTheSessionsOwnChanges) {
  ASSERT_EQ(code(put(1, 1, 1, 'a')), kQueueOk);
  ASSERT_TRUE(connection_->commit().ok());
  const uint64_t carried = KeptSectionRows::carriedCalls(*connection_);
  Values second = put(1, 1, 1, 'b');
  ASSERT_EQ(code(second), kQueueOk);
  EXPECT_EQ(KeptSectionRows::carriedCalls(*connection_), carried + 1);
  EXPECT_EQ(second.at("LIO_QUE_PUT_OFFSET").integerValue(), 2);
  ASSERT_TRUE(connection_->rollback().ok());

  Values again = put(1, 1, 1, 'c');
  ASSERT_EQ(code(again), kQueueOk);
  EXPECT_EQ(again.at("LIO_QUE_PUT_OFFSET").integerValue(), 2);
  ASSERT_TRUE(connection_->commit().ok());
  // The session locks the put position in the next put's transaction, and
  // then in a transaction of its own.
  const char* lockPuts = "UPDATE ZQQ_CNTL SET QUE_DISBL = 1 WHERE QUE_ID = 1 AND SECTN_NUM = 1 AND CNTL_TYPE = 1";
  ASSERT_TRUE(session_->execute(lockPuts, {}).ok());
  EXPECT_EQ(code(put(1, 1, 1, 'd')), kQueuePutLocked);
  ASSERT_TRUE(connection_->rollback().ok());
  Values third = put(1, 1, 1, 'e');
  ASSERT_EQ(code(third), kQueueOk);
  EXPECT_EQ(third.at("LIO_QUE_PUT_OFFSET").integerValue(), 3);
  ASSERT_TRUE(connection_->commit().ok());
  ASSERT_TRUE(session_->execute(lockPuts, {}).ok());
  ASSERT_TRUE(connection_->commit().ok());
  EXPECT_EQ(code(put(1, 1, 1, 'f')), kQueuePutLocked);
  EXPECT_EQ(KeptSectionRows::carriedCalls(*connection_), carried + 1);
}

// Calls that take rows kept past a commit answer as calls that read every
// row afresh: two sessions take turns at random, each turn a transaction of
// puts, gets and position changes of the session's own that it commits or
// rolls back, played alike on two servers, rows carried on one and not on
// the other. Every answer and the tables at the end are compared.
TEST_F(QueuePageRoutinesTest, CallsTakingRowsKeptPastACommitAnswerAsCallsThatReadThemAfresh) {
  QueueTestServer plain;
  ASSERT_NO_FATAL_FAILURE(makeQueue(plain));

  auto said = [](const Values& out) {
    std::string text;
    for (const auto& [name, value] : out) text += name + "=" + (value.isNull() ? "NULL" : value.toText()) + " ";
    return text;
  };
  auto play = [&](QueueTestServer& server, bool carry, uint64_t* carried) {
    std::vector<std::string> answers;
    std::unique_ptr<zqdb::DbConnection> sessions[2];
    for (auto& session : sessions) {
      EXPECT_TRUE(zqdb::DbConnection::logon(server.server(), QueueTestServer::kUser, server.password(), &session).ok());
      KeptSectionRows::carryPastCommits(*session, carry);
    }
    std::mt19937 draws(20261217);
    for (int turn = 0; turn < 150; ++turn) {
      session_ = sessions[draws() % 2].get();
      for (int calls = 1 + static_cast<int>(draws() % 4); calls > 0; --calls) {
        const int section = static_cast<int>(draws() % 2);
        const unsigned what = draws() % 8;
        if (what < 4) {
          const int size = 1 + static_cast<int>(draws() % 300);
          answers.push_back("put " + said(put(section, size, 1, static_cast<char>('a' + turn % 26))));
        } else if (what < 7) {
          answers.push_back("get " + said(get("ZQQ_GET", section, 0)));
        } else {
          const int type = 1 + static_cast<int>(draws() % 2);
          const int disabled = draws() % 4 == 0 ? 1 : 0;
          int64_t changed = -1;
          DbStatus status = session_->execute(
              "UPDATE ZQQ_CNTL SET QUE_DISBL = :d WHERE QUE_ID = 1 AND SECTN_NUM = :s AND CNTL_TYPE = :t",
              {DbValue::integer(disabled), DbValue::integer(section), DbValue::integer(type)}, nullptr, &changed);
          answers.push_back("own " + status.text + " " + std::to_string(changed));
        }
      }
      DbStatus ended = draws() % 4 == 0 ? session_->rollback() : session_->commit();
      answers.push_back("end " + ended.text);
    }
    for (const char* table :
         {"SELECT * FROM ZQQ_CNTL ORDER BY QUE_ID, SECTN_NUM, CNTL_TYPE", "SELECT * FROM ZQQ_SLOT ORDER BY SLOT"}) {
      std::vector<std::vector<DbValue>> rows;
      EXPECT_TRUE(session_->execute(table, {}, &rows).ok());
      for (const std::vector<DbValue>& row : rows) {
        std::string text = "row";
        for (const DbValue& value : row) text += " " + (value.isNull() ? std::string("NULL") : value.toText());
        answers.push_back(text);
      }
    }
    *carried = KeptSectionRows::carriedCalls(*sessions[0]) + KeptSectionRows::carriedCalls(*sessions[1]);
    session_ = connection_.get();
    return answers;
  };
  uint64_t carried = 0, none = 0;
  const std::vector<std::string> taken = play(server_, true, &carried);
  const std::vector<std::string> afresh = play(plain, false, &none);
  EXPECT_GT(carried, 20u);
  EXPECT_EQ(none, 0u);
  ASSERT_EQ(taken.size(), afresh.size());
  for (size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i], afresh[i]) << "answer " << i;
}

// A position write that the database could refuse, or that would do more
// than change its row, is made by the call itself: held, the refusal would
// come later than the call, or a trigger would see the table as it was.
// The schema changes after a first put was held, by the administrator
// after it (the schema's shape is not a session's to change).
struct SchemaChange {
  const char* sql;
  bool byAdministrator;
};

class HeldPositionsAndTheSchema : public QueuePageRoutinesTest, public ::testing::WithParamInterface<SchemaChange> {};

TEST_P(HeldPositionsAndTheSchema, APositionWriteThatCouldBeRefusedIsNotHeld) {
  ASSERT_EQ(code(put(0, 1, 1, 'a')), kQueueOk);
  if (GetParam().byAdministrator) {
    ASSERT_TRUE(connection_->commit().ok());
    ASSERT_TRUE(server_.run(GetParam().sql).ok());
  } else {
    DbStatus status = session_->execute(GetParam().sql, {});
    ASSERT_TRUE(status.ok()) << status.text;
  }
  DbStatus status;
  call(kPutBlock, onePageOfOneByte(), &status);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(putOffset(0), 1);
  EXPECT_EQ(putOffset(1), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, HeldPositionsAndTheSchema,
    ::testing::Values(
        SchemaChange{
            "CREATE UNIQUE INDEX ZQQ_TEST_ONE_PUT_AT ON ZQQ_CNTL (QUE_OFFSET) WHERE CNTL_TYPE = 1 AND QUE_OFFSET > 0",
            true},
        SchemaChange{"CREATE TRIGGER ZQQ_TEST_NO_PUT BEFORE UPDATE OF QUE_OFFSET ON ZQQ_CNTL WHEN NEW.SECTN_NUM = 1"
                     " BEGIN SELECT RAISE(ABORT, 'no put on section 1'); END",
                     true},
        SchemaChange{"ALTER TABLE ZQQ_CNTL ADD COLUMN ZQQ_TEST NUMBER(1) CHECK (SECTN_NUM = 0 OR QUE_OFFSET = 0)",
                     true},
        SchemaChange{
            "ALTER TABLE ZQQ_CNTL ADD COLUMN ZQQ_TEST AS (CASE WHEN SECTN_NUM = 0 OR QUE_OFFSET = 0 THEN 1 END)"
            " NOT NULL",
            true}));

}  // namespace
}  // namespace zqqschema
