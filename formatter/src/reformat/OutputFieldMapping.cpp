/*
 * Finds the input instance an output field takes its value from, replaces field definitions where
 * the rules chose a control, and tests boolean fields. The search moves the formatter's own
 * cursor, by tag literal or by access mode, and then asks it for the instance. The iterator cursor
 * is only copied from here, so the caller's place in a repeat is kept. For rule control, the rules
 * must be evaluated before the group's pairs are searched, and a chosen control is loaded when the
 * formatter does not list it yet.
 */
#include "formatter/src/reformat/OutputFieldMapping.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "formatter/src/Formatter.h"
#include "formatter/src/OutMsgGroup.h"
#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/loader/FormatLoader.h"
#include "formatter/src/model/OutputFieldDef.h"
#include "formatter/src/parse/FieldCursorStack.h"
#include "formatter/src/parse/FieldInstance.h"
#include "schema/ids/FieldTypeIds.h"

namespace {

// Moves cursor o to the field's input instance; false when the access mode
// makes no move.
bool moveByAccessMode(FieldCursorStack& cursors, int o, int iterator, const OutputFieldDef& d) {
  const int id = d.inputFieldId;
  switch (d.accessMode) {
    case kAccessNormal:
      if (iterator == -1) {
        cursors.moveToField(o, id, 0);
        return true;
      }
      // The search starts from the iterator's place; the second copy below restarts it there after
      // a miss, before looking outwards.
      cursors.copy(iterator, o);
      cursors.moveInRepeatGroup(o, id);
      if (!cursors.found(o)) {
        // Not in the repeat group: a field of an enclosing group.
        cursors.copy(iterator, o);
        cursors.moveToEnclosing(o, id);
      }
      return true;
    case kAccessWithIncrement:
    case kAccessControlling:
    case kAccessRelative:
    case kAccessSibling:
      // Unlike normal access, a miss in the repeat group is not followed by a search of the
      // enclosing groups.
      if (iterator == -1) {
        cursors.moveToField(o, id, 0);
      } else {
        cursors.copy(iterator, o);
        cursors.moveInRepeatGroup(o, id);
      }
      return true;
    case kAccessCurrent:
      cursors.moveToCurrent(o, id);
      return true;
    case kAccessNth:
      // Subscripts count from 0, the first instance, so 2 asks for the third.
      cursors.moveToField(o, id, d.subscript);
      return true;
    case kAccessNext: {
      // Asked before the cursor moves: a current instance already taken (1) is stepped over,
      // otherwise the field gets the current one itself.
      const int taken = cursors.wasTaken(o, id);
      cursors.moveToCurrent(o, id);
      if (taken == 1) cursors.moveToNext(o, id);
      return true;
    }
    case kAccessParent:
      if (iterator != -1) {
        cursors.copy(iterator, o);
        cursors.moveToEnclosing(o, id);
      } else {
        cursors.moveToField(o, id, 0);
        if (cursors.found(o)) cursors.instance(o);
        cursors.moveToCurrent(o, id);
      }
      return true;
    default:
      return false;
  }
}

// Finds the output-master control of that name in the formatter's list,
// loading it from the database when missing: its index, or -1 after
// raising the reason.
int findOrLoadMaster(Formatter* formatter, const char* control) {
  int index = formatter->findOutputControlDef(control);
  if (index != -1) return index;
  auto* master = new (std::nothrow) OutputFieldDef();
  if (master == nullptr || fmtDbGetOutMaster(formatter->session(), formatter, control, master) != 1) {
    delete master;
    FormatterErrorManager::raise(kFmtControlNotRead, control);
    return -1;
  }
  // The load answers a status, not a position, so the index has to be looked up again.
  index = formatter->findOutputControlDef(control);
  if (index == -1) {
    // The load reported success without listing the control.
    delete master;
    FormatterErrorManager::raise(kFmtRulesBadControl, control);
    return -1;
  }
  // Reached only by a control loaded just now; one already listed returned at the top without
  // being flagged here.
  formatter->flagOutputControlDef(index);
  return index;
}

}  // namespace

FieldInstance* locateInputInstance(Formatter* formatter, int iterator, const OutputFieldDef* definition) {
  FieldCursorStack& cursors = formatter->cursors();
  const int o = formatter->ownCursor();
  // Most fields of a message without a controlling field take the first
  // instance of their input field.
  if (iterator == -1 && definition->accessMode == kAccessNormal && definition->tagLiteral[0] == '\0') {
    return cursors.takeField(o, definition->inputFieldId, 0);
  }
  if (definition->tagLiteral[0] != '\0') {
    cursors.moveToTag(o, definition->tagLiteral);
  } else if (!moveByAccessMode(cursors, o, iterator, *definition)) {
    // Without a move the cursor still stands where an earlier search left it, and its instance
    // would belong to another field.
    return nullptr;
  }
  // A cursor that found nothing answers no instance.
  return cursors.instance(o);
}

OutputFieldDef* applyRuleOutputControl(Formatter* formatter, OutMsgGroup* group, OutputFieldDef* definition,
                                       const char* /*formatName*/) {
  if (!formatter->rulesEvaluated()) {
    if (formatter->evaluateOutputControlRules() != 0) return nullptr;
    // Set only after success, so a failed evaluation is tried again on the next call.
    formatter->setRulesEvaluated();
  }
  OutputMessageGroup* pairs = group->group();
  const int pair = pairs->findPair(definition->fieldName);
  // The caller gets its own pointer back, and must compare pointers to know whether there is a
  // copy to delete.
  if (pair == -1) return definition;
  const char* control = pairs->pairValue(pair);
  const int index = findOrLoadMaster(formatter, control);
  if (index == -1) return nullptr;
  OutputFieldDef* master = formatter->getOutputControlDef(index);
  master->fieldName[0] = '\0';
  // The control stays in the formatter's list and may serve several fields, so each field's
  // identity goes into a copy of its own.
  auto* copy = new (std::nothrow) OutputFieldDef(*master);
  if (copy == nullptr) return nullptr;
  // Name, ids, access mode and subscript come from the field; what is not set here stays as the
  // control has it.
  copy->fieldId = definition->fieldId;
  copy->inputFieldId = definition->inputFieldId;
  std::memcpy(copy->fieldName, definition->fieldName, sizeof copy->fieldName);
  copy->accessMode = definition->accessMode;
  copy->subscript = definition->subscript;
  return copy;
}

bool booleanFieldIsTrue(const OutputFieldDef* definition, FieldInstance* instance) {
  if (instance == nullptr) return false;
  if (definition->fieldTypeId == kOutputBooleanPresent) {
    const char* text = instance->getAsciiValue();
    return text != nullptr && instance->getAsciiLength() > 0;
  }
  if (definition->fieldTypeId != kOutputBooleanEquals) return false;
  // The clamp keeps the comparison inside the literal's array; a length of -1 becomes 0, which
  // only an empty value matches.
  const int length =
      std::clamp(definition->compareLiteralLength, 0, static_cast<int>(sizeof definition->compareLiteral));
  return instance->valueLength() == length &&
         (length == 0 || std::memcmp(instance->value(), definition->compareLiteral, length) == 0);
}
