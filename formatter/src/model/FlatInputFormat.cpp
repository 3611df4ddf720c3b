/*
 * Offers the literal of a format's first field to a key list; later fields are not looked at.
 */
#include "formatter/src/model/FlatInputFormat.h"

#include "formatter/src/base/LiteralKey.h"
#include "schema/ids/FieldTypeIds.h"

namespace {}  // namespace

int FlatInputFormat::collectLeadingLiterals(LiteralKeyList& list) {
  const InputFieldDef* first = fields_.at(0);
  if (first == nullptr) return 0;
  // Returns 1 with nothing added; 0 stands for no first field or an empty literal.
  if (first->fieldTypeId != kInputLiteral) return 1;
  const int length = first->literalLength();
  if (length <= 0 || first->literalValue() == nullptr) return 0;
  list.addDistinct(first->literalValue(), length);
  return 1;
}
