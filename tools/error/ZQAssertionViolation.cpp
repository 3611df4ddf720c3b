/*
 * Names the kind of failed assertion and puts it, with the condition's source, before the base
 * text and after the base fields of a dump.
 */
#include "tools/error/ZQAssertionViolation.h"

ZQAssertionViolation::ZQAssertionViolation(const char* originator, const char* info, int code)
    : ZQError(code, originator, info) {
  // Comes after the base constructor, whose fill() sets severity 1.
  setSeverity(4);
}

const char* ZQAssertionViolation::categoryName(int category) {
  static const char* const kNames[] = {"PRECONDITION", "POSTCONDITION", "LOOPINVARIANT", "CLASSINVARIANT", "ASSERTION"};
  // setCategory() takes any int, so a value such as 5 must not index kNames.
  if (category < kPrecondition || category > kAssertion) return nullptr;
  return kNames[category];
}

ZQString ZQAssertionViolation::text() const {
  ZQString out;
  out << "[";
  if (const char* name = categoryName(category_)) out << name;
  if (expression() != nullptr) out << ", " << expression();
  out << "]\n" << ZQError::text();
  return out;
}

void ZQAssertionViolation::appendFields(ZQString& out) const {
  ZQError::appendFields(out);
  appendField(out, category_);
  appendField(out, expression());
}
