/*
 * Writes one MAP trace entry from the output field and input instance last given to setField,
 * either of which may be null.
 */
#include "formatter/src/debug/MapDebugWriter.h"

#include <ostream>

#include "formatter/src/model/InputFieldDef.h"
#include "formatter/src/model/OutputFieldDef.h"
#include "formatter/src/parse/FieldInstance.h"

const char* MapDebugWriter::accessModeName(int accessMode) {
  static const char* const kNames[] = {
      "Not_Applicable",          "Normal_Access",          "Access_with_Increment",
      "Access_current_instance", "Controlling_field",      "Access_nth_Instance_of_Field",
      "Access_next_instance",    "Access_parent_instance", "Access_using_Relative_Index",
      "Access_sibling_instance"};
  const int count = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));
  // Out of range gives "": printField passes -1 when no output field is set, while 5 gives
  // "Access_nth_Instance_of_Field".
  return accessMode >= 0 && accessMode < count ? kNames[accessMode] : "";
}

void MapDebugWriter::printField(std::ostream& out) {
  openEntry(out);
  printCounter(out);
  out << "Output field='" << (output_ != nullptr ? output_->fieldName : "")
      << "', Access_Mode=" << accessModeName(output_ != nullptr ? output_->accessMode : -1) << '\n';
  indent(out);
  const InputFieldDef* input = input_ != nullptr ? input_->definition() : nullptr;
  out << "Input field='" << (input != nullptr ? input->fieldName : "") << "', ";
  // printInstanceData takes a reference, so it needs an instance; without one the line ends after
  // "Input field='', ".
  if (input_ != nullptr) printInstanceData(out, *input_, 0);
  out << '\n';
}
