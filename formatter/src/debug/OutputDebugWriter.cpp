/*
 * Writes the OUTPUT trace entries for a field's mapped value, a control collection and the value a
 * control left. Each print method shows what the matching setter stored last, so the setter must
 * run before the emit. Field and control values both go through a DataItem to printData.
 */
#include "formatter/src/debug/OutputDebugWriter.h"

#include <ostream>

#include "formatter/src/controls/ControlOutputValue.h"
#include "formatter/src/controls/OutputControl.h"
#include "formatter/src/model/OutputFieldDef.h"
#include "formatter/src/types/DataType.h"

void OutputDebugWriter::setField(const OutputFieldDef* field, const char* bytes, int length, int byteOffset) {
  field_ = field;
  bytes_ = bytes;
  // A negative length is stored as 0, so mappedLength and both lengths in the DataItem are never
  // below zero.
  length_ = length < 0 ? 0 : length;
  byteOffset_ = byteOffset;
}

void OutputDebugWriter::printField(std::ostream& out) {
  openEntry(out);
  printCounter(out);
  const int typeId = field_ != nullptr ? field_->dataTypeId : -1;
  out << "Output field='" << (field_ != nullptr ? field_->fieldName : "") << "', ";
  // Without a field the type id is -1. The display name is looked up only for a valid id;
  // otherwise the item carries null.
  DataItem item = {typeId,
                   isValidDataTypeId(typeId) ? dataTypeDisplayName(typeId) : nullptr,
                   field_ != nullptr ? field_->baseDataId : 0,
                   bytes_,
                   length_,
                   length_};
  printData(out, item);
  out << "Byte Offset=" << byteOffset_ << '\n';
}

void OutputDebugWriter::printCollection(std::ostream& out) {
  openEntry(out);
  out << "Collection='" << collectionName_ << "'\n";
}

void OutputDebugWriter::printControl(std::ostream& out) {
  openEntry(out);
  out << (control_ != nullptr ? control_->className() : "") << "='" << (control_ != nullptr ? control_->name() : "")
      << "', ";
  // With no value the entry stops after the control's name.
  if (value_ == nullptr) return;
  const int typeId = value_->dataTypeId();
  DataItem item = {typeId,         dataTypeName(typeId), value_->baseTypeId(),
                   value_->data(), value_->length(),     value_->length()};
  printData(out, item);
}
