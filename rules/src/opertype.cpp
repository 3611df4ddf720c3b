/*
 * Turns a numeric operator id into its value type, kind and trim setting, and into a printable
 * name. One table of id ranges drives both: a lookup searches it for the row holding the id, while
 * the names are expanded from it once into a list indexed by id. The offset of an id from the
 * start of its row tells which comparison it is, so the ranges and the order of the comparison
 * names must agree.
 */
#include "rules/include/opertype.h"

#include <string>
#include <vector>

#include "rules/include/RuleValue.h"

namespace {

// A run of operator ids sharing value type, kind, trim and evaluation.
struct Family {
  int first;
  int count;
  const char* stem;  // comparing families; null: no names (existence ids are named apart)
  unsigned char valueType;
  OperatorKind kind;
  int trim;
  int evaluated;
};

// Rows must not overlap, since the first match wins. Ids 45 and 55 fall between rows and come out
// as unusable, whereas an id in a row with evaluated 0, such as 15, is known but has an empty
// name.
const Family kFamilies[] = {
    {0, 2, nullptr, kValueString, kOperatorExistence, 0, 1},
    {2, 6, "INT", kValueInt, kOperatorList, 0, 1},
    {8, 6, "STRING", kValueString, kOperatorList, 0, 1},
    {14, 4, nullptr, kValueString, kOperatorList, 0, 0},
    {18, 6, "F2FINT", kValueInt, kOperatorField, 0, 1},
    {24, 6, "F2FSTRING", kValueString, kOperatorField, 0, 1},
    {30, 4, nullptr, kValueString, kOperatorField, 0, 0},
    {34, 6, "FLOAT", kValueDecimal, kOperatorList, 0, 1},
    {40, 5, nullptr, kValueInt, kOperatorList, 0, 0},
    {46, 9, nullptr, kValueString, kOperatorList, 0, 0},
    {56, 6, "CSSTRING", kValueCaseString, kOperatorList, 0, 1},
    {62, 6, "F2FCSSTRING", kValueCaseString, kOperatorField, 0, 1},
    {68, 6, "DATE", kValueDate, kOperatorList, 0, 1},
    {74, 6, "F2FDATE", kValueDate, kOperatorField, 0, 1},
    {80, 6, "TIME", kValueTime, kOperatorList, 0, 1},
    {86, 6, "F2FTIME", kValueTime, kOperatorField, 0, 1},
    {92, 6, "DATETIME", kValueDateTime, kOperatorList, 0, 1},
    {98, 6, "F2FDATETIME", kValueDateTime, kOperatorField, 0, 1},
    {104, 2, nullptr, kValueString, kOperatorExistence, 1, 1},
    {106, 6, "STRING_TRIM", kValueString, kOperatorList, 1, 1},
    {112, 6, "F2FSTRING_TRIM", kValueString, kOperatorField, 1, 1},
    {118, 6, "CSSTRING_TRIM", kValueCaseString, kOperatorList, 1, 1},
    {124, 6, "F2FCSSTRING_TRIM", kValueCaseString, kOperatorField, 1, 1},
};

// Indexed by the offset in a row: id 5 lies in the row starting at 2, so offset 3 gives "INT>=". A
// row with a stem may therefore hold six ids at most.
const char* const kPositionNames[] = {"=", ">", "<", ">=", "<=", "<>"};

const Family* familyOf(long operatorId) {
  for (const Family& family : kFamilies) {
    if (operatorId >= family.first && operatorId < family.first + family.count) return &family;
  }
  return nullptr;
}

}  // namespace

OperatorInfo operatorInfo(long operatorId) {
  const Family* family = familyOf(operatorId);
  if (family == nullptr) return OperatorInfo{kValueInvalid, kOperatorUnusable, 0, 0, 0};
  return OperatorInfo{family->valueType, family->kind, family->trim, family->evaluated,
                      static_cast<int>(operatorId - family->first)};
}

// The list is filled on the first call and not resized later, so returned pointers stay valid.
// kOperatorCount must exceed 129, the last id in the table, because the fill indexes by id without
// a check.
const char* operatorName(long operatorId) {
  static std::vector<std::string> names;
  if (names.empty()) {
    names.resize(kOperatorCount);
    for (const Family& family : kFamilies) {
      for (int i = 0; i < family.count; ++i) {
        std::string& name = names[family.first + i];
        if (family.stem != nullptr) {
          name = std::string(family.stem) + kPositionNames[i];
        } else if (family.kind == kOperatorExistence) {
          name = std::string(i == kExist ? "EXIST" : "NOT_EXIST") + (family.trim ? "_TRIM" : "");
        }
      }
    }
  }
  return operatorId >= 0 && operatorId < kOperatorCount ? names[operatorId].c_str() : "";
}
