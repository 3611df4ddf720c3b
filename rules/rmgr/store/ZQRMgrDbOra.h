// ZQRMgrDbOra: the rules store on an Oracle session. Its operations live in
// files by area: ids and application groups (ZQRMgrDbOra.cpp), rules and
// arguments (ZQRMgrDbOraRules.cpp), argument values (ZQRMgrDbOraValues.cpp),
// operators and option checks (ZQRMgrDbOraOperators.cpp), subscriptions
// (ZQRMgrDbOraSubscriptions.cpp), actions and options
// (ZQRMgrDbOraActions.cpp) and expression rows (ZQRMgrDbOraExpression.cpp).
#ifndef ZQ_RULES_RMGR_STORE_ZQRMGRDBORA_H_
#define ZQ_RULES_RMGR_STORE_ZQRMGRDBORA_H_

#include <memory>
#include <string>
#include <type_traits>

#include "formatter/fmgr/FMgrText.h"
#include "rules/rmgr/store/RMgrStatements.h"
#include "rules/rmgr/store/ZQRMgrDbAbs.h"
#include "sqlobj/SQLobj.h"

// Carries out the rule library's store operations as SQL statements on a database session. Methods
// that take keys work from names, and those that take ids work on the rows behind them. On the
// usual path a name is escaped and resolved to an id, run puts the values into a statement,
// runText sends it through the one statement object, and row or readRows gives access to the
// result. Operations generally report 1 or 0 and leave the reason in the shared error object.
// Since there is a single statement object, fetched columns must be copied out before the next
// statement runs.
class ZQRMgrDbOra : public ZQRMgrDbAbs {
 public:
  // The statement object is made for the session's DBMS type; sql() is
  // null when memory ran out.
  ZQRMgrDbOra(DbmsSession* session, ZQRMgrError* error);
  ~ZQRMgrDbOra() override;

