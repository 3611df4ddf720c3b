#include "formatter/src/loader/OraListFetch.h"

#include <cstring>

#include "formatter/src/base/HexText.h"
#include "formatter/src/loader/OraCursorCalls.h"
#include "platform/oci/oci.h"
#include "tools/misc/strfuncs.h"

namespace {
constexpr int kNameLength = 31;  // names read from the tables are cut here
constexpr long long kShort = OraRowBuffer::kShortWidth;

// Bytes of one stretch of the list's buffer, rounded up to 8 so that every
// stretch starts aligned for the values bound to it.
long long stretch(int rows, int width) { return (static_cast<long long>(rows) * width + 7) / 8 * 8; }
}  // namespace

// Where one column's rows lie in the list's buffer: its values, then an
// indicator, a returned length and a return code (2 bytes each) a row.
struct OraListFetch::Column {
  char* values = nullptr;
  char* indicators = nullptr;
  char* lengths = nullptr;
  char* returnCodes = nullptr;
  uint32_t rowsReturned = 0;

  int16_t indicator(int i) const {
    int16_t value;
    std::memcpy(&value, indicators + i * kShort, sizeof value);
    return value;
  }
  uint16_t length(int i) const {
    uint16_t value;
    std::memcpy(&value, lengths + i * kShort, sizeof value);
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
  if (rowCount_ <= 0 || !allocateColumns()) return 0;
  rc_ = 0;
  if (!oraParse(cursor_, statement)) return 0;
  if (!oraBindScalar(cursor_, ":rc", &rc_, 4, kExtInteger, nullptr)) return 0;
  for (int c = 0; c < columnCount_; ++c) {
    Column& column = columns_[c];
    if (obndra(cursor_, specs_[c].name, -1, column.values, specs_[c].width, specs_[c].type, -1,
               reinterpret_cast<int16_t*>(column.indicators), reinterpret_cast<uint16_t*>(column.lengths),
               reinterpret_cast<uint16_t*>(column.returnCodes), static_cast<uint32_t>(rowCount_), &column.rowsReturned,
               nullptr, -1, -1) != 0) {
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

int OraListFetch::allocateColumns() {
  // One buffer for every column, made and zero-filled at once: a list of
  // many columns would otherwise make four buffers a column.
  long long size = 0;
  for (int c = 0; c < columnCount_; ++c) size += stretch(rowCount_, specs_[c].width) + 3 * stretch(rowCount_, kShort);
  if (size > 0x7fffffffLL - 4) return 0;
  storage_.allocate(1, static_cast<int>(size));
  if (storage_.size() != size) return 0;
  columns_ = std::make_unique<Column[]>(columnCount_);
  char* next = storage_.base();
  auto take = [&](int width) {
    char* start = next;
    next += stretch(rowCount_, width);
    return start;
  };
  for (int c = 0; c < columnCount_; ++c) {
    columns_[c].values = take(specs_[c].width);
    columns_[c].indicators = take(kShort);
    columns_[c].lengths = take(kShort);
    columns_[c].returnCodes = take(kShort);
  }
  return 1;
}

int OraListFetch::integer(int column, int i) const {
  int32_t value;
  std::memcpy(&value, columns_[column].values + static_cast<long>(i) * specs_[column].width, sizeof value);
  return columns_[column].indicator(i) == -1 ? 0 : value;
}

const char* OraListFetch::text(int column, int i, int* length) const {
  const Column& c = columns_[column];
  int n = c.indicator(i) == -1 ? 0 : c.length(i);
  *length = n < specs_[column].width ? n : specs_[column].width;
  return c.values + static_cast<long>(i) * specs_[column].width;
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
