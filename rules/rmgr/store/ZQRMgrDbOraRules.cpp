// Rules, their arguments and boolean nodes, and the operation rows that
// arguments share. The store builds only the simplest tree: one argument
// without node, then every argument under node 1 "&".
#include <cstring>

#include "rules/rmgr/records/ZQRMgrValueTypes.h"
#include "rules/rmgr/store/RMgrRow.h"
#include "rules/rmgr/store/RMgrText.h"
#include "rules/rmgr/store/ZQRMgrDbOra.h"

namespace {

// Stores rules with their arguments, and keeps three things in step with them: the argument count
// in the rule row, the boolean nodes that join arguments, and the reference counts of the shared
// operation rows. An added argument passes through checkArgumentTree for its node and
// takeOperation for its comparison before its own row is written. An updated one first gives back
// its old comparison. Deleting a rule undoes this in the opposite direction, with the references
// released while the argument rows still tell which ones are held.
constexpr char kAllOf = '&';

// The details of a rule: change date and action from column `changed` on,
// argument count to expiry date from column `counts` on.
void fillRuleDetails(SQLrow* row, int changed, int counts, ZQRMgrRuleFields* rule) {
  // Two starting columns are needed because the reads differ: readRules has the id at 0 and the
  // name at 3, so it passes 1 and 4, while readRule selects neither and passes 0 and 2.
  columnDate(row, changed, &rule->changeDate);
  rule->changeAction = columnInt(row, changed + 1);
  rule->argCount = columnInt(row, counts);
  rule->orCondition = columnInt(row, counts + 1);
  rule->subRuleId = columnInt(row, counts + 2);
  rule->active = columnInt(row, counts + 3);
  columnDate(row, counts + 4, &rule->effective);
  columnDate(row, counts + 5, &rule->expiry);
}

}  // namespace

// --- Rules -----------------------------------------------------------------

int ZQRMgrDbOra::insertRule(ZQRMgrKey* key, ZQRMgrRuleDetails* details) {
  // Creates the rule row alone; arguments and nodes come later through insertArgument.
  error_->setDatabase(kRMgrNoError);
  if (!isMarked(key) || !isMarked(details)) return appFail(kRMgrBadRule);
  std::string name = rmgrEscaped(key->ruleName, sizeof key->ruleName);
  if (name.empty()) return appFail(kRMgrBadRule);
  int appId = 0, msgId = 0, ruleId = 0;
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, nullptr, nullptr, nullptr, nullptr)) return 0;
  // The name must be free within its application group and message type. This is checked before an
  // id is drawn from the counter.
  if (getRuleId(appId, msgId, key->ruleName, nullptr)) return appFail(kRMgrRuleExists);
  if (!nextRuleSetId(appId, msgId, "RULE_ID", &ruleId)) return dbFail(kRMgrDbCounterInstanceInsert);
  if (run(kInsertRule, appId, msgId, ruleId, name.c_str(), 0, details->active) != 1) return dbFail(kRMgrDbRuleInsert);
  return succeed();
}

int ZQRMgrDbOra::deleteRule(ZQRMgrKey* key) {
  error_->setDatabase(kRMgrNoError);
  if (!isMarked(key)) return appFail(kRMgrBadRule);
  int appId = 0, msgId = 0, ruleId = 0;
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, key->ruleName, &ruleId, nullptr, nullptr)) return 0;
  // Links first, then the references the arguments hold, the arguments,
  // the nodes and the rule; the subscriptions and their actions stay.
  if (!unlinkRuleSubscriptions(appId, msgId, ruleId)) return 0;
  // Has to run before the arguments are deleted, since their rows are what tells which operations
  // the rule refers to.
  if (!releaseRuleOperations(appId, msgId, ruleId)) return 0;
  if (!deleteRuleArguments(appId, msgId, ruleId)) return 0;
  if (!deleteRuleBooleans(appId, msgId, ruleId)) return 0;
  if (!deleteRuleRow(appId, msgId, ruleId)) return 0;
  return succeed();
}

