// ControlValue: what an output control is handed when it is applied.
//
// Every control receives two values: the field's mapped value as it came
// from the input (ControlInputValue, never changed) and the value being
// built (ControlOutputValue), which the controls rewrite in turn. Both carry
// the failure trail that a collection writes when one of its controls
// fails, and the nesting depth of the collections being applied.
#ifndef FORMATTER_SRC_CONTROLVALUE_H_
#define FORMATTER_SRC_CONTROLVALUE_H_

#include <sstream>
#include <string>

class ControlInputValue;
class ControlOutputValue;

class ControlValue {
 public:
  ControlValue() = default;
  ControlValue(const ControlValue&) = delete;
  ControlValue& operator=(const ControlValue&) = delete;
  virtual ~ControlValue();

  // The value as its concrete kind, or null when it is of the other kind.
  virtual ControlInputValue* asInput();
  virtual const ControlInputValue* asInput() const;
  virtual ControlOutputValue* asOutput();
  virtual const ControlOutputValue* asOutput() const;

  // The failure trail: one line per control of a collection that failed.
  std::ostream& trail() { return trail_; }
  std::string trailText() const { return trail_.str(); }
  void resetTrail() { trail_.str(std::string()); }

  int depth() const { return depth_; }
  void setDepth(int depth) { depth_ = depth; }

 private:
  std::ostringstream trail_;
  int depth_ = 0;
};

#endif  // FORMATTER_SRC_CONTROLVALUE_H_
