// Actions and options of subscriptions. All options of all actions of a
// subscription are rows of one table, keyed by action and option position;
// the row of option position 1 stands for the action. Moving renumbers and
// removing closes the gap, so positions stay dense from 1.
#include <cstring>

#include "rules/rmgr/store/RMgrRow.h"
#include "rules/rmgr/store/RMgrText.h"
#include "rules/rmgr/store/ZQRMgrDbOra.h"

namespace {

// Keeps the actions and options of a subscription as densely numbered rows. A write starts by
// resetting the database error, checks its records, turns the names of the key into ids through
// getIds, and only then touches rows. Positions are worked out from the highest one in use, which
// maxActionSeq and maxOptionSeq read: an insert takes the next, a move parks its rows one past it,
// and a delete closes the gap afterwards. Rows are read from the result of the latest run, so a
// result has to be used before the next statement runs.
constexpr char kDefault[] = "default";

// A record's text copied and right-trimmed into a name buffer.
void trimmedCopy(char (&out)[kRMgrNameSize], const char* text) {
  // The copy is trimmed, not the caller's text. The array reference keeps sizeof equal to the
  // whole buffer, which a plain pointer would not.
  copyText(out, sizeof out, text);
  trimBlanks(out, sizeof out);
}

// Positions count from 1, and -1 is the shorthand for the last one. 0 and anything below -1 are
// refused.
bool isPosition(int position) { return position >= 1 || position == -1; }

// A move's position: -1 and anything past the last position mean the last.
int clampPosition(int position, int last) { return position == -1 || position > last ? last : position; }

// The columns every read of the action and option table begins with:
// change date and action, action name, option name and value.
void fillActionRow(SQLrow* row, ZQRMgrActionRow* out) {
  // A statement read through here must select these five columns first and in this order. Further
  // columns start at 5, where the list reads expect the positions.
  columnDate(row, 0, &out->changeDate);
  out->changeAction = columnInt(row, 1);
  columnField(row, 2, out->actionName);
  columnField(row, 3, out->optionName);
  columnField(row, 4, out->optionValue);
}

// The option columns shared by the option list reads: the row, then the
// action's and the option's positions.
void fillOption(SQLrow* row, ZQRMgrOption* option) {
  fillActionRow(row, option);
  // Only reads that select columns 5 and 6 may come through here; readOption calls fillActionRow
  // directly, as its caller already knows both positions.
  option->actionSeq = columnInt(row, 5);
  option->optionSeq = columnInt(row, 6);
}

}  // namespace

// --- Actions -------------------------------------------------------------------

int ZQRMgrDbOra::insertAction(ZQRMgrActionKey* key, ZQRMgrValue* value, int* actionSeq) {
  // A database code left by an earlier call would otherwise still stand when this one ends.
  error_->setDatabase(kRMgrNoError);
  // The name is tested in its escaped form because writeActionRow refuses an empty one by the same
  // measure; testing here avoids the reads in between.
  if (!isMarked(key) || !isMarked(value) || rmgrEscaped(key->actionName, sizeof key->actionName).empty())
    return appFail(kRMgrBadAction);
  int appId = 0, msgId = 0, subsId = 0;
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, nullptr, nullptr, key->subsName, &subsId)) return 0;
  int last = 0;
  // A subscription without actions yields 0, so its first action gets position 1.
  if (!maxActionSeq(appId, msgId, subsId, &last)) return 0;
  char action[kRMgrNameSize], option[kRMgrNameSize], optionValue[kRMgrNameSize];
  trimmedCopy(action, key->actionName);
  // An option name that is empty or starts with a blank counts as not given. The caller's value is
  // then ignored as well, and the action gets the placeholder pair.
  if (key->optionName[0] != '\0' && key->optionName[0] != ' ') {
    trimmedCopy(option, key->optionName);
    trimmedCopy(optionValue, value->value);
    // Only an option the caller named is validated. The placeholder pair must bypass the check,
    // since a "reformat" action passes it only with TARGET_FORMAT or INPUT_FORMAT and could not be
    // created without an option.
    if (!validateActionOption(action, option, optionValue)) return 0;
  } else {
    trimmedCopy(option, kDefault);
    trimmedCopy(optionValue, kDefault);
  }
  // The new action goes behind the last: with three actions present it becomes number 4, and its
  // first row has option position 1, the row that stands for the action.
  if (!insertActionRow(appId, msgId, subsId, last + 1, action, 1, option, optionValue)) return 0;
  // The position is handed out only once the row exists, and a caller that does not need it may
  // pass null.
  if (actionSeq != nullptr) *actionSeq = last + 1;
  return succeed();
}

