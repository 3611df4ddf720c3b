// ZQRMgrDbAbs: the rules store, the only code of the rule-management
// library that reads and writes the rules tables. Each operation builds its
// statements from the fixed statement table, runs them in the caller's
// transaction on the caller's session and copies rows into the parameter
// records; it records its outcome in the error record given at creation.
//
// Operations return 1 on success and 0 on failure (those typed short give a
// 16-bit 1 or 0). Out-parameters are written only on success unless told.
// "ids" below are the application-group id, the message-type id and the
// rule or subscription id, in this order. The order of the virtual
// operations is part of the interface: add new ones at the end only.
#ifndef ZQ_RULES_RMGR_STORE_ZQRMGRDBABS_H_
#define ZQ_RULES_RMGR_STORE_ZQRMGRDBABS_H_

#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "rules/rmgr/records/ZQRMgrError.h"
#include "rules/rmgr/records/ZQRMgrRecords.h"
#include "rules/rmgr/store/ZQRMgrDbObject.h"
#include "tools/templates/ZQctypArray.h"

class DbmsSession;

template <class T>
using ZQRMgrList = ZQctypArray<T>;

class ZQRMgrDbAbs : public ZQRMgrDbObject {
 public:
  ~ZQRMgrDbAbs() override = default;

  // Application groups and message types.
  virtual int readProductVersion(char* out) = 0;  // "4.0" or "Not 4.0"
  virtual int insertApplicationGroup(ZQRMgrAppKey* key, ZQRMgrStamp* stamp) = 0;
  virtual int readApplicationGroup(ZQRMgrAppKey* key, ZQRMgrStamp* stamp) = 0;
  virtual int renameApplicationGroup(ZQRMgrAppKey* oldKey, ZQRMgrAppKey* newKey) = 0;
  virtual int nextApplicationGroupId(int* out) = 0;
  virtual int readApplicationGroups(ZQRMgrList<ZQRMgrAppRecord>* list) = 0;
  virtual int readMessageTypes(const char* appName, ZQRMgrList<ZQRMgrMsgRecord>* list) = 0;
  virtual int insertMessageType(ZQRMgrMsgKey* key, ZQRMgrStamp* stamp) = 0;
  virtual int readMessageType(ZQRMgrMsgKey* key, ZQRMgrStamp* stamp) = 0;
  virtual int checkFormatNotUsed(const char* formatName) = 0;

