// The shape of a statement text: the text with the values it compares and
// inserts taken out, so that statements that differ only in those values
// (a store that writes each row's values into its statement texts sends a
// new text for every row) are compiled once and run with the values bound.
//
// Only a value that stands as a whole operand of a comparison (=, <>, !=,
// <, >, <=, >=) or as an element of a VALUES list is taken out, and only
// from SELECT, INSERT, UPDATE and DELETE texts that the engine cuts into
// the same tokens as the tokenizer and that hold no parameter marker of the
// engine's or the dialect's: there a bound value means exactly what the
// literal did. A number is taken out only as a plain integer; other
// numbers, and values in every other place (function arguments, LIKE
// patterns, IN lists, LIMIT, column positions, the result columns of every
// SELECT and all that follows a RETURNING or an upsert's ON CONFLICT, which
// name columns by their text or must match an index as written), stay in
// the text.
#ifndef ZQ_PLATFORM_DBSERVER_STATEMENTSHAPE_H_
#define ZQ_PLATFORM_DBSERVER_STATEMENTSHAPE_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/dbserver/DbValue.h"

namespace zqdb {

// A text with more values than this is not shaped, and is compiled as it
// stands. Each value bound in place of a literal in a condition is a
// constant the engine factors out of the statement and compares with every
// one it factored before, so a shape's compile grows with the square of its
// values. Measured on the engine's own compile of a CASE of comparisons,
// the shape against its text (the shape_cost rows of
// bench/shape_compile_bench): alike at 10 values, 1.2 times the text's at
// 30, about twice at 100 to 300 (0.1 to 0.6 ms more), 2.2 to 3 times at
// 1,000 (5 ms more) and 3 to 4.5 times from 3,000 on. The bound is where a shape's one compile still costs no more
// than about two compiles of its text and well under a millisecond more, so
// that the next text of its shape repays it; the values of a VALUES list
// cost nothing more bound, but are counted alike. The seed many-values of
// the shapes fuzzer holds texts of this many values and of one more.
inline constexpr int kMostSharedValues = 200;

struct StatementShape {
  std::string text;             // the statement with a ? for each value taken out
  std::vector<DbValue> values;  // the values taken out, in the order of their ?
};

// The shape of text; false when no value was taken out, more than
// kMostSharedValues would be, or the text does not tokenize, and shape is
// then not to be used.
bool shapeOfStatement(std::string_view text, StatementShape* shape);

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_STATEMENTSHAPE_H_