int ZQRMgrDbOra::readRules(ZQRMgrKey* key, ZQRMgrList<ZQRMgrRuleRecord>* list) {
  if (key == nullptr || list == nullptr) return appFail(kRMgrBadRule);
  int appId = 0, msgId = 0;
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, nullptr, nullptr, nullptr, nullptr)) return 0;
  return readRows(run(kSelectRules, appId, msgId), list, kRMgrDbRuleRead, kRMgrNoMoreRules,
                  [](SQLrow* r, ZQRMgrRuleRecord& rule) {
                    rule.ruleId = columnInt(r, 0);
                    columnField(r, 3, rule.ruleName);
                    // The starting columns step around the id at 0 and the name at 3.
                    fillRuleDetails(r, 1, 4, &rule);
                  });
}

int ZQRMgrDbOra::readRule(ZQRMgrKey* key, ZQRMgrRuleDetails* details) {
  if (!isMarked(key) || !isMarked(details)) return appFail(kRMgrBadRule);
  int appId = 0, msgId = 0, ruleId = 0;
  // The rule's id first (kept for the reads of its parts that follow), then
  // the rule by its id.
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, key->ruleName, &ruleId, nullptr, nullptr)) return 0;
  // The id was just resolved from the name, so exactly one row is expected. The record gets no
  // name, which the caller already has in the key.
  if (run(kSelectRule, appId, msgId, ruleId) != 1) return dbFail(kRMgrDbRuleRead);
  fillRuleDetails(row(0), 0, 2, details);
  return succeed();
}

// Changes only the name and the active flag; the id stays, and with it the link to arguments and
// nodes.
int ZQRMgrDbOra::updateRule(ZQRMgrKey* key, ZQRMgrRuleUpdate* update) {
  error_->setDatabase(kRMgrNoError);
  if (!isMarked(key) || !isMarked(update)) return appFail(kRMgrBadRule);
  std::string oldName = rmgrEscaped(key->ruleName, sizeof key->ruleName);
  std::string newName = rmgrEscaped(update->ruleName, sizeof update->ruleName);
  if (oldName.empty() || newName.empty()) return appFail(kRMgrBadRule);
  int appId = 0, msgId = 0, ruleId = 0;
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, key->ruleName, &ruleId, nullptr, nullptr)) return 0;
  int otherId = 0;
  // The search for another rule of that name is made only when the name changes, since an
  // unchanged name would find this very rule and be refused.
  if (newName != oldName && getRuleId(appId, msgId, update->ruleName, &otherId) && otherId > 0)
    return appFail(kRMgrRuleExists);
  if (run(kUpdateRule, newName.c_str(), update->active, appId, msgId, ruleId) != 1) return dbFail(kRMgrDbRuleInsert);
  return succeed();
}

int ZQRMgrDbOra::releaseRuleOperations(int appId, int msgId, int ruleId) {
  // Each argument gives back the one reference it took; rows no argument
  // uses any more go.
  if (run(kReleaseRuleOperations, appId, msgId, ruleId, appId, msgId) < 0) return dbFail(kRMgrDbOperationRelease);
  // Must follow the release, which brings the counts down. An operation with three references, two
  // of them from this rule, stays with one; an operation only this rule used drops to 0 and is
  // deleted.
  if (run(kDeleteUnusedOperations, appId, msgId) < 0) return dbFail(kRMgrDbOperationRelease);
  return 1;
}

// A rule may have no arguments yet, so zero deleted rows is a success.
int ZQRMgrDbOra::deleteRuleArguments(int appId, int msgId, int ruleId) {
  return run(kDeleteRuleArguments, appId, msgId, ruleId) < 0 ? dbFail(kRMgrDbArgumentsDelete) : 1;
}

// A rule with a single argument has no node, so here too zero rows is fine.
int ZQRMgrDbOra::deleteRuleBooleans(int appId, int msgId, int ruleId) {
  return run(kDeleteRuleBooleans, appId, msgId, ruleId) < 0 ? dbFail(kRMgrDbArgumentsDelete) : 1;
}

// Unlike the parts, the rule row itself must be there: any count but 1 is a failure.
int ZQRMgrDbOra::deleteRuleRow(int appId, int msgId, int ruleId) {
  return run(kDeleteRule, appId, msgId, ruleId) != 1 ? dbFail(kRMgrDbRuleDelete) : 1;
}

// The count is raised by the statement itself, with no value read beforehand. Exactly one rule row
// must match.
int ZQRMgrDbOra::incrementRuleArgCount(int appId, int msgId, int ruleId) {
  return run(kIncrementRuleArgCount, appId, msgId, ruleId) != 1 ? dbFail(kRMgrDbRuleUpdate) : 1;
}

