// UnorderedFieldMessage: a flat message whose fields may stand in any order,
// each at most once. At each position every field not found yet is tried in
// definition order; the first that fits is taken and the search starts over
// after it.
#ifndef ZQ_FORMATTER_SRC_PARSE_UNORDEREDFIELDMESSAGE_H_
#define ZQ_FORMATTER_SRC_PARSE_UNORDEREDFIELDMESSAGE_H_

#include <vector>

#include "formatter/src/parse/FieldMessage.h"

class UnorderedFieldMessage : public FieldMessage {
 public:
  // room as for FieldMessage.
  explicit UnorderedFieldMessage(FlatInputFormat* format, FieldInstance* room = nullptr);

  // With the mandatory flag 0 a message in which no field is found fails
  // (an optional message that is not there); with 1 its optional fields are
  // all kept without values.
  int parse(const char* messageStart, const char*& position, const char* end, int mandatory) override;
  void clearForReuse() override;

 protected:
  const char* title() const override { return "UnorderedFieldMessage"; }

 private:
  // Takes the first field not found yet that fits at the position: 1, or 0
  // when none fits.
  int takeNextField(const char* messageStart, const char*& position, const Extent& extent);
  // Keeps every optional field not found without a value: 0 at the first
  // mandatory field not found.
  int keepAbsentOptionals();
  // The first definition not found; -1 when all were.
  int firstMissing() const;

  std::vector<int> found_;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_UNORDEREDFIELDMESSAGE_H_
