// The first load of an input format: a formatter on a database session asks
// for a format it has not cached, which the format loaders read through the
// server's stored routines; beside a hand-written program that reads the
// same rows from the same database file with its own prepared statements.
// Two formats: a flat one of 50 fields, and a compound one of a header, a
// repeating line and a trailer (10, 30 and 10 fields). Each load runs with
// the heap as the program left it and with the heap's free memory given
// back to the system first (as a long-running program's may be), which a
// load that takes large blocks anew pays for.
//
// The program is built once for each build of the object library:
// format_load_bench with the first build's database sessions and loaders,
// format_load_syb_bench (which defines ZQ_BENCH_SECOND_BUILD) with the
// second's.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formatter/src/Formatter.h"
#include "formatter/src/FormatterHolder.h"
#include "formatter/src/model/FlatInputFormat.h"
#include "formatter/src/model/FormatContainer.h"
#include "schema/routines/FormatSchemaRoutines.h"
#include "schema/routines/FormatTestServer.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"

namespace {

#ifdef ZQ_BENCH_SECOND_BUILD
constexpr int kSessionType = kDbmsSybase;
constexpr const char* kWorkload = "format_load_syb";
#else
constexpr int kSessionType = kDbmsOracle;
constexpr const char* kWorkload = "format_load";
#endif

constexpr const char* kFlatName = "BENCH_FLAT50";
constexpr const char* kCompoundName = "BENCH_ORDER";

// SQL for the definitions. Every field has an input control of its own, as
// a designer would make them: most end at a comma, every fifth is of fixed
// length, every seventh is tagged "Tn=" and ends at a semicolon; text and
// numeric data alternate. Ids start at 2000.
class DefinitionSql {
 public:
  DefinitionSql() {
    sql_ =
        "INSERT INTO ZQF_LITRL (LITRL_ID, LITRL_NAME, LITRL_LEN, LITRL_VAL) VALUES (2000, 'B_COMMA', 1, '2c');\n"
        "INSERT INTO ZQF_LITRL (LITRL_ID, LITRL_NAME, LITRL_LEN, LITRL_VAL) VALUES (2001, 'B_SEMI', 1, '3b');\n"
        "INSERT INTO ZQF_LITRL (LITRL_ID, LITRL_NAME, LITRL_LEN, LITRL_VAL) VALUES (2002, 'B_CRLF', 2, '0d0a');\n";
  }

  // A flat input format of fieldCount fields; returns its id.
  int flat(const std::string& name, int fieldCount) {
    const int id = nextFormat_++;
    format(id, name, 0);
    sql_ += "INSERT INTO ZQF_FLAT_FMT (FMT_ID, DECOMPOSITION_ID, MSG_LEN, TERM_ID, DELIM_ID) VALUES (" + key(id) +
            ", 1, 0, 0, 0);\n";
    for (int seq = 1; seq <= fieldCount; ++seq) field(id, seq);
    return id;
  }

  // An ordinal compound format of a header, a line repeated until CR LF,
  // and an optional trailer.
  void compound(const std::string& name, int head, int line, int tail) {
    const int id = nextFormat_++;
    format(id, name, 1);
    sql_ += "INSERT INTO ZQF_COMPOUND_FMT (FMT_ID, SEQ_NUM, CMPNT_FMT_ID) VALUES (" + key(id) + ", 1, " + key(head) +
            ");\n"
            "INSERT INTO ZQF_COMPOUND_FMT (FMT_ID, SEQ_NUM, CMPNT_FMT_ID, REPEAT_IND, REPEAT_TERM_ID, "
            "REPEAT_DELIM_ID) VALUES (" +
            key(id) + ", 2, " + key(line) +
            ", 1, 1, 2002);\n"
            "INSERT INTO ZQF_COMPOUND_FMT (FMT_ID, SEQ_NUM, CMPNT_FMT_ID, OPTL_IND) VALUES (" +
            key(id) + ", 3, " + key(tail) + ", 1);\n";
  }

  const std::string& text() const { return sql_; }

 private:
  static std::string key(int id) { return std::to_string(id); }

  void format(int id, const std::string& name, int compoundInd) {
    sql_ += "INSERT INTO ZQF_FMT (FMT_ID, FMT_NAME, INPUT_IND, COMPOUND_IND) VALUES (" + key(id) + ", '" + name +
            "', 1, " + key(compoundInd) + ");\n";
  }