int ZQRMgrDbOra::decrementRuleArgCount(int appId, int msgId, int ruleId) {
  return run(kDecrementRuleArgCount, appId, msgId, ruleId) != 1 ? dbFail(kRMgrDbRuleUpdate) : 1;
}

int ZQRMgrDbOra::resetRuleArgCount(int appId, int msgId, int ruleId) {
  return run(kResetRuleArgCount, appId, msgId, ruleId) != 1 ? dbFail(kRMgrDbRuleUpdate) : 1;
}

// --- Arguments ---------------------------------------------------------------

// Where the new argument goes in the rule's tree: no node for the first,
// node 1 "&" (made with the second) for every later one. Richer trees are
// left alone.
int ZQRMgrDbOra::checkArgumentTree(int appId, int msgId, int ruleId, int* node) {
  char oper = ' ';
  int last = 0;
  // Yields node 0 with a blank operator for a rule without nodes.
  if (!readLastBoolean(appId, msgId, ruleId, &oper, &last)) return 0;
  // Accepted are no node at all or node 1 with "&". A second node, or another operator on the
  // first, means a tree this method cannot place an argument in.
  if (last > 1 || (last == 1 && oper != kAllOf)) return appFail(kRMgrTreeNotExtended);
  if (last == 1) {
    *node = 1;
    // The node counts its children, so the third argument raises its count from 2 to 3. The
    // argument row itself gets the node number later, in insertArgumentRow.
    return incrementBooleanArgCount(appId, msgId, ruleId, 1);
  }
  int count = 0;
  // The highest position serves as the number of arguments so far; 0 means the new one is the
  // first.
  if (!maxArgumentSeq(appId, msgId, ruleId, &count)) return 0;
  *node = 0;
  // The first argument stands alone and needs no node.
  if (count == 0) return 1;
  *node = 1;
  // The second argument creates the node with a child count of 2, covering the argument already
  // stored and the one about to be written, and with parent 0. The stored argument had node 0
  // until now and is attached to node 1 here; the new one gets its node when its row is inserted.
  return insertBoolean(appId, msgId, ruleId, 1, kAllOf, 2, 0) && setArgumentBoolean(appId, msgId, ruleId, count, 1);
}

// The operation row of the comparison, shared with every other argument of
// the message type that makes it: one more reference, or a new row.
int ZQRMgrDbOra::takeOperation(int appId, int msgId, const char* field, int operatorId, const char* secondField,
                               int* operationId) {
  int refCount = 0;
  // Two arguments that compare the same fields with the same operator share one row, whatever
  // values they compare with, because the value belongs to the argument and not to the operation.
  if (findOperation(appId, msgId, field, operatorId, secondField, operationId, &refCount)) {
    // A row that exists must have at least one user. A count below 1 is reported instead of being
    // built upon.
    if (refCount < 1) return dbFail(kRMgrDbUnreferencedOperation);
    return incrementOperationRefCount(appId, msgId, *operationId);
  }
  // Only the code for a comparison not found leads on to a new row. Any other, such as that for an
  // unusable field name, ends the call.
  if (error_->code() != kRMgrNoOperation) return 0;
  if (!nextRuleSetId(appId, msgId, "OPERN_ID", operationId)) return 0;
  return insertOperation(appId, msgId, *operationId, field, operatorId, secondField);
}

namespace {
// The second field of a comparison: required by the field-to-field types,
// a blank for the others.
bool settleSecondField(int operatorType, char (&secondField)[kRMgrNameSize]) {
  bool empty = sqlEscape(secondField, sizeof secondField).empty();
  // For a comparison of two fields, an empty second name leaves nothing to compare with, so the
  // argument is refused.
  if (carriesSecondField(operatorType)) return !empty;
  // The blank is written into the caller's record, and matches the form in which findOperation and
  // insertOperation pass an empty second field.
  if (empty) copyText(secondField, sizeof secondField, " ");
  return true;
}
}  // namespace

