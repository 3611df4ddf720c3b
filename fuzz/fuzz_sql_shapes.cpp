// Statement texts from outside, run on a cursor whose texts of one shape
// share a compiled statement and on one compiling every text as it stands:
// both must answer every text alike (its parse, error, offset, columns as
// described before and after the execute, rows changed and rows). The
// input is up to kMaxTexts texts, one a line; each session has a server of
// its own with the same tables, so that neither waits for the other.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbserver/SqlTokenizer.h"
#include "platform/dbserver/StatementLimits.h"
#include "testsupport/CursorTranscript.h"
#include "testsupport/DbTestServer.h"

namespace {

constexpr size_t kMaxTexts = 8;

// A server with the tables, its statements held to limits that end a
// runaway join or value early.
struct Side {
  zqdb::DbTestServer server;
  std::unique_ptr<zqdb::CursorTranscript> session;  // logged on once the limits are set

  explicit Side(bool shared) {
    zqdb::DbServer& admin = server.admin();
    if (!server.status().ok() || !admin.setSetting(zqdb::StatementLimits::kTimeSetting, "200").ok() ||
        !admin.setSetting(zqdb::StatementLimits::kValueSetting, "1000000").ok()) {
      std::abort();
    }
    if (!admin.runSqlText(zqdb::kTranscriptTables).ok()) std::abort();
    session = std::make_unique<zqdb::CursorTranscript>(server.path(), shared);
    if (!session->loggedOn()) std::abort();
  }
  // Ends the session's transaction; the tables are made again after texts
  // that may have changed them for good. The session stays logged on: a
  // log-on costs a password hash.
  void endInput(bool changedForGood) {
    session->run("ROLLBACK");
    if (changedForGood && !server.admin().runSqlText(zqdb::kTranscriptTables).ok()) std::abort();
  }
};

// Texts whose answers depend on the clock or chance rather than on the
// text: two sessions answer them differently whatever shares what.
bool answersVary(std::string_view text) {
  for (const zqdb::SqlToken& token : zqdb::tokenizeSql(text).tokens) {
    for (const char* word : {"RANDOM", "RANDOMBLOB", "SYSDATE", "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP",
                             "DATE", "TIME", "DATETIME", "JULIANDAY", "UNIXEPOCH", "STRFTIME"}) {
      if (token.isWord(word)) return true;
    }
  }
  return false;
}

// Whether the text only reads or changes rows: a rollback undoes it.
bool onlyRows(std::string_view text) {
  for (const zqdb::SqlToken& token : zqdb::tokenizeSql(text).tokens) {
    if (token.kind == zqdb::TokenKind::Space) continue;
    return token.isWord("SELECT") || token.isWord("INSERT") || token.isWord("UPDATE") || token.isWord("DELETE") ||
           token.isWord("WITH") || token.isWord("VALUES");
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Side* sides[2] = {new Side(true), new Side(false)};
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> texts;
  while (!input.empty() && texts.size() < kMaxTexts) {
    size_t end = input.find('\n');
    std::string_view text = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    if (!answersVary(text)) texts.push_back(text);
  }
  bool changedForGood = false;
  for (std::string_view text : texts) {
    std::string answers[2];
    for (int i = 0; i < 2; ++i) answers[i] = sides[i]->session->run(text);
    // A statement stopped by the clock may have got further on one side.
    char stopped[16];
    std::snprintf(stopped, sizeof stopped, "ZQDB-%05d", zqdb::kTimeLimitReached);
    if (answers[0].find(stopped) != std::string::npos || answers[1].find(stopped) != std::string::npos) {
      changedForGood = true;
      break;
    }
    if (answers[0] != answers[1]) {
      std::fprintf(stderr, "text: %.*s\nshared:\n%s\nas it stands:\n%s\n", static_cast<int>(text.size()), text.data(),
                   answers[0].c_str(), answers[1].c_str());
      std::abort();
    }
    changedForGood = changedForGood || !onlyRows(text);
  }
  for (Side* side : sides) side->endInput(changedForGood);
  return 0;
}
