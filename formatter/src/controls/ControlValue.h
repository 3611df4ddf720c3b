// ControlValue: what an output control is handed when it is applied.
//
// Every control receives two values: the field's mapped value as it came
// from the input (ControlInputValue, never changed) and the value being
// built (ControlOutputValue), which the controls rewrite in turn. Both carry
// the failure trail that a collection writes when one of its controls
// fails, and the nesting depth of the collections being applied.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_CONTROLVALUE_H_
#define ZQ_FORMATTER_SRC_CONTROLS_CONTROLVALUE_H_

#include <memory>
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
  // Its stream is made on the first line written, since every output field
  // builds two values and almost none of them ever record a failure.
  std::ostream& trail();
  std::string trailText() const { return trail_ != nullptr ? trail_->str() : std::string(); }
  void resetTrail() { trail_.reset(); }

  int depth() const { return depth_; }
  void setDepth(int depth) { depth_ = depth; }

 private:
  std::unique_ptr<std::ostringstream> trail_;
  int depth_ = 0;
};

#endif  // ZQ_FORMATTER_SRC_CONTROLS_CONTROLVALUE_H_
