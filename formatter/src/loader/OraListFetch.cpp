#include "formatter/src/loader/OraListFetch.h"

#include <cstring>

#include "formatter/src/base/HexText.h"
#include "formatter/src/loader/OraCursorCalls.h"
#include "platform/oci/oci.h"
#include "tools/misc/strfuncs.h"

namespace {
constexpr int kNameLength = 31;  // names read from the tables are cut here

// Row i of a column buffer. The loaders read every value of every row, so
// this is plain arithmetic rather than a view object per value.
const char* rowOf(const OraRowBuffer& buffer, int i) { return buffer.base() + static_cast<long>(i) * buffer.width(); }
}  // namespace

struct OraListFetch::Column {
  OraRowBuffer values;
  OraRowBuffer indicators;
  OraRowBuffer lengths;
  OraRowBuffer returnCodes;
  uint32_t rowsReturned = 0;

  void allocate(int rows, int width) {
    values.allocate(rows, width);
    indicators.allocate(rows, OraRowBuffer::kShortWidth);
    lengths.allocate(rows, OraRowBuffer::kShortWidth);
    returnCodes.allocate(rows, OraRowBuffer::kShortWidth);
  }
  bool complete(int rows) const {
    return values.rows() == rows && indicators.rows() == rows && lengths.rows() == rows &&
           returnCodes.rows() == rows;
  }
  int16_t indicator(int i) const {
    int16_t value;
    std::memcpy(&value, rowOf(indicators, i), sizeof value);
    return value;
  }
  uint16_t length(int i) const {
    uint16_t value;
    std::memcpy(&value, rowOf(lengths, i), sizeof value);
    return value;
  }
};

OraListFetch::OraListFetch(OciCursor* cursor, const OraListColumn* columns, int columnCount)
    : cursor_(cursor), specs_(columns), columnCount_(columnCount) {}

OraListFetch::~OraListFetch() = default;

int OraListFetch::count(const char* statement, const char* keyName, int key) {
  if (!beginCount(statement)) return 0;
  if (keyName != nullptr && !oraBindScalar(cursor_, keyName, &key, 4, kExtInteger, nullptr)) return 0;
  return endCount(":lio_CNT");
}

int OraListFetch::beginCount(const char* statement) {
  rc_ = 0;
  rowCount_ = 0;
  if (!oraParse(cursor_, statement)) return 0;
  return oraBindScalar(cursor_, ":rc", &rc_, 4, kExtInteger, nullptr);
}

int OraListFetch::endCount(const char* countName) {
  rowCount_ = 0;
  if (!oraBindScalar(cursor_, countName, &rowCount_, 4, kExtInteger, nullptr)) return 0;
  if (oexec(cursor_) != 0) {
    rowCount_ = 0;
    return 0;
  }
  return 1;
}

int OraListFetch::fetch(const char* statement) {
  columns_.reset();
  if (rowCount_ <= 0) return 0;
  columns_ = std::make_unique<Column[]>(columnCount_);
  for (int c = 0; c < columnCount_; ++c) {
    columns_[c].allocate(rowCount_, specs_[c].width);
    if (!columns_[c].complete(rowCount_)) return 0;
  }
  rc_ = 0;
  if (!oraParse(cursor_, statement)) return 0;
  if (!oraBindScalar(cursor_, ":rc", &rc_, 4, kExtInteger, nullptr)) return 0;
  for (int c = 0; c < columnCount_; ++c) {
    Column& column = columns_[c];
    if (obndra(cursor_, specs_[c].name, -1, column.values.base(), specs_[c].width, specs_[c].type, -1,
               reinterpret_cast<int16_t*>(column.indicators.base()),
               reinterpret_cast<uint16_t*>(column.lengths.base()),
               reinterpret_cast<uint16_t*>(column.returnCodes.base()), static_cast<uint32_t>(rowCount_),
               &column.rowsReturned, nullptr, -1, -1) != 0) {
      return 0;
    }
  }
  if (oexec(cursor_) != 0) return 0;
  // The rows of the fetch must be the rows that were counted: a list that
  // changed between the two calls is not read by halves.
  for (int c = 0; c < columnCount_; ++c) {
    if (columns_[c].rowsReturned != static_cast<uint32_t>(rowCount_)) return 0;
  }
  return 1;
}

int OraListFetch::integer(int column, int i) const {
  int32_t value;
  std::memcpy(&value, rowOf(columns_[column].values, i), sizeof value);
  return columns_[column].indicator(i) == -1 ? 0 : value;
}

const char* OraListFetch::text(int column, int i, int* length) const {
  const Column& c = columns_[column];
  int n = c.indicator(i) == -1 ? 0 : c.length(i);
  *length = n < specs_[column].width ? n : specs_[column].width;
  return rowOf(c.values, i);
}

void OraListFetch::name(int column, int i, char* out, int outSize) const {
  if (outSize <= 0) return;
  int length = 0;
  const char* value = text(column, i, &length);
  if (length > kNameLength) length = kNameLength;
  if (length > outSize - 1) length = outSize - 1;
  std::memcpy(out, value, length);
  out[length] = '\0';
  strTrimRight(out, length);
}

void OraListFetch::literal(int column, int i, int byteCount, char* out, int outSize) const {
  std::memset(out, 0, outSize);
  int length = 0;
  const char* value = text(column, i, &length);
  hexToBytes(value, length, out, outSize, byteCount);
}
