// Texts that differ only in their values share one compiled statement on a
// session's cursors (platform/dbserver/StatementShape.h): a session running
// a table of texts that way answers each one exactly as a session of the
// same server compiling every text as it stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dbserver/StatementShape.h"
#include "testsupport/CursorTranscript.h"
#include "testsupport/DbTestServer.h"

namespace {

using zqdb::CursorTranscript;
using zqdb::DbTestServer;

struct Case {
  const char* text;
  // Something the text's answer must show, where a shared statement once
  // answered otherwise.
  const char* shows = "";
  // Whether the text shares a statement with the texts of its shape.
  bool shared = false;
};

// clang-format off
const Case kCases[] = {
    // Texts of one shape, and texts whose values the engine reads as more
    // than a value.
    {.text = "SELECT S FROM T WHERE N = 1", .shows = "row one", .shared = true},
    {.text = "SELECT S FROM T WHERE N = 2", .shows = "row two", .shared = true},
    {.text = "SELECT S FROM T WHERE N = '3'", .shows = "row three", .shared = true},
    {.text = "SELECT N FROM T WHERE S = 'it''s' OR S = 'five'", .shows = "row 5", .shared = true},
    {.text = "SELECT N FROM T WHERE N = 0016", .shows = "row 16", .shared = true},
    {.text = "SELECT N FROM T WHERE N = 1e0 OR N = .2e1 OR N = 3. OR N = 5", .shows = "row 5", .shared = true},
    // The engine's own parameter markers, never bound, beside literals.
    {.text = "DELETE FROM T WHERE S = ? OR N = 7", .shows = "rows 1"},
    {.text = "INSERT INTO T (N, S) VALUES (?, 'nine')"},
    {.text = "SELECT N, S FROM T WHERE S = 'nine'", .shows = "row <null> nine", .shared = true},
    {.text = "UPDATE T SET V = ? WHERE N = 1", .shows = "rows 1"},
    {.text = "SELECT S FROM T WHERE N = ?2 OR N = 2", .shows = "row two"},
    {.text = "SELECT S FROM T WHERE N = @x OR N = 2", .shows = "row two"},
    {.text = "SELECT S FROM T WHERE N = $x OR N = 2", .shows = "row two"},
    {.text = "SELECT S FROM T WHERE N = $x::y OR N = 2", .shows = "parse 900"},
    {.text = "SELECT S FROM T WHERE N = #x OR N = 2", .shows = "row two"},
    {.text = "SELECT S FROM T WHERE N = :x OR N = 2", .shows = "execute 1008"},
    // Numbers glued to letters: hex, and tokens the engine refuses.
    {.text = "INSERT INTO R (K, X) SELECT 100, N = 0x10 FROM T WHERE N = 16", .shows = "rows 1"},
    {.text = "SELECT X FROM R WHERE K = 100", .shows = "row 1", .shared = true},
    {.text = "SELECT S FROM T WHERE N = 1 UNION ALL SELECT N = 0x10 FROM T WHERE N = 16", .shows = "row 1"},
    {.text = "SELECT * FROM (SELECT N = 0x10 FROM T WHERE N = 16)", .shows = "row 1"},
    {.text = "SELECT N IS DISTINCT FROM 1, N = 0x10 FROM T WHERE N = 16", .shows = "row 1 1"},
    {.text = "UPDATE T SET V = 9WHERE N = 1", .shows = "unrecognized token"},
    {.text = "DELETE FROM T WHERE N = 3OR N = 5", .shows = "unrecognized token"},
    {.text = "SELECT S FROM T WHERE N = 1e OR N = 2", .shows = "unrecognized token"},
    {.text = "SELECT S FROM T WHERE N = 1..2 OR N = 2", .shows = "parse 900"},
    {.text = "SELECT S FROM T WHERE S = 'two'2", .shows = "parse 900"},
    // Blobs.
    {.text = "SELECT N FROM T WHERE V = X'10' OR N = 2", .shows = "row 16", .shared = true},
    {.text = "INSERT INTO R (K, X) VALUES (101, x'00ff')", .shared = true},
    {.text = "SELECT hex(X) FROM R WHERE K = 101", .shows = "row 00FF", .shared = true},
    {.text = "SELECT N FROM T WHERE V = X'1' OR N = 2", .shows = "unrecognized token"},
    // Names quoted every way, with quotes inside.
    {.text = "SELECT \"it's\", \"say \"\"hi\"\"\" FROM Q WHERE \"it's\" = 2", .shows = "row 2 b", .shared = true},
    {.text = "SELECT K FROM Q WHERE [it's] = 1 OR \"say \"\"hi\"\"\" = ''']'", .shows = "row 3", .shared = true},
    {.text = "SELECT K FROM Q WHERE `it's` = 2 OR K = 3 ORDER BY K", .shows = "row 3", .shared = true},
    {.text = "DELETE FROM Q WHERE K >= (SELECT 0 AS [=']) AND S = 'x' AND K = (SELECT 0 AS [='])", .shows = "rows 0", .shared = true},
    {.text = "DELETE FROM Q WHERE K >= (SELECT 0 AS [=']) AND S = 'x' AND K = (SELECT 0 AS [=']) OR ? = 1",
     .shows = "rows 0"},
    {.text = "DELETE FROM Q WHERE K >= (SELECT 0 AS `='`) AND S = 'x' AND K = (SELECT 0 AS `='`)", .shows = "rows 0", .shared = true},
    {.text = "SELECT [v = 1], `v = 1` FROM Q WHERE K = 1", .shows = "[V = 1 t2", .shared = true},
    {.text = "SELECT 'T'.N FROM T WHERE N = 1", .shared = true},
    {.text = "SELECT N FROM T WHERE N = 1 AND 'é' = 'é'", .shows = "row 1", .shared = true},
    {.text = "SELECT N FROM T WHERE N = 1 AND é = 2"},
    {.text = "SELECT N FROM T WHERE N = 1 OR N#x = 2"},
    {.text = "SELECT N FROM T WHERE N = 1\v", .shows = "unrecognized token"},
    // Comments.
    {.text = "SELECT S FROM T /* N = 1 */ WHERE N = 2 -- AND N = 3\n", .shows = "row two", .shared = true},
    {.text = "SELECT S FROM T /* N = 1 WHERE N = 2"},
    // Result columns: of a subquery in FROM seen through *, after IS
    // DISTINCT FROM, of a compound, a subquery among them, a common table.
    {.text = "SELECT * FROM (SELECT N = 1, S FROM T WHERE N = 1)", .shows = "[N = 1 t2", .shared = true},
    {.text = "SELECT N IS DISTINCT FROM 1, S = 'one' FROM T ORDER BY N", .shows = "[S = 'ONE' t2"},
    {.text = "SELECT N = 1 FROM T WHERE N = 1 UNION SELECT N = 2 FROM T WHERE N = 2 ORDER BY 1", .shared = true},
    {.text = "SELECT S FROM T WHERE N = 1 MINUS SELECT S FROM T WHERE N = 2", .shows = "row one", .shared = true},
    {.text = "SELECT (SELECT S FROM T WHERE N = 2), N FROM T WHERE N = 1", .shows = "[(SELECT S FROM T WHERE N = 2)",
     .shared = true},
    {.text = "SELECT * FROM (WITH C AS (SELECT N = 1, S FROM T WHERE N < 3) SELECT * FROM C) WHERE S = 'two'",
     .shows = "[N = 1 t2", .shared = true},
    {.text = "WITH C AS (SELECT N = 1, S FROM T WHERE N < 3) SELECT * FROM C ORDER BY 2"},
    {.text = "SELECT T.*, 'x' = 'x' FROM T WHERE N = 2", .shared = true},
    // Describe before execute: a text compiled afresh, and one served by
    // the statement the last text of its shape ran.
    {.text = "SELECT S || '!' FROM T WHERE N = 1", .shows = "after [S || '!' t1 s4000", .shared = true},
    {.text = "SELECT S || '!' FROM T WHERE N = 2", .shows = "before [S || '!' t2 s22", .shared = true},
    {.text = "SELECT S || '!' FROM T WHERE N = 1", .shows = "before [S || '!' t2 s22", .shared = true},
    // Changes: RETURNING, an upsert, VALUES of many rows, errors.
    {.text = "UPDATE T SET V = 'r' WHERE N = 2 RETURNING N = 2, V", .shows = "[N = 2 t2", .shared = true},
    {.text = "INSERT INTO Q (K, S) VALUES (1, 'x') ON CONFLICT (K) DO UPDATE SET S = 'y' WHERE K = 1",
     .shows = "rows 1", .shared = true},
    {.text = "SELECT S FROM Q WHERE K = 1", .shows = "row y", .shared = true},
    {.text = "INSERT INTO R (K, X) VALUES (200, 'a'), (201, 'b'), (202, 3)", .shows = "rows 3", .shared = true},
    {.text = "SELECT K, X FROM R WHERE K >= 200 ORDER BY K", .shows = "row 202 3", .shared = true},
    {.text = "INSERT INTO Q (K, S) VALUES ('x', 'y')", .shows = "execute 600", .shared = true},
    {.text = "SELECT NOPE FROM T WHERE N = 1", .shows = "parse 904"},
    {.text = "SELECT S FROM T WHERE N = 1 AND", .shows = "parse 900"},
    {.text = "COMMIT"},
    {.text = "UPDATE T SET S = 'gone' WHERE N = 5", .shows = "rows 1", .shared = true},
    {.text = "ROLLBACK"},
    {.text = "SELECT S FROM T WHERE N = 5", .shows = "row five", .shared = true},
    {.text = "SELECT count(*) FROM T", .shows = "row 6"},
};
// clang-format on

// Runs the table on a session: each text's answers, and whether a shared
// statement served it.
void runTable(const std::string& server, bool shared, std::vector<std::string>* answers, std::vector<bool>* served) {
  CursorTranscript session(server, shared);
  ASSERT_TRUE(session.loggedOn());
  for (const Case& c : kCases) {
    answers->push_back(session.run(c.text));
    served->push_back(session.servedShared());
  }
  session.run("ROLLBACK");
}

TEST(CursorShapesTest, ASharedStatementAnswersEveryTextAsTheTextCompiledAsItStands) {
  DbTestServer server;
  ASSERT_TRUE(server.status().ok()) << server.status().text;
  std::vector<std::string> answers[2];
  std::vector<bool> served[2];
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(server.admin().runSqlText(zqdb::kTranscriptTables).ok());
    runTable(server.path(), run == 0, &answers[run], &served[run]);
  }
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    EXPECT_EQ(answers[0][i], answers[1][i]) << c.text;
    EXPECT_NE(answers[0][i].find(c.shows), std::string::npos) << c.text << "\n" << answers[0][i];
    EXPECT_EQ(served[0][i], c.shared) << c.text;
    EXPECT_FALSE(served[1][i]) << c.text;
  }
}

