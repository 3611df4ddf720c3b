// The private state of a ZQMgrRule: its handle and formatter, the rule
// cache with the current rule, and the operator cache. A cached rule holds
// what the add members made (key and value records) or what was read from
// the store (the stored records), part by part.
#ifndef ZQ_RULES_RMGR_API_ZQMGRRULESTATE_H_
#define ZQ_RULES_RMGR_API_ZQMGRRULESTATE_H_

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "interface/ZQFormatter.h"
#include "rules/rmgr/handle/ZQRMgrHandle.h"

struct ZQMgrOptionNode {
  ZQRMgrOptionKey key;
  ZQRMgrValue value;                   // an added option's value
  std::optional<ZQRMgrOption> record;  // a read option
};

struct ZQMgrActionNode {
  ZQRMgrActionKey key;
  ZQRMgrValue value;
  std::optional<ZQRMgrAction> record;
  std::vector<ZQMgrOptionNode> options;
};

struct ZQMgrSubscriptionNode {
  ZQRMgrSubsKey key;
  ZQRMgrNewSubs added;
  std::optional<ZQRMgrSubscription> record;
  std::vector<ZQMgrActionNode> actions;
};

struct ZQMgrRuleEntry {
  std::optional<ZQRMgrRuleDetails> details;  // a rule made by addRule
  std::optional<ZQRMgrRuleRecord> record;    // a rule read from the store
  std::vector<ZQRMgrArgument> arguments;
  std::vector<ZQMgrSubscriptionNode> subscriptions;
  int stored = 0;  // 1 when the rule and all its parts were read
};

// Cache keys order by rule name, then message type, then application
// group, each by byte values.
struct ZQMgrRuleKey {
  std::string rule;
  std::string msgType;
  std::string appGroup;
  bool operator<(const ZQMgrRuleKey& other) const {
    return std::tie(rule, msgType, appGroup) < std::tie(other.rule, other.msgType, other.appGroup);
  }
};

struct ZQMgrHandleDeleter {
  void operator()(ZQRMgrHandle* handle) const { ZQRMgrDestroy(handle); }
};

struct ZQMgrRuleState {
  DbmsSession* session = nullptr;  // the caller's, while connected
  std::unique_ptr<ZQRMgrHandle, ZQMgrHandleDeleter> handle;
  std::unique_ptr<ZQFormatter> formatter;
  std::map<ZQMgrRuleKey, std::unique_ptr<ZQMgrRuleEntry>> cache;
  ZQMgrRuleEntry empty;
  ZQMgrRuleEntry* current = &empty;
  std::map<int, ZQRMgrOperator> operators;
};

#endif  // ZQ_RULES_RMGR_API_ZQMGRRULESTATE_H_
