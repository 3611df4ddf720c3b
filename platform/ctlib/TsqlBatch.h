// Reads a batch of the server's batch language (see ctlib.h) into its
// statements. Statements need no separator: each begins with its keyword,
// so the reader splits on keywords, not on line ends.
#ifndef ZQ_PLATFORM_CTLIB_TSQLBATCH_H_
#define ZQ_PLATFORM_CTLIB_TSQLBATCH_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbserver/DbValue.h"

namespace zqct {

enum class VariableKind { Int, Char, Varchar, DateTime, Binary, Varbinary };

struct VariableType {
  VariableKind kind = VariableKind::Int;
  int length = 4;  // bytes of char, varchar, binary and varbinary
};

// One argument of an execute statement.
struct ExecuteArg {
  std::string variable;  // upper case, without '@'; empty for a literal
  bool output = false;   // @v OUTPUT: the variable takes the value back
  zqdb::DbValue literal;
};

struct BatchStatement {
  enum class Kind { Declare, Assign, Execute, Begin, Commit, Rollback, Use, Sql };
  Kind kind = Kind::Sql;
  size_t offset = 0;  // where it starts in the batch
  // Declare: the variables with their types. Assign: the variables with
  // their literals (in `literals`).
  std::vector<std::pair<std::string, VariableType>> declarations;
  std::vector<std::pair<std::string, zqdb::DbValue>> literals;
  std::string name;  // Execute: the procedure; Use: the database
  std::vector<ExecuteArg> args;
  std::string_view sql;  // Sql: the statement's text as written
};

// The statements of a batch; false with the offset of the first thing the
// reader cannot take, and a short reason.
bool readBatch(std::string_view text, std::vector<BatchStatement>* out, size_t* errorOffset, std::string* reason);

}  // namespace zqct

#endif  // ZQ_PLATFORM_CTLIB_TSQLBATCH_H_
