// Turns a statement written in the system's SQL dialect into what the
// embedded engine runs: a tokenizer-based rewrite, never text replacement.
//
//   COMMIT [WORK], ROLLBACK [WORK]   transaction commands of the connection
//   DELETE T WHERE ...                gets its FROM
//   USER, SYSDATE                     the session's user and the current date
//   MINUS                             EXCEPT
//   DATE, RAW column types            DATE TEXT, RAW BLOB in CREATE/ALTER
//                                     TABLE, so that the engine keeps date
//                                     digits and raw hex text as given
//   :name placeholders                numbered parameters, one per distinct
//                                     name (names match in any letter case)
//
// DUAL is a real one-row table of every server; RPAD, hextoraw, to_date, NVL
// and a case-sensitive LIKE are functions the connection registers; DATE
// columns keep their declared type, which describe reports as a date.
#ifndef ZQ_PLATFORM_DBSERVER_SQLDIALECT_H_
#define ZQ_PLATFORM_DBSERVER_SQLDIALECT_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dbserver/DbStatus.h"

namespace zqdb {

enum class StatementKind { Sql, Commit, Rollback, Block };

struct RewrittenSql {
  StatementKind kind = StatementKind::Sql;
  std::string text;                                  // engine text (kind Sql)
  std::vector<std::string> placeholders;             // upper-case names; name i is ?(i+1)
  std::vector<std::pair<size_t, size_t>> offsetMap;  // (engine offset, original offset)
  // CREATE, DROP and ALTER change the schema; the engine's own transaction
  // statements (END, SAVEPOINT, RELEASE) may end the transaction or begin
  // another. After either, the schema may not be the one read before.
  bool mayChangeSchema = false;
  // A DELETE only frees room: the disk reserve is kept for it.
  bool onlyDeletes = false;

  // Where an offset of the engine text came from in the original text.
  size_t originalOffset(size_t engineOffset) const;
};

// The statement kind, and for SQL the engine text. A text that does not
// tokenize is refused with the offset of the fault.
DbStatus rewriteSql(std::string_view text, RewrittenSql* out);

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_SQLDIALECT_H_
