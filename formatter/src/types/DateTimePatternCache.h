// DateTimePatternCache: the pattern texts of the date/time types, by data
// type and attribute, shared by the whole process.
//
// The format loaders store each pattern the first time a field names its
// (data type, attribute) pair; a date/time type reads its pattern once, when
// it is made (DateTimeType.h). Slot of a pair: 2 for type 27, 1 for type 28,
// 0 for type 29, attribute + 3 for any other type.
//
//   if (getDateTimeDescription(27, -1) == nullptr)
//     putDateTimeDescription(27, -1, "YYYYMNDDHHMMSS");
//
// Formatter holders keep the cache: retainDateTimeDescriptions when made,
// releaseDateTimeDescriptions when they go; the texts are dropped only when
// the last holder goes, so a living formatter never loses the patterns of
// the formats it has loaded.
#ifndef ZQ_FORMATTER_SRC_TYPES_DATETIMEPATTERNCACHE_H_
#define ZQ_FORMATTER_SRC_TYPES_DATETIMEPATTERNCACHE_H_

#include <map>
#include <memory>

class ZQString;

class DateTimePatternCache {
 public:
  // One empty slot.
  DateTimePatternCache();
  ~DateTimePatternCache();
  DateTimePatternCache(const DateTimePatternCache&) = delete;
  DateTimePatternCache& operator=(const DateTimePatternCache&) = delete;

  // The cache of the process.
  static DateTimePatternCache& instance();
  static int slotOf(int typeId, int attributeId);

  // The text of the pair's slot; null when the slot is negative, beyond the
  // cache or empty. Valid until the slot is replaced or the cache cleared.
  const char* get(int typeId, int attributeId) const;
  // Stores a copy of the text in the pair's slot, replacing any text there,
  // and returns the text given. A slot beyond the cache first grows it to
  // slot + 2 entries. A null text or a negative slot is refused (null).
  const char* put(int typeId, int attributeId, const char* text);
  // Number of slots (stored or empty).
  int entries() const { return entries_; }
  // Drops every text and goes back to one empty slot.
  void clear();

 private:
  // Attribute ids come from the database and may be large, so only the
  // slots that hold a text take room.
  std::map<int, std::unique_ptr<ZQString>> texts_;
  int entries_;
};

// The process-wide cache through the names the loaders use.
const char* getDateTimeDescription(int typeId, int attributeId);
const char* putDateTimeDescription(int typeId, int attributeId, const char* text);
// One more formatter holder keeps the patterns.
void retainDateTimeDescriptions();
// One holder fewer; when none is left the patterns are dropped.
void releaseDateTimeDescriptions();

#endif  // ZQ_FORMATTER_SRC_TYPES_DATETIMEPATTERNCACHE_H_
