// CompoundInputFormat: an input format made of components, each parsed by
// its own format (flat or compound).
#ifndef ZQ_FORMATTER_SRC_MODEL_COMPOUNDINPUTFORMAT_H_
#define ZQ_FORMATTER_SRC_MODEL_COMPOUNDINPUTFORMAT_H_

#include "formatter/src/model/CompoundParts.h"
#include "formatter/src/model/InputFormat.h"

class CompoundInputFormat : public InputFormat, public CompoundParts {
 public:
  CompoundInputFormat(const char* name, int32_t id, int compoundKind)
      : InputFormat(name, id), CompoundParts(compoundKind) {}

  int isCompound() const override { return 1; }
  const FlatFormatAttributes* flatAttributes() const override { return nullptr; }
  // The leading literals of every component format, in component order. A
  // format that contains itself, directly or deeper, adds its literals once.
  int collectLeadingLiterals(LiteralKeyList& list) override;

 private:
  int collecting_ = 0;  // set while this format's components are walked
};

#endif  // ZQ_FORMATTER_SRC_MODEL_COMPOUNDINPUTFORMAT_H_
