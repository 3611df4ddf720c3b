#include "sqlsvr/loaders/SybRulesLoader.h"

#include <cstring>
#include <functional>

#include "rules/include/args.h"
#include "rules/include/rerror.h"
#include "rules/include/rules.h"
#include "sqlapi/DbmsSession.h"
#include "sqlsvr/loaders/ProcedureCall.h"

namespace {

constexpr int kTextSize = 33;                     // names: 32 characters and the terminator
constexpr int kLongTextSize = kArgumentTextSize;  // argument texts and subscription names
constexpr int kMissingBooleans = -1008;

// Where each column stands in the rows the rule-set procedures answer: this
// back-end reads a row by position.

// ZQR_GET_OPERNS: an operation, its field and, for a field-to-field
// operator, the second field.
enum OperationColumn : int {
  kOperationId,
  kOperationField,
  kOperationOperatorId,
  kOperationSecondField,
  kOperationColumns
};
// ZQR_GET_BOOLEAN: a boolean node of a rule.
enum BooleanColumn : int {
  kBooleanRuleId,
  kBooleanSeq,
  kBooleanOperator,
  kBooleanArgumentCount,
  kBooleanParentSeq,
  kBooleanColumns
};
// ZQR_GET_ARG: an argument; older rows end after the whole-number part
// (no decimal part, node 0), and only rows with the stored length restore
// the value's trailing blanks.
enum ArgumentColumn : int {
  kArgumentRuleId,
  kArgumentOperationId,
  kArgumentValue,
  kArgumentWholePart,
  kArgumentDecimalPart,
  kArgumentBooleanSeq,
  kArgumentStoredLength,
  kArgumentColumns,
  kArgumentMinColumns = kArgumentDecimalPart
};
// ZQR_GET_RULES: a rule and the number of its arguments.
enum RuleColumn : int { kRuleListId, kRuleListArgumentCount, kRuleListName, kRuleListColumns };
// ZQR_GET_SUBS: a subscription of a rule.
enum SubscriptionColumn : int { kSubscriptionRuleId, kSubscriptionId, kSubscriptionName, kSubscriptionColumns };
// ZQR_GET_SUBACT: one option of a subscription's action.
enum ActionColumn : int {
  kActionSubscriptionId,
  kActionSeq,
  kActionName,
  kActionOptionSeq,
  kActionOptionName,
  kActionOptionValue,
  kActionColumns
};

// The codes of one list for rows it cannot take.
struct RowCodes {
  int tooFewColumns;
  int unexpectedColumn;
  int nullColumn;
  int notAdded;  // 0: a refused row leaves the result code as it was
};

// What distinguishes one list of a rule set from the others.
struct ListSpec {
  const char* procedure;
  bool withCount;  // the procedure also answers the number of rows
  int minColumns;  // a row has at least these
  int maxColumns;  // and at most these
  RowCodes codes;
  bool codeOnFailure;   // the procedure's result code is taken only when it failed
  bool loadsWhenEmpty;  // no rows is a successful load
};

// Hands a checked row to the rule set: the list's code for refusing it, or 0.
using RowHandler = std::function<int(RuleSet&, const ProcedureRow&)>;

// A row handler's answer for a row refused without a code of its own.
constexpr int kRefusedWithoutCode = 1;

// The code for a row that has the wrong shape, or 0.
int checkShape(const ListSpec& spec, const ProcedureRow& row) {
  if (row.columns() < spec.minColumns) return spec.codes.tooFewColumns;
  if (row.columns() > spec.maxColumns) return spec.codes.unexpectedColumn;
  for (int c = 0; c < row.columns(); ++c) {
    if (row.isNull(c)) return spec.codes.nullColumn;
  }
  return 0;
}

// Loads one list; *callFailed (when given) tells whether the procedure's
// call itself failed.
int loadList(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet,
             const ListSpec& spec, const std::function<void(RuleSet&, int)>& grow, const RowHandler& handle,
             bool* callFailed = nullptr) {
  int count = 0;
  int code = 0;
  ProcedureCall call(session, spec.procedure);
  call.in("Application_Id", &applicationId).in("Message_Id", &messageTypeId);
  if (spec.withCount) call.out("Count", &count);
  call.out("Result_Code", &code);
  int rows = call.run();
  if (callFailed != nullptr) *callFailed = rows < 0;
  if (!spec.codeOnFailure) *resultCode = code;
  if (rows < 0 || code != 0) {
    *resultCode = code;
    return 0;
  }
  if (grow) grow(*ruleSet, count);
  for (int i = 0; i < rows; ++i) {
    ProcedureRow row = call.row(i);
    int refused = checkShape(spec, row);
    if (refused == 0) refused = handle(*ruleSet, row);
    if (refused != 0) {
      if (refused != kRefusedWithoutCode) *resultCode = refused;
      return 0;
    }
  }
  return rows > 0 || spec.loadsWhenEmpty ? 1 : 0;
}

// The row handler's answer: 0 when the rule set took the row, else the
// list's code for a row not added.
int added(const ListSpec& spec, int ok) {
  if (ok) return 0;
  return spec.codes.notAdded != 0 ? spec.codes.notAdded : kRefusedWithoutCode;
}

const ListSpec kOperations = {.procedure = "ZQR_GET_OPERNS",
                              .withCount = true,
                              .minColumns = kOperationColumns,
                              .maxColumns = kOperationColumns,
                              .codes = {kRuleOperationColumnCount, kRuleOperationColumnUnexpected,
                                        kRuleOperationColumnNull, kRuleOperationNotAdded},
                              .codeOnFailure = false,
                              .loadsWhenEmpty = true};
const ListSpec kBooleans = {.procedure = "ZQR_GET_BOOLEAN",
                            .withCount = false,
                            .minColumns = kBooleanColumns,
                            .maxColumns = kBooleanColumns,
                            .codes = {kRuleBooleanOperatorsNotLoaded, kRuleBooleanOperatorsNotLoaded,
                                      kRuleBooleanOperatorsNotLoaded, kRuleBooleanOperatorsNotLoaded},
                            .codeOnFailure = false,
                            .loadsWhenEmpty = true};
const ListSpec kArguments = {
    .procedure = "ZQR_GET_ARG",
    .withCount = false,
    .minColumns = kArgumentMinColumns,
    .maxColumns = kArgumentColumns,
    .codes = {kRuleArgumentColumnCount, kRuleArgumentColumnUnexpected, kRuleArgumentColumnNull, kRuleArgumentNotAdded},
    .codeOnFailure = false,
    .loadsWhenEmpty = true};
const ListSpec kRules = {
    .procedure = "ZQR_GET_RULES",
    .withCount = true,
    .minColumns = kRuleListColumns,
    .maxColumns = kRuleListColumns,
    .codes = {kRuleRuleColumnCount, kRuleRuleColumnUnexpected, kRuleRuleColumnNull, kRuleRuleNotAdded},
    .codeOnFailure = false,
    .loadsWhenEmpty = true};
const ListSpec kSubscriptions = {.procedure = "ZQR_GET_SUBS",
                                 .withCount = false,
                                 .minColumns = kSubscriptionColumns,
                                 .maxColumns = kSubscriptionColumns,
                                 .codes = {kRuleRuleSubscriptionColumnCount, kRuleRuleSubscriptionColumnUnexpected,
                                           kRuleRuleSubscriptionColumnNull, 0},
                                 .codeOnFailure = true,
                                 .loadsWhenEmpty = false};
// A row of other than 6 columns has the wrong count, more as well as fewer.
const ListSpec kSubscriptionActions = {.procedure = "ZQR_GET_SUBACT",
                                       .withCount = false,
                                       .minColumns = kActionColumns,
                                       .maxColumns = kActionColumns,
                                       .codes = {kRuleSubscriptionColumnCount, kRuleSubscriptionColumnCount,
                                                 kRuleSubscriptionColumnNull, kRuleRuleSubscriptionNotAdded},
                                       .codeOnFailure = true,
                                       .loadsWhenEmpty = false};

// The argument text as stored: when its length differs from the stored
// length (when the row has it), trailing white space is cut and blanks put
// back up to the stored length, which restores the blanks the conversion cut.
bool argumentText(const ProcedureRow& row, char* out) {
  if (!row.text(kArgumentValue, out, kLongTextSize)) return false;
  if (row.columns() <= kArgumentStoredLength) return true;
  restoreArgumentText(out, static_cast<int>(std::strlen(out)), row.integer(kArgumentStoredLength));
  return true;
}

}  // namespace