int ZQRMgrDbOra::readActions(ZQRMgrSubsKey* key, ZQRMgrList<ZQRMgrAction>* list) {
  if (key == nullptr || list == nullptr) return appFail(kRMgrBadAction);
  int appId = 0, msgId = 0, subsId = 0;
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, nullptr, nullptr, key->subsName, &subsId)) return 0;
  return readRows(run(kSelectActions, appId, msgId, subsId), list, kRMgrDbActionRead, kRMgrNoMoreActions,
                  [](SQLrow* r, ZQRMgrAction& action) {
                    fillActionRow(r, &action);
                    // The position follows the five shared columns.
                    action.actionSeq = columnInt(r, 5);
                  });
}

// Takes ids that are already resolved and expects exactly one row; none, several or a failed
// statement all end in the same read failure. The position in the record is not filled in.
int ZQRMgrDbOra::readAction(int appId, int msgId, int subsId, int actionSeq, ZQRMgrAction* out) {
  if (run(kSelectAction, appId, msgId, subsId, actionSeq) != 1) return dbFail(kRMgrDbActionRead);
  fillActionRow(row(0), out);
  return 1;
}

// Moves an action in three updates. With actions 1 to 4, moving 2 to 4 parks action 2 at 5, lowers
// 3 and 4 to 2 and 3, and brings 5 back to 4. Parking comes first so that two actions never share
// a position on the way, which would merge their rows for good.
int ZQRMgrDbOra::moveAction(ZQRMgrActionKey* key, int from, int to) {
  error_->setDatabase(kRMgrNoError);
  if (!isMarked(key) || !isPosition(from) || !isPosition(to)) return appFail(kRMgrBadAction);
  int appId = 0, msgId = 0, subsId = 0;
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, nullptr, nullptr, key->subsName, &subsId)) return 0;
  int last = 0;
  if (!maxActionSeq(appId, msgId, subsId, &last)) return 0;
  // Without this test both positions would be clamped to 0, which is no position at all.
  if (last == 0) return appFail(kRMgrNoAction);
  // With four actions, -1 and 9 both become 4, while 3 stays 3. Both ends must be clamped before
  // the updates, which rely on existing positions.
  from = clampPosition(from, last);
  to = clampPosition(to, last);
  // Out of the way behind the last, the others close up, then into place;
  // all rows of an action move together.
  if (!setActionSeq(appId, msgId, subsId, from, last + 1)) return 0;
  // The parked action lies outside the range from one position to the other, so the shift leaves
  // it alone.
  if (!shiftActions(appId, msgId, subsId, from, to)) return 0;
  if (!setActionSeq(appId, msgId, subsId, last + 1, to)) return 0;
  return succeed();
}

// The new position is bound first and the old one last, as the statement sets before it selects.
// An action with three options has three rows to renumber, so the row count is not checked and
// only a negative result fails.
int ZQRMgrDbOra::setActionSeq(int appId, int msgId, int subsId, int from, int to) {
  return run(kUpdateActionSeq, to, appId, msgId, subsId, from) < 0 ? dbFail(kRMgrDbActionMove) : 1;
}

// Moving backwards needs the opposite shift: from 4 to 2, actions 2 and 3 are raised to 3 and 4.
// The bounds are swapped for that case so that the lower one always comes first. Equal positions
// take the lowering branch and need no row changed.
int ZQRMgrDbOra::shiftActions(int appId, int msgId, int subsId, int from, int to) {
  int rows = to >= from ? run(kLowerActionSeqs, appId, msgId, subsId, from, to)
                        : run(kRaiseActionSeqs, appId, msgId, subsId, to, from);
  return rows < 0 ? dbFail(kRMgrDbActionsResequence) : 1;
}