// Appends an argument to a rule. The checks that need no writing come first, because
// checkArgumentTree may already change nodes and the later steps count on the node it returns.
int ZQRMgrDbOra::insertArgument(ZQRMgrKey* key, ZQRMgrArgument* argument) {
  error_->setDatabase(kRMgrNoError);
  if (!isMarked(key) || !isMarked(argument) || rmgrEscaped(argument->fieldName, sizeof argument->fieldName).empty())
    return appFail(kRMgrBadArgument);
  int appId = 0, msgId = 0, ruleId = 0;
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, key->ruleName, &ruleId, nullptr, nullptr)) return 0;
  if (argument->active == 0) return appFail(kRMgrInactiveArgument);
  int node = 0;
  if (!checkArgumentTree(appId, msgId, ruleId, &node)) return 0;
  // The type comes from the operator catalogue and overwrites what the caller put in the record.
  // The second field and the value are both handled according to it.
  if (!readOperatorType(argument->operatorId, &argument->operatorType)) return 0;
  if (!settleSecondField(argument->operatorType, argument->secondFieldName)) return appFail(kRMgrBadArgument);
  int operationId = 0;
  if (!takeOperation(appId, msgId, argument->fieldName, argument->operatorId, argument->secondFieldName, &operationId))
    return 0;
  char valueText[kRMgrLongSize];
  char decimal[kRMgrLongSize];
  int whole = 0;
  // The operator type decides how the value is converted. The result is passed on in three forms,
  // text, whole number and decimal text, which all go into the row.
  if (!convertArgumentValue(argument->operatorType, argument->value, valueText, &whole, decimal)) return 0;
  int last = 0;
  if (!maxArgumentSeq(appId, msgId, ruleId, &last)) return 0;
  // Positions run on from the highest one: after arguments 1 and 2 the new row gets 3.
  if (!insertArgumentRow(appId, msgId, ruleId, last + 1, operationId, valueText, whole, decimal, argument->active,
                         node))
    return 0;
  // The count in the rule row is raised only after the argument row has been written.
  if (!incrementRuleArgCount(appId, msgId, ruleId)) return 0;
  return succeed();
}

// The argument columns of a row of the argument reads: the value columns
// first, then from `fieldColumn` on the first field, operator, second field
// and value type; ARG_VAL_LEN last. The stored value is right-trimmed: it
// gets back the trailing blanks it was given.
void ZQRMgrDbOra::readArgumentColumns(SQLrow* r, int fieldColumn, ZQRMgrArgument* argument) {
  // Both reads have the length in this column, although their field columns start at 8 and at 9.
  constexpr int kValueLengthColumn = 13;
  columnDate(r, 0, &argument->changeDate);
  argument->changeAction = columnInt(r, 1);
  char valueText[kRMgrLongSize];
  // The stored length restores trailing blanks: "ab" with length 4 becomes "ab" and two blanks
  // again.
  columnArgumentValue(r, 2, kValueLengthColumn, valueText);
  int whole = columnInt(r, 3);
  char decimal[kRMgrLongSize];
  columnTrimmed(r, 4, decimal, sizeof decimal);
  argument->active = columnInt(r, 5);
  columnDate(r, 6, &argument->effective);
  columnDate(r, 7, &argument->expiry);
  // Field, operator, second field and type follow one another, so one starting column places all
  // four: 8 to 11 in the list read, 9 to 12 in the single read.
  columnField(r, fieldColumn, argument->fieldName);
  argument->operatorId = columnInt(r, fieldColumn + 1);
  columnField(r, fieldColumn + 2, argument->secondFieldName);
  argument->operatorType = columnInt(r, fieldColumn + 3);
  // Comes last because the operator type, read just above, decides which of the three stored forms
  // makes up the value.
  formatArgumentValue(argument->operatorType, valueText, whole, decimal, argument->value);
}

int ZQRMgrDbOra::readArguments(ZQRMgrKey* key, ZQRMgrList<ZQRMgrArgument>* list) {
  if (key == nullptr || list == nullptr) return appFail(kRMgrBadArgument);
  int appId = 0, msgId = 0, ruleId = 0;
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, key->ruleName, &ruleId, nullptr, nullptr)) return 0;
  // The application and message type ids are each bound twice, in the order the statement expects
  // them.
  return readRows(run(kSelectArguments, appId, appId, msgId, msgId, ruleId), list, kRMgrDbArgumentRead,
                  kRMgrNoMoreArguments, [this](SQLrow* r, ZQRMgrArgument& argument) {
                    readArgumentColumns(r, 8, &argument);
                    // In this layout the position sits between the value type at 11 and the length
                    // at 13.
                    argument.sequence = columnInt(r, 12);
                  });
}

