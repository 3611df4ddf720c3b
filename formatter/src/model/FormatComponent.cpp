/*
 * Copies a stored row into a component and tracks which cursor drives its repeats. Control spreads
 * two ways: setControllingField pushes a cursor up to enclosing components, while
 * getControllingIterator fetches one from them on demand. Either way the result is cached in the
 * component until resetControllingField clears it.
 */
#include "formatter/src/model/FormatComponent.h"

#include <cstring>

#include "formatter/src/parse/FieldCursorStack.h"

void FormatComponent::set(int componentFormatIdIn, int compoundIndIn, int optionalIndIn, int repeatIndIn,
                          int repeatTermIdIn, int repeatCountIn, int literalLengthIn, const char* literalIn,
                          const char* formatNameIn, int repeatFieldIdIn) {
  componentFormatId = componentFormatIdIn;
  compoundInd = compoundIndIn;
  optionalInd = optionalIndIn;
  repeatInd = repeatIndIn;
  repeatTermId = repeatTermIdIn;
  repeatCount = repeatCountIn;
  repeatFieldId = repeatFieldIdIn;

  int n = literalIn == nullptr || literalLengthIn < 0 ? 0 : literalLengthIn;
  literalLength = n < kLiteralSize ? n : kLiteralSize;
  // Clears the earlier literal, so a shorter one leaves no old bytes behind.
  std::memset(literal, 0, kLiteralSize);
  if (literalLength > 0) std::memcpy(literal, literalIn, literalLength);

  std::size_t nameLength = formatNameIn != nullptr ? strnlen(formatNameIn, kNameSize - 1) : 0;
  if (nameLength > 0) std::memcpy(formatName, formatNameIn, nameLength);
  formatName[nameLength] = '\0';
}

int FormatComponent::getControllingIterator() {
  if (controllingIterator != -1) return controllingIterator;
  // A repeating component needs a cursor set on itself, so it never borrows one.
  if (repeatInd != 0) return -1;
  int iterator = -1;
  int fieldId = -1;
  for (FormatComponent* up = parentComponent; up != nullptr && iterator == -1; up = up->parentComponent) {
    iterator = up->getControllingIterator();
    fieldId = up->controllingFieldId;
  }
  // A miss stores -1 again, so a later call searches afresh once an enclosing component is
  // controlled.
  controllingIterator = iterator;
  controllingFieldId = iterator != -1 ? fieldId : -1;
  return iterator;
}

void FormatComponent::resetControllingField() {
  controllingIterator = -1;
  controllingFieldId = -1;
}

int FormatComponent::setControllingField(FieldCursorStack& cursors, int fieldId, int cursor) {
  if (controllingIterator != -1 || compoundInd == kAlternative) return 0;
  // Added only after the check above, so a refused call uses up no cursor.
  if (cursor == -1) cursor = cursors.addCursor();
  controllingIterator = cursor;
  controllingFieldId = fieldId;
  // Enclosing components share this cursor number; the climb ends with the first repeating one, or
  // before one that is alternative or already controlled.
  if (repeatInd == 0 && parentComponent != nullptr) {
    parentComponent->setControllingField(cursors, fieldId, cursor);
  }
  return 0;
}

int FormatComponent::positionOnControllingField(FieldCursorStack& cursors, int referenceCursor, int cursor) const {
  if (cursor == -1) return -1;
  if (referenceCursor == -1) {
    cursors.moveToNext(cursor, controllingFieldId);
  } else {
    cursors.moveInGroupOf(cursor, controllingFieldId, referenceCursor);
  }
  return cursors.found(cursor) ? 0 : -1;
}