int sybGetAppMsg(DbmsSession* session, const char* applicationGroup, const char* messageType, int* applicationId,
                 int* messageTypeId, int* resultCode) {
  if (session == nullptr || applicationGroup == nullptr || messageType == nullptr) return 0;
  // Names are sent as they are; a name over 32 characters names nothing stored.
  char group[kTextSize] = {};
  char type[kTextSize] = {};
  if (std::strlen(applicationGroup) >= sizeof group || std::strlen(messageType) >= sizeof type) return 0;
  std::strcpy(group, applicationGroup);
  std::strcpy(type, messageType);
  ProcedureCall call(session, "ZQR_GET_APP_MSG");
  call.in("Application_Name", group, static_cast<int>(std::strlen(group)) + 1)
      .in("Message_Name", type, static_cast<int>(std::strlen(type)) + 1)
      .out("Application_Id", applicationId)
      .out("Message_Id", messageTypeId)
      .out("Result_Code", resultCode);
  return call.run() >= 0 ? 1 : 0;
}

int sybGetOperations(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet) {
  if (session == nullptr || !session->ok()) {
    *resultCode = kRuleDeadSession;
    return 0;
  }
  if (ruleSet == nullptr) return 0;
  return loadList(
      session, applicationId, messageTypeId, resultCode, ruleSet, kOperations,
      [](RuleSet& rules, int count) { rules.growOperations(count); },
      [](RuleSet& rules, const ProcedureRow& row) -> int {
        char field[kTextSize];
        char second[kTextSize];
        if (!row.text(kOperationField, field, kTextSize) || !row.text(kOperationSecondField, second, kTextSize)) {
          return kRuleOperationNotAdded;
        }
        return added(kOperations,
                     rules.addOperation(row.integer(kOperationId), field, row.integer(kOperationOperatorId), second));
      });
}

