// OraRowFetcher: the fetch buffers of a described select list and the
// conversion of each fetched row into the result's typed values.
#ifndef ZQ_SQLOBJ_ORAROWFETCHER_H_
#define ZQ_SQLOBJ_ORAROWFETCHER_H_

#include <cstdint>
#include <vector>

#include "oracle/OraLogon.h"
#include "sqlobj/OraLastError.h"
#include "sqlobj/SQLresult.h"

class OraRowFetcher {
 public:
  OraRowFetcher(OraLogon* logon, SQLresult& result, OraLastError& lastError);

  // Defines a buffer for every column; false on failure.
  bool define();
  // Fetches every row into the result; false on failure (a fetch the DBMS
  // refused, or a value that does not fit its column's value type).
  bool fetchAll();
  int rowsFetched() const { return rowsFetched_; }

 private:
  struct ColumnBuffer {
    std::vector<char> data;
    int16_t indicator = 0;
    uint16_t returnedLength = 0;
  };

  bool storeRow();
  bool storeValue(int column, SQLvalue& value);
  // The integer of a number column's text; false (error recorded) for a
  // number with a fraction or out of the 32-bit range.
  bool readInteger(int column, const char* text, int32_t* out);

  OraLogon* logon_;
  SQLresult& result_;
  OraLastError& lastError_;
  std::vector<ColumnBuffer> buffers_;
  int rowsFetched_;
};

#endif  // ZQ_SQLOBJ_ORAROWFETCHER_H_
