/*
 * Connects each argument, a value that rules test, with what its hit sets off. Loading attaches it
 * either to a rule directly or to a boolean node of that rule, and during an evaluation
 * hitTriggers counts the hit in those nodes and queues the ones that are ready. Copied arguments
 * are linked again by rule id and node sequence, so the copied rules and nodes must exist first.
 */
#include "rules/include/args.h"

#include "rules/include/bool.h"
#include "rules/include/rules.h"
#include "rules/include/score.h"
#include "tools/misc/strfuncs.h"

Argument::~Argument() = default;

void Argument::attach(long ruleId, PointerArray<Rule>& rules, long booleanSequence) {
  Rule* rule = rules.at(ruleId);
  if (rule == nullptr) return;
  if (booleanSequence == 0) {
    rules_.append(rule);
    rule->setDirectArgument(this);
  } else {
    BooleanNode* node = rule->booleanNode(booleanSequence);
    // A result of 0 means the node did not keep the argument to scan later, so the argument itself
    // must trigger the node.
    if (node != nullptr && node->addArgument(this) == 0) triggers_.append(node);
  }
  noteSoleRule();
}

void Argument::hitTriggers(HitCollector& collector, EvaluationNumber n) {
  BooleanNode* const* triggers = triggers_.slots();
  const long triggerCount = triggers_.count();
  for (long i = 0; i < triggerCount; ++i) {
    if (triggers[i]->trigger(n)) collector.addNode(triggers[i]);
  }
}

void Argument::addRule(long ruleId, PointerArray<Rule>& rules) {
  Rule* rule = rules.at(ruleId);
  if (rule != nullptr) rules_.append(rule);
  noteSoleRule();
}

void Argument::relink(const Argument& source, PointerArray<Rule>& rules) {
  rules_.clear();
  triggers_.clear();
  for (long i = 0; i < source.rules_.count(); ++i) {
    long ruleId = source.rules_.at(i)->id();
    addRule(ruleId, rules);
    if (Rule* rule = rules.at(ruleId)) rule->setDirectArgument(this);
  }
  for (long i = 0; i < source.triggers_.count(); ++i) {
    // The node is found without calling addArgument, because its copy already carries the settled
    // trigger count.
    const BooleanNode* original = source.triggers_.at(i);
    Rule* rule = rules.at(original->ruleId());
    BooleanNode* node = rule != nullptr ? rule->booleanNode(original->seq()) : nullptr;
    if (node != nullptr) triggers_.append(node);
  }
  noteSoleRule();
}

void restoreArgumentText(char* text, int length, long storedLength) {
  if (storedLength == length) return;
  strTrimRight(text, length);
  int width = storedLength < kArgumentTextSize - 1 ? static_cast<int>(storedLength) : kArgumentTextSize - 1;
  strPadRight(text, width, kArgumentTextSize);
}
