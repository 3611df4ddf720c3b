// A throw-away server with the format and rules fixtures of FLAT_CUST and a
// rules store on a session to it, for the tests of rule management.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "formatter/fmgr/FMgrText.h"
#include "rules/rmgr/ZQRMgrDbAbs.h"
#include "schema/routines/FormatTestServer.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"
#include "sqlobj/SQLobj.h"

namespace rmgrtest {

template <size_t N>
void set(char (&field)[N], const char* text) {
  copyText(field, N, text);
}

template <class Key>
Key keyOf(const char* app, const char* msg, const char* rule) {
  Key key = markedRecord<Key>();
  set(key.appGroup, app);
  set(key.msgType, msg);
  set(key.ruleName, rule);
  return key;
}

class RMgrStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.status().ok()) << server_.status().text;
    for (const char* fixture : {"formats/flat_cust.sql", "rules/flat_cust_rules.sql"}) {
      zqdb::DbStatus status = server_.admin().runSqlFile(zqschema::testDataPath(fixture));
      ASSERT_TRUE(status.ok()) << fixture << ": " << status.text;
    }
    session_ = std::make_unique<DbmsSession>(server_.path().c_str(), zqschema::FormatTestServer::kUser,
                                             zqschema::FormatTestServer::password(), "db", kDbmsOracle);
    ASSERT_EQ(session_->ok(), 1);
    store_.reset(createRMgrDb(session_.get(), &error_));
    ASSERT_NE(store_, nullptr);
  }

  // Runs a statement of the test's own; the first column of its first row
  // as an integer (-1 when there is none).
  int query(const std::string& sql) {
    SQLobj statement(kDbmsOracle);
    int rows = statement.execute(session_.get(), sql.c_str());
    EXPECT_GE(rows, 0) << sql;
    SQLrow* first = rows > 0 ? statement.GetRow(0) : nullptr;
    int value = -1;
    if (first != nullptr && first->value(0) != nullptr) first->value(0)->getInt(value);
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
