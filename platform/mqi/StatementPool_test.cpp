#include "platform/mqi/StatementPool.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace zqmq {
namespace {

class StatementPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/zqstmtXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    dir_ = folder;
    ASSERT_EQ(sqlite3_open((dir_ + "/t.db").c_str(), &db_), SQLITE_OK);
    ASSERT_EQ(sqlite3_open((dir_ + "/t.db").c_str(), &other_), SQLITE_OK);
    exec(db_, "CREATE TABLE t(a TEXT, b TEXT); INSERT INTO t VALUES ('a1', 'b1'), ('a2', 'b2');");
  }
  void TearDown() override {
    sqlite3_close(other_);
    sqlite3_close(db_);
    std::filesystem::remove_all(dir_);
  }

  static void exec(sqlite3* db, const char* sql) {
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  }
  static std::string textAt(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text == nullptr ? "(null)" : reinterpret_cast<const char*>(text);
  }

  std::string dir_;
  sqlite3* db_ = nullptr;
  sqlite3* other_ = nullptr;
};

// A statement comes back ready to run again from its first row with no
// values bound, and a text in use by one caller is prepared afresh for a
// second one instead of being shared.
TEST_F(StatementPoolTest, AStatementIsLentToOneUserAndComesBackReset) {
  StatementPool pool(db_);
  const char* sql = "SELECT a, ?1 FROM t ORDER BY a";
  sqlite3_stmt* first = pool.borrow(sql);
  ASSERT_NE(first, nullptr);
  sqlite3_bind_text(first, 1, "bound", -1, SQLITE_STATIC);
  ASSERT_EQ(sqlite3_step(first), SQLITE_ROW);
  EXPECT_EQ(textAt(first, 1), "bound");

  sqlite3_stmt* second = pool.borrow(sql);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  ASSERT_EQ(sqlite3_step(second), SQLITE_ROW);
  EXPECT_EQ(textAt(second, 0), "a1");
  pool.giveBack(sql, second);  // not the kept one: finalized
  pool.giveBack(sql, first);

  sqlite3_stmt* again = pool.borrow(sql);
  EXPECT_EQ(again, first);
  ASSERT_EQ(sqlite3_step(again), SQLITE_ROW);
  EXPECT_EQ(textAt(again, 0), "a1");
  EXPECT_EQ(textAt(again, 1), "(null)");
  pool.giveBack(sql, again);

  EXPECT_EQ(pool.borrow("SELECT missing FROM t"), nullptr);
}

// Another connection remakes the table with its columns in another order
// and with other rows: the kept statement reads the table as it now is.
TEST_F(StatementPoolTest, AKeptStatementFollowsASchemaChangedByAnotherConnection) {
  StatementPool pool(db_);
  const char* sql = "SELECT a, b FROM t WHERE a = ?1";
  sqlite3_stmt* statement = pool.borrow(sql);
  sqlite3_bind_text(statement, 1, "a1", -1, SQLITE_STATIC);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_EQ(textAt(statement, 1), "b1");
  pool.giveBack(sql, statement);

  exec(other_, "DROP TABLE t; CREATE TABLE t(b TEXT, c TEXT, a TEXT); INSERT INTO t VALUES ('new b', 'c', 'a1');");
  statement = pool.borrow(sql);
  sqlite3_bind_text(statement, 1, "a1", -1, SQLITE_STATIC);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW) << sqlite3_errmsg(db_);
  EXPECT_EQ(textAt(statement, 0), "a1");
  EXPECT_EQ(textAt(statement, 1), "new b");
  EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
  pool.giveBack(sql, statement);
}

}  // namespace
}  // namespace zqmq