  int readProductVersion(char* out) override;
  int insertApplicationGroup(ZQRMgrAppKey* key, ZQRMgrStamp* stamp) override;
  int readApplicationGroup(ZQRMgrAppKey* key, ZQRMgrStamp* stamp) override;
  // The update sets the new name on the row found by id, so the group keeps its id and rows that
  // refer to it by that id still match.
  int renameApplicationGroup(ZQRMgrAppKey* oldKey, ZQRMgrAppKey* newKey) override;
  // Unlike nextRuleSetId, this writes out without a null test, so it must point to an int. Draw
  // the id in the same transaction as the insert that uses it, because the counter row's lock ends
  // with the transaction.
  int nextApplicationGroupId(int* out) override;
  int readApplicationGroups(ZQRMgrList<ZQRMgrAppRecord>* list) override;
  int readMessageTypes(const char* appName, ZQRMgrList<ZQRMgrMsgRecord>* list) override;
  int insertMessageType(ZQRMgrMsgKey* key, ZQRMgrStamp* stamp) override;
  int readMessageType(ZQRMgrMsgKey* key, ZQRMgrStamp* stamp) override;
  // The answer is 1 for an unused format, and 0 both for one in use and for a failed count; only
  // the failed count records a code.
  int checkFormatNotUsed(const char* formatName) override;
  int readSubscriptions(ZQRMgrSubsKey* key, ZQRMgrList<ZQRMgrSubscription>* list) override;
  int insertRule(ZQRMgrKey* key, ZQRMgrRuleDetails* details) override;
  int deleteRule(ZQRMgrKey* key) override;
  int readRules(ZQRMgrKey* key, ZQRMgrList<ZQRMgrRuleRecord>* list) override;
  int readRule(ZQRMgrKey* key, ZQRMgrRuleDetails* details) override;
  int updateRule(ZQRMgrKey* key, ZQRMgrRuleUpdate* update) override;
  int unlinkSubscription(ZQRMgrKey* key, const char* subsName) override;
  int readOperators(ZQRMgrList<ZQRMgrOperator>* list) override;
  int readOperatorType(int operatorId, int* out) override;
  int readOperatorSymbol(int operatorId, char* out) override;
  int insertArgument(ZQRMgrKey* key, ZQRMgrArgument* argument) override;
  int readArguments(ZQRMgrKey* key, ZQRMgrList<ZQRMgrArgument>* list) override;
  int updateArgument(ZQRMgrKey* key, ZQRMgrArgumentDef* definition, int sequence) override;
  int releaseRuleOperations(int appId, int msgId, int ruleId) override;
  int deleteRuleArguments(int appId, int msgId, int ruleId) override;
  int deleteRuleBooleans(int appId, int msgId, int ruleId) override;
  int insertSubscription(ZQRMgrSubsKey* key, ZQRMgrNewSubs* subscription) override;
  int linkSubscription(ZQRMgrSubsKey* key, ZQRMgrNewSubs* subscription) override;
  int readSubscription(ZQRMgrSubsKey* key, ZQRMgrNewSubs* out) override;
  int updateSubscription(ZQRMgrSubsKey* key, ZQRMgrSubsUpdate* update) override;
  int deleteSubscription(ZQRMgrSubsKey* key) override;
  int deleteSubscriptionActions(ZQRMgrSubsKey* key) override;
  int checkSubscriptionNotUsed(ZQRMgrSubsKey* key) override;
  int insertAction(ZQRMgrActionKey* key, ZQRMgrValue* value, int* actionSeq) override;
  int readActions(ZQRMgrSubsKey* key, ZQRMgrList<ZQRMgrAction>* list) override;
  int moveAction(ZQRMgrActionKey* key, int from, int to) override;
  int renameAction(ZQRMgrActionKey* key, ZQRMgrAppKey* name, int actionSeq) override;
  int insertOption(ZQRMgrOptionKey* key, ZQRMgrValue* value) override;
  int readOptions(ZQRMgrOptionKey* key, ZQRMgrList<ZQRMgrOption>* list) override;
  int moveOption(ZQRMgrOptionKey* key, int from, int to) override;
  int updateOption(ZQRMgrOptionKey* key, ZQRMgrOptionUpdate* update, int optionSeq) override;
  int readSubscriptionRules(ZQRMgrSubsKey* key, ZQRMgrList<ZQRMgrName>* list) override;
  // The short result is the 1 or 0 of success, never the id. The id goes to out, which may be null
  // here.
  short nextRuleSetId(int appId, int msgId, const char* idType, int* out) override;
  int getApplicationGroupId(const char* name, int* out) override;
  // On a 0 result out may still change: it becomes -1 when no format has the name, and the
  // format's id when the format exists but the group lacks the message type. A name refused as bad
  // leaves it alone.
  short getMessageTypeId(int appId, const char* name, int* out) override;
  short findOperation(int appId, int msgId, const char* field, int operatorId, const char* secondField,
                      int* operationId, int* refCount) override;
  short getRuleId(int appId, int msgId, const char* name, int* out) override;
  short getSubscriptionId(int appId, int msgId, const char* name, int* out) override;
  // Narrower than getSubscriptionId, since ruleId also limits the match, yet a miss records the
  // same kRMgrNoSubscription.
  short getRuleSubscriptionId(int appId, int msgId, int ruleId, const char* name, int* out) override;
  int incrementRuleArgCount(int appId, int msgId, int ruleId) override;
  int decrementRuleArgCount(int appId, int msgId, int ruleId) override;
  int resetRuleArgCount(int appId, int msgId, int ruleId) override;
  int deleteRuleActions(int appId, int msgId, int ruleId) override;
  int deleteRuleRow(int appId, int msgId, int ruleId) override;
  int unlinkRuleSubscriptions(int appId, int msgId, int ruleId) override;
  int decrementOperationRefCount(int appId, int msgId, int operationId) override;
  int deleteOperation(int appId, int msgId, int operationId) override;
  int incrementOperationRefCount(int appId, int msgId, int operationId) override;
  int insertOperation(int appId, int msgId, int operationId, const char* field, int operatorId,
                      const char* secondField) override;
  int readArgument(int appId, int msgId, int ruleId, int sequence, ZQRMgrArgument* out) override;
  int maxArgumentSeq(int appId, int msgId, int ruleId, int* out) override;
  int readLastBoolean(int appId, int msgId, int ruleId, char* oper, int* node) override;
  int insertArgumentRow(int appId, int msgId, int ruleId, int sequence, int operationId, const char* valueText,
                        int whole, const char* decimal, int active, int node) override;
  int insertBoolean(int appId, int msgId, int ruleId, int node, char oper, int childCount, int parent) override;
  int setBooleanParent(int appId, int msgId, int ruleId, int node, int parent) override;
  int incrementBooleanArgCount(int appId, int msgId, int ruleId, int node) override;
  int setArgumentBoolean(int appId, int msgId, int ruleId, int sequence, int node) override;
  int updateArgumentRow(int appId, int msgId, int ruleId, int sequence, int operationId, const char* valueText,
                        int whole, const char* decimal, int active) override;
  // The value goes in as text and comes out in three forms: valueText, whole and decimal.
  // formatArgumentValue runs the other way, taking those three as input and writing one text.
  // Neither takes a buffer size, so the caller must supply buffers large enough for the result.
  int convertArgumentValue(int operatorType, const char* value, char* valueText, int* whole, char* decimal) override;
  int formatArgumentValue(int operatorType, const char* valueText, int whole, const char* decimal, char* out) override;
  int countArguments(int appId, int msgId, int ruleId) override;
  int countBooleans(int appId, int msgId, int ruleId) override;
  int readExpressionArgument(int appId, int msgId, int ruleId, int sequence, ZQRMgrExpression* expression, char* text,
                             int size, int* node) override;
  int readBoolean(int appId, int msgId, int ruleId, int node, char* oper, int* parent) override;
  int reservedOperation(int a, int b, int c, int d, int e) override;
  int deleteSubscriptionRow(int appId, int msgId, int subsId) override;
  int deleteSubscriptionActionRows(int appId, int msgId, int subsId) override;
  int insertSubscriptionLink(int appId, int msgId, int ruleId, int subsId, int active) override;
  int insertSubscriptionRow(int appId, int msgId, int subsId, const char* name, const char* owner, const char* comment,
                            int active) override;
  int closeActionGap(int appId, int msgId, int subsId, int actionSeq) override;
  int readAction(int appId, int msgId, int subsId, int actionSeq, ZQRMgrAction* out) override;
  int maxActionSeq(int appId, int msgId, int subsId, int* out) override;
  int insertActionRow(int appId, int msgId, int subsId, int actionSeq, const char* actionName, int optionSeq,
                      const char* optionName, const char* optionValue) override;
  int setActionSeq(int appId, int msgId, int subsId, int from, int to) override;
  int shiftActions(int appId, int msgId, int subsId, int from, int to) override;
  int renameActionRows(int appId, int msgId, int subsId, int actionSeq, const char* name) override;
  int purgeActionRows(int appId, int msgId, int subsId) override;
  int readOption(int appId, int msgId, int subsId, int actionSeq, int optionSeq, ZQRMgrOption* out) override;
  int readActionOptions(ZQRMgrOptionKey* key, ZQRMgrList<ZQRMgrOption>* list, int* appId, int* msgId, void* unused,
                        int* subsId) override;
  int maxOptionSeq(int appId, int msgId, int subsId, int actionSeq, int* out) override;
  int closeOptionGap(int appId, int msgId, int subsId, int actionSeq, int optionSeq) override;
  int deleteOptionRow(int appId, int msgId, int subsId, int actionSeq, int optionSeq) override;
  int validateActionOption(const char* action, const char* option, const char* value) override;
  int insertOptionRow(int appId, int msgId, int subsId, int actionSeq, const char* actionName, int optionSeq,
                      const char* optionName, const char* optionValue) override;
  int setOptionSeq(int appId, int msgId, int subsId, int actionSeq, int from, int to) override;
  int shiftOptions(int appId, int msgId, int subsId, int actionSeq, int from, int to) override;
  int updateOptionRow(int appId, int msgId, int subsId, int actionSeq, int optionSeq, const char* name,
                      const char* value) override;
  int readOptionUsage(const char* action, const char* option, ZQRMgrList<ZQRMgrOptionKey>* keys,
                      ZQRMgrList<ZQRMgrOption>* options) override;
  // The argument's type picks the overload: an int, even a literal 0, takes this one, while
  // nullptr or a text takes the other. Both record kRMgrNotImplemented and give 0.
  int notImplemented(int unused) override;
  int notImplemented(const char* unused) override;
  int deleteOption(ZQRMgrOptionKey* key, int optionSeq) override;
  int renameField(const char* oldName, const char* newName) override;
  int checkFieldNotUsed(const char* name) override;