  // Rules, subscriptions, operators and arguments by their keys.
  virtual int readSubscriptions(ZQRMgrSubsKey* key, ZQRMgrList<ZQRMgrSubscription>* list) = 0;
  virtual int insertRule(ZQRMgrKey* key, ZQRMgrRuleDetails* details) = 0;
  virtual int deleteRule(ZQRMgrKey* key) = 0;
  virtual int readRules(ZQRMgrKey* key, ZQRMgrList<ZQRMgrRuleRecord>* list) = 0;
  virtual int readRule(ZQRMgrKey* key, ZQRMgrRuleDetails* details) = 0;
  virtual int updateRule(ZQRMgrKey* key, ZQRMgrRuleUpdate* update) = 0;
  virtual int unlinkSubscription(ZQRMgrKey* key, const char* subsName) = 0;
  virtual int readOperators(ZQRMgrList<ZQRMgrOperator>* list) = 0;
  virtual int readOperatorType(int operatorId, int* out) = 0;
  virtual int readOperatorSymbol(int operatorId, char* out) = 0;  // 33 bytes
  virtual int insertArgument(ZQRMgrKey* key, ZQRMgrArgument* argument) = 0;
  virtual int readArguments(ZQRMgrKey* key, ZQRMgrList<ZQRMgrArgument>* list) = 0;
  virtual int updateArgument(ZQRMgrKey* key, ZQRMgrArgumentDef* definition, int sequence) = 0;
  virtual int releaseRuleOperations(int appId, int msgId, int ruleId) = 0;
  virtual int deleteRuleArguments(int appId, int msgId, int ruleId) = 0;
  virtual int deleteRuleBooleans(int appId, int msgId, int ruleId) = 0;
  virtual int insertSubscription(ZQRMgrSubsKey* key, ZQRMgrNewSubs* subscription) = 0;
  virtual int linkSubscription(ZQRMgrSubsKey* key, ZQRMgrNewSubs* subscription) = 0;
  virtual int readSubscription(ZQRMgrSubsKey* key, ZQRMgrNewSubs* out) = 0;
  virtual int updateSubscription(ZQRMgrSubsKey* key, ZQRMgrSubsUpdate* update) = 0;
  virtual int deleteSubscription(ZQRMgrSubsKey* key) = 0;
  virtual int deleteSubscriptionActions(ZQRMgrSubsKey* key) = 0;
  virtual int checkSubscriptionNotUsed(ZQRMgrSubsKey* key) = 0;
  virtual int insertAction(ZQRMgrActionKey* key, ZQRMgrValue* value, int* actionSeq) = 0;
  virtual int readActions(ZQRMgrSubsKey* key, ZQRMgrList<ZQRMgrAction>* list) = 0;
  virtual int moveAction(ZQRMgrActionKey* key, int from, int to) = 0;
  virtual int renameAction(ZQRMgrActionKey* key, ZQRMgrAppKey* name, int actionSeq) = 0;
  virtual int insertOption(ZQRMgrOptionKey* key, ZQRMgrValue* value) = 0;
  virtual int readOptions(ZQRMgrOptionKey* key, ZQRMgrList<ZQRMgrOption>* list) = 0;
  virtual int moveOption(ZQRMgrOptionKey* key, int from, int to) = 0;
  virtual int updateOption(ZQRMgrOptionKey* key, ZQRMgrOptionUpdate* update, int optionSeq) = 0;
  virtual int readSubscriptionRules(ZQRMgrSubsKey* key, ZQRMgrList<ZQRMgrName>* list) = 0;

  // Ids: counters and look-ups by name.
  virtual short nextRuleSetId(int appId, int msgId, const char* idType, int* out) = 0;
  // Resolves the names given (each with its out-parameter) from the group
  // on; with a rule name a subscription is looked up among those linked to
  // the rule. The result is that of the last look-up made.
  virtual int getIds(const char* appName, int* appId, const char* msgName, int* msgId, const char* ruleName,
                     int* ruleId, const char* subsName, int* subsId);
  virtual int getApplicationGroupId(const char* name, int* out) = 0;
  virtual short getMessageTypeId(int appId, const char* name, int* out) = 0;
  virtual short findOperation(int appId, int msgId, const char* field, int operatorId, const char* secondField,
                              int* operationId, int* refCount) = 0;
  virtual short getRuleId(int appId, int msgId, const char* name, int* out) = 0;
  virtual short getSubscriptionId(int appId, int msgId, const char* name, int* out) = 0;
  virtual short getRuleSubscriptionId(int appId, int msgId, int ruleId, const char* name, int* out) = 0;

