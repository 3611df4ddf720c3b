// OutputFormat: a format that output messages are built by.
#ifndef ZQ_FORMATTER_SRC_MODEL_OUTPUTFORMAT_H_
#define ZQ_FORMATTER_SRC_MODEL_OUTPUTFORMAT_H_

#include "formatter/src/model/Format.h"

class FieldCursorStack;
class FormatComponent;

class OutputFormat : public Format {
 public:
  OutputFormat(const char* name, int32_t id) : Format(name, id) {}

  // Diagnostic listing on standard error, each line indented by `indent`:
  // the title, the name, the controlling field that `record` (the component
  // this format builds, or null for a top-level format) holds, the
  // component's kind, then, for a compound format, each component format
  // one level deeper. Field names come from the cursors' name index.
  void dump(const FieldCursorStack& cursors, const FormatComponent* record, int indent, int hasIndex, int index) const;

 private:
  void dumpControllingField(const FieldCursorStack& cursors, const FormatComponent* record, int indent) const;
  // The component formats of a compound format, each with its record.
  virtual void dumpComponents(const FieldCursorStack& cursors, int indent) const;
};

#endif  // ZQ_FORMATTER_SRC_MODEL_OUTPUTFORMAT_H_
