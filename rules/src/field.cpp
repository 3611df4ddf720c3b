#include "rules/include/field.h"

#include <atomic>
#include <cctype>
#include <cstring>

#include "formatter/src/Formatter.h"
#include "formatter/src/FormatterHolder.h"

namespace {

std::atomic<uint64_t> nextFetcherId{1};

}  // namespace

FieldFetcher::FieldFetcher() : id_(nextFetcherId.fetch_add(1, std::memory_order_relaxed)) {}

int FieldFetcher::setFormatter(FormatterHolder* holder) {
  ++evaluation_;
  if (holder != nullptr) formatter_ = holder;
  // The formatter kept from before may have parsed another message since.
  Formatter* formatter = formatter_ != nullptr ? formatter_->formatter() : nullptr;
  formatterSerial_ = formatter != nullptr ? formatter->serial() : 0;
  format_ = formatter != nullptr ? formatter->parsedFlatFormat() : nullptr;
  return holder != nullptr ? 1 : 0;
}

int FieldFetcher::slotFor(const std::string& fieldName, int valueType, int trim) {
  for (size_t i = 0; i < slots_.size(); ++i) {
    const Slot& slot = slots_[i];
    if (slot.valueType == valueType && slot.trim == trim && slot.fieldName == fieldName) return static_cast<int>(i);
  }
  slots_.push_back(Slot{fieldName, valueType, trim, nullptr, nullptr, 0, {}});
  return static_cast<int>(slots_.size() - 1);
}

const char* FieldFetcher::fieldText(Slot& slot, Formatter& formatter) {
  const bool resolved = format_ != nullptr && slot.format == format_ && slot.formatterSerial == formatterSerial_;
  if (resolved) {
    if (const char* text = formatter.getFieldAscii(slot.fieldId, 0)) return text;
  }
  const char* text = formatter.getFieldAscii(slot.fieldName.c_str(), 0);
  if (text != nullptr && !resolved && format_ != nullptr) {
    slot.fieldId = formatter.fieldIdOf(slot.fieldName.c_str());
    slot.formatterSerial = formatterSerial_;
    slot.format = format_;
  }
  return text;
}

const RuleValue* FieldFetcher::read(Slot& slot) {
  Formatter* formatter = formatter_ != nullptr ? formatter_->formatter() : nullptr;
  if (formatter == nullptr) return nullptr;
  const char* text = fieldText(slot, *formatter);
  if (text == nullptr) return nullptr;
  std::unique_ptr<RuleValue>& holder = slot.holder;
  if (holder == nullptr) holder = std::make_unique<RuleValue>();
  const int valueType = slot.valueType;
  if (valueType < kValueInt || valueType > kValueDateTime) {
    holder->setDecimal(0, nullptr);
    return nullptr;
  }
  if (slot.trim) {
    // The text without its trailing white space, in the slot's own buffer,
    // which keeps its room from one message to the next.
    size_t length = std::strlen(text);
    while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1]))) --length;
    slot.trimmed.assign(text, length);
    text = slot.trimmed.c_str();
  }
  if (text[0] == '\0') {
    holder->setEmpty();
  } else {
    holder->setFromText(text, valueType, 0);
  }
  return holder.get();
}
