/*
 * Keeps the boolean nodes of a rule by sequence number and ties them into trees through their
 * parent numbers. Node 1 has to be set last: its arrival makes setBooleanNode link the nodes
 * present, and a node placed later waits until node 1 is set again.
 */
#include "rules/include/Rule.h"

#include <cstring>

#include "tools/misc/strfuncs.h"

Rule::Rule(long id, long argumentCount, const char* name) : id_(id), argumentCount_(argumentCount) {
  std::strncpy(name_, name != nullptr ? name : "NO_RULE_NAME", kNameSize - 1);
  strTrimRight(name_, static_cast<int>(std::strlen(name_)));
}

Rule::Rule(const Rule& other)
    : subscriptions_(other.subscriptions_), id_(other.id_), argumentCount_(other.argumentCount_) {
  std::memcpy(name_, other.name_, sizeof name_);
  for (long i = 0; i < other.nodes_.capacity(); ++i) {
    if (const BooleanNode* node = other.nodes_.at(i)) nodes_.place(i, new BooleanNode(*node));
  }
  // A second pass, since a parent may sit in a later slot than its child and its copy must exist
  // before the link is made.
  for (long i = 0; i < other.nodes_.capacity(); ++i) {
    const BooleanNode* node = other.nodes_.at(i);
    if (node == nullptr || node->rule() == nullptr) continue;
    BooleanNode* parent = node->parent() != nullptr ? nodes_.at(node->parent()->seq()) : nullptr;
    nodes_.at(i)->linkTo(parent, this);
  }
}

int Rule::setBooleanNode(long seq, BooleanNode* node) {
  if (!nodes_.place(seq, node)) return 0;
  if (seq == 1) linkNodes();
  return 1;
}

void Rule::linkNodes() {
  for (long i = 1; i < nodes_.capacity(); ++i) {
    BooleanNode* node = nodes_.at(i);
    if (node == nullptr) continue;
    BooleanNode* parent = node->parentSeq() != 0 ? nodes_.at(node->parentSeq()) : nullptr;
    node->linkTo(parent, this);
    if (parent != nullptr && parent->required() > 1) parent->countChildren();
  }
  // A node whose parents lead round in a circle never reaches a root: it is
  // left without rule, so that it can never be judged a hit.
  for (long i = 1; i < nodes_.capacity(); ++i) {
    BooleanNode* node = nodes_.at(i);
    long steps = 0;
    // A chain without repeats has at most count() nodes, so more steps than that prove a circle.
    for (BooleanNode* up = node; up != nullptr && steps <= nodes_.count(); up = up->parent()) ++steps;
    if (node != nullptr && steps > nodes_.count()) node->linkTo(nullptr, nullptr);
  }
}
