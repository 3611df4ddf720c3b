// FieldMessage: the parse of a message of a flat input format, one field
// instance per field found.
//
// The message ends where the format's terminator says (the rest of the
// bytes, a delimiter, a fixed length, white space, or a minimum length then
// a delimiter or white space); the fields are cut out of the bytes before
// that end, and the terminator must follow them. OrderedFieldMessage expects
// the fields in definition order, UnorderedFieldMessage in any order, each
// at most once.
#ifndef FORMATTER_SRC_FIELDMESSAGE_H_
#define FORMATTER_SRC_FIELDMESSAGE_H_

#include <memory>
#include <vector>

#include "formatter/src/parse/InputMessage.h"

class FlatInputFormat;

class FieldMessage : public InputMessage {
 public:
  static constexpr int kInitialFieldCapacity = 20;

  explicit FieldMessage(FlatInputFormat* format);
  ~FieldMessage() override;

  void addToTree(FieldCursor& cursor) override;
  const InputFieldDef* firstFieldDefinition() const override;
  int kind() const override { return kFlat; }
  void dump(int indent, int hasIndex, int index) override;
  FieldInstance* findField(int fieldId) const override;
  int buildAbsent() override;

  // The number of bytes from start to where the message ends by the
  // format's terminator (0 when it cannot be found); terminatorLength
  // receives the length of the terminator there.
  int messageLength(const char* start, const char* end, int& terminatorLength) const;
  // The value text of field instance i read as a decimal integer; 0 for an
  // index outside the message or an instance without a value text.
  int fieldValueAsInteger(int index) const;

  int fieldCount() const { return static_cast<int>(fields_.size()); }
  // Field instance i; null outside the message.
  FieldInstance* field(int i) const;

 protected:
  // The class name that opens the dump.
  virtual const char* title() const = 0;
  const FlatInputFormat& flatFormat() const { return *flatFormat_; }
  int definitionCount() const;
  const InputFieldDef* definition(int i) const;
  void append(std::unique_ptr<FieldInstance> instance);
  // Appends an instance of the definition with no value.
  void appendAbsent(const InputFieldDef* definition);
  // Extracts one field at the position: the instance when it was found
  // (the position then stands after it), else null (position unchanged).
  // The failed instance's result code goes to failedCode.
  std::unique_ptr<FieldInstance> extractField(const InputFieldDef* definition,
                                              const char* messageStart,
                                              const char*& position, int& failedCode);

  // Where this parse works: from start_ to messageEnd, then a terminator of
  // terminatorLength bytes. 0 (with the error raised) when the format's
  // terminator would put the end beyond the bytes there are.
  int beginParse(const char* position, const char* end);
  // Checks and passes over the terminator at the position: 1, or 0 after
  // raising the reason.
  int passTerminator(const char*& position, const char* end);
  // Asks the format's loop guard about the position: 1 to go on, 0 when it
  // stopped the parse.
  int checkProgress(const char* position);
  // Records the result of a parse that ended at the position.
  int finishParse(int parsed, const char* position);

  const char* messageEnd_ = nullptr;
  int terminatorLength_ = 0;

 private:
  FlatInputFormat* flatFormat_;  // not owned
  std::vector<std::unique_ptr<FieldInstance>> fields_;
};

#endif  // FORMATTER_SRC_FIELDMESSAGE_H_
