#include "rules/rmgr/builder/ZQRMgrRuleBuilder.h"

#include <cstring>
#include <string>
#include <vector>

#include "formatter/fmgr/FMgrText.h"
#include "tools/datetime/ZQDateTime.h"
#include "tools/datetime/ZQMonthDayYear.h"
#include "tools/datetime/ZQTime.h"
#include "tools/misc/ZQString.h"

namespace {

constexpr size_t kDateTimeLength = 14;
constexpr size_t kDateLength = 8;
// One argument's text: quoted field, operator name, quoted value.
constexpr int kArgumentTextSize = 256;

enum DateTimeFamily { kNotDateTime, kDateFamily, kTimeFamily, kDateTimeFamily };

DateTimeFamily familyOf(int operatorId) {
  if (operatorId >= 68 && operatorId <= 73) return kDateFamily;
  if (operatorId >= 80 && operatorId <= 85) return kTimeFamily;
  if (operatorId >= 92 && operatorId <= 97) return kDateTimeFamily;
  return kNotDateTime;
}

bool allZeros(const char* text, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (text[i] != '0') return false;
  return true;
}

// The argument code of a failure of the date and time readers.
int dateTimeCode(int readerCode) {
  switch (readerCode) {
    case -17:
      return kRMgrBadYear;
    case -15:
      return kRMgrBadMonth;
    case -16:
      return kRMgrBadDay;
    case -18:
      return kRMgrBadHour;
    case -19:
      return kRMgrBadMinute;
    case -20:
      return kRMgrBadSecond;
    default:
      return kRMgrBadDateTime;
  }
}

// The code of a date and time value of 14 characters, 0 when it is valid.
int dateTimeFault(DateTimeFamily family, const char* value) {
  std::string date(value, kDateLength);
  const char* time = value + kDateLength;
  switch (family) {
    case kDateTimeFamily: {
      ZQDateTime stamp;
      int result = stamp.fromString(ZQString(value));
      return result == 0 ? 0 : dateTimeCode(result);
    }
    case kDateFamily: {
      ZQMonthDayYear day;
      int result = day.fromString(ZQString(date.c_str()));
      if (result != 0) return dateTimeCode(result);
      return allZeros(time, kDateTimeLength - kDateLength) ? 0 : kRMgrBadDateTime;
    }
    default: {
      if (!allZeros(value, kDateLength)) return kRMgrBadDateTime;
      ZQTime clock;
      int result = clock.fromString(ZQString(time));
      return result == 0 ? 0 : dateTimeCode(result);
    }
  }
}

// The working tables of an expression, indexed from 1.
struct Node {
  char text[4];  // blank, operator, blank
  int parent = 0;
  int low = 0;  // range of arguments; empty while low is 0
  int high = 0;
};

struct Leaf {
  char text[kArgumentTextSize];
  int node = 0;
  int opening = 0;
  int closing = 0;
};

void widen(Node& node, int low, int high) {
  if (low == 0) return;
  if (node.low == 0 || low < node.low) node.low = low;
  if (high > node.high) node.high = high;
}

}  // namespace

int ZQRMgrRuleBuilder::addArgument(ZQRMgrKey* key, ZQRMgrArgument* argument) {
  if (argument == nullptr) {
    error_->setApplication(kRMgrBadArgument);
    return 0;
  }
  if (!validateArgumentValue(argument->operatorId, argument->value)) return 0;
  return store_->insertArgument(key, argument);
}

int ZQRMgrRuleBuilder::validateArgumentValue(int operatorId, const char* value) {
  if (familyOf(operatorId) == kNotDateTime) return 1;
  return validateDateTimeValue(operatorId, value);
}

int ZQRMgrRuleBuilder::validateDateTimeValue(int operatorId, const char* value) {
  error_->setApplication(kRMgrNoError);
  int code = value == nullptr || std::strlen(value) != kDateTimeLength ? kRMgrBadDateTime
                                                                       : dateTimeFault(familyOf(operatorId), value);
  if (code == 0) return 1;
  error_->setApplication(code);
  return 0;
}