// Leaves the sequence in the record alone, as the caller passed it in. In this layout column 12
// holds the value type instead.
int ZQRMgrDbOra::readArgument(int appId, int msgId, int ruleId, int sequence, ZQRMgrArgument* out) {
  if (run(kSelectArgument, appId, appId, msgId, msgId, ruleId, sequence) != 1) return dbFail(kRMgrDbArgumentRead);
  readArgumentColumns(row(0), 9, out);
  return 1;
}

// Replaces the comparison, value and active flag of an argument while its position and node stay.
// The old comparison is released before the new one is taken, so the operation's reference count
// changes hands even when the fields and operator are the same.
int ZQRMgrDbOra::updateArgument(ZQRMgrKey* key, ZQRMgrArgumentDef* definition, int sequence) {
  error_->setDatabase(kRMgrNoError);
  if (!isMarked(key) || !isMarked(definition) ||
      rmgrEscaped(definition->fieldName, sizeof definition->fieldName).empty())
    return appFail(kRMgrBadArgument);
  int appId = 0, msgId = 0, ruleId = 0;
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, key->ruleName, &ruleId, nullptr, nullptr)) return 0;
  if (definition->active == 0) return appFail(kRMgrInactiveArgument);
  char oper = ' ';
  int last = 0;
  // The same trees are accepted as for an insert, but nothing is changed in them. A failed read of
  // the node is reported under this code as well.
  if (!readLastBoolean(appId, msgId, ruleId, &oper, &last) || last > 1 || (last == 1 && oper != kAllOf))
    return appFail(kRMgrTreeNotExtended);
  if (!readOperatorType(definition->operatorId, &definition->operatorType)) return 0;
  if (!settleSecondField(definition->operatorType, definition->secondFieldName)) return appFail(kRMgrBadArgument);
  ZQRMgrArgument old{};
  // The old fields and operator are needed to find the operation that loses a reference, so they
  // are read before the row is overwritten.
  if (!readArgument(appId, msgId, ruleId, sequence, &old)) return appFail(kRMgrNoArgument);
  // The old comparison gives back its reference.
  int oldId = 0, refCount = 0;
  if (!findOperation(appId, msgId, old.fieldName, old.operatorId, old.secondFieldName, &oldId, &refCount))
    return appFail(kRMgrNoOperation);
  if (refCount < 1) return dbFail(kRMgrDbUnreferencedOperation);
  if (!decrementOperationRefCount(appId, msgId, oldId)) return 0;
  // refCount still holds the value from before the decrement: 1 means the row has no user left and
  // goes, 3 means two remain and it stays.
  if (refCount - 1 < 1 && !deleteOperation(appId, msgId, oldId)) return 0;
  int operationId = 0;
  // If the comparison is unchanged and had no other user, its row was just deleted, so a new one
  // is made under a new id. That is why the argument row always gets the id returned here.
  if (!takeOperation(appId, msgId, definition->fieldName, definition->operatorId, definition->secondFieldName,
                     &operationId))
    return 0;
  char valueText[kRMgrLongSize];
  char decimal[kRMgrLongSize];
  int whole = 0;
  if (!convertArgumentValue(definition->operatorType, definition->value, valueText, &whole, decimal)) return 0;
  if (!updateArgumentRow(appId, msgId, ruleId, sequence, operationId, valueText, whole, decimal, definition->active))
    return 0;
  return succeed();
}

int ZQRMgrDbOra::maxArgumentSeq(int appId, int msgId, int ruleId, int* out) {
  *out = 0;
  int rows = run(kSelectMaxArgument, appId, msgId, ruleId);
  if (rows < 0) return dbFail(kRMgrDbMaxArgument);
  if (rows > 0) *out = columnInt(row(0), 0);
  return 1;
}

int ZQRMgrDbOra::insertArgumentRow(int appId, int msgId, int ruleId, int sequence, int operationId,
                                   const char* valueText, int whole, const char* decimal, int active, int node) {
  // The flag selects the insert, which alone stores the node.
  return writeArgumentRow(true, appId, msgId, ruleId, sequence, operationId, valueText, whole, decimal, active, node,
                          kRMgrDbArgumentInsert);
}

