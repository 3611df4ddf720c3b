// Test support for statements and stored-function calls: an Oracle session
// logged on to a throw-away server, and the text of the session's last error.
#ifndef ZQ_SQLOBJ_SQLOBJTESTSUPPORT_H_
#define ZQ_SQLOBJ_SQLOBJTESTSUPPORT_H_

#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "platform/dbserver/DbConnection.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"
#include "testsupport/SessionTestServer.h"

class SQLobjSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.ok());
    session_ = std::make_unique<DbmsSession>(server_.server().c_str(), SessionTestServer::kUser,
                                             server_.password().c_str(), "db", kDbmsOracle);
    ASSERT_EQ(session_->ok(), 1);
  }

  // Runs and commits SQL on a connection of its own, outside the session
  // under test.
  void serverSql(const char* text) {
    std::unique_ptr<zqdb::DbConnection> other;
    ASSERT_TRUE(zqdb::DbConnection::logon(server_.server(), SessionTestServer::kUser, server_.password(), &other).ok());
    zqdb::DbStatus status = other->execute(text, {});
    ASSERT_TRUE(status.ok()) << text << ": " << status.text;
    ASSERT_TRUE(other->commit().ok());
  }

  DbmsSession* session() { return session_.get(); }

  // "originator|code|message" of the session's last error, "" when none.
  std::string lastError() const {
    int count = session_->errorCount();
    if (count == 0) return "";
    const ZQDBError* error = session_->errorAt(count - 1);
    return std::string(error->dbErrorNumber().data()) + "|" + error->sqlState().data() + "|" +
           error->dbErrorText().data();
  }

  SessionTestServer server_;
  std::unique_ptr<DbmsSession> session_;
};

#endif  // ZQ_SQLOBJ_SQLOBJTESTSUPPORT_H_