// The new name arrives in the appGroup field of the second record, not in an action field.
int ZQRMgrDbOra::renameAction(ZQRMgrActionKey* key, ZQRMgrAppKey* name, int actionSeq) {
  error_->setDatabase(kRMgrNoError);
  if (!isMarked(key) || !isMarked(name) || rmgrEscaped(name->appGroup, sizeof name->appGroup).empty())
    return appFail(kRMgrBadAction);
  int appId = 0, msgId = 0, subsId = 0;
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, nullptr, nullptr, key->subsName, &subsId)) return 0;
  int last = 0;
  if (!maxActionSeq(appId, msgId, subsId, &last)) return 0;
  // Positions past the last are turned away here. One below 1 matches no row, since positions
  // start at 1, and fails in renameActionRows.
  if (actionSeq > last) return dbFail(kRMgrDbActionUpdate);
  if (!renameActionRows(appId, msgId, subsId, actionSeq, name->appGroup)) return 0;
  return succeed();
}

// The action name is repeated in each of its option rows, so an action with three options has
// three rows updated. Any count from 1 up is therefore a success, and 0 means the action does not
// exist.
int ZQRMgrDbOra::renameActionRows(int appId, int msgId, int subsId, int actionSeq, const char* name) {
  std::string action = rmgrEscaped(name, kRMgrNameSize);
  if (action.empty()) return appFail(kRMgrBadAction);
  return run(kRenameAction, action.c_str(), appId, msgId, subsId, actionSeq) < 1 ? dbFail(kRMgrDbActionUpdate) : 1;
}

// Must run after the rows of the action are gone: with action 2 of 3 removed, action 3 becomes 2.
// Removing the last action leaves nothing to renumber, so zero rows is no failure.
int ZQRMgrDbOra::closeActionGap(int appId, int msgId, int subsId, int actionSeq) {
  return run(kCloseActionGap, appId, msgId, subsId, actionSeq) < 0 ? dbFail(kRMgrDbActionResequence) : 1;
}

// The result goes through the pointer and the return value only tells success, so that a
// subscription without actions, answered with 0, stays distinct from a failed read.
int ZQRMgrDbOra::maxActionSeq(int appId, int msgId, int subsId, int* out) {
  *out = 0;
  int rows = run(kSelectMaxAction, appId, msgId, subsId);
  if (rows < 0) return dbFail(kRMgrDbMaxAction);
  if (rows > 0) *out = columnInt(row(0), 0);
  return 1;
}

int ZQRMgrDbOra::insertActionRow(int appId, int msgId, int subsId, int actionSeq, const char* actionName, int optionSeq,
                                 const char* optionName, const char* optionValue) {
  // The statement object itself is passed on, because writeActionRow tells the two inserts apart
  // by its address.
  return writeActionRow(kInsertAction, appId, msgId, subsId, actionSeq, actionName, optionSeq, optionName, optionValue,
                        kRMgrDbActionInsert);
}

int ZQRMgrDbOra::insertOptionRow(int appId, int msgId, int subsId, int actionSeq, const char* actionName, int optionSeq,
                                 const char* optionName, const char* optionValue) {
  return writeActionRow(kInsertOption, appId, msgId, subsId, actionSeq, actionName, optionSeq, optionName, optionValue,
                        kRMgrDbOptionDelete);
}

// One row of the action and option table; both inserts take the same values.
int ZQRMgrDbOra::writeActionRow(const ActionRowStatement& statement, int appId, int msgId, int subsId, int actionSeq,
                                const char* actionName, int optionSeq, const char* optionName, const char* optionValue,
                                int failCode) {
  // The escaped strings are kept in locals because the statement gets pointers into them, which
  // must stay valid until it has run.
  std::string action = rmgrEscaped(actionName, kRMgrNameSize);
  std::string option = rmgrEscaped(optionName, kRMgrNameSize);
  std::string value = rmgrEscaped(optionValue, kRMgrNameSize);
  // The refusal code depends on whether this very object is kInsertAction. A copy of the statement
  // would compare unequal and be reported as a bad option.
  if (action.empty() || option.empty() || value.empty())
    return appFail(&statement == &kInsertAction ? kRMgrBadAction : kRMgrBadOption);
  if (run(statement, appId, msgId, subsId, actionSeq, action.c_str(), optionSeq, option.c_str(), value.c_str()) != 1)
    return dbFail(failCode);
  return 1;
}

// --- Options -------------------------------------------------------------------

int ZQRMgrDbOra::readActionName(int appId, int msgId, int subsId, int actionSeq, char* name) {
  // Anything but exactly one row, a failed statement included, is reported as an action without a
  // name.
  if (run(kSelectActionName, appId, msgId, subsId, actionSeq) != 1) return appFail(kRMgrNoActionName);
  columnTrimmed(row(0), 0, name, kRMgrNameSize);
  return 1;
}

