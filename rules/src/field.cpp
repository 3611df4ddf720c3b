#include "rules/include/field.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "formatter/src/Formatter.h"
#include "formatter/src/FormatterHolder.h"
#include "tools/misc/strfuncs.h"

namespace {

std::atomic<uint64_t> nextFetcherId{1};

}  // namespace

FieldFetcher::FieldFetcher() : id_(nextFetcherId.fetch_add(1, std::memory_order_relaxed)) {}

int FieldFetcher::setFormatter(FormatterHolder* holder) {
  ++evaluation_;
  if (holder == nullptr) return 0;
  formatter_ = holder;
  return 1;
}

int FieldFetcher::slotFor(const std::string& fieldName, int valueType, int trim) {
  for (size_t i = 0; i < slots_.size(); ++i) {
    const Slot& slot = slots_[i];
    if (slot.valueType == valueType && slot.trim == trim && slot.fieldName == fieldName) return static_cast<int>(i);
  }
  slots_.push_back(Slot{fieldName, valueType, trim, nullptr, nullptr, 0});
  return static_cast<int>(slots_.size() - 1);
}

const RuleValue* FieldFetcher::fetch(int slot) {
  Slot& s = slots_[static_cast<size_t>(slot)];
  if (s.evaluation != evaluation_) {
    s.value = read(s);
    s.evaluation = evaluation_;
  }
  return s.value;
}

const RuleValue* FieldFetcher::read(Slot& slot) {
  Formatter* formatter = formatter_ != nullptr ? formatter_->formatter() : nullptr;
  if (formatter == nullptr) return nullptr;
  const char* text = formatter->getFieldAscii(slot.fieldName.c_str(), 0);
  if (text == nullptr) return nullptr;
  std::unique_ptr<RuleValue>& holder = slot.holder;
  if (holder == nullptr) holder = std::make_unique<RuleValue>();
  const int valueType = slot.valueType;
  if (valueType < kValueInt || valueType > kValueDateTime) {
    holder->setDecimal(0, nullptr);
    return nullptr;
  }
  std::vector<char> copy;
  if (slot.trim) {
    copy.assign(text, text + std::strlen(text) + 1);
    strTrimRight(copy.data(), static_cast<int>(copy.size() - 1));
    text = copy.data();
  }
  if (text[0] == '\0') {
    holder->setEmpty();
  } else {
    holder->setFromText(text, valueType, 0);
  }
  return holder.get();
}
