// FieldMessage: the parse of a message of a flat input format, one field
// instance per field found.
//
// The message ends where the format's terminator says (the rest of the
// bytes, a delimiter, a fixed length, white space, or a minimum length then
// a delimiter or white space); the fields are cut out of the bytes before
// that end, and the terminator must follow them. OrderedFieldMessage expects
// the fields in definition order, UnorderedFieldMessage in any order, each
// at most once.
#ifndef ZQ_FORMATTER_SRC_PARSE_FIELDMESSAGE_H_
#define ZQ_FORMATTER_SRC_PARSE_FIELDMESSAGE_H_

#include <algorithm>
#include <cstddef>
#include <memory>

#include "formatter/src/base/RecycledList.h"
#include "formatter/src/model/FlatInputFormat.h"
#include "formatter/src/parse/FieldInstance.h"
#include "formatter/src/parse/InputMessage.h"
#include "formatter/src/parse/SearchCount.h"

class FieldMessage : public InputMessage {
 public:
  // room: where the message's field instances go, one for each field
  // definition, made and kept by whoever made the message (see make());
  // null, the message makes its own.
  explicit FieldMessage(FlatInputFormat* format, FieldInstance* room = nullptr);
  ~FieldMessage() override = default;

  // A message of the kind (OrderedFieldMessage or UnorderedFieldMessage)
  // for the format, made in one block with its room for field instances:
  // a long run of small repeats holds one message for each instance, and
  // one allocation for each of them, not two.
  template <class Kind>
  static std::unique_ptr<FieldMessage> make(FlatInputFormat* format);
  // A message made by make() goes with its block, whatever its kind's
  // size; one made otherwise goes as any other object.
  static void operator delete(void* block) { ::operator delete(block); }

  void addToTree(FieldCursor& cursor) override;
  const InputFieldDef* firstFieldDefinition() const override;
  int kind() const override { return kFlat; }
  void dump(int indent, int hasIndex, int index) override;
  FieldInstance* findField(int fieldId) const override;
  int buildAbsent() override;
  // Ends the instances found; their room stays.
  void clearForReuse() override;

  // The number of bytes from start to where the message ends by the
  // format's terminator (0 when it cannot be found); terminatorLength
  // receives the length of the terminator there.
  int messageLength(const char* start, const char* end, int& terminatorLength) const;
  // The value text of field instance i read as a decimal integer; 0 for an
  // index outside the message or an instance without a value text.
  int fieldValueAsInteger(int index) const;

  int fieldCount() const { return static_cast<int>(fields_.count()); }
  // The searches of the message's parses add to the count from now on (a
  // message made by a compound parse counts in the parse's).
  void countSearchesIn(SearchCount* searches) { searches_ = searches; }
  // Field instance i; null outside the message.
  FieldInstance* field(int i) const;

 protected:
  // The class name that opens the dump.
  virtual const char* title() const = 0;
  // The message is made with its flat format only.
  const FlatInputFormat& flatFormat() const { return *static_cast<const FlatInputFormat*>(format_); }
  int definitionCount() const { return flatFormat().fields().count(); }
  const InputFieldDef* definition(int i) const { return flatFormat().fields().at(i); }
  // Appends an instance of the definition with no value.
  void appendAbsent(const InputFieldDef* definition);
  // Where one parse works: from start_ to end, then a terminator of
  // terminatorLength bytes; and what the parse trace shows each field found
  // to, asked once per message. Known only while the parse runs, so not
  // kept.
  struct Extent {
    const char* end = nullptr;
    int terminatorLength = 0;
    ParsedFieldWriter* trace = nullptr;
    SearchCount* searches = nullptr;
  };

  // Extracts one field at the position, before the extent's end: 1 when
  // it was found and appended (the position then stands after it), else 0
  // (position unchanged). The failed instance's result code goes to
  // failedCode.
  int extractField(const InputFieldDef* definition, const char* messageStart, const char*& position,
                   const Extent& extent, int& failedCode);
  // With no slot left, the field is extracted all the same and not kept.
  int extractUnkept(const InputFieldDef* definition, const char* messageStart, const char*& position,
                    const Extent& extent, int& failedCode);
  // Extracts into the instance: 1 when the field was found (the position
  // then stands after it), else 0 with the position unchanged and the
  // instance's result code in failedCode.
  static int extracted(FieldInstance& instance, const char* messageStart, const char*& position, const Extent& extent,
                       int& failedCode);

  // Sets where this parse works. 0 (with the error raised) when the
  // format's terminator would put the end beyond the bytes there are.
  int beginParse(const char* position, const char* end, Extent& extent);
  // Checks and passes over the terminator at the position: 1, or 0 after
  // raising the reason.
  int passTerminator(const char*& position, const char* end, const Extent& extent);
  // Asks the format's loop guard about the position: 1 to go on, 0 when it
  // stopped the parse.
  int checkProgress(const char* position);
  // Records the result of a parse that ended at the position.
  int finishParse(int parsed, const char* position);

 private:
  // At most one instance per definition: room for exactly those, where
  // each is made in place, so a field found costs no allocation of its
  // own, and side by side, so the tree takes them all in one call (the
  // room never grows, so the instances never move). The room is the
  // message's own, or follows it in its block (make()). A long run of small
  // repeats holds one message per instance, so the message keeps no more
  // than it needs. The live instances are this parse's; the spares are
  // those of an earlier parse or of a field that was not found.
  RecycledList<FieldInstance> fields_;
  SearchCount* searches_ = nullptr;  // not owned
};

template <class Kind>
std::unique_ptr<FieldMessage> FieldMessage::make(FlatInputFormat* format) {
  static_assert(sizeof(Kind) % alignof(FieldInstance) == 0, "the room follows the message");
  const auto fields = static_cast<std::size_t>(std::max(format->fields().count(), 0));
  void* block = ::operator new(sizeof(Kind) + fields * sizeof(FieldInstance));
  auto* room = reinterpret_cast<FieldInstance*>(static_cast<std::byte*>(block) + sizeof(Kind));
  try {
    return std::unique_ptr<FieldMessage>(std::construct_at(static_cast<Kind*>(block), format, room));
  } catch (...) {
    ::operator delete(block);
    throw;
  }
}

// Inline: the parse loops call it for every field.
inline int FieldMessage::extractField(const InputFieldDef* definition, const char* messageStart, const char*& position,
                                      const Extent& extent, int& failedCode) {
  if (fields_.count() >= fields_.capacity())
    return extractUnkept(definition, messageStart, position, extent, failedCode);
  // The instance is made in the next free slot.
  FieldInstance& instance = fields_.add(definition);
  if (extracted(instance, messageStart, position, extent, failedCode)) return 1;
  fields_.dropLast();
  return 0;
}

inline int FieldMessage::extracted(FieldInstance& instance, const char* messageStart, const char*& position,
                                   const Extent& extent, int& failedCode) {
  const char* at = position;
  if (instance.extract(messageStart, position, extent.end, extent.trace, extent.searches) == 1 &&
      instance.success() == 1 && instance.resultCode() == 0) {
    return 1;
  }
  position = at;
  failedCode = instance.resultCode();
  return 0;
}

#endif  // ZQ_FORMATTER_SRC_PARSE_FIELDMESSAGE_H_