  void field(int formatId, int seq) {
    const std::string id = key(nextField_++);
    const std::string dataType = seq % 2 == 0 ? "2" : "1";
    sql_ += "INSERT INTO ZQF_FLD (FLD_ID, FLD_NAME, FLD_COMMENT) VALUES (" + id + ", 'BF_" + id + "', 'field " + id +
            "');\n";
    std::string control;
    if (seq % 7 == 0) {
      const std::string tag = "T" + key(seq) + "=";
      const std::string literalId = key(nextLiteral_++);
      sql_ += "INSERT INTO ZQF_LITRL (LITRL_ID, LITRL_NAME, LITRL_LEN, LITRL_VAL) VALUES (" + literalId + ", 'BL_" +
              literalId + "', " + key(static_cast<int>(tag.size())) + ", '" + hex(tag) + "');\n";
      control = "FLD_TYPE_ID, DATA_TYPE_ID, DATA_TERM_ID, DATA_DELIM_ID, TAG_ID, TAG_TYPE_ID) VALUES (" + id +
                ", 'BC_" + id + "', 2, " + dataType + ", 1, 2001, " + literalId + ", 1";
    } else if (seq % 5 == 0) {
      control = "FLD_TYPE_ID, DATA_TYPE_ID, DATA_LEN, DATA_TERM_ID) VALUES (" + id + ", 'BC_" + id + "', 1, " +
                dataType + ", 8, 2";
    } else {
      control = "FLD_TYPE_ID, DATA_TYPE_ID, DATA_TERM_ID, DATA_DELIM_ID) VALUES (" + id + ", 'BC_" + id + "', 1, " +
                dataType + ", 1, 2000";
    }
    sql_ += "INSERT INTO ZQF_INPUT_CNTL (INPUT_CNTL_ID, CNTL_NAME, " + control + ");\n";
    sql_ += "INSERT INTO ZQF_INPUT_FMT_FLD (FMT_ID, SEQ_NUM, FLD_ID, INPUT_CNTL_ID) VALUES (" + key(formatId) + ", " +
            key(seq) + ", " + id + ", " + id + ");\n";
  }

  static std::string hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
      text += kDigits[c >> 4];
      text += kDigits[c & 15];
    }
    return text;
  }

  std::string sql_;
  int nextFormat_ = 2000;
  int nextField_ = 2000;
  int nextLiteral_ = 2010;
};

// A server holding both formats, and a session on it.
class StoredFormats {
 public:
  StoredFormats() {
    DefinitionSql sql;
    sql.flat(kFlatName, 50);
    const int head = sql.flat("BENCH_HEAD", 10);
    const int line = sql.flat("BENCH_LINE", 30);
    const int tail = sql.flat("BENCH_TAIL", 10);
    sql.compound(kCompoundName, head, line, tail);
    zqdb::DbStatus status = server_.status();
    if (status.ok()) status = server_.admin().runSqlText(sql.text());
    // The second build's sessions name their database among the server's.
    if (status.ok() && kSessionType == kDbmsSybase) status = server_.admin().setSetting("DATABASE_NAMES", "formats");
    if (!status.ok()) return;
    session_ = std::make_unique<DbmsSession>(server_.path().c_str(), zqschema::FormatTestServer::kUser,
                                             zqschema::FormatTestServer::password(), "formats", kSessionType);
    ok_ = session_->ok() == 1;
  }
  bool ok() const { return ok_; }
  DbmsSession* session() { return session_.get(); }
  const std::string& path() const { return server_.path(); }

 private:
  zqschema::FormatTestServer server_;
  std::unique_ptr<DbmsSession> session_;
  bool ok_ = false;
};

const char* formatName(const benchmark::State& state) { return state.range(0) == 0 ? kFlatName : kCompoundName; }

// Argument 1: 1 when the heap gives its free memory back before each load.
void settleHeap(const benchmark::State& state) {
  if (state.range(1) != 0) malloc_trim(0);
}

// Both formats hold 50 fields in all, in one flat format or in three.
constexpr int kFieldsPerFormat = 50;

int loadedFieldCount(Formatter& formatter) {
  int fields = 0;
  for (int i = 0; i < formatter.formatCache(1).count(); ++i) {
    Format* format = formatter.formatCache(1).get(i);
    if (!format->isCompound()) fields += static_cast<FlatInputFormat*>(format)->fields().count();
  }
  return fields;
}

// Each iteration gives the formatter a fresh, empty format cache (a new
// formatter, made before the old one goes so that the process-wide tables
// stay as a running program has them) and times its first request.
void loadFormat(benchmark::State& state) {
  StoredFormats stored;
  if (!stored.ok()) {
    state.SkipWithError("formats not stored");
    return;
  }
  const char* name = formatName(state);
  auto holder = std::make_unique<FormatterHolder>(stored.session());
  for (auto _ : state) {
    state.PauseTiming();
    auto fresh = std::make_unique<FormatterHolder>(stored.session());
    holder = std::move(fresh);
    settleHeap(state);
    state.ResumeTiming();
    if (holder->formatter()->preloadFormat(name, 1) != 1) {
      state.SkipWithError(holder->formatter()->getErrorMsg());
      return;
    }
  }
  if (loadedFieldCount(*holder->formatter()) != kFieldsPerFormat) state.SkipWithError("fields missing from the load");
}

