// The output columns of a schema routine and the checks a stored row passes
// before its values leave the server. The loaders copy what they receive into
// fixed buffers, so a value that does not fit the loader's contract is
// refused here rather than handed out.
#ifndef ZQ_SCHEMA_ROUTINES_DEFINITIONCOLUMNS_H_
#define ZQ_SCHEMA_ROUTINES_DEFINITIONCOLUMNS_H_

#include <vector>

#include "platform/dbserver/DbStatus.h"
#include "platform/dbserver/DbValue.h"
#include "platform/dbserver/Routine.h"
#include "platform/dbserver/RoutineCall.h"

namespace zqschema {

// Longest literal in bytes: its hexadecimal text fills a 254-character field.
constexpr int kMaxLiteralBytes = 127;

enum class ColumnKind {
  Integer,        // a 32-bit integer
  Id,             // an id that callers index tables by: 0 to 2^31 - 1
  Text,           // a name or other text, handed out as stored
  LiteralLength,  // a literal's length in bytes, 0 to kMaxLiteralBytes
  LiteralText,    // the hexadecimal text of the literal whose length is the
                  // column just before; handed out cut to two digits a byte
  HexText,        // hexadecimal text of whole bytes (two digits a byte, at
                  // most kMaxLiteralBytes), handed out as stored
};

struct DefinitionColumn {
  const char* name;  // the parameter's name, upper case
  ColumnKind kind;
};

// The out parameter (or out array) that hands a column out.
zqdb::RoutineParam outputParam(const DefinitionColumn& column, bool isArray);

// Hands converted rows back from a procedure as one result set, a result
// column a definition column; order, when given, lists the columns' places
// in the order they go out (the procedure's row shape); empty: as given.
// The rows move into the result set, storage and all (rows is left empty):
// a client that gives them back to the session when it has read them lets
// the next rows the session fetches take their storage again.
void addDefinitionRows(zqdb::RoutineCall& call, const std::vector<DefinitionColumn>& columns,
                       std::vector<std::vector<zqdb::DbValue>>* rows, const std::vector<size_t>& order = {});

// Converts a stored row, whose values stand in the order of the columns, into
// the values handed out. A NULL (a definition that names a row which does not
// exist), an integer outside 32 bits or a literal that its length and text do
// not describe fails with an error that names the column.
zqdb::DbStatus convertDefinitionRow(const std::vector<DefinitionColumn>& columns, const std::vector<zqdb::DbValue>& row,
                                    std::vector<zqdb::DbValue>* out);
// The same conversion in place: each value of the row is replaced by the
// value handed out (a row that fails is left part converted).
zqdb::DbStatus convertDefinitionRow(const std::vector<DefinitionColumn>& columns, std::vector<zqdb::DbValue>* row);

}  // namespace zqschema

#endif  // ZQ_SCHEMA_ROUTINES_DEFINITIONCOLUMNS_H_
