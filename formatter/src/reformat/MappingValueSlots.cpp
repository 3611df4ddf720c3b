#include "formatter/src/reformat/MappingValueSlots.h"

#include "schema/ids/FieldTypeIds.h"

MappingValueSlots& MappingValueSlots::instance() {
  // Never destroyed: fields mapped while the process exits still find it.
  static MappingValueSlots* slots = new MappingValueSlots();
  return *slots;
}

int32_t MappingValueSlots::compute(int operation) const {
  // Computed in 64 bits and wrapped, so that no overflow is undefined.
  const int64_t a = a_;
  const int64_t b = b_;
  int64_t result = 0;
  switch (operation) {
    case kOperationAdd:
      result = a + b;
      break;
    case kOperationSubtract:
      result = a - b;
      break;
    case kOperationMultiply:
      result = a * b;
      break;
    case kOperationDivide:
      // The one quotient beyond 32 bits (minimum / -1) wraps like the others.
      result = b == 0 ? 0 : a / b;
      break;
    default:
      break;
  }
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(result)));
}
