// FieldFetcher: reads the values of message fields, through the formatter
// that parsed the message, for the operations of one evaluation. Each
// operation reads through a slot of its field, value type and trim, which
// the operations of a rule set that read the same field the same way share:
// the field is fetched and converted once per evaluation (once per
// setFormatter call) and every later read gives the same value.
//
// A slot reads its field by name in the first message of a flat format,
// and by the id that name found in every later message of that format
// (see Formatter::parsedFlatFormat): a read by id skips hashing the name.
// A field the read by id does not find is read by name again, so a
// message without the field reads as it always did.
#ifndef ZQ_RULES_INCLUDE_FIELD_H_
#define ZQ_RULES_INCLUDE_FIELD_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rules/include/EvaluationStamp.h"
#include "rules/include/RuleValue.h"

class Formatter;
class FormatterHolder;
class InputFormat;

class FieldFetcher {
 public:
  FieldFetcher();

  // Starts a new evaluation: the values read before are read again. 0 for a
  // null holder (the previous one stays); else 1.
  int setFormatter(FormatterHolder* holder);
  FormatterHolder* formatter() const { return formatter_; }

  // Tells the fetchers apart, so that an operation knows whose slots it holds.
  uint64_t id() const { return id_; }
  // The slot of the field read as the value type with the trim, made on
  // first request.
  int slotFor(const std::string& fieldName, int valueType, int trim);
  // The first instance of the slot's field converted to its value type (its
  // trailing white space cut first when trim is set), or null when there is
  // no formatter, no such field or no such value type. A field present with
  // an empty text gives a value marked empty.
  const RuleValue* fetch(int slot) {
    Slot& s = slots_[static_cast<size_t>(slot)];
    if (!s.read.in(evaluation_)) {
      s.value = read(s);
      s.read.mark(evaluation_);
    }
    return s.value;
  }

 private:
  struct Slot {
    std::string fieldName;
    int valueType;
    int trim;
    std::unique_ptr<RuleValue> holder;  // made with the slot
    const RuleValue* value = nullptr;
    EvaluationStamp read;  // the evaluation that read value
    std::string trimmed;   // the field's text cut of trailing white space
    // The field's id in the flat format of the formatter with that serial,
    // once a read by name found the field in a message of that format.
    int fieldId = -1;
    uint64_t formatterSerial = 0;
    const InputFormat* format = nullptr;
  };
  const RuleValue* read(Slot& slot);
  // The slot's value converted from the field's text.
  const RuleValue* convert(Slot& slot, const char* text);
  // The text without its trailing white space.
  static const char* trimmed(Slot& slot, const char* text);
  // The text of the slot field's first instance read by name, or null; a
  // field found in a message of a flat format is read by id from then on.
  const char* textByName(Slot& slot);

  std::vector<Slot> slots_;
  uint64_t id_;
  EvaluationNumber evaluation_ = 0;
  FormatterHolder* formatter_ = nullptr;  // not owned
  Formatter* current_ = nullptr;          // formatter_'s formatter, for this evaluation
  // What this evaluation's formatter parsed, as the slots key their ids:
  // null format when its fields are read by name only.
  uint64_t formatterSerial_ = 0;
  const InputFormat* format_ = nullptr;
};

#endif  // ZQ_RULES_INCLUDE_FIELD_H_
