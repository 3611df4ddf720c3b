/*
 * Fetches a query's rows into an SQLresult. define() sizes one buffer per column and binds it to
 * the cursor, so it has to run before fetchAll(), which lets the cursor fill the buffers and has
 * storeRow and storeValue convert them row by row. A failure is recorded in lastError_ and passed
 * up as false, which ends the fetch.
 */
#include "sqlobj/OraRowFetcher.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "sqlobj/OraColumnType.h"
#include "sqlobj/OraDate.h"

namespace {

// Codes of the conversion faults the fetch reports itself, as the server
// numbers them.
constexpr char kNotAnInteger[] = "1722";
constexpr char kIntegerOverflow[] = "1455";
constexpr char kNoMemory[] = "600";

// Reads a whole number: digits with an optional sign, and optionally a '.'
// followed by zeros only. False for anything else (a real fraction included).
bool readWholeNumber(const char* text, long long* out) {
  const char* digits = text + (*text == '+' || *text == '-' ? 1 : 0);
  size_t count = std::strspn(digits, "0123456789");
  // At least one digit is required, so "", "-" and ".5" are refused.
  if (count == 0) return false;
  const char* rest = digits + count;
  // "12.00" ends at the NUL and passes; "12.50" stops at the 5 and is refused below.
  if (*rest == '.') rest += 1 + std::strspn(rest + 1, "0");
  if (*rest != '\0') return false;
  // strtoll shows overflow through errno and does not clear it on success, so an old value would
  // look like a failure.
  errno = 0;
  *out = std::strtoll(text, nullptr, 10);
  return errno == 0;
}

}  // namespace

OraRowFetcher::OraRowFetcher(OraLogon* logon, SQLresult& result, OraLastError& lastError)
    : logon_(logon), result_(result), lastError_(lastError), rowsFetched_(0) {}

bool OraRowFetcher::define() {
  // Sized once before any odefin call: the cursor keeps the addresses of the buffers and
  // indicators, and growing the vector later would move them.
  buffers_.resize(static_cast<size_t>(result_.columnCount()));
  for (int i = 0; i < result_.columnCount(); ++i) {
    const SQLcolumn* column = result_.column(i);
    ColumnBuffer& buffer = buffers_[static_cast<size_t>(i)];
    if (column->size() < 1) continue;  // nothing to define: the column reads as null
    // One byte more than the column for the terminating NUL, so a size of 10 gives 11 bytes.
    buffer.data.assign(static_cast<size_t>(column->size()) + 1, '\0');
    int bufferLength = column->size() + 1;
    int externalType = kExtString;
    if (column->dbmsType() == kOraColumnDate) {
      externalType = kExtDate;
    } else if (column->dbmsType() == kOraColumnRaw) {
      // Raw bytes carry no terminator, so the spare byte is not offered to the cursor.
      bufferLength = column->size();
      externalType = kExtRaw;
    }
    if (odefin(logon_->cursor, i + 1, buffer.data.data(), bufferLength, externalType, -1, &buffer.indicator, nullptr,
               -1, -1, &buffer.returnedLength, nullptr) != 0) {
      lastError_.recordDbms(logon_->lda, logon_->cursor, __FILE__, __LINE__);
      return false;
    }
  }
  return true;
}

bool OraRowFetcher::fetchAll() {
  if (result_.columnCount() == 0) return true;
  for (;;) {
    // Cleared before each fetch so that a null or length from the previous row cannot carry over.
    for (ColumnBuffer& buffer : buffers_) buffer.indicator = 0, buffer.returnedLength = 0;
    int rc = ofetch(logon_->cursor);
    if (rc == kOciNoData) return true;
    // The null-fetched code still delivers a row; its indicators tell storeValue which columns are
    // null.
    if (rc != 0 && rc != kOciNullFetched) {
      lastError_.recordDbms(logon_->lda, logon_->cursor, __FILE__, __LINE__);
      return false;
    }
    if (!storeRow()) return false;
    ++rowsFetched_;
  }
}

bool OraRowFetcher::storeRow() {
  // The row joins the result before its values are converted. If a conversion fails, the row is
  // already there but rowsFetched_ does not count it.
  SQLrow* row = result_.addRow();
  for (int i = 0; i < row->count(); ++i) {
    if (!storeValue(i, *row->value(i))) return false;
  }
  return true;
}

bool OraRowFetcher::storeValue(int i, SQLvalue& value) {
  const SQLcolumn* column = result_.column(i);
  const ColumnBuffer& buffer = buffers_[static_cast<size_t>(i)];
  const char* data = buffer.data.data();
  int type = column->valueType();
  // What came back never counts beyond the buffer.
  int returned = buffer.returnedLength < column->size() ? buffer.returnedLength : column->size();
  // An empty buffer marks a column that define() skipped.
  bool isNull = buffer.indicator < 0 || buffer.data.empty();
  int stored;
  int32_t integer = 0;
  switch (oraColumnValueType(column->dbmsType())) {
    // returned is at most the column size and the buffer is one byte longer, so returned + 1 stays
    // inside it.
    case kSQLvalueText:
      // The text and its terminator; null data (zeros) for a null value.
      stored =
          buffer.data.empty() ? value.set(type, nullptr, 0) : value.set(type, isNull ? nullptr : data, returned + 1);
      break;
    case kSQLvalueInteger:
      if (!isNull && !readInteger(i, data, &integer)) return false;
      stored = isNull ? value.set(type, nullptr, 0) : value.set(type, &integer, sizeof integer);
      break;
    case kSQLvalueDate:
      // A stored date starts with century + 100, so a zero first byte means that there is no date.
      if (isNull || data[0] == 0) {
        stored = value.set(type, nullptr, 0);
      } else {
        OraDate date;
        // The result is not used: a date out of range is stored as validate() corrected it.
        date.fromOracle(reinterpret_cast<const unsigned char*>(data));
        char text[kOraDateDigits + 1];
        date.formatOraDate(text);
        stored = value.set(type, text, sizeof text);
      }
      break;
    default:
      stored = isNull ? value.set(type, nullptr, 0) : value.set(type, data, returned);
      break;
  }
  if (stored == 0) return true;
  lastError_.recordOwn(kNoMemory, "Out of memory for a fetched value", __FILE__, __LINE__);
  return false;
}

bool OraRowFetcher::readInteger(int i, const char* text, int32_t* out) {
  long long number = 0;
  // The current row is not counted yet, so the first one is named row 1.
  std::string place = "Column " + result_.column(i)->name() + " of row " + std::to_string(rowsFetched_ + 1);
  if (!readWholeNumber(text, &number)) {
    lastError_.recordOwn(kNotAnInteger, place + ": " + text + " is not an integer", __FILE__, __LINE__);
    return false;
  }
  // Compared as long long before narrowing: 2147483647 passes, 2147483648 is reported as an
  // overflow.
  if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
    lastError_.recordOwn(kIntegerOverflow, place + ": " + text + " is out of the 32-bit integer range", __FILE__,
                         __LINE__);
    return false;
  }
  *out = static_cast<int32_t>(number);
  return true;
}