  // createRMgrDb tests this for null before handing the store out. The store keeps ownership, so
  // the pointer must not be deleted or used after the store is destroyed.
  SQLobj* sql() const { return sql_.get(); }

  // Statements longer than this are refused, never cut.
  static constexpr size_t kStatementLimit = 2048;

 private:
  // Runs a statement of the table with its values: the rows fetched by a
  // query or changed by an insert, update or delete; negative on failure.
  // A statement without values is sent exactly as it stands.
  template <class... Values>
  int run(const RMgrStatementOf<Values...>& statement, std::type_identity_t<Values>... values) {
    // The value types are taken from the statement alone, since type_identity_t keeps the
    // arguments out of deduction. A call with the wrong number of values does not compile, and an
    // argument of another type must convert to the declared one.
    if constexpr (sizeof...(Values) == 0) {
      return runText(statement.text);
    } else {
      // Text values become part of the statement, so names go through rmgrEscaped before they
      // reach run. The length limit in runText applies to the text with its values already in
      // place.
      return runText(statement.format(values...));
    }
  }
  // Gives -1 for text it refuses and otherwise whatever execute returns. It records no error
  // itself, so each caller chooses the code that fits its operation.
  int runText(const std::string& sql);
  // Reads from the result of the statement sql_ ran last. Ask for a row only when run's result
  // shows that it exists: row 0 needs a result of at least 1.
  SQLrow* row(int i) { return sql_->GetRow(i); }

