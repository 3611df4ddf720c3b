/*
 * Bounds a stored length to 0 through 127: -1 gives 0, 200 gives 127.
 */
#include "formatter/src/model/FlatFormatAttributes.h"

int FlatFormatAttributes::heldLiteralLength() const {
  if (literalLength < 0) return 0;
  return literalLength < kLiteralSize ? literalLength : kLiteralSize;
}
