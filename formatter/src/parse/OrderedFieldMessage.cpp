/*
 * Fields are extracted in definition order on a local copy of the position, until one fails or all
 * are done. The terminator and progress checks follow, and the caller's position moves only when
 * everything succeeded.
 */
#include "formatter/src/parse/OrderedFieldMessage.h"

#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/model/FlatInputFormat.h"
#include "formatter/src/model/InputFieldDef.h"
#include "formatter/src/parse/FieldInstance.h"

// Inline: the parse loop calls it for every field.
inline int OrderedFieldMessage::takeField(int i, const char* messageStart, const char*& position, const Extent& extent,
                                          bool& anyFound) {
  const InputFieldDef* def = definition(i);
  int code = 0;
  if (extractField(def, messageStart, position, extent, code)) {
    anyFound = true;
    return 1;
  }
  // An absent optional field lets the parse go on but leaves anyFound unset.
  if (def->optionalInd != 0) {
    appendAbsent(def);
    return 1;
  }
  // A positive code was raised with its own text already.
  if (code <= 0) {
    // Whatever the attempt left as the current error is replaced by one naming the field.
    FormatterErrorManager::clearCurrent();
    FormatterErrorManager::raise(kFmtMandatoryInputMissing, def->fieldName);
  }
  errorCode_ = code != 0 ? code : kFmtMandatoryInputMissing;
  failedFieldIndex_ = i;
  return 0;
}

int OrderedFieldMessage::parse(const char* messageStart, const char*& position, const char* end, int /*mandatory*/) {
  const char* p = position;
  Extent extent;
  if (!beginParse(p, end, extent)) return finishParse(0, p);
  bool anyFound = false;
  int lastTried = -1;
  int parsed = 1;
  for (int i = 0; parsed && i < definitionCount(); ++i) {
    lastTried = i;
    parsed = takeField(i, messageStart, p, extent, anyFound);
  }
  if (parsed) parsed = passTerminator(p, end, extent);
  if (!checkProgress(p)) parsed = 0;
  // Success needs at least one extracted field: with three optional fields all absent, lastTried
  // is 2 and the message fails under the third field's name. When a mandatory first field is
  // missing, this code replaces the one takeField stored, while failedFieldIndex_ stays 0.
  if (!anyFound) {
    // A format without fields names itself.
    const InputFieldDef* last = definition(lastTried);
    errorCode_ = kFmtFieldMissing;
    FormatterErrorManager::raise(kFmtFieldMissing, last != nullptr ? last->fieldName : format_->name());
    parsed = 0;
  }
  if (parsed) position = p;
  return finishParse(parsed, p);
}

int OrderedFieldMessage::countFieldIndex() const { return flatFormat().countFieldIndex(); }
