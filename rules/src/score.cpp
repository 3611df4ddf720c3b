#include "rules/include/score.h"

void HitCollector::startEvaluation() {
  iterating_ = 0;
  rules_.clear();
  nodes_.clear();
}

long HitCollector::addHitRule(Rule* rule) {
  rules_.push_back(rule);
  return static_cast<long>(rules_.size());
}

long HitCollector::addNode(BooleanNode* node) {
  nodes_.push_back(node);
  return static_cast<long>(nodes_.size());
}

template <typename T>
T* HitCollector::next(const std::vector<T*>& queue, long& cursor) {
  long size = static_cast<long>(queue.size());
  if (!iterating_) {
    iterating_ = 1;
    cursor = 0;
  } else if (cursor < size) {
    ++cursor;
  }
  return cursor < size ? queue[cursor] : nullptr;
}

Rule* HitCollector::nextHitRule() { return next(rules_, ruleCursor_); }

BooleanNode* HitCollector::nextNode() { return next(nodes_, nodeCursor_); }
