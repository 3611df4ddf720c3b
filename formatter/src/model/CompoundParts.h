// CompoundParts: what a compound format, input or output, is made of: its
// kind, its components as loaded, and the format of each component.
//
// The component formats belong to the format container; only pointers are
// kept here, in component order.
#ifndef ZQ_FORMATTER_SRC_MODEL_COMPOUNDPARTS_H_
#define ZQ_FORMATTER_SRC_MODEL_COMPOUNDPARTS_H_

#include <vector>

#include "formatter/src/model/FormatComponentArray.h"

class Format;

class CompoundParts {
 public:
  enum Kind { kOrdinal = 1, kTagged = 2, kAlternative = 3 };

  explicit CompoundParts(int compoundKind) : compoundKind_(compoundKind) {}

  int compoundKind() const { return compoundKind_; }
  FormatComponentArray& components() { return components_; }
  const FormatComponentArray& components() const { return components_; }
  std::vector<Format*>& componentFormats() { return componentFormats_; }
  // The format of component i; null outside the components or before the
  // loader found it.
  Format* componentFormat(int i) const {
    return i >= 0 && i < static_cast<int>(componentFormats_.size()) ? componentFormats_[i] : nullptr;
  }

 private:
  int compoundKind_;
  FormatComponentArray components_;
  std::vector<Format*> componentFormats_;  // not owned
};

#endif  // ZQ_FORMATTER_SRC_MODEL_COMPOUNDPARTS_H_
