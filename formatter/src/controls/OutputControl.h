// OutputControl.h: ZQFControlCollectionPart, what every output control is.
//
// A control is a stored object of the format-definition database with a
// control id, a control type and a name; a collection of controls is a
// control too. Controls are read from the database once per process and
// shared by every field, format and formatter that names them (see
// LoadedControlRegistry.h). A control whose settings could not be read
// stays "not loaded" and is never kept.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_OUTPUTCONTROL_H_
#define ZQ_FORMATTER_SRC_CONTROLS_OUTPUTCONTROL_H_

#include <iosfwd>
#include <string>

class ControlValue;
class ControlOutputValue;
class ZQFOutCtrlCase;

class ZQFControlCollectionPart {
 public:
  static constexpr int kNameSize = 512;

  ZQFControlCollectionPart();
  explicit ZQFControlCollectionPart(int controlId);
  ZQFControlCollectionPart(const ZQFControlCollectionPart&) = default;
  // Copies the id, the name and the loaded flag.
  ZQFControlCollectionPart& operator=(const ZQFControlCollectionPart&) = default;
  virtual ~ZQFControlCollectionPart();

  // Indent blanks, "> ", the class name, "->", the name; then indent
  // blanks, "Control ID: " and the id; each on its own line.
  virtual void dump(std::ostream& stream, int indent) const;
  // Rewrites the output value: 0 on success, non-zero on failure. The base
  // applies nothing and answers 100.
  virtual int apply(ControlValue& input, ControlValue& output);
  virtual const char* className() const;
  // 1 when the control makes a value without any input.
  virtual int producesData() const;
  // The control as a case control, or null when it is of another type.
  virtual const ZQFOutCtrlCase* asCase() const { return nullptr; }

  int controlId() const { return controlId_; }
  const char* name() const { return name_; }
  int isLoaded() const { return loaded_; }

  // The text of error kFmtControlNotLoaded when the control could not be loaded.
  virtual std::string loadFailureText() const;

 protected:
  // The buffer that a loader writes the stored name into (kNameSize bytes).
  char* nameBuffer() { return name_; }
  // After a successful read: cuts the name after its last character that
  // is neither NUL nor blank and marks the control loaded.
  void markLoaded();
  // For controls built from settings in memory.
  void setName(const char* name);
  // Writes indent blanks and the label of one setting line of dump.
  static std::ostream& dumpLabel(std::ostream& stream, int indent, const char* label);
  // Two setting lines for stored bytes: as they are, then in hexadecimal.
  static void dumpBytes(std::ostream& stream, int indent, const char* valueLabel, const char* hexLabel,
                        const char* bytes, int length);
  // Takes the output value, or null when the argument is of the other
  // kind; sets its hasData when this control produces data.
  ControlOutputValue* takeOutput(ControlValue& output) const;

 private:
  int controlId_;
  char name_[kNameSize];
  int loaded_;
};

#endif  // ZQ_FORMATTER_SRC_CONTROLS_OUTPUTCONTROL_H_