int ZQRMgrRuleBuilder::readExpression(ZQRMgrKey* key, ZQRMgrExpression* expression) {
  error_->setDatabase(kRMgrNoError);
  if (key == nullptr || expression == nullptr) {
    error_->setApplication(kRMgrBadRule);
    return 0;
  }
  int appId = 0, msgId = 0, ruleId = 0;
  if (!store_->getIds(key->appGroup, &appId, key->msgType, &msgId, key->ruleName, &ruleId, nullptr, nullptr)) return 0;
  int argumentCount = store_->countArguments(appId, msgId, ruleId);
  if (argumentCount <= 0) {
    error_->setApplication(kRMgrNoMoreArguments);
    return 0;
  }
  int nodeCount = store_->countBooleans(appId, msgId, ruleId);
  if (nodeCount < 0) nodeCount = 0;
  std::vector<Node> nodes(static_cast<size_t>(nodeCount) + 1);
  for (int b = 1; b <= nodeCount; ++b) {
    char oper = ' ';
    if (!store_->readBoolean(appId, msgId, ruleId, b, &oper, &nodes[b].parent)) return 0;
    std::memcpy(nodes[b].text, (std::string(" ") + oper + " ").c_str(), 4);
  }
  // Node numbers come from rows: each must name a node of the tree before
  // it indexes anything.
  auto isNode = [nodeCount](int n) { return n >= 0 && n <= nodeCount; };
  std::vector<Leaf> leaves(static_cast<size_t>(argumentCount) + 1);
  for (int j = 1; j <= argumentCount; ++j) {
    Leaf& leaf = leaves[j];
    if (!store_->readExpressionArgument(appId, msgId, ruleId, j, expression, leaf.text, sizeof leaf.text, &leaf.node))
      return 0;
    if (!isNode(leaf.node)) {
      error_->setApplication(kRMgrUnbalancedTree);
      return 0;
    }
    if (leaf.node != 0) widen(nodes[leaf.node], j, j);
  }
  for (int b = 1; b <= nodeCount; ++b) {
    if (!isNode(nodes[b].parent)) {
      error_->setApplication(kRMgrUnbalancedTree);
      return 0;
    }
  }
  // Each node's range joins its parent's; a parent numbered after its child
  // passes it on at once. A chain never runs longer than the tree.
  for (int b = 1; b <= nodeCount; ++b) {
    int child = b;
    for (int steps = 0; nodes[child].parent != 0 && steps < nodeCount; ++steps) {
      int parent = nodes[child].parent;
      widen(nodes[parent], nodes[child].low, nodes[child].high);
      if (parent <= child) break;
      child = parent;
    }
  }
  for (int b = 1; b <= nodeCount; ++b) {
    if (nodes[b].parent == 0 || nodes[b].low == 0) continue;
    ++leaves[nodes[b].low].opening;
    ++leaves[nodes[b].high].closing;
  }

  std::string text;
  for (int j = 1; j <= argumentCount; ++j) {
    const Leaf& leaf = leaves[j];
    text.append(leaf.opening, '(');
    text += leaf.text;
    text.append(leaf.closing, ')');
    if (j == argumentCount) break;
    // The operator joining j to j + 1 is that of the lowest node whose
    // range goes on past j.
    int node = leaf.node;
    for (int steps = 0; node != 0 && nodes[node].high == j && steps <= nodeCount; ++steps) node = nodes[node].parent;
    if (node == 0 || nodes[node].high == j) {
      copyText(expression->text, sizeof expression->text, text.c_str());
      error_->setApplication(kRMgrUnbalancedTree);
      return 0;
    }
    text += nodes[node].text;
  }
  if (text.size() >= sizeof expression->text) {
    // The record holds 1024 characters; a longer expression is refused,
    // not cut, with the code of a text that cannot be built: no code means
    // "too long", and the expression parser's codes belong to no operation
    // here.
    copyText(expression->text, sizeof expression->text, "");
    error_->setApplication(kRMgrUnbalancedTree);
    return 0;
  }
  copyText(expression->text, sizeof expression->text, text.c_str());
  return 1;
}

int ZQRMgrRuleBuilder::addAction(ZQRMgrActionKey* key, ZQRMgrValue* value, int* actionSeq) {
  return store_->insertAction(key, value, actionSeq);
}

int ZQRMgrRuleBuilder::addOption(ZQRMgrOptionKey* key, ZQRMgrValue* value) { return store_->insertOption(key, value); }

int ZQRMgrRuleBuilder::addOptionOnce(ZQRMgrDbAbs* store, ZQRMgrError* error, ZQRMgrOptionKey* key, ZQRMgrValue* value) {
  return ZQRMgrRuleBuilder(store, error).addOption(key, value);
}
