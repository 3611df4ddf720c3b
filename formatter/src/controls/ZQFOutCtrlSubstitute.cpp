/*
 * Looks up the field's input value in a sorted list of pairs and, on a match, replaces the output
 * value with the pair's literal.
 */
#include "formatter/src/controls/ZQFOutCtrlSubstitute.h"

#include <utility>

#include "formatter/src/controls/ControlInputValue.h"
#include "formatter/src/controls/ControlOutputValue.h"
#include "formatter/src/controls/ControlPlacement.h"
#include "formatter/src/loader/FormatLoader.h"

ZQFOutCtrlSubstitute::ZQFOutCtrlSubstitute(int controlId, const char* name, SubstitutionPairList pairs)
    : ZQFControlCollectionPart(controlId), pairs_(std::move(pairs)) {
  pairs_.sort();
  setName(name);
  markLoaded();
}

ZQFOutCtrlSubstitute::ZQFOutCtrlSubstitute(DbmsSession* session, int controlId) : ZQFControlCollectionPart(controlId) {
  if (fmtDbGetSubstitutions(session, controlId, &pairs_, nameBuffer()) != 1) {
    // Drops pairs that a failed read may have left behind.
    pairs_.clear();
    return;
  }
  pairs_.sort();
  markLoaded();
}

int ZQFOutCtrlSubstitute::apply(ControlValue& input, ControlValue& output) {
  ControlOutputValue* value = takeOutput(output);
  if (value == nullptr) return 1;
  const ControlInputValue* key = input.asInput();
  if (key == nullptr) return 1;
  // The key ignores earlier controls: if a trim turned "*ab*" into "ab", the lookup still uses
  // "*ab*".
  const int found = pairs_.find(key->data(), key->length());
  if (found < 0) return 0;
  const CountedLiteral& literal = pairs_.at(found).outputLiteral();
  // Equal types let the bytes be copied directly; otherwise a failed conversion makes apply return
  // 1.
  if (value->dataTypeId() == literal.dataTypeId()) {
    value->setData(literal.bytes(), literal.length());
    return 0;
  }
  return setConvertedValue(*value, literal.dataTypeId(), literal.bytes(), literal.length()) ? 0 : 1;
}
