// DateTimeType: the date/time data types 27 "Default_DateTime", 28
// "Default_Time", 29 "Default_Date" and 30 "Custom_DateTime".
//
// A date/time type wraps a simple base type (how the bytes are stored, such
// as ASCII or EBCDIC text) and adds a pattern (DateTimePattern.h) read from
// the pattern cache (DateTimePatternCache.h) when the type is made. Types 27,
// 28 and 29 carry the attributes -1, -2 and -3; type 30 the data attribute of
// its field. Inside the engine every date/time value travels in one internal
// form: 14 characters laid out by the pattern of type 27 over ASCII text
// (normally "YYYYMNDDHHMMSS").
//
//   input:  validateWithCutoff(bytes) then toInternal(text) into the internal form
//   output: fromAsciiString(internal form) into the base type, laid out by the pattern
//
// The process keeps one type per (base type id, attribute id) in the
// date/time type cache; the data type registry (DataTypeRegistry.h) fills it
// and clears it with clearDateTimeTypes.
#ifndef ZQ_FORMATTER_SRC_TYPES_DATETIMETYPE_H_
#define ZQ_FORMATTER_SRC_TYPES_DATETIMETYPE_H_

#include "formatter/src/types/DataType.h"
#include "formatter/src/types/DateTimePattern.h"

class DateTimeType : public DataType {
 public:
  // Reads the pattern of (id, attributeId) from the pattern cache; a missing
  // or invalid text leaves the empty pattern, which no value fits. Unless the
  // cache already holds a type for (base type id, attribute id), the new
  // type joins it and the cache owns it from then on, so make it with new.
  DateTimeType(int id, DataType* baseType, int attributeId);
  // Leaves the date/time type cache when still in it.
  ~DateTimeType() override;

  int baseId() const override;
  const char* baseName() const override;
  // The base type's check, then the pattern's shape (no calendar check).
  int isValid(const char* data, int length) const override;
  DateTimeType* asDateTime() override { return this; }
  // A copy of the bytes.
  int fromNotApplicable(const char* data, int length, char*& out, int& outLength) const override;
  // From the internal form into this type: the value laid out by this
  // type's pattern, in the base type's representation.
  int fromAsciiString(const char* data, int length, char*& out, int& outLength, int attributeId) const override;
  // As fromAsciiString, whatever the source type.
  int fromDateTime(int sourceId, const char* data, int length, char*& out, int& outLength, int baseTypeId,
                   int attributeId) const override;
  virtual int attributeId() const;

  const DateTimePattern& pattern() const { return pattern_; }

  // Whether a text has the pattern's shape; with a cut-off other than -1
  // and a pattern holding a month and a day, the date must also exist in
  // the calendar (raising kFmtBadDateComponent when it does not).
  int checkText(const char* text, int length, int cutoff, int century) const;
  // The full check of an input value: as isValid, with the calendar check.
  // A pattern with a two-digit year needs a cut-off of 0 to 100 (else kFmtBadYearCutoff).
  int validateWithCutoff(const char* data, int length, int cutoff, int century) const;
  // Replaces an ASCII text laid out by this pattern (a new[] buffer, which
  // is released) with a new buffer holding its internal form (length 14).
  // On failure data is null and length 0; the caller reports it.
  int toInternal(char*& data, int& length, int cutoff, int century) const;

 private:
  friend int findDateTimeType(int baseTypeId, int attributeId, DateTimeType*& out);
  friend void clearDateTimeTypes();

  // The base type's check, then checkText on the value as ASCII text.
  int checkData(const char* data, int length, int cutoff, int century) const;
  int checkDate(const char* text, int length, int cutoff, int century) const;

  static DateTimeType* cacheHead_;

  DataType* base_;  // a shared simple type, not owned
  int attributeId_;
  DateTimePattern pattern_;
  DateTimeType* next_ = nullptr;  // next member of the date/time type cache
};

// The cached type of (base type id, attribute id): 1 with the type in out,
// else 0.
int findDateTimeType(int baseTypeId, int attributeId, DateTimeType*& out);
// Deletes every cached date/time type.
void clearDateTimeTypes();

#endif  // ZQ_FORMATTER_SRC_TYPES_DATETIMETYPE_H_
