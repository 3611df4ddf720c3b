// A throw-away server with the format and rules fixtures of FLAT_CUST and a
// rules store on a session to it, for the tests of rule management.
#ifndef ZQ_RULES_RMGR_RMGRTESTSUPPORT_H_
#define ZQ_RULES_RMGR_RMGRTESTSUPPORT_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formatter/fmgr/FMgrRow.h"
#include "formatter/fmgr/FMgrText.h"
#include "rules/rmgr/records/RMgrKeys.h"
#include "rules/rmgr/store/ZQRMgrDbAbs.h"
#include "schema/routines/FormatTestServer.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"
#include "sqlobj/SQLobj.h"

namespace rmgrtest {

using rmgr::keyOf;
using rmgr::set;

// Rows of a statement of the test's own run on the session (negative on
// failure); the first column of the first row goes to *first.
inline int run(DbmsSession* session, const std::string& sql, int* first = nullptr) {
  SQLobj statement(session->dbmsType());
  int rows = statement.execute(session, sql.c_str());
  if (rows > 0 && first != nullptr) *first = columnInt(statement.GetRow(0), 0);
  return rows;
}

// A throw-away server with the fixtures of testdata that the test names and
// two database users, A (the test user) and B, each on a session of its own.
class TwoUserTest : public ::testing::Test {
 protected:
  static constexpr const char* kUserB = "ZQOTHER";

  explicit TwoUserTest(std::vector<const char*> fixtures = {}) : fixtures_(std::move(fixtures)) {}

  void SetUp() override {
    ASSERT_TRUE(server_.status().ok()) << server_.status().text;
    zqdb::DbStatus loaded = server_.loadTestData(fixtures_);
    ASSERT_TRUE(loaded.ok()) << loaded.text;
    ASSERT_TRUE(server_.admin().addUser(kUserB, zqschema::FormatTestServer::password()).ok());
    a_ = logon(zqschema::FormatTestServer::kUser);
    b_ = logon(kUserB);
    ASSERT_EQ(a_->ok(), 1);
    ASSERT_EQ(b_->ok(), 1);
  }

  std::unique_ptr<DbmsSession> logon(const char* user) {
    return std::make_unique<DbmsSession>(server_.path().c_str(), user, zqschema::FormatTestServer::password(), "db",
                                         kDbmsOracle);
  }

  zqschema::FormatTestServer server_;
  std::unique_ptr<DbmsSession> a_;
  std::unique_ptr<DbmsSession> b_;

 private:
  std::vector<const char*> fixtures_;
};

class RMgrStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.status().ok()) << server_.status().text;
    zqdb::DbStatus loaded = server_.loadTestData({"formats/flat_cust.sql", "rules/flat_cust_rules.sql"});
    ASSERT_TRUE(loaded.ok()) << loaded.text;
    session_ = std::make_unique<DbmsSession>(server_.path().c_str(), zqschema::FormatTestServer::kUser,
                                             zqschema::FormatTestServer::password(), "db", kDbmsOracle);
    ASSERT_EQ(session_->ok(), 1);
    store_.reset(createRMgrDb(session_.get(), &error_));
    ASSERT_NE(store_, nullptr);
  }

  // Runs a statement of the test's own; the first column of its first row
  // as an integer (-1 when there is none).
  int query(const std::string& sql) {
    int value = -1;
    EXPECT_GE(run(session_.get(), sql, &value), 0) << sql;
    return value;
  }

  // An argument record ready for insertArgument.
  static ZQRMgrArgument argument(const char* field, int operatorId, const char* value, const char* second = "") {
    ZQRMgrArgument arg = markedRecord<ZQRMgrArgument>();
    set(arg.fieldName, field);
    arg.operatorId = operatorId;
    set(arg.value, value);
    set(arg.secondFieldName, second);
    arg.active = 1;
    return arg;
  }

  // A new rule of CUST_ROUTING / FLAT_CUST.
  ZQRMgrKey newRule(const char* name) {
    ZQRMgrKey key = keyOf<ZQRMgrKey>("CUST_ROUTING", "FLAT_CUST", name);
    ZQRMgrRuleDetails details = markedRecord<ZQRMgrRuleDetails>();
    details.active = 1;
    EXPECT_EQ(store_->insertRule(&key, &details), 1) << error_.code();
    return key;
  }

  zqschema::FormatTestServer server_;
  std::unique_ptr<DbmsSession> session_;
  ZQRMgrError error_;
  struct Deleter {
    void operator()(ZQRMgrDbAbs* store) const { deleteDbObject(store); }
  };
  std::unique_ptr<ZQRMgrDbAbs, Deleter> store_;
};

}  // namespace rmgrtest

#endif  // ZQ_RULES_RMGR_RMGRTESTSUPPORT_H_
