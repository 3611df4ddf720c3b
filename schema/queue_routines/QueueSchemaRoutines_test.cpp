/*
 * Runs the four reader routines through StoredProc calls on an Oracle session against a test
 * server. Each test starts with its own server holding one created queue, then binds parameters by
 * index, executes, and compares the bound variables with that queue's layout. The page routines
 * are not called here.
 */
#include "schema/queue_routines/QueueSchemaRoutines.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "gtest/gtest.h"
#include "schema/queue_routines/QueueTestServer.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"
#include "sqlobj/StoredProc.h"

namespace zqqschema {
namespace {

// The characteristics and section routines as the table queue calls them:
// stored-procedure calls on an Oracle session.
class QueueSchemaRoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.status().ok()) << server_.status().text;
    QueueLayout layout;
    // The apostrophe would end an SQL literal early, so the lookup by this name succeeds only if
    // the name is handled as a value.
    layout.name = "O'HARA";
    // Sections are numbered from 0, so section 0 has 4 slots and section 1 has 6.
    layout.sectionSizes = {4, 6};
    ASSERT_TRUE(server_.createQueue(layout).ok());
    session_ = std::make_unique<DbmsSession>(server_.server().c_str(), QueueTestServer::kUser,
                                             server_.password().c_str(), "db", kDbmsOracle);
    ASSERT_EQ(session_->ok(), 1);
  }

  // Declared before session_, so the session is destroyed first, while its server still exists.
  QueueTestServer server_;
  std::unique_ptr<DbmsSession> session_;
};

TEST_F(QueueSchemaRoutinesTest, QueueIdByName) {
  struct Case {
    // The created queue has id 1. The other two must both give -1: one name has no queue, and the
    // pool's row is kept out by QUE_ID > 0.
    const char* name;
    int id;
  } cases[] = {{"O'HARA", 1}, {"MISSING", -1}, {"ZQQ_FREE_POOL", -1}};
  for (const Case& c : cases) {
    char name[40];
    std::snprintf(name, sizeof name, "%s", c.name);
    // 99 is no expected result, so an output that was never written fails the check.
    int id = 99;
    StoredProc proc("ZQQ_GET_ID", 2, kDbmsOracle);
    proc.impl()->clearExpectedReturnValue();
    proc[0].setString("li_que_name", 0, static_cast<int>(std::strlen(name)) + 1, name, 0);
    proc[1].setInt("lo_que_id", 1, &id, 0);
    EXPECT_GE(proc.execute(session_.get()), 0) << c.name;
    EXPECT_EQ(id, c.id) << c.name;
  }
}

TEST_F(QueueSchemaRoutinesTest, CharacteristicsAndSections) {
  int queueId = 1, slots = -1, count = -1;
  char name[33] = "", version[65] = "";
  StoredProc charstcs("ZQQ_GET_CHARSTCS", 4, kDbmsOracle);
  charstcs.impl()->clearExpectedReturnValue();
  charstcs[0].setInt("li_que_id", 0, &queueId, 0);
  charstcs[1].setString("lo_que_name", 1, sizeof name, name, 0);
  charstcs[2].setString("lo_ver_info", 1, sizeof version, version, 0);
  charstcs[3].setInt("lo_tot_slots", 1, &slots, 0);
  ASSERT_GE(charstcs.execute(session_.get()), 0);
  EXPECT_STREQ(name, "O'HARA");
  EXPECT_STREQ(version, " Kestrix Version 4.01 ");
  // The total over both sections: 4 + 6 = 10.
  EXPECT_EQ(slots, 10);

  StoredProc sections("ZQQ_CNT_SECTN", 2, kDbmsOracle);
  sections.impl()->clearExpectedReturnValue();
  sections[0].setInt("li_que_id", 0, &queueId, 0);
  // This name differs from the routine's LO_SECTN_CNT, yet the count is expected to arrive, so the
  // parameter's position has to decide the match.
  sections[1].setInt("li_que_name", 1, &count, 0);
  ASSERT_GE(sections.execute(session_.get()), 0);
  EXPECT_EQ(count, 2);

  // The outputs start at -1 so that the zeros expected for the alternate section and flag must
  // come from the row.
  int section = 1, size = -1, altSection = -1, altFlag = -1;
  char altQue[33] = "";
  StoredProc sectn("ZQQ_GET_SECTN", 6, kDbmsOracle);
  sectn.impl()->clearExpectedReturnValue();
  sectn[0].setInt("li_que_id", 0, &queueId, 0);
  sectn[1].setInt("li_sectn_num", 0, &section, 0);
  sectn[2].setInt("lo_sectn_size", 1, &size, 0);
  sectn[3].setString("lo_alt_que", 1, sizeof altQue, altQue, 0);
  sectn[4].setInt("lo_alt_sectn_num", 1, &altSection, 0);
  sectn[5].setInt("lo_alt_flag", 1, &altFlag, 0);
  ASSERT_GE(sectn.execute(session_.get()), 0);
  EXPECT_EQ(size, 6);
  EXPECT_EQ(altSection, 0);
  EXPECT_EQ(altFlag, 0);
}

}  // namespace
}  // namespace zqqschema
