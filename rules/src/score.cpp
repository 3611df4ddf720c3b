#include "rules/include/score.h"

void HitCollector::startEvaluation() {
  iterating_ = 0;
  rules_.clear();
  nodes_.clear();
}
