/*
 * Writes one PARSE trace entry for the field instance last given to setField, and supplies the
 * words for the kind and order of input formats.
 */
#include "formatter/src/debug/ParseDebugWriter.h"

#include <ostream>

#include "formatter/src/model/InputFieldDef.h"
#include "formatter/src/parse/FieldInstance.h"

void ParseDebugWriter::printField(std::ostream& out) {
  openEntry(out);
  printCounter(out);
  const InputFieldDef* definition = field_ != nullptr ? field_->definition() : nullptr;
  out << "Field='" << (definition != nullptr ? definition->fieldName : "") << "', ";
  if (field_ != nullptr) {
    // A date/time value shown in hexadecimal covers the field's defined length.
    const int typeId = definition != nullptr ? definition->dataTypeId : -1;
    // Type ids 27 to 30 pass on the defined length: id 28 with dataLength 8 gives 8, id 26 gives
    // 0. With no definition the id is -1, so the null pointer is never read.
    const int hexLength = typeId >= 27 && typeId <= 30 ? definition->dataLength : 0;
    printInstanceData(out, *field_, hexLength);
  }
  out << '\n';
}

// Input formats: flat formats are ordered or unordered.
const char* ParseDebugWriter::kindText(int kind) const {
  switch (kind) {
    case 1:
      return "Flat";
    case 2:
      return "Compound";
    default:
      return "";
  }
}

// The order number has meaning only together with the kind: 1 is "Ordered" for a flat format but
// "Ordinal" for a compound one.
const char* ParseDebugWriter::orderText(int kind, int order) const {
  if (kind == 1) {
    if (order == 1) return "Ordered";
    if (order == 2) return "Unordered";
  } else if (kind == 2) {
    if (order == 1) return "Ordinal";
    if (order == 2) return "Tagged";
    if (order == 3) return "Alternative";
  }
  return "";
}
