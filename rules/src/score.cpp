/*
 * Resets a hit collector before an evaluation and enlarges its array of rule pointers, copying
 * just the slots in use.
 */
#include "rules/include/score.h"

#include <algorithm>

void HitCollector::startEvaluation() {
  rewind();
  ruleCount_ = 0;
  nodes_.clear();
}

void HitCollector::growRules(long n) {
  // With n = 1, a full array of 16 slots grows to 48.
  const long capacity = std::max(ruleCount_ + n, 2 * ruleCapacity_ + 16);
  auto slots = std::make_unique<Rule*[]>(static_cast<size_t>(capacity));
  std::copy(ruleSlots_.get(), ruleSlots_.get() + ruleCount_, slots.get());
  ruleSlots_ = std::move(slots);
  ruleCapacity_ = capacity;
}
