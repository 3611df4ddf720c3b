// CompoundOutputFormat: an output format made of components, each built by
// its own format.
#ifndef ZQ_FORMATTER_SRC_MODEL_COMPOUNDOUTPUTFORMAT_H_
#define ZQ_FORMATTER_SRC_MODEL_COMPOUNDOUTPUTFORMAT_H_

#include "formatter/src/model/CompoundParts.h"
#include "formatter/src/model/OutputFormat.h"

class CompoundOutputFormat : public OutputFormat, public CompoundParts {
 public:
  CompoundOutputFormat(const char* name, int32_t id, int compoundKind)
      : OutputFormat(name, id), CompoundParts(compoundKind) {}

  int isCompound() const override { return 1; }

 private:
  // Each component's output format with its component record.
  void dumpComponents(const FieldCursorStack& cursors, int indent) const override {
    for (int i = 0; i < components().count(); ++i) {
      const auto* format = static_cast<const OutputFormat*>(componentFormat(i));
      if (format != nullptr) format->dump(cursors, components().at(i), indent, 1, i);
    }
  }
};

#endif  // ZQ_FORMATTER_SRC_MODEL_COMPOUNDOUTPUTFORMAT_H_
