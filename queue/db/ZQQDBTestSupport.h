// Test support for the queue table rows: an Oracle session on a throw-away
// server with the queue schema applied, and reads of the tables through a
// connection of their own.
#ifndef ZQ_QUEUE_DB_ZQQDBTESTSUPPORT_H_
#define ZQ_QUEUE_DB_ZQQDBTESTSUPPORT_H_

#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/dbserver/DbConnection.h"
#include "schema/queue_routines/QueueTestServer.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"

class ZQQDBTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.status().ok()) << server_.status().text;
    session_ = std::make_unique<DbmsSession>(server_.server().c_str(), zqqschema::QueueTestServer::kUser,
                                             server_.password().c_str(), "db", kDbmsOracle);
    ASSERT_EQ(session_->ok(), 1);
  }

  DbmsSession* session() { return session_.get(); }

  // Commits the session's work and reads rows through another connection.
  std::vector<std::vector<zqdb::DbValue>> committedRows(const std::string& query) {
    EXPECT_EQ(session_->commitTransaction(""), 1);
    std::unique_ptr<zqdb::DbConnection> other;
    std::vector<std::vector<zqdb::DbValue>> rows;
    EXPECT_TRUE(
        zqdb::DbConnection::logon(server_.server(), zqqschema::QueueTestServer::kUser, server_.password(), &other)
            .ok());
    if (other) {
      EXPECT_TRUE(other->execute(query, {}, &rows).ok()) << query;
    }
    return rows;
  }

  zqqschema::QueueTestServer server_;
  std::unique_ptr<DbmsSession> session_;
};

#endif  // ZQ_QUEUE_DB_ZQQDBTESTSUPPORT_H_
