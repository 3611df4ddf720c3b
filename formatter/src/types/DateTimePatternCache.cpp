#include "formatter/src/types/DateTimePatternCache.h"

#include <climits>

#include "schema/ids/DataTypeIds.h"
#include "tools/misc/ZQString.h"

namespace {

// Formatter holders currently keeping the process-wide cache.
int holderCount = 0;

}  // namespace

DateTimePatternCache::DateTimePatternCache() : entries_(1) {}

DateTimePatternCache::~DateTimePatternCache() = default;

DateTimePatternCache& DateTimePatternCache::instance() {
  // Never destroyed: holders that go away during process exit still release
  // their use of it.
  static DateTimePatternCache* cache = new DateTimePatternCache;
  return *cache;
}

// -1 when the slot would be negative or so large that the cache could not
// count its entries.
int DateTimePatternCache::slotOf(int typeId, int attributeId) {
  switch (typeId) {
    case kDefaultDateTime:
      return 2;
    case kDefaultTime:
      return 1;
    case kDefaultDate:
      return 0;
    default: {
      long long slot = attributeId + 3LL;
      return slot < 0 || slot > INT_MAX - 2 ? -1 : static_cast<int>(slot);
    }
  }
}

const char* DateTimePatternCache::get(int typeId, int attributeId) const {
  int slot = slotOf(typeId, attributeId);
  if (slot < 0 || slot >= entries_) return nullptr;
  auto found = texts_.find(slot);
  return found == texts_.end() ? nullptr : found->second->data();
}

const char* DateTimePatternCache::put(int typeId, int attributeId, const char* text) {
  int slot = slotOf(typeId, attributeId);
  if (slot < 0 || text == nullptr) return nullptr;
  if (slot >= entries_) entries_ = slot + 2;
  texts_[slot] = std::make_unique<ZQString>(text);
  return text;
}

void DateTimePatternCache::clear() {
  texts_.clear();
  entries_ = 1;
}

const char* getDateTimeDescription(int typeId, int attributeId) {
  return DateTimePatternCache::instance().get(typeId, attributeId);
}

const char* putDateTimeDescription(int typeId, int attributeId, const char* text) {
  return DateTimePatternCache::instance().put(typeId, attributeId, text);
}

void retainDateTimeDescriptions() { ++holderCount; }

void releaseDateTimeDescriptions() {
  if (holderCount > 0) --holderCount;
  if (holderCount == 0) DateTimePatternCache::instance().clear();
}