  // Rows of rules, operations, arguments and boolean nodes.
  virtual int incrementRuleArgCount(int appId, int msgId, int ruleId) = 0;
  virtual int decrementRuleArgCount(int appId, int msgId, int ruleId) = 0;
  virtual int resetRuleArgCount(int appId, int msgId, int ruleId) = 0;
  virtual int deleteRuleActions(int appId, int msgId, int ruleId) = 0;
  virtual int deleteRuleRow(int appId, int msgId, int ruleId) = 0;
  virtual int unlinkRuleSubscriptions(int appId, int msgId, int ruleId) = 0;
  virtual int decrementOperationRefCount(int appId, int msgId, int operationId) = 0;
  virtual int deleteOperation(int appId, int msgId, int operationId) = 0;
  virtual int incrementOperationRefCount(int appId, int msgId, int operationId) = 0;
  virtual int insertOperation(int appId, int msgId, int operationId, const char* field, int operatorId,
                              const char* secondField) = 0;
  virtual int readArgument(int appId, int msgId, int ruleId, int sequence, ZQRMgrArgument* out) = 0;
  virtual int maxArgumentSeq(int appId, int msgId, int ruleId, int* out) = 0;
  virtual int readLastBoolean(int appId, int msgId, int ruleId, char* oper, int* node) = 0;
  virtual int insertArgumentRow(int appId, int msgId, int ruleId, int sequence, int operationId, const char* valueText,
                                int whole, const char* decimal, int active, int node) = 0;
  virtual int insertBoolean(int appId, int msgId, int ruleId, int node, char oper, int childCount, int parent) = 0;
  virtual int setBooleanParent(int appId, int msgId, int ruleId, int node, int parent) = 0;
  virtual int incrementBooleanArgCount(int appId, int msgId, int ruleId, int node) = 0;
  virtual int setArgumentBoolean(int appId, int msgId, int ruleId, int sequence, int node) = 0;
  virtual int updateArgumentRow(int appId, int msgId, int ruleId, int sequence, int operationId, const char* valueText,
                                int whole, const char* decimal, int active) = 0;
  // Splits a comparison value into ARG_VAL (65 bytes), WHOLE_NUM_PART and
  // DECIMAL_PART (65 bytes) by the operator's value type.
  virtual int convertArgumentValue(int operatorType, const char* value, char* valueText, int* whole, char* decimal) = 0;
  // Rebuilds the comparison value into `out` (65 bytes).
  virtual int formatArgumentValue(int operatorType, const char* valueText, int whole, const char* decimal,
                                  char* out) = 0;
  virtual int countArguments(int appId, int msgId, int ruleId) = 0;
  virtual int countBooleans(int appId, int msgId, int ruleId) = 0;
  // One argument's expression text into `text` (`size` bytes) and its node.
  virtual int readExpressionArgument(int appId, int msgId, int ruleId, int sequence, ZQRMgrExpression* expression,
                                     char* text, int size, int* node) = 0;
  virtual int readBoolean(int appId, int msgId, int ruleId, int node, char* oper, int* parent) = 0;
  virtual int reservedOperation(int a, int b, int c, int d, int e) = 0;