// Texts of as many values as a shape may take, and of one more: the first
// is served by its shape, the second compiled as it stands (a shape's
// compile grows with the square of its values), and both answer as the
// text compiled as it stands. A CASE of comparisons, and comparisons joined
// by OR.
TEST(CursorShapesTest, TextsOfMoreValuesThanAShapeTakesAreCompiledAsTheyStand) {
  auto caseText = [](int values) {
    // N = 5 first, then numbers no row holds; the last value, alone, finds
    // row two.
    std::string text = "SELECT S FROM T WHERE CASE";
    for (int i = 0; i < values - 2; ++i) text += " WHEN N = " + std::to_string(i == 0 ? 5 : 1000 + i) + " THEN 1";
    return text + " ELSE 0 END = 1 OR N = 2 ORDER BY N";
  };
  auto orText = [](int values) {
    std::string text = "SELECT N FROM T WHERE N = 1 OR N = 3";
    for (int i = 2; i < values; ++i) text += " OR N = " + std::to_string(1000 + i);
    return text + " ORDER BY N";
  };
  const int bound = zqdb::kMostSharedValues;
  const struct {
    std::string text;
    std::string shows;
    bool shared;
  } texts[] = {
      {caseText(bound), "row two\nrow five", true},
      {caseText(bound + 1), "row two\nrow five", false},
      {orText(bound), "row 1\nrow 3", true},
      {orText(bound + 1), "row 1\nrow 3", false},
  };
  DbTestServer server;
  ASSERT_TRUE(server.status().ok()) << server.status().text;
  std::vector<std::string> answers[2];
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(server.admin().runSqlText(zqdb::kTranscriptTables).ok());
    CursorTranscript session(server.path(), run == 0);
    ASSERT_TRUE(session.loggedOn());
    for (size_t i = 0; i < std::size(texts); ++i) {
      answers[run].push_back(session.run(texts[i].text));
      EXPECT_EQ(session.servedShared(), run == 0 && texts[i].shared) << "text " << i;
    }
    session.run("ROLLBACK");
  }
  for (size_t i = 0; i < std::size(texts); ++i) {
    EXPECT_EQ(answers[0][i], answers[1][i]) << "text " << i;
    EXPECT_NE(answers[0][i].find(texts[i].shows), std::string::npos) << answers[0][i];
  }
}

}  // namespace
