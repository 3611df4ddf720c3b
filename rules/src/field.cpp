/*
 * Gives operations the typed value of a message field. An operation asks once for a slot per field
 * name, type and trim, and setFormatter must run for each new message before values are read. A
 * slot remembers the field id found by name and reuses it while formatter and format stay the
 * same.
 */
#include "rules/include/field.h"

#include <atomic>
#include <cctype>
#include <cstring>

#include "formatter/src/Formatter.h"
#include "formatter/src/FormatterHolder.h"

namespace {

// Operations compare this id to learn whether their slot numbers belong to the fetcher at hand.
// Only uniqueness matters, so relaxed ordering is enough.
std::atomic<uint64_t> nextFetcherId{1};

}  // namespace

FieldFetcher::FieldFetcher() : id_(nextFetcherId.fetch_add(1, std::memory_order_relaxed)) {}

// A null holder keeps the earlier one and returns 0, but its formatter state is still read again.
int FieldFetcher::setFormatter(FormatterHolder* holder) {
  ++evaluation_;
  if (holder != nullptr) formatter_ = holder;
  // The formatter kept from before may have parsed another message since.
  current_ = formatter_ != nullptr ? formatter_->formatter() : nullptr;
  formatterSerial_ = current_ != nullptr ? current_->serial() : 0;
  format_ = current_ != nullptr ? current_->parsedFlatFormat() : nullptr;
  return holder != nullptr ? 1 : 0;
}

int FieldFetcher::slotFor(const std::string& fieldName, int valueType, int trim) {
  for (size_t i = 0; i < slots_.size(); ++i) {
    const Slot& slot = slots_[i];
    if (slot.valueType == valueType && slot.trim == trim && slot.fieldName == fieldName) return static_cast<int>(i);
  }
  slots_.push_back(Slot{fieldName, valueType, trim, std::make_unique<RuleValue>(), nullptr, {}, {}});
  return static_cast<int>(slots_.size() - 1);
}

const char* FieldFetcher::textByName(Slot& slot) {
  const char* text = current_->getFieldAscii(slot.fieldName.c_str(), 0);
  if (text != nullptr && format_ != nullptr) {
    slot.fieldId = current_->fieldIdOf(slot.fieldName.c_str());
    slot.formatterSerial = formatterSerial_;
    slot.format = format_;
  }
  return text;
}

// The result points into the slot's own value, which the next conversion overwrites. Trimming
// comes before the empty check, so a field of blanks counts as empty.
const RuleValue* FieldFetcher::convert(Slot& slot, const char* text) {
  RuleValue& value = *slot.holder;
  const int valueType = slot.valueType;
  if (valueType < kValueInt || valueType > kValueDateTime) {
    value.setDecimal(0, nullptr);
    return nullptr;
  }
  if (slot.trim) text = trimmed(slot, text);
  if (text[0] == '\0') {
    value.setEmpty();
  } else {
    value.setFromText(text, valueType, 0);
  }
  return &value;
}

const RuleValue* FieldFetcher::read(Slot& slot) {
  if (current_ == nullptr) return nullptr;
  // Ids have meaning only within one format of one formatter, so both must match; if the id gives
  // no text, the name is tried.
  const bool byId = format_ != nullptr && slot.format == format_ && slot.formatterSerial == formatterSerial_;
  const char* text = byId ? current_->getFieldAscii(slot.fieldId, 0) : nullptr;
  if (text == nullptr) text = textByName(slot);
  if (text == nullptr) return nullptr;
  return convert(slot, text);
}

const char* FieldFetcher::trimmed(Slot& slot, const char* text) {
  // In the slot's own buffer, which keeps its room from one message to the next.
  size_t length = std::strlen(text);
  while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1]))) --length;
  slot.trimmed.assign(text, length);
  return slot.trimmed.c_str();
}