  // Rows of subscriptions, actions and options.
  virtual int deleteSubscriptionRow(int appId, int msgId, int subsId) = 0;
  virtual int deleteSubscriptionActionRows(int appId, int msgId, int subsId) = 0;
  virtual int insertSubscriptionLink(int appId, int msgId, int ruleId, int subsId, int active) = 0;
  virtual int insertSubscriptionRow(int appId, int msgId, int subsId, const char* name, const char* owner,
                                    const char* comment, int active) = 0;
  virtual int closeActionGap(int appId, int msgId, int subsId, int actionSeq) = 0;
  virtual int readAction(int appId, int msgId, int subsId, int actionSeq, ZQRMgrAction* out) = 0;
  virtual int maxActionSeq(int appId, int msgId, int subsId, int* out) = 0;
  virtual int insertActionRow(int appId, int msgId, int subsId, int actionSeq, const char* actionName, int optionSeq,
                              const char* optionName, const char* optionValue) = 0;
  virtual int setActionSeq(int appId, int msgId, int subsId, int from, int to) = 0;
  virtual int shiftActions(int appId, int msgId, int subsId, int from, int to) = 0;
  virtual int renameActionRows(int appId, int msgId, int subsId, int actionSeq, const char* name) = 0;
  virtual int purgeActionRows(int appId, int msgId, int subsId) = 0;
  virtual int readOption(int appId, int msgId, int subsId, int actionSeq, int optionSeq, ZQRMgrOption* out) = 0;
  // The option rows of one action of the key (or of all its actions when
  // the key's action position is 0); each id out-parameter may be null.
  virtual int readActionOptions(ZQRMgrOptionKey* key, ZQRMgrList<ZQRMgrOption>* list, int* appId, int* msgId,
                                void* unused, int* subsId) = 0;
  virtual int maxOptionSeq(int appId, int msgId, int subsId, int actionSeq, int* out) = 0;
  virtual int closeOptionGap(int appId, int msgId, int subsId, int actionSeq, int optionSeq) = 0;
  virtual int deleteOptionRow(int appId, int msgId, int subsId, int actionSeq, int optionSeq) = 0;
  // Checks an option of a "putqueue" or "reformat" action; 1 valid.
  virtual int validateActionOption(const char* action, const char* option, const char* value) = 0;
  virtual int insertOptionRow(int appId, int msgId, int subsId, int actionSeq, const char* actionName, int optionSeq,
                              const char* optionName, const char* optionValue) = 0;
  virtual int setOptionSeq(int appId, int msgId, int subsId, int actionSeq, int from, int to) = 0;
  virtual int shiftOptions(int appId, int msgId, int subsId, int actionSeq, int from, int to) = 0;
  virtual int updateOptionRow(int appId, int msgId, int subsId, int actionSeq, int optionSeq, const char* name,
                              const char* value) = 0;
  virtual int readOptionUsage(const char* action, const char* option, ZQRMgrList<ZQRMgrOptionKey>* keys,
                              ZQRMgrList<ZQRMgrOption>* options) = 0;
  virtual int notImplemented(int unused) = 0;
  virtual int notImplemented(const char* unused) = 0;
  virtual int deleteOption(ZQRMgrOptionKey* key, int optionSeq) = 0;
  virtual int renameField(const char* oldName, const char* newName) = 0;
  virtual int checkFieldNotUsed(const char* name) = 0;

  DbmsSession* session() const { return session_; }
  ZQRMgrError* error() const { return error_; }

  // While kept, getIds takes the ids of names it has found once instead of
  // looking them up again: the steps of one manager call resolve the same
  // names. Group and message-type ids stay until the keeping ends (the
  // call's writes never change them); rule and subscription ids until the
  // store's next write, which may add, remove or rename one.
  void keepNameIds(bool keep);

 protected:
  ZQRMgrDbAbs(DbmsSession* session, ZQRMgrError* error) : session_(session), error_(error) {}

  DbmsSession* session_;  // borrowed
  ZQRMgrError* error_;    // borrowed: the handle owns it

 private:
  int groupId(const char* name, int* out);
  int messageTypeId(int appId, const char* name, int* out);
  int ruleId(int appId, int msgId, const char* name, int* out);
  int subscriptionId(int appId, int msgId, int ruleId, const char* name, int* out);

  bool keepNameIds_ = false;
  std::map<std::string, int> groupIds_;
  std::map<std::pair<int, std::string>, int> messageTypeIds_;
  // Keyed by group, message type, rule (0 for a subscription of the
  // message type) and name.
  std::map<std::tuple<int, int, int, std::string>, int> ruleIds_;
  std::map<std::tuple<int, int, int, std::string>, int> subscriptionIds_;

 protected:
  // Forgets the kept rule and subscription ids; the store calls it before
  // every statement that writes.
  void forgetRowIds() {
    ruleIds_.clear();
    subscriptionIds_.clear();
  }
  // While kept, the id of a subscription a read has just given with its
  // name, as a look-up of the name (of the rule's links when ruleId is not
  // 0, else of the message type) would find it.
  void keepSubscriptionId(int appId, int msgId, int ruleId, const char* name, int id) {
    if (keepNameIds_) subscriptionIds_[std::make_tuple(appId, msgId, ruleId, std::string(name))] = id;
  }
};

// A new store on the caller's session that records into `error`; null when
// memory runs out.
ZQRMgrDbAbs* createRMgrDb(DbmsSession* session, ZQRMgrError* error);

#endif  // ZQ_RULES_RMGR_STORE_ZQRMGRDBABS_H_
