// Reads the output controls that are defined by a list of rows: the pairs of
// a Substitute control (ZQF_GET_SUB), the expression lines of a
// MathExpression control (ZQF_GET_MATH_EXP) and the items of a nested
// control collection (ZQF_GET_COL_ITEM). Each runs the package's count block
// (which also returns the control's name and, for an expression, its
// precision and rounding mode) and then one array fetch of every row; both
// must run and return 0. A count of 0 skips the fetch and gives an empty
// list. Each returns 1 on success, 0 otherwise; the count block's outputs may
// be written even then.
#ifndef ZQ_FORMATTER_SRC_LOADER_ORACONTROLLISTLOADER_H_
#define ZQ_FORMATTER_SRC_LOADER_ORACONTROLLISTLOADER_H_

#include "formatter/src/loader/FormatDbLoader.h"

class ControlItemList;
class DbmsSession;
class SubstitutionPairList;

// The width of a collection's control-name output (the other lists: 32).
constexpr int kCollectionNameWidth = 254;

// Appends one pair per stored row (input literal of data type 0, output
// literal of the stored type) and sorts the list by input literal. A pair
// whose stored length is negative or beyond its text, or that cannot be
// made, is left out.
int oraGetSubstitutions(DbmsSession* session, int controlId, SubstitutionPairList* pairs, char* controlName);

// Joins the stored lines, in the order they come, into expression (a buffer
// of kMathExpressionSize bytes), NUL-terminated. Lines that together exceed
// kMathExpressionSize - 1 characters fail the load; expression is then "".
int oraGetMathExp(DbmsSession* session, int controlId, int* precision, int* roundingMode, char* expression,
                  char* controlName);

// Appends one item {child control id, control type} per row, in stored
// order. controlName receives up to 254 bytes.
int oraGetCollectionItems(DbmsSession* session, int controlId, ControlItemList* items, char* controlName);

#endif  // ZQ_FORMATTER_SRC_LOADER_ORACONTROLLISTLOADER_H_
