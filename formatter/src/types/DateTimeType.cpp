/*
 * Checks and converts values that a base type stores and a pattern lays out. Conversions pass
 * through the 14-character internal form: toInternal reads a value by its own pattern and writes
 * that form, and fromAsciiString goes the opposite way. Validation has the base type accept the
 * data, turns it into text, then tests its shape and, when a cut-off is given, its calendar date.
 * The constructor reads the pattern from the process-wide cache, so the pattern must be stored
 * before the type is made. Types also link themselves into a shared list, which findDateTimeType
 * searches and clearDateTimeTypes empties.
 */
#include "formatter/src/types/DateTimeType.h"

#include <string>

#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/types/DataTypeRegistry.h"
#include "formatter/src/types/DateTimePatternCache.h"
#include "tools/datetime/ZQMonthDayYear.h"
#include "tools/misc/ZQString.h"

namespace {

// Values are handled at most this long, as a loaded pattern is.
constexpr int kMaxValueLength = 32;
constexpr int kInternalFormLength = 14;
constexpr int kInternalDateLength = 8;
// Stands for a missing year in the calendar check: a leap year, so that
// 29 February passes.
constexpr int kLeapYearStandIn = 4;

// Longer values are cut, not refused: 40 becomes 32. A negative length must become 0, as a string
// built with it would take it for a huge size.
int boundedLength(int length) {
  if (length < 0) return 0;
  return length < kMaxValueLength ? length : kMaxValueLength;
}

// The type whose pattern lays out the internal form: 27 over ASCII text.
const DateTimeType* internalFormType() {
  DataType* type = nullptr;
  if (!getDataType(kDefaultDateTime, type, 0, kAsciiString, -1)) return nullptr;
  return type->asDateTime();
}

// The parts written in the internal form; 0 unless exactly 14 characters
// come out.
int renderInternal(const DateTimeParts& parts, std::string& out) {
  const DateTimeType* type = internalFormType();
  if (type == nullptr) return 0;
  out = type->pattern().render(parts);
  // An empty pattern renders nothing, so a type 27 made before its pattern was stored fails here.
  return out.size() == static_cast<size_t>(kInternalFormLength);
}

}  // namespace

DateTimeType* DateTimeType::cacheHead_ = nullptr;

// Only ids in the named range are looked up; any other id hands a null name to DataType.
DateTimeType::DateTimeType(int id, DataType* baseType, int attributeId)
    : DataType(id, id >= kDefaultDateTime && id <= kCustomDateTime ? dataTypeName(id) : nullptr),
      base_(baseType),
      attributeId_(attributeId) {
  // With no stored text this parses null and leaves the pattern empty. The type still exists, but
  // no value fits it.
  pattern_.parse(getDateTimeDescription(id, attributeId));
  DateTimeType* cached = nullptr;
  // The list is keyed by base id and attribute, not by the type's own id. A second type with the
  // same pair stays out of the list, so lookups keep finding the first and clearDateTimeTypes does
  // not delete the second.
  if (!findDateTimeType(baseId(), attributeId_, cached)) {
    next_ = cacheHead_;
    cacheHead_ = this;
  }
}

