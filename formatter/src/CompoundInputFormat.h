// CompoundInputFormat: an input format made of components, each parsed by
// its own format (flat or compound).
#ifndef FORMATTER_SRC_COMPOUNDINPUTFORMAT_H_
#define FORMATTER_SRC_COMPOUNDINPUTFORMAT_H_

#include "formatter/src/CompoundParts.h"
#include "formatter/src/InputFormat.h"

class CompoundInputFormat : public InputFormat, public CompoundParts {
 public:
  CompoundInputFormat(const char* name, int32_t id, int compoundKind)
      : InputFormat(name, id), CompoundParts(compoundKind) {}

  int isCompound() const override { return 1; }
  const FlatFormatAttributes* flatAttributes() const override { return nullptr; }
};

#endif  // FORMATTER_SRC_COMPOUNDINPUTFORMAT_H_
