// The rows behind a rule's expression text: counts, boolean nodes and one
// argument's text at a time.
#include <cstdio>
#include <cstring>

#include "rules/include/opertype.h"
#include "rules/rmgr/records/ZQRMgrValueTypes.h"
#include "rules/rmgr/store/RMgrRow.h"
#include "rules/rmgr/store/ZQRMgrDbOra.h"

namespace {

// A name or value of the expression: between double quotes, or between
// single quotes when it holds a double quote itself.
std::string quoted(const char* text) {
  // A text such as 5" pipe comes out between single quotes, while one without a double quote gets
  // double quotes.
  char quote = std::strchr(text, '"') != nullptr ? '\'' : '"';
  return quote + std::string(text) + quote;
}

}  // namespace

// The return value is the count itself, so 0 is an ordinary answer here. A failed statement shows
// in the recorded error.
int ZQRMgrDbOra::countOrZero(const RMgrStatementOf<int, int, int>& statement, int appId, int msgId, int ruleId) {
  int rows = run(statement, appId, msgId, ruleId);
  if (rows < 0) return dbFail(kRMgrDbArgumentRead);
  return rows == 0 ? 0 : columnInt(row(0), 0);
}

int ZQRMgrDbOra::countArguments(int appId, int msgId, int ruleId) {
  return countOrZero(kCountArguments, appId, msgId, ruleId);
}

int ZQRMgrDbOra::countBooleans(int appId, int msgId, int ruleId) {
  return countOrZero(kCountBooleans, appId, msgId, ruleId);
}

int ZQRMgrDbOra::readBoolean(int appId, int msgId, int ruleId, int node, char* oper, int* parent) {
  if (run(kSelectBoolean, appId, msgId, ruleId, node) != 1) return dbFail(kRMgrDbArgumentRead);
  *oper = columnChar(row(0), 2);
  *parent = columnInt(row(0), 4);
  return 1;
}

// Builds one comparison as text: the first field, the operator's name, then the second field or
// the value, for example "PRICE" followed by the operator and "LIMIT".
int ZQRMgrDbOra::readExpressionArgument(int appId, int msgId, int ruleId, int sequence, ZQRMgrExpression* expression,
                                        char* text, int size, int* node) {
  if (run(kSelectExpressionArgument, appId, appId, msgId, msgId, ruleId, sequence) != 1)
    return dbFail(kRMgrDbArgumentRead);
  SQLrow* r = row(0);
  columnDate(r, 0, &expression->changeDate);
  expression->changeAction = columnInt(r, 1);
  columnDate(r, 5, &expression->effective);
  columnDate(r, 6, &expression->expiry);
  *node = columnInt(r, 12);

  char stored[kRMgrLongSize];
  // Column 13 holds the length the value had, needed to give back trailing blanks the table does
  // not keep.
  columnArgumentValue(r, 2, 13, stored);
  char decimal[kRMgrLongSize];
  columnTrimmed(r, 4, decimal, sizeof decimal);
  int operatorType = columnInt(r, 11);
  char value[kRMgrLongSize];
  formatArgumentValue(operatorType, stored, columnInt(r, 3), decimal, value);
  char field[kRMgrNameSize], secondField[kRMgrNameSize];
  columnField(r, 8, field);
  columnField(r, 10, secondField);

  std::string line = quoted(field) + " " + operatorName(columnInt(r, 9)) + " ";
  // Comparisons with a value have a single blank stored as second field, which fails this test, so
  // the value is written instead.
  if (std::strlen(secondField) > 1 && secondField[0] != ' ') {
    line += quoted(secondField);
  } else {
    line += isQuotedValueType(operatorType) ? quoted(value) : std::string(value);
  }
  // The terminator needs room too: a buffer of 10 holds at most 9 characters. A longer line is
  // refused whole, not cut.
  if (static_cast<int>(line.size()) >= size) return dbFail(kRMgrDbArgumentRead);
  std::memcpy(text, line.c_str(), line.size() + 1);
  return 1;
}