// The steps an option write shares: the ids of the key's subscription, the
// name of the key's action (-2616 when it has none), the option checked for
// that action, and the action's highest option position.
int ZQRMgrDbOra::prepareOption(ZQRMgrOptionKey* key, const char* name, const char* value, OptionTarget* target) {
  // The order matters: the action's name can be looked up only with the ids, and the option can be
  // checked only once it is known which action it belongs to.
  if (!getIds(key->appGroup, &target->appId, key->msgType, &target->msgId, nullptr, nullptr, key->subsName,
              &target->subsId))
    return 0;
  if (!readActionName(target->appId, target->msgId, target->subsId, key->actionSeq, target->action)) return 0;
  // Name and value are trimmed into the target, and the later write uses these copies, so what was
  // validated is what gets stored.
  trimmedCopy(target->option, name);
  trimmedCopy(target->value, value);
  if (!validateActionOption(target->action, target->option, target->value)) return 0;
  // The highest position serves both callers: insertOption appends behind it, and updateOption
  // refuses positions beyond it.
  return maxOptionSeq(target->appId, target->msgId, target->subsId, key->actionSeq, &target->last);
}

int ZQRMgrDbOra::insertOption(ZQRMgrOptionKey* key, ZQRMgrValue* value) {
  error_->setDatabase(kRMgrNoError);
  // The action must be named by its real position; the -1 shorthand is not accepted for it. An
  // empty option name is not tested here but refused by validateActionOption.
  if (!isMarked(key) || !isMarked(value) || key->actionSeq < 1 ||
      rmgrEscaped(value->value, sizeof value->value).empty())
    return appFail(kRMgrBadOption);
  OptionTarget target;
  if (!prepareOption(key, key->optionName, value->value, &target)) return 0;
  // An action with options 1 and 2 gets the new one as 3. The row repeats the action's name as
  // read from the table.
  if (!insertOptionRow(target.appId, target.msgId, target.subsId, key->actionSeq, target.action, target.last + 1,
                       target.option, target.value)) {
    // Only a database failure gets the new code. A refusal of the values keeps the code
    // writeActionRow gave it.
    if (error_->kind == kRMgrDatabaseError) error_->setDatabase(kRMgrDbActionInsert);
    return 0;
  }
  return succeed();
}

int ZQRMgrDbOra::readOptions(ZQRMgrOptionKey* key, ZQRMgrList<ZQRMgrOption>* list) {
  return readActionOptions(key, list, nullptr, nullptr, nullptr, nullptr);
}

// Besides filling the list, hands the resolved ids to callers that want to go on with them; each
// id pointer may be null.
int ZQRMgrDbOra::readActionOptions(ZQRMgrOptionKey* key, ZQRMgrList<ZQRMgrOption>* list, int* appIdOut, int* msgIdOut,
                                   void*, int* subsIdOut) {
  error_->setDatabase(kRMgrNoError);
  if (key == nullptr || list == nullptr) return appFail(kRMgrBadOption);
  int appId = 0, msgId = 0, subsId = 0;
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, nullptr, nullptr, key->subsName, &subsId)) return 0;
  // The ids are stored before the options are read, so they are set even when that read then
  // fails.
  if (appIdOut != nullptr) *appIdOut = appId;
  if (msgIdOut != nullptr) *msgIdOut = msgId;
  if (subsIdOut != nullptr) *subsIdOut = subsId;
  // Action position 0, which no row has, asks for the options of the whole subscription. Both
  // statements must return the columns in the order fillOption reads them.
  int rows = key->actionSeq != 0 ? run(kSelectActionOptions, appId, msgId, subsId, key->actionSeq)
                                 : run(kSelectSubscriptionOptions, appId, msgId, subsId);
  return readRows(rows, list, kRMgrDbOptionRead, kRMgrNoMoreOptions,
                  [](SQLrow* r, ZQRMgrOption& option) { fillOption(r, &option); });
}

// Fills the names, value and change columns only; the two positions in the record stay as they
// were.
int ZQRMgrDbOra::readOption(int appId, int msgId, int subsId, int actionSeq, int optionSeq, ZQRMgrOption* out) {
  if (run(kSelectOption, appId, msgId, subsId, actionSeq, optionSeq) != 1) return dbFail(kRMgrDbOptionRead);
  fillActionRow(row(0), out);
  return 1;
}