  // The rows a list read fetched (`rows`, as run gives them), each into the
  // list's next record through `fill`: a failed read records `readFail`,
  // none `none`. The list holds exactly the rows read.
  template <class Record, class Fill>
  int readRows(int rows, ZQRMgrList<Record>* list, int readFail, int none, Fill fill) {
    // An index of -1 means an empty list. Setting it before the tests keeps a failed or empty read
    // from leaving an earlier read's records in view.
    list->setHighIndex(-1);
    // A failed statement is recorded as a database error, no rows as an application one. Both give
    // 0, so a caller must look at the code to tell the end of the data from a failure.
    if (rows < 0) return dbFail(readFail);
    if (rows == 0) return appFail(none);
    for (int i = 0; i < rows; ++i) {
      fill(row(i), (*list)[i]);
      // The index rises only after its record is filled, so it never covers an unfilled one. Three
      // rows take it from -1 through 0 and 1 to 2, the last record's index.
      list->setHighIndex(i);
    }
    return succeed();
  }

  // Record a code and give the operation's failure (0).
  int dbFail(int code);
  int appFail(int code);
  // Records "no error" (kind 1) and gives success (1).
  int succeed();

  // The argument operations' shared steps.
  int checkArgumentTree(int appId, int msgId, int ruleId, int* node);
  int takeOperation(int appId, int msgId, const char* field, int operatorId, const char* secondField, int* operationId);
  int writeArgumentRow(bool insert, int appId, int msgId, int ruleId, int sequence, int operationId,
                       const char* valueText, int whole, const char* decimal, int active, int node, int failCode);
  void readArgumentColumns(SQLrow* row, int fieldColumn, ZQRMgrArgument* argument);
  // The subscription's action and option rows share these steps. The
  // statements of one action's rows: the action and option inserts.
  using ActionRowStatement = RMgrStatementOf<int, int, int, int, const char*, int, const char*, const char*>;
  int readActionName(int appId, int msgId, int subsId, int actionSeq, char* name);
  // Both inserts take the same eight values in the same order, so a caller chooses between them by
  // the statement it passes, and failCode must match that choice.
  int writeActionRow(const ActionRowStatement& statement, int appId, int msgId, int subsId, int actionSeq,
                     const char* actionName, int optionSeq, const char* optionName, const char* optionValue,
                     int failCode);
  // Where an option write goes, and what it writes.
  struct OptionTarget {
    int appId = 0;
    int msgId = 0;
    int subsId = 0;
    int last = 0;  // the action's highest option position
    // The ids above start at 0, but these three buffers start without a value, so nothing may read
    // them until they have been filled. Each has room for kRMgrNameSize bytes, terminator
    // included.
    char action[kRMgrNameSize];
    char option[kRMgrNameSize];
    char value[kRMgrNameSize];
  };
  int prepareOption(ZQRMgrOptionKey* key, const char* name, const char* value, OptionTarget* target);
  // The parameter type admits only statements whose values are three ints, passed as group,
  // message type and rule.
  int countOrZero(const RMgrStatementOf<int, int, int>& statement, int appId, int msgId, int ruleId);

  // Sole owner of the statement object, made in the constructor to suit the session's DBMS type.
  // Holding it in a unique_ptr also means a store cannot be copied.
  std::unique_ptr<SQLobj> sql_;
};

#endif  // ZQ_RULES_RMGR_STORE_ZQRMGRDBORA_H_
