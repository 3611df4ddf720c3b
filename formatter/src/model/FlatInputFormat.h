// FlatInputFormat: an input format made of a list of fields and a message
// terminator.
//
// The format-definition loader fills the attributes, the field definitions
// and the index of the repeat count field; the field messages read them.
#ifndef ZQ_FORMATTER_SRC_MODEL_FLATINPUTFORMAT_H_
#define ZQ_FORMATTER_SRC_MODEL_FLATINPUTFORMAT_H_

#include "formatter/src/model/FlatFormatAttributes.h"
#include "formatter/src/model/InputFieldArray.h"
#include "formatter/src/model/InputFormat.h"

class FlatInputFormat : public InputFormat {
 public:
  FlatInputFormat(const char* name, int32_t id) : InputFormat(name, id) {}

  int isCompound() const override { return 0; }
  const FlatFormatAttributes* flatAttributes() const override { return &attributes_; }
  // The literal of the first field when that field is a literal (type 6).
  int collectLeadingLiterals(LiteralKeyList& list) override;

  // What the loader fills.
  FlatFormatAttributes& attributes() { return attributes_; }
  InputFieldArray& fields() { return fields_; }
  const InputFieldArray& fields() const { return fields_; }
  // The loader stores the index of the field of field type 5 through it.
  int* countFieldIndexTarget() { return &countFieldIndex_; }

  // Index of the field that carries a repeat count; -1 when none.
  int countFieldIndex() const { return countFieldIndex_; }

 private:
  FlatFormatAttributes attributes_;
  InputFieldArray fields_;
  int countFieldIndex_ = -1;
};

#endif  // ZQ_FORMATTER_SRC_MODEL_FLATINPUTFORMAT_H_
