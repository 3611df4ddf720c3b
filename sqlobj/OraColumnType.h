// The column type codes the Oracle describe call gives, and the value type
// and buffer size a fetch takes for each.
#ifndef ZQ_SQLOBJ_ORACOLUMNTYPE_H_
#define ZQ_SQLOBJ_ORACOLUMNTYPE_H_

enum OraColumnType : int {
  kOraColumnVarchar2 = 1,
  kOraColumnNumber = 2,
  kOraColumnInteger = 3,
  kOraColumnFloat = 4,
  kOraColumnString = 5,
  kOraColumnLong = 8,
  kOraColumnRowid = 11,
  kOraColumnDate = 12,
  kOraColumnRaw = 23,
  kOraColumnChar = 96,
};

// The SQLvalueType of a column type (kSQLvalueOther for unknown codes).
int oraColumnValueType(int dbmsType);
// The size a fetch buffer takes: 32768 for LONG, 18 for ROWID, otherwise the
// described size.
int oraColumnSize(int dbmsType, int describedSize);

#endif  // ZQ_SQLOBJ_ORACOLUMNTYPE_H_