// The rows of a format as a program reading the file directly takes them:
// every column of every row copied out.
struct RawRow {
  std::vector<int64_t> numbers;
  std::vector<std::string> texts;
};

// One query of the hand-written loader, prepared once and run again for
// each load, as such a program keeps its statements.
class RawQuery {
 public:
  RawQuery(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) statement_ = nullptr;
  }
  ~RawQuery() { sqlite3_finalize(statement_); }
  RawQuery(const RawQuery&) = delete;
  RawQuery& operator=(const RawQuery&) = delete;

  bool ok() const { return statement_ != nullptr; }

  // Appends the rows for the key (and the name, when given) to rows; the
  // number of rows read, or -1 on failure.
  int read(int64_t key, const char* name, std::vector<RawRow>& rows) {
    sqlite3_reset(statement_);
    if (name != nullptr) {
      sqlite3_bind_text(statement_, 1, name, -1, SQLITE_STATIC);
      sqlite3_bind_int64(statement_, 2, key);
    } else {
      sqlite3_bind_int64(statement_, 1, key);
    }
    int count = 0;
    int rc;
    while ((rc = sqlite3_step(statement_)) == SQLITE_ROW) {
      RawRow& row = rows.emplace_back();
      for (int i = 0; i < sqlite3_column_count(statement_); ++i) {
        if (sqlite3_column_type(statement_, i) == SQLITE_INTEGER) {
          row.numbers.push_back(sqlite3_column_int64(statement_, i));
        } else {
          const unsigned char* text = sqlite3_column_text(statement_, i);
          row.texts.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
        }
      }
      ++count;
    }
    return rc == SQLITE_DONE ? count : -1;
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

// The hand-written loader: the format's id and kind by name; for a flat
// format its attributes and fields; for a compound one its components and
// then each component's attributes and fields. Its queries are the ones the
// stored routines run (their placeholders numbered in order by SQLite), so
// both sides read the same rows the same way.
class RawFormatReader {
 public:
  explicit RawFormatReader(sqlite3* db)
      : id_(db, zqschema::format_queries::kFormatId),
        flat_(db, zqschema::format_queries::kFlatFormat),
        fields_(db, zqschema::format_queries::kInputFields),
        components_(db, zqschema::format_queries::kComponents) {}

  bool ok() const { return id_.ok() && flat_.ok() && fields_.ok() && components_.ok(); }

  // Reads every row of the format into rows; false when a row is missing.
  bool read(const char* name, std::vector<RawRow>& rows) {
    if (id_.read(1, name, rows) != 1) return false;
    const int64_t formatId = rows.back().numbers[0];
    if (rows.back().numbers[1] == 0) return readFlat(formatId, rows);
    const size_t first = rows.size();
    if (components_.read(formatId, nullptr, rows) <= 0) return false;
    const size_t last = rows.size();
    for (size_t i = first; i < last; ++i) {
      if (!readFlat(rows[i].numbers[0], rows)) return false;
    }
    return true;
  }

 private:
  bool readFlat(int64_t formatId, std::vector<RawRow>& rows) {
    return flat_.read(formatId, nullptr, rows) == 1 && fields_.read(formatId, nullptr, rows) > 0;
  }

  RawQuery id_;
  RawQuery flat_;
  RawQuery fields_;
  RawQuery components_;
};

void readFormatRows(benchmark::State& state) {
  StoredFormats stored;
  sqlite3* db = nullptr;
  if (!stored.ok() || sqlite3_open_v2(stored.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    state.SkipWithError("formats not stored");
    sqlite3_close(db);
    return;
  }
  const char* name = formatName(state);
  // The format's row, the attribute row of each flat format (and the
  // component rows of the compound one), and a row for each field.
  const size_t expectedRows = 1 + kFieldsPerFormat + (state.range(0) == 0 ? 1 : 3 + 3);
  {
    RawFormatReader reader(db);
    std::vector<RawRow> rows;
    for (auto _ : state) {
      state.PauseTiming();
      rows.clear();
      settleHeap(state);
      state.ResumeTiming();
      if (!reader.ok() || !reader.read(name, rows)) {
        state.SkipWithError(sqlite3_errmsg(db));
        break;
      }
    }
    if (rows.size() != expectedRows) state.SkipWithError("rows missing from the read");
  }
  sqlite3_close(db);
}

}  // namespace

// Argument 0: the flat format of 50 fields (0) or the compound one (1);
// argument 1: the heap as left (0) or trimmed (1).
BENCHMARK(loadFormat)
    ->Name(std::string(kWorkload) + "/ours")
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(readFormatRows)
    ->Name(std::string(kWorkload) + "/baseline")
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