int sybGetBooleans(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet) {
  if (session == nullptr || ruleSet == nullptr) return 0;
  bool callFailed = false;
  int loaded = loadList(
      session, applicationId, messageTypeId, resultCode, ruleSet, kBooleans, nullptr,
      [](RuleSet& rules, const ProcedureRow& row) -> int {
        char oper[kTextSize];
        if (!row.text(kBooleanOperator, oper, kTextSize)) return kRuleBooleanOperatorsNotLoaded;
        return added(kBooleans, rules.addBoolean(row.integer(kBooleanRuleId), row.integer(kBooleanSeq), oper,
                                                 row.integer(kBooleanArgumentCount), row.integer(kBooleanParentSeq)));
      },
      &callFailed);
  // The schema's procedure answers a rule set without nodes by failing with
  // the code of missing nodes; the same code from a call that succeeded is
  // an answer the load cannot take.
  if (!loaded && callFailed && *resultCode == kMissingBooleans) {
    *resultCode = 0;
    return 1;
  }
  return loaded;
}

int sybGetArguments(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet) {
  if (session == nullptr || ruleSet == nullptr) return 0;
  return loadList(session, applicationId, messageTypeId, resultCode, ruleSet, kArguments, nullptr,
                  [](RuleSet& rules, const ProcedureRow& row) -> int {
                    // Rows without the later columns have no decimal part, node 0.
                    char value[kLongTextSize];
                    char fraction[kTextSize] = "";
                    if (!argumentText(row, value)) return kRuleArgumentNotAdded;
                    if (row.columns() > kArgumentDecimalPart && !row.text(kArgumentDecimalPart, fraction, kTextSize)) {
                      return kRuleArgumentNotAdded;
                    }
                    long booleanSeq = row.columns() > kArgumentBooleanSeq ? row.integer(kArgumentBooleanSeq) : 0;
                    return added(kArguments,
                                 rules.addArgument(row.integer(kArgumentRuleId), row.integer(kArgumentOperationId),
                                                   value, row.integer(kArgumentWholePart), fraction, booleanSeq));
                  });
}

int sybGetRules(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet) {
  if (session == nullptr || ruleSet == nullptr) return 0;
  return loadList(
      session, applicationId, messageTypeId, resultCode, ruleSet, kRules,
      [](RuleSet& rules, int count) { rules.growRules(count); },
      [](RuleSet& rules, const ProcedureRow& row) -> int {
        char name[kTextSize];
        if (!row.text(kRuleListName, name, kTextSize)) return kRuleRuleNotAdded;
        return added(kRules, rules.addRule(row.integer(kRuleListId), row.integer(kRuleListArgumentCount), name));
      });
}

int sybGetSubscriptions(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet) {
  if (session == nullptr || ruleSet == nullptr) return 0;
  return loadList(session, applicationId, messageTypeId, resultCode, ruleSet, kSubscriptions, nullptr,
                  [](RuleSet& rules, const ProcedureRow& row) -> int {
                    char name[kLongTextSize];
                    if (!row.text(kSubscriptionName, name, kLongTextSize)) return added(kSubscriptions, 0);
                    return added(kSubscriptions, rules.addSubscription(row.integer(kSubscriptionRuleId),
                                                                       row.integer(kSubscriptionId), name));
                  });
}

int sybGetSubscriptionActions(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode,
                              RuleSet* ruleSet) {
  if (session == nullptr || ruleSet == nullptr) return 0;
  return loadList(session, applicationId, messageTypeId, resultCode, ruleSet, kSubscriptionActions, nullptr,
                  [](RuleSet& rules, const ProcedureRow& row) -> int {
                    char action[kTextSize];
                    char name[kTextSize];
                    char value[kTextSize];
                    if (!row.text(kActionName, action, kTextSize) || !row.text(kActionOptionName, name, kTextSize) ||
                        !row.text(kActionOptionValue, value, kTextSize)) {
                      return kRuleRuleSubscriptionNotAdded;
                    }
                    return added(kSubscriptionActions, rules.addSubscriptionAction(
                                                           row.integer(kActionSubscriptionId), row.integer(kActionSeq),
                                                           action, row.integer(kActionOptionSeq), name, value));
                  });
}
