// FieldControlPair: an (output field name, output control name) pair that
// the formatter rules chose for one output format during a reformat.
#ifndef ZQ_FORMATTER_SRC_REFORMAT_FIELDCONTROLPAIR_H_
#define ZQ_FORMATTER_SRC_REFORMAT_FIELDCONTROLPAIR_H_

#include <string>

class FieldControlPair {
 public:
  // Both texts are copied; a null name counts as empty, a null value stays
  // null.
  FieldControlPair(const char* name, const char* value);

  const char* name() const { return name_.c_str(); }
  // Null when the pair was made without a control name.
  const char* value() const { return hasValue_ ? value_.c_str() : nullptr; }
  // Orders by name, byte by byte as unsigned characters: -1, 0 or 1.
  int compare(const FieldControlPair& other) const;

 private:
  std::string name_;
  std::string value_;
  bool hasValue_;
};

#endif  // ZQ_FORMATTER_SRC_REFORMAT_FIELDCONTROLPAIR_H_