int ZQRMgrDbOra::updateArgumentRow(int appId, int msgId, int ruleId, int sequence, int operationId,
                                   const char* valueText, int whole, const char* decimal, int active) {
  // The 0 in the node's place is not stored: the update statement has no node among its values, so
  // the argument keeps the one it has.
  return writeArgumentRow(false, appId, msgId, ruleId, sequence, operationId, valueText, whole, decimal, active, 0,
                          kRMgrDbArgumentUpdate);
}

// ARG_VAL is kept right-trimmed (a blank when nothing is left) with the
// length the value had, trailing blanks included, in ARG_VAL_LEN.
int ZQRMgrDbOra::writeArgumentRow(bool insert, int appId, int msgId, int ruleId, int sequence, int operationId,
                                  const char* valueText, int whole, const char* decimal, int active, int node,
                                  int failCode) {
  // strnlen below needs a real string, so a null value is treated as a single blank.
  if (valueText == nullptr) valueText = " ";
  std::string value = rmgrEscapedOrBlank(valueText, kRMgrLongSize);
  std::string decimals = rmgrEscapedOrBlank(decimal, kRMgrLongSize);
  // Measured on the text as given, before escaping and trimming can change it: "ab" followed by
  // two blanks is recorded as 4. The cap is one less than the buffer size, leaving room for the
  // terminator on reading.
  int length = static_cast<int>(strnlen(valueText, kRMgrLongSize - 1));
  // The insert binds the keys first, the update binds the new values first and the keys last. A
  // column added to one needs its place found separately in the other.
  int rows = insert ? run(kInsertArgument, appId, msgId, ruleId, sequence, operationId, value.c_str(), whole,
                          decimals.c_str(), active, node, length)
                    : run(kUpdateArgument, operationId, value.c_str(), whole, decimals.c_str(), active, length, appId,
                          msgId, ruleId, sequence);
  return rows != 1 ? dbFail(failCode) : 1;
}

// --- Boolean nodes -------------------------------------------------------------

int ZQRMgrDbOra::readLastBoolean(int appId, int msgId, int ruleId, char* oper, int* node) {
  *oper = ' ';
  *node = 0;
  // Two reads are needed: the highest node number first, then the operator of that node. No nodes
  // is a success that leaves the blank and 0 set above.
  int rows = run(kSelectMaxBoolean, appId, msgId, ruleId);
  if (rows < 0) return dbFail(kRMgrDbMaxBoolean);
  if (rows == 0) return 1;
  int last = columnInt(row(0), 0);
  *node = last;
  if (last == 0) return 1;
  rows = run(kSelectBooleanOperator, appId, msgId, ruleId, last);
  if (rows < 0) {
    *node = 0;
    return dbFail(kRMgrDbMaxBoolean);
  }
  // A highest node whose operator row is not found counts as no node, so the number stored above
  // is taken back to 0.
  if (rows == 0) {
    *node = 0;
    return 1;
  }
  *oper = columnChar(row(0), 0);
  return 1;
}

int ZQRMgrDbOra::insertBoolean(int appId, int msgId, int ruleId, int node, char oper, int childCount, int parent) {
  // The escaping works on text with a size, so the single character is given a terminator.
  const char text[2] = {oper, '\0'};
  if (run(kInsertBoolean, appId, msgId, ruleId, node, rmgrEscapedOrBlank(text, sizeof text).c_str(), childCount,
          parent) != 1)
    return dbFail(kRMgrDbBooleanInsert);
  return 1;
}

// Here, as in the other node updates, exactly one row must match; a missing node is a failure.
int ZQRMgrDbOra::setBooleanParent(int appId, int msgId, int ruleId, int node, int parent) {
  return run(kUpdateBooleanParent, parent, appId, msgId, ruleId, node) != 1 ? dbFail(kRMgrDbBooleanInsert) : 1;
}

int ZQRMgrDbOra::incrementBooleanArgCount(int appId, int msgId, int ruleId, int node) {
  return run(kIncrementBooleanArgCount, appId, msgId, ruleId, node) != 1 ? dbFail(kRMgrDbBooleanUpdate) : 1;
}

