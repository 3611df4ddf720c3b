/*
 * Matches fields against a position that moves forward through the message, using found_ as the
 * shared record of which definitions are settled. parse runs takeNextField until nothing more
 * fits, then keepAbsentOptionals marks the optional rest, and firstMissing names whatever is still
 * open. The flags outlive a parse, so clearForReuse has to run before the same object parses
 * again.
 */
#include "formatter/src/parse/UnorderedFieldMessage.h"

#include <algorithm>

#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/model/InputFieldDef.h"
#include "formatter/src/parse/FieldInstance.h"

UnorderedFieldMessage::UnorderedFieldMessage(FlatInputFormat* format, FieldInstance* room)
    : FieldMessage(format, room), found_(definitionCount(), 0) {}

int UnorderedFieldMessage::parse(const char* messageStart, const char*& position, const char* end, int mandatory) {
  const char* p = position;
  Extent extent;
  if (!beginParse(p, end, extent)) return finishParse(0, p);
  bool anyFound = false;
  while (p < extent.end && takeNextField(messageStart, p, extent)) anyFound = true;
  int parsed = (anyFound || mandatory) ? keepAbsentOptionals() : 0;
  if (parsed) parsed = passTerminator(p, end, extent);
  // After a successful keepAbsentOptionals all flags are set, so a failure in passTerminator is
  // not replaced by kFmtFieldMissing here.
  const int missing = firstMissing();
  if (missing >= 0) {
    failedFieldIndex_ = missing;
    FormatterErrorManager::clearCurrent();
    errorCode_ = kFmtFieldMissing;
    FormatterErrorManager::raise(kFmtFieldMissing, definition(missing)->fieldName);
  }
  position = p;
  if (!checkProgress(p)) parsed = 0;
  return finishParse(parsed, p);
}

void UnorderedFieldMessage::clearForReuse() {
  FieldMessage::clearForReuse();
  std::fill(found_.begin(), found_.end(), 0);
}

int UnorderedFieldMessage::takeNextField(const char* messageStart, const char*& position, const Extent& extent) {
  for (int i = 0; i < definitionCount(); ++i) {
    if (found_[i]) continue;
    int code = 0;
    if (extractField(definition(i), messageStart, position, extent, code)) {
      found_[i] = 1;
      return 1;
    }
  }
  return 0;
}

int UnorderedFieldMessage::keepAbsentOptionals() {
  for (int i = 0; i < definitionCount(); ++i) {
    if (found_[i]) continue;
    // Stopping here leaves this flag at 0 for firstMissing. With A optional, B mandatory and
    // neither found, A is marked and parse reports index 1.
    if (definition(i)->optionalInd == 0) return 0;
    appendAbsent(definition(i));
    found_[i] = 1;
  }
  return 1;
}

int UnorderedFieldMessage::firstMissing() const {
  for (int i = 0; i < definitionCount(); ++i) {
    if (!found_[i]) return i;
  }
  return -1;
}
