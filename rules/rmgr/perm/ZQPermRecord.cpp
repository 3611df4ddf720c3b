/*
 * Resets and builds permission records; of() goes through clear(), so what it returns carries the
 * marker besides its two texts.
 */
#include "rules/rmgr/perm/ZQPermRecord.h"

#include "formatter/fmgr/FMgrText.h"

void ZQPermRecord::clear() {
  *this = ZQPermRecord{};
  marker = kZQPermRecordMarker;
}

ZQPermRecord ZQPermRecord::of(const char* name, const char* value) {
  ZQPermRecord record;
  record.clear();
  record.sequence = 1;
  copyText(record.attrName, sizeof record.attrName, name);
  copyText(record.attrValue, sizeof record.attrValue, value);
  return record;
}
