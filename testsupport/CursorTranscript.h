// A session with one cursor that writes down everything a statement text
// answers: the parse with its error and offset, every column as described
// before and after the execute, the execute with the rows it changed, and
// the rows fetched. Two sessions whose transcripts of the same texts agree
// answered alike; a test and a fuzzer hold a session whose cursor's texts
// share statements by their shape against one compiling every text as it
// stands.
#ifndef ZQ_TESTSUPPORT_CURSORTRANSCRIPT_H_
#define ZQ_TESTSUPPORT_CURSORTRANSCRIPT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/oci/OciCursorState.h"
#include "platform/oci/OciLogonState.h"
#include "platform/oci/oci.h"
#include "testsupport/DbTestServer.h"

namespace zqdb {

// The tables T, R and Q that texts of shapes are tried on, with their rows:
// numbers, texts, a value of every type, names with quotes inside and a
// key. Made again before each run, so that runs one after the other meet
// the same data.
inline constexpr const char* kTranscriptTables =
    "DROP TABLE IF EXISTS T; DROP TABLE IF EXISTS R; DROP TABLE IF EXISTS Q;"
    "CREATE TABLE T (N INTEGER, S TEXT, V);"
    "INSERT INTO T VALUES (1, 'one', 'a'), (2, 'two', 'b'), (3, 'three', NULL), (5, 'five', 5), (7, 'seven', '7'),"
    " (16, 'sixteen', X'10');"
    "CREATE TABLE R (K INTEGER, X);"
    "CREATE TABLE Q (K INTEGER PRIMARY KEY, \"it's\" INTEGER, \"say \"\"hi\"\"\" TEXT, `v = 1` INTEGER, S TEXT);"
    "INSERT INTO Q VALUES (1, 1, 'a', 10, 'q1'), (2, 2, 'b', 20, 'q2'), (3, 3, ''']', 30, 'q3');";

class CursorTranscript {
 public:
  // A transcript stops fetching after this many rows.
  static constexpr int kMaxRows = 64;

  // Logs on to server; shared says whether the cursor's texts of one shape
  // share a statement.
  CursorTranscript(const std::string& server, bool shared) {
    if (olog(&lda_, &hda_, DbTestServer::kUser, -1, DbTestServer::password(), -1, server.c_str(), -1, 0) != 0 ||
        oopen(&cursor_, &lda_, nullptr, -1, -1, nullptr, -1) != 0) {
      return;
    }
    lda_.state->connection->setShapesShared(shared);
  }
  ~CursorTranscript() {
    if (cursor_.state != nullptr) oclose(&cursor_);
    if (lda_.state != nullptr) ologof(&lda_);
  }
  CursorTranscript(const CursorTranscript&) = delete;
  CursorTranscript& operator=(const CursorTranscript&) = delete;

  bool loggedOn() const { return cursor_.state != nullptr; }
  // Whether the text run last was served by a statement of its shape.
  bool servedShared() const { return cursor_.state->statement != nullptr && cursor_.state->statement->isShared(); }

  // Everything the text answers, one line for each step.
  std::string run(std::string_view text) {
    std::string out = "parse " + outcome(oparse(&cursor_, text.data(), static_cast<int32_t>(text.size()), 0, 2));
    if (cursor_.returnCode != 0) return out + " at " + std::to_string(cursor_.parseErrorOffset);
    int columns = 0;
    out += "\nbefore" + described(&columns);
    cells_.assign(static_cast<size_t>(columns) * kCellBytes, '\0');
    indicators_.assign(static_cast<size_t>(columns), 0);
    for (int c = 0; c < columns; ++c) {
      odefin(&cursor_, c + 1, &cells_[static_cast<size_t>(c) * kCellBytes], kCellBytes, kExtString, -1,
             &indicators_[static_cast<size_t>(c)], nullptr, -1, -1, nullptr, nullptr);
    }
    out += "\nexecute " + outcome(oexec(&cursor_));
    out += " rows " + std::to_string(cursor_.rowsProcessed);
    out += "\nafter" + described(&columns);
    if (columns == 0) return out;
    int rc = 0;
    for (int row = 0; row < kMaxRows && (rc = ofetch(&cursor_)) == 0; ++row) {
      out += "\nrow";
      for (int c = 0; c < columns; ++c) {
        out +=
            " " + (indicators_[static_cast<size_t>(c)] < 0 ? std::string("<null>")
                                                           : std::string(&cells_[static_cast<size_t>(c) * kCellBytes]));
      }
    }
    return out + "\nfetch " + outcome(rc);
  }

 private:
  static constexpr int kCellBytes = 4001;

  // A call's return code, with the error's text when it failed.
  std::string outcome(int rc) {
    if (rc == 0) return "0";
    char text[kOciErrorTextSize];
    oerhms(&lda_, rc, text, sizeof text);
    return std::to_string(rc) + " " + text;
  }

  // Every column's name, type, size, precision, scale and nullability.
  std::string described(int* columns) {
    std::string out;
    for (int position = 1;; ++position) {
      int32_t size = 0, nameLength = 64, displaySize = 0;
      int16_t type = 0, precision = 0, scale = 0, nullable = 0;
      char name[64];
      int rc = odescr(&cursor_, position, &size, &type, name, &nameLength, &displaySize, &precision, &scale, &nullable);
      if (rc != 0) {
        *columns = position - 1;
        return out + " (" + outcome(rc) + ")";
      }
      out += " [" + std::string(name, static_cast<size_t>(nameLength)) + " t" + std::to_string(type) + " s" +
             std::to_string(size) + " p" + std::to_string(precision) + "," + std::to_string(scale) + " n" +
             std::to_string(nullable) + "]";
    }
  }

  OciLogon lda_{};
  OciHostArea hda_{};
  OciCursor cursor_{};
  std::string cells_;
  std::vector<int16_t> indicators_;
};

}  // namespace zqdb

#endif  // ZQ_TESTSUPPORT_CURSORTRANSCRIPT_H_