// Moves an option within its action in the same three steps as moveAction. Moving option 3 to 1
// parks it at 4, raises 1 and 2 to 2 and 3, then puts it at 1. From then on it is the row that
// stands for the action, which works because each option row carries the action's name.
int ZQRMgrDbOra::moveOption(ZQRMgrOptionKey* key, int from, int to) {
  error_->setDatabase(kRMgrNoError);
  if (!isMarked(key) || key->actionSeq < 1 || !isPosition(from) || !isPosition(to)) return appFail(kRMgrBadOption);
  int appId = 0, msgId = 0, subsId = 0;
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, nullptr, nullptr, key->subsName, &subsId)) return 0;
  int last = 0;
  if (!maxOptionSeq(appId, msgId, subsId, key->actionSeq, &last)) return 0;
  if (last == 0) return appFail(kRMgrNoOption);
  from = clampPosition(from, last);
  to = clampPosition(to, last);
  // The code setOptionSeq recorded is replaced, so that a failure while parking differs from one
  // while putting the option into place.
  if (!setOptionSeq(appId, msgId, subsId, key->actionSeq, from, last + 1)) return dbFail(kRMgrDbOptionDelete);
  if (!shiftOptions(appId, msgId, subsId, key->actionSeq, from, to)) return 0;
  if (!setOptionSeq(appId, msgId, subsId, key->actionSeq, last + 1, to)) return dbFail(kRMgrDbOptionInsert);
  return succeed();
}

int ZQRMgrDbOra::setOptionSeq(int appId, int msgId, int subsId, int actionSeq, int from, int to) {
  return run(kUpdateOptionSeq, to, appId, msgId, subsId, actionSeq, from) < 0 ? dbFail(kRMgrDbOptionMove) : 1;
}

// Takes the lower bound first in both directions, as shiftActions does, but stays within one
// action.
int ZQRMgrDbOra::shiftOptions(int appId, int msgId, int subsId, int actionSeq, int from, int to) {
  int rows = to >= from ? run(kLowerOptionSeqs, appId, msgId, subsId, actionSeq, from, to)
                        : run(kRaiseOptionSeqs, appId, msgId, subsId, actionSeq, to, from);
  return rows < 0 ? dbFail(kRMgrDbOptionsResequence) : 1;
}

// Replaces name and value of one option in place. The new pair passes the same checks as an
// inserted one, and the position does not change.
int ZQRMgrDbOra::updateOption(ZQRMgrOptionKey* key, ZQRMgrOptionUpdate* update, int optionSeq) {
  error_->setDatabase(kRMgrNoError);
  if (!isMarked(key) || !isMarked(update) || rmgrEscaped(update->optionName, sizeof update->optionName).empty() ||
      rmgrEscaped(update->optionValue, sizeof update->optionValue).empty())
    return appFail(kRMgrBadOption);
  OptionTarget target;
  if (!prepareOption(key, update->optionName, update->optionValue, &target)) return 0;
  // A position below 1 passes this test but matches no row, so updateOptionRow reports it.
  if (optionSeq > target.last) return dbFail(kRMgrDbOptionUpdate);
  if (!updateOptionRow(target.appId, target.msgId, target.subsId, key->actionSeq, optionSeq, target.option,
                       target.value))
    return 0;
  return succeed();
}

int ZQRMgrDbOra::updateOptionRow(int appId, int msgId, int subsId, int actionSeq, int optionSeq, const char* name,
                                 const char* value) {
  std::string option = rmgrEscaped(name, kRMgrNameSize);
  std::string optionValue = rmgrEscaped(value, kRMgrNameSize);
  if (option.empty() || optionValue.empty()) return appFail(kRMgrBadOption);
  // The new values are bound before the keys, the reverse of the insert. An option is a single
  // row, so any count other than 1 is a failure.
  if (run(kUpdateOption, option.c_str(), optionValue.c_str(), appId, msgId, subsId, actionSeq, optionSeq) != 1)
    return dbFail(kRMgrDbOptionUpdate);
  return 1;
}