DateTimeType::~DateTimeType() {
  // Walking the address of each link lets the head and later entries be unlinked alike. A type
  // that was never listed matches nothing and changes nothing.
  for (DateTimeType** link = &cacheHead_; *link != nullptr; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
}

int DateTimeType::baseId() const { return base_ != nullptr ? base_->id() : -1; }

const char* DateTimeType::baseName() const { return base_ != nullptr ? base_->name() : nullptr; }

int DateTimeType::attributeId() const { return attributeId_; }

// A cut-off of -1 asks for the shape only, so the century given here is not used.
int DateTimeType::isValid(const char* data, int length) const { return checkData(data, length, -1, 19); }

int DateTimeType::validateWithCutoff(const char* data, int length, int cutoff, int century) const {
  // Without this test a cut-off of -1 would silently skip the calendar check of a two-digit year.
  // Patterns without such a year ignore the range.
  if (pattern_.hasTwoDigitYear() && (cutoff < 0 || cutoff > 100)) {
    FormatterErrorManager::raise(kFmtBadYearCutoff, cutoff);
    return 0;
  }
  return checkData(data, length, cutoff, century);
}

int DateTimeType::checkData(const char* data, int length, int cutoff, int century) const {
  if (base_ == nullptr || !base_->isValid(data, length)) return 0;
  DataType* hub = conversionHub();
  char* text = nullptr;
  int textLength = 0;
  if (hub == nullptr || !hub->convertFrom(baseId(), data, length, text, textLength, 0, 0, 0)) {
    return 0;
  }
  int result = checkText(text, textLength, cutoff, century);
  // The converted text belongs to this method and must outlive checkText, which reads it in place.
  delete[] text;
  return result;
}

int DateTimeType::checkText(const char* text, int length, int cutoff, int century) const {
  if (!pattern_.matchesShape(text, length)) return 0;
  // A pattern such as "HH:MM" has no full day and month to look up, so its shape is enough.
  if (cutoff == -1 || !pattern_.hasMonth() || !pattern_.hasDay()) return 1;
  return checkDate(text, length, cutoff, century);
}

int DateTimeType::checkDate(const char* text, int length, int cutoff, int century) const {
  ErrorBytes value(text, length);
  DateTimeParts parts;
  // Range checks are off so that the year stays as written and is expanded once, below, where a
  // failure can name the component. With cut-off 50 and century 19, "29-FEB-00" is checked as
  // 2000, a leap year.
  pattern_.extract(text, length, 0, cutoff, century, parts);
  if (pattern_.hasTwoDigitYear()) {
    if (!expandTwoDigitYear(parts, cutoff, century)) {
      FormatterErrorManager::raise(kFmtBadDateComponent, "Year", parts.year, "Date", value);
      return 0;
    }
  } else if (!pattern_.hasYear()) {
    parts.year = kLeapYearStandIn;
  }

  std::string internal;
  // The calendar reads one fixed layout, so the parts are rewritten first: 5 January 2049 gives
  // "20490105000000", of which "20490105" is checked.
  if (!renderInternal(parts, internal)) return 0;
  ZQMonthDayYear date;
  // The result code tells which component failed. The message quotes the parsed number, which for
  // a two-digit year is the expanded one.
  switch (date.fromString(ZQString(internal.substr(0, kInternalDateLength).c_str()))) {
    case 0:
      return 1;
    case -17:
      FormatterErrorManager::raise(kFmtBadDateComponent, "Year", parts.year, "Date", value);
      break;
    case -16:
      FormatterErrorManager::raise(kFmtBadDateComponent, "Day", parts.day, "Date", value);
      break;
    case -15:
      FormatterErrorManager::raise(kFmtBadDateComponent, "Month", parts.month, "Date", value);
      break;
    default:
      FormatterErrorManager::raise(kFmtBadDateComponent, "unknown", 0, "Date", value);
      break;
  }
  return 0;
}

int DateTimeType::toInternal(char*& data, int& length, int cutoff, int century) const {
  if (data == nullptr) return 0;
  // The text is copied before the caller's array, which must come from new[], is deleted. The
  // input is consumed even on failure, leaving data null and length 0.
  std::string text(data, boundedLength(length));
  delete[] data;
  data = nullptr;
  length = 0;

  DateTimeParts parts;
  std::string internal;
  // Range checks are on here, so extract also expands the year: "05-jan-49" with cut-off 50 and
  // century 19 becomes "20490105000000".
  if (pattern_.isEmpty() || !pattern_.extract(text.data(), static_cast<int>(text.size()), 1, cutoff, century, parts) ||
      !renderInternal(parts, internal)) {
    return 0;
  }
  return copyBytes(internal.data(), kInternalFormLength, data, length);
}

int DateTimeType::fromNotApplicable(const char* data, int length, char*& out, int& outLength) const {
  return copyBytes(data, length, out, outLength);
}

int DateTimeType::fromAsciiString(const char* data, int length, char*& out, int& outLength, int /*attributeId*/) const {
  out = nullptr;
  outLength = 0;
  const DateTimeType* internal = internalFormType();
  if (data == nullptr || internal == nullptr || base_ == nullptr) return 0;

  DateTimeParts parts;
  // The input must be in the internal form, not in this type's layout. Missing parts read as 0,
  // and the shape check below catches those that do not fit, such as month 00.
  internal->pattern().extract(data, boundedLength(length), 0, -1, 19, parts);
  std::string rendering = pattern_.render(parts);
  if (rendering.size() > static_cast<size_t>(kMaxValueLength)) {
    // A pattern longer than 32 characters therefore fails the shape check, which wants its full
    // length.
    rendering.resize(kMaxValueLength);
  }
  int renderedLength = static_cast<int>(rendering.size());
  if (!checkText(rendering.data(), renderedLength, -1, 19)) return 0;
  return base_->fromAsciiString(rendering.data(), renderedLength, out, outLength, 0);
}

int DateTimeType::fromDateTime(int /*sourceId*/, const char* data, int length, char*& out, int& outLength,
                               int /*baseTypeId*/, int attributeId) const {
  // The source type does not matter, because its value is expected in the internal form already.
  return fromAsciiString(data, length, out, outLength, attributeId);
}

int findDateTimeType(int baseTypeId, int attributeId, DateTimeType*& out) {
  for (DateTimeType* type = DateTimeType::cacheHead_; type != nullptr; type = type->next_) {
    if (type->baseId() == baseTypeId && type->attributeId() == attributeId) {
      out = type;
      return 1;
    }
  }
  // On a miss out is left untouched, so callers should set it beforehand, as the constructor does.
  return 0;
}

void clearDateTimeTypes() {
  // The head is read anew each round because the deletion moves it on. Pointers obtained from
  // findDateTimeType are dangling afterwards.
  while (DateTimeType::cacheHead_ != nullptr) {
    delete DateTimeType::cacheHead_;  // the destructor unlinks it
  }
}
