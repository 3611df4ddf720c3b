#include "platform/dbserver/StatementCache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string_view>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/StatementKeys.h"
#include "testsupport/DbTestServer.h"

namespace zqdb {
namespace {

// A statement is looked up by the hash its key carries, worked out once
// when the session hands it out; whatever hash a key carries, a text is
// given only the statement kept for that very text.
TEST(StatementCacheTest, EachTextGetsOnlyTheStatementKeptForIt) {
  DbTestServer server;
  ASSERT_TRUE(server.status().ok()) << server.status().text;
  std::unique_ptr<DbConnection> connection;
  ASSERT_TRUE(DbConnection::logon(server.path(), DbTestServer::kUser, DbTestServer::password(), &connection).ok());
  const std::string texts[] = {"SELECT 1 FROM DUAL", "SELECT 2 FROM DUAL"};
  const int64_t version = 1;

  StatementCache cache;
  EXPECT_EQ(cache.take(StatementCache::Key(texts[0]), version), nullptr);  // nothing kept yet
  const DbStatement* kept[2] = {};
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<DbStatement> statement;
    ASSERT_TRUE(DbStatement::prepare(*connection, texts[i], &statement).ok()) << texts[i];
    kept[i] = statement.get();
    cache.keep(StatementCache::Key(texts[i]), std::move(statement));
  }
  // The first text under the second one's hash finds the second one's
  // place, and no statement there.
  EXPECT_EQ(cache.take(StatementCache::Key(texts[0], StatementCache::Key(texts[1]).hash), version), nullptr);
  for (int i : {1, 0}) {
    std::unique_ptr<DbStatement> statement = cache.take(StatementCache::Key(texts[i]), version);
    EXPECT_EQ(statement.get(), kept[i]) << texts[i];
    // Out of the cache until kept again: never used twice at once.
    EXPECT_EQ(cache.take(StatementCache::Key(texts[i]), version), nullptr) << texts[i];
    cache.keep(StatementCache::Key(texts[i]), std::move(statement));
  }
  EXPECT_EQ(cache.take(StatementCache::Key(texts[0]), version).get(), kept[0]);  // kept again in its place
  // Another schema version forgets every statement.
  EXPECT_EQ(cache.take(StatementCache::Key(texts[1]), version + 1), nullptr);
  EXPECT_EQ(cache.take(StatementCache::Key(texts[1]), version + 1), nullptr);
}

// A key's hash is always that of its own text, also when a place that held
// one text holds another of the same length, or the same text lies elsewhere.
TEST(StatementKeysTest, AKeyCarriesTheHashOfItsOwnText) {
  StatementKeys keys;
  char place[] = "SELECT 1 FROM DUAL";
  const std::string elsewhere = "SELECT 2 FROM DUAL";
  // What the place holds at each step; null: the text elsewhere is keyed.
  const char* const steps[] = {"SELECT 1 FROM DUAL", "SELECT 1 FROM DUAL", "SELECT 2 FROM DUAL", nullptr,
                               "SELECT 1 FROM DUAL"};
  for (const char* here : steps) {
    if (here != nullptr) std::snprintf(place, sizeof place, "%s", here);
    std::string_view text = here != nullptr ? std::string_view(place) : std::string_view(elsewhere);
    StatementCache::Key key = keys.keyOf(text);
    EXPECT_EQ(key.text.data(), text.data());
    EXPECT_EQ(key.text, text);
    EXPECT_EQ(key.hash, std::hash<std::string_view>{}(text)) << text;
  }
}

}  // namespace
}  // namespace zqdb