// Removes one option and closes the gap behind it. Removing the only option removes the action
// too, and then the actions behind it move up instead.
int ZQRMgrDbOra::deleteOption(ZQRMgrOptionKey* key, int optionSeq) {
  error_->setDatabase(kRMgrNoError);
  if (!isMarked(key)) return appFail(kRMgrBadOption);
  int appId = 0, msgId = 0, ruleId = 0, subsId = 0;
  // The rule name is optional. When given, it must resolve as well, though the deletion itself
  // works on the subscription's id alone.
  bool ofRule = !rmgrEscaped(key->ruleName, sizeof key->ruleName).empty();
  if (!getIds(key->appGroup, &appId, key->msgType, &msgId, ofRule ? key->ruleName : nullptr, &ruleId, key->subsName,
              &subsId))
    return 0;
  ZQRMgrOption option{};
  // Reading the row first lets a missing option be reported as not found before anything is
  // changed.
  if (!readOption(appId, msgId, subsId, key->actionSeq, optionSeq, &option)) return dbFail(kRMgrDbOptionsNotFound);
  bool actionRow = optionSeq <= 1;
  if (actionRow) {
    // Removing the action's own row while further options remain would
    // leave them behind under the next action's position: refused.
    int last = 0;
    if (!maxOptionSeq(appId, msgId, subsId, key->actionSeq, &last)) return 0;
    if (last > 1) return appFail(kRMgrBadOption);
  }
  if (!deleteOptionRow(appId, msgId, subsId, key->actionSeq, optionSeq)) return 0;
  if (actionRow) {
    // The removed row was the last of its action, so the action's position is now free: after
    // deleting the only option of action 2, action 3 becomes 2.
    if (!closeActionGap(appId, msgId, subsId, key->actionSeq)) return 0;
  } else if (!closeOptionGap(appId, msgId, subsId, key->actionSeq, optionSeq)) {
    // No option behind the removed one is no failure: the gap update
    // accepts any number of rows.
    return dbFail(kRMgrDbOptionResequence);
  }
  return succeed();
}

// With option 2 of 4 removed, options 3 and 4 become 2 and 3. The update must follow the delete,
// or option 3 would land on a position still taken.
int ZQRMgrDbOra::closeOptionGap(int appId, int msgId, int subsId, int actionSeq, int optionSeq) {
  return run(kCloseOptionGap, appId, msgId, subsId, actionSeq, optionSeq) < 0 ? dbFail(kRMgrDbOptionsResequence) : 1;
}

int ZQRMgrDbOra::deleteOptionRow(int appId, int msgId, int subsId, int actionSeq, int optionSeq) {
  return run(kDeleteOption, appId, msgId, subsId, actionSeq, optionSeq) != 1 ? dbFail(kRMgrDbOptionDelete) : 1;
}

// Works as maxActionSeq does, for the options of one action.
int ZQRMgrDbOra::maxOptionSeq(int appId, int msgId, int subsId, int actionSeq, int* out) {
  *out = 0;
  int rows = run(kSelectMaxOption, appId, msgId, subsId, actionSeq);
  if (rows < 0) return dbFail(kRMgrDbMaxOption);
  if (rows > 0) *out = columnInt(row(0), 0);
  return 1;
}

// Finds where an option of an action is used, across subscriptions. Both lists are filled in step:
// entry i of the keys tells which subscription and action the option at entry i belongs to.
int ZQRMgrDbOra::readOptionUsage(const char* action, const char* option, ZQRMgrList<ZQRMgrOptionKey>* keys,
                                 ZQRMgrList<ZQRMgrOption>* options) {
  error_->setDatabase(kRMgrNoError);
  // Both lists are emptied before the query, so a failed or empty search does not leave entries of
  // an earlier one.
  keys->setHighIndex(-1);
  options->setHighIndex(-1);
  int rows =
      run(kSelectOptionUsage, rmgrEscaped(action, kRMgrNameSize).c_str(), rmgrEscaped(option, kRMgrNameSize).c_str());
  if (rows < 0) return dbFail(kRMgrDbOptionRead);
  if (rows == 0) return appFail(kRMgrNoMoreOptions);
  for (int i = 0; i < rows; ++i) {
    ZQRMgrOption& found = (*options)[i];
    fillOption(row(i), &found);
    // Each list's high index is raised only after its entry is filled, so it does not cover an
    // entry still being written.
    options->setHighIndex(i);
    ZQRMgrOptionKey& key = (*keys)[i];
    // The columns behind those fillOption reads name the owner. Action position and option name
    // are copied from the entry just filled.
    columnField(row(i), 7, key.appGroup);
    columnField(row(i), 8, key.msgType);
    columnField(row(i), 9, key.subsName);
    key.actionSeq = found.actionSeq;
    copyText(key.optionName, sizeof key.optionName, found.optionName);
    keys->setHighIndex(i);
  }
  return succeed();
}
