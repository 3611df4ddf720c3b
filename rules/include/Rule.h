// Rule: one rule of a rule set: its name, the boolean nodes of its
// condition, the argument that is its whole condition when it has one (its
// direct argument), the subscriptions it belongs to, and the evaluation it
// last hit in.
#ifndef ZQ_RULES_INCLUDE_RULE_H_
#define ZQ_RULES_INCLUDE_RULE_H_

#include <vector>

#include "rules/include/EvaluationStamp.h"
#include "rules/include/PointerArray.h"
#include "rules/include/bool.h"

class Argument;

class Rule {
 public:
  static constexpr int kNameSize = 36;

  // A null name becomes "NO_RULE_NAME"; trailing white space is cut and the
  // name kept to 35 characters.
  Rule(long id, long argumentCount, const char* name);
  // The definition, subscription ids and boolean nodes (linked among
  // themselves); the arguments link themselves to the copy later.
  Rule(const Rule& other);

  long id() const { return id_; }
  long argumentCount() const { return argumentCount_; }
  const char* name() const { return name_; }

  int setHit(EvaluationNumber n) {
    hit_.mark(n);
    return 1;
  }
  int hitIn(EvaluationNumber n) const { return hit_.in(n) ? 1 : 0; }

  // Places a node by its sequence number; node 1 arriving links every node
  // of the rule present then to its parent and to this rule. 0 when the node
  // cannot be placed.
  int setBooleanNode(long seq, BooleanNode* node);
  BooleanNode* booleanNode(long seq) const { return nodes_.at(seq); }
  const PointerArray<BooleanNode>& booleanNodes() const { return nodes_; }

  void setDirectArgument(Argument* argument) { directArgument_ = argument; }
  Argument* directArgument() const { return directArgument_; }

  void addSubscription(long subscriptionId) { subscriptions_.push_back(subscriptionId); }
  const std::vector<long>& subscriptions() const { return subscriptions_; }

 private:
  void linkNodes();

  std::vector<long> subscriptions_;
  long id_;
  long argumentCount_;
  // The evaluation the rule last hit in.
  EvaluationStamp hit_;
  char name_[kNameSize] = {};
  PointerArray<BooleanNode> nodes_;
  Argument* directArgument_ = nullptr;  // not owned
};

#endif  // ZQ_RULES_INCLUDE_RULE_H_
