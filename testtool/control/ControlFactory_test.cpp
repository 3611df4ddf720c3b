// The controls as the program makes them: by ProgID, from the control
// library of the chosen build, with one handle table for every instance.
#include "testtool/core/ControlFactory.h"

#include "gtest/gtest.h"
#include "platform/dbserver/DbTestServer.h"

namespace {

class ControlFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.status().ok()); }

  int connect(ZQObjs& objs, int32_t session, const char* password) {
    return objs.dbmsConnect(session, server.path(), zqdb::DbTestServer::kUser, password, "db");
  }

  zqdb::DbTestServer server;
  ControlFactory factory{ZQ_TESTTOOL_CONTROL_DIR, kDefaultObjectLibrary};
};

TEST_F(ControlFactoryTest, TheFirstBuildAnswersForKindOneOnly) {
  std::unique_ptr<ZQObjs> objs = factory.createObjs(kObjsProgId);
  EXPECT_TRUE(objs->queueIsValidSessionType(1));
  EXPECT_FALSE(objs->queueIsValidSessionType(2));
  EXPECT_FALSE(objs->queueIsValidSessionType(3));
  EXPECT_TRUE(objs->dbmsIsVandb(1));
  EXPECT_FALSE(objs->dbmsIsVandb(2));
}

TEST_F(ControlFactoryTest, HandlesMadeThroughOneInstanceServeTheOthers) {
  std::unique_ptr<ZQObjs> mainWindow = factory.createObjs(kObjsProgId);
  std::unique_ptr<ZQObjs> page = factory.createObjs(kObjsProgId);
  int32_t refused = 0;
  int32_t session = 0;
  ASSERT_EQ(mainWindow->dbmsCreate(refused), 1);
  ASSERT_EQ(mainWindow->dbmsCreate(session), 1);
  EXPECT_NE(session, 0);
  EXPECT_NE(session, refused);
  EXPECT_EQ(connect(*page, refused, "wrong"), 0);
  EXPECT_EQ(connect(*page, session, zqdb::DbTestServer::password()), 1);
  EXPECT_EQ(page->dbmsBeginXact(session), 1);
  EXPECT_EQ(mainWindow->dbmsRollbackXact(session), 1);
}

TEST_F(ControlFactoryTest, AHandleOfAnotherKindOrNoneFails) {
  std::unique_ptr<ZQObjs> objs = factory.createObjs(kObjsProgId);
  int32_t session = 0;
  int32_t queue = 0;
  objs->dbmsCreate(session);
  objs->queueCreate(queue);
  EXPECT_EQ(objs->dbmsBeginXact(queue), 0);
  EXPECT_EQ(objs->formatterConnect(session, session), 0);
  EXPECT_EQ(objs->dbmsBeginXact(0), 0);
  std::string text;
  EXPECT_EQ(objs->queueGetErrorMsg(4711, text), 0);
  // A queue on no session fails with the queue's own record.
  EXPECT_EQ(objs->queueConnect(queue, session, "Q1", 0), 0);
  EXPECT_EQ(objs->queueGetErrorMsg(queue, text), 1) << objs->queueGetErrorNo(queue);
  EXPECT_EQ(text, "No vqueue created. Could not get error no.");
  // A disconnected queue's handle is gone.
  EXPECT_EQ(objs->queueDisconnect(queue), 1);
  EXPECT_EQ(objs->queueGetErrorMsg(queue, text), 0);
}

TEST_F(ControlFactoryTest, AMissingBuildOrUnknownControlIsAbsent) {
  ControlFactory other(ZQ_TESTTOOL_CONTROL_DIR, "velqor_none");
  std::unique_ptr<ZQObjs> absent[] = {other.createObjs(kObjsProgId), factory.createObjs("ZQOBJS.Other.1")};
  for (auto& objs : absent) {
    int32_t session = 7;
    EXPECT_EQ(objs->dbmsCreate(session), 0);
    EXPECT_EQ(session, 0);
    EXPECT_FALSE(objs->dbmsIsVandb(1));
    EXPECT_FALSE(objs->queueIsValidSessionType(1));
  }
  ControlFactory empty("/nonexistent", kDefaultObjectLibrary);
  EXPECT_FALSE(empty.createObjs(kObjsProgId)->dbmsIsVandb(1));
  EXPECT_NE(empty.loadError(), "");
}

TEST_F(ControlFactoryTest, WithoutTheRuleManagerControlEveryCallFails) {
  std::unique_ptr<ZQMgrs> mgrs = factory.createMgrs(kMgrsProgId);
  int32_t manager = 5;
  mgrs->create(manager);
  EXPECT_EQ(manager, 0);
  EXPECT_EQ(mgrs->connect(manager, 1), 0);
  EXPECT_EQ(mgrs->getSubscriptionCount(manager), 0);
}

}  // namespace