// Binds the new node first and the argument's keys after it.
int ZQRMgrDbOra::setArgumentBoolean(int appId, int msgId, int ruleId, int sequence, int node) {
  return run(kUpdateArgumentBoolean, node, appId, msgId, ruleId, sequence) != 1 ? dbFail(kRMgrDbArgumentUpdate) : 1;
}

// --- Operations ------------------------------------------------------------------

short ZQRMgrDbOra::findOperation(int appId, int msgId, const char* field, int operatorId, const char* secondField,
                                 int* operationId, int* refCount) {
  // Returns a short, so the results of appFail are narrowed to it.
  if (field == nullptr || secondField == nullptr) return static_cast<short>(appFail(kRMgrBadOperation));
  std::string first = rmgrEscaped(field, kRMgrNameSize);
  if (first.empty()) return static_cast<short>(appFail(kRMgrBadOperation));
  // An empty second field is searched as a blank, the form insertOperation stores; otherwise a
  // comparison with a value would not find its own row.
  std::string second = rmgrEscapedOrBlank(secondField, kRMgrNameSize);
  if (run(kSelectOperation, appId, msgId, first.c_str(), operatorId, second.c_str()) != 1)
    return static_cast<short>(appFail(kRMgrNoOperation));
  // Both results are optional and are set only when exactly one row was found.
  if (operationId != nullptr) *operationId = columnInt(row(0), 0);
  if (refCount != nullptr) *refCount = columnInt(row(0), 1);
  return 1;
}

int ZQRMgrDbOra::insertOperation(int appId, int msgId, int operationId, const char* field, int operatorId,
                                 const char* secondField) {
  // Must prepare the names just as findOperation does, or the row could not be found again and a
  // second one would be made for the same comparison.
  std::string first = rmgrEscaped(field, kRMgrNameSize);
  std::string second = rmgrEscapedOrBlank(secondField, kRMgrNameSize);
  if (run(kInsertOperation, appId, msgId, operationId, first.c_str(), operatorId, second.c_str()) != 1)
    return dbFail(kRMgrDbOperationInsert);
  return 1;
}

int ZQRMgrDbOra::incrementOperationRefCount(int appId, int msgId, int operationId) {
  return run(kIncrementOperation, appId, msgId, operationId) != 1 ? dbFail(kRMgrDbOperationUpdate) : 1;
}

// Only lowers the count. Deleting a row that has reached 0 is left to the caller, as
// updateArgument does.
int ZQRMgrDbOra::decrementOperationRefCount(int appId, int msgId, int operationId) {
  return run(kDecrementOperation, appId, msgId, operationId) != 1 ? dbFail(kRMgrDbOperationUpdate) : 1;
}

int ZQRMgrDbOra::deleteOperation(int appId, int msgId, int operationId) {
  return run(kDeleteOperation, appId, msgId, operationId) != 1 ? dbFail(kRMgrDbOperationUpdate) : 1;
}

// Renames a field in the operations of all application groups and message types, since only the
// two names are bound. Arguments need no change, as they refer to operations by id.
int ZQRMgrDbOra::renameField(const char* oldName, const char* newName) {
  error_->setDatabase(kRMgrNoError);
  std::string from = rmgrEscaped(oldName, kRMgrNameSize);
  std::string to = rmgrEscaped(newName, kRMgrNameSize);
  if (from.empty() || to.empty()) return appFail(kRMgrBadArgument);
  // A field may stand on either side of a comparison, so each side has its own update. Zero rows
  // is fine for both, as a field need not be used at all.
  if (run(kRenameFirstField, to.c_str(), from.c_str()) < 0) return dbFail(kRMgrDbFieldRename);
  if (run(kRenameSecondField, to.c_str(), from.c_str()) < 0) return dbFail(kRMgrDbFieldRename);
  return succeed();
}

// Answers 1 only for a count that was read and is 0. A failed count gives 0, the same answer as a
// field in use, and this method records no error of its own to tell them apart.
int ZQRMgrDbOra::checkFieldNotUsed(const char* name) {
  std::string field = rmgrEscaped(name, kRMgrNameSize);
  // The name is bound twice, as it can occur as first or as second field.
  if (run(kCountFieldUses, field.c_str(), field.c_str()) < 1) return 0;
  return columnInt(row(0), 0) == 0 ? 1 : 0;
}
