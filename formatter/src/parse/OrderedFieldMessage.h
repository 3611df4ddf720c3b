// OrderedFieldMessage: a flat message whose fields stand in definition
// order. An optional field that is not there is kept with no value; a
// mandatory one that is not there fails the message.
#ifndef ZQ_FORMATTER_SRC_PARSE_ORDEREDFIELDMESSAGE_H_
#define ZQ_FORMATTER_SRC_PARSE_ORDEREDFIELDMESSAGE_H_

#include "formatter/src/parse/FieldMessage.h"

class OrderedFieldMessage : public FieldMessage {
 public:
  explicit OrderedFieldMessage(FlatInputFormat* format, FieldInstance* room = nullptr) : FieldMessage(format, room) {}

  // The mandatory flag does not matter to an ordered message.
  int parse(const char* messageStart, const char*& position, const char* end, int mandatory) override;
  int countFieldIndex() const override;

 protected:
  const char* title() const override { return "OrderedFieldMessage"; }

 private:
  // Extracts field i at the position: 1 when the parse goes on, 0 when a
  // mandatory field is missing (raised, recorded).
  int takeField(int i, const char* messageStart, const char*& position, const Extent& extent, bool& anyFound);
};

#endif  // ZQ_FORMATTER_SRC_PARSE_ORDEREDFIELDMESSAGE_H_
