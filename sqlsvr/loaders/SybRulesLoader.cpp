#include "sqlsvr/loaders/SybRulesLoader.h"

#include <cstring>
#include <functional>

#include "rules/include/RuleRows.h"
#include "rules/include/rerror.h"
#include "rules/include/rules.h"
#include "sqlapi/DbmsSession.h"
#include "sqlsvr/loaders/ProcedureCall.h"

namespace {

constexpr int kNameSize = 33;  // names sent: 32 characters and the terminator
constexpr int kMissingBooleans = -1008;

using namespace rule_rows;

// A result row as the rule-set mapping reads it: by position, texts with
// the blanks the conversion cut already gone.
class ProcedureRuleRow : public RuleRowReader {
 public:
  explicit ProcedureRuleRow(const ProcedureRow& row) : row_(row) {}

  int columns() const override { return row_.columns(); }
  long integer(int column) const override { return row_.integer(column); }
  bool text(int column, char* out, int size) const override { return row_.text(column, out, size); }
  int keptText(int column, char* out, int size) const override {
    return row_.text(column, out, size) ? static_cast<int>(std::strlen(out)) : -1;
  }

 private:
  const ProcedureRow& row_;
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

// Hands a checked row to the rule set: 0 when the row was refused.
using RowAdder = int (*)(RuleSet&, const RuleRowReader&);

// The answer for a row refused without a code of its own.
constexpr int kRefusedWithoutCode = 1;

// The answer for a row the rule set took (ok) or refused: 0 when it took
// it, else the list's code for a row not added.
int added(const ListSpec& spec, int ok) {
  if (ok) return 0;
  return spec.codes.notAdded != 0 ? spec.codes.notAdded : kRefusedWithoutCode;
}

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
             const ListSpec& spec, const std::function<void(RuleSet&, int)>& grow, RowAdder add,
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
    if (refused == 0) refused = added(spec, add(*ruleSet, ProcedureRuleRow(row)));
    if (refused != 0) {
      if (refused != kRefusedWithoutCode) *resultCode = refused;
      return 0;
    }
  }
  return rows > 0 || spec.loadsWhenEmpty ? 1 : 0;
}

const ListSpec kOperations = {.procedure = "ZQR_GET_OPERNS",
                              .withCount = true,
                              .minColumns = kOperationColumnCount,
                              .maxColumns = kOperationColumnCount,
                              .codes = {kRuleOperationColumnCount, kRuleOperationColumnUnexpected,
                                        kRuleOperationColumnNull, kRuleOperationNotAdded},
                              .codeOnFailure = false,
                              .loadsWhenEmpty = true};
const ListSpec kBooleans = {.procedure = "ZQR_GET_BOOLEAN",
                            .withCount = false,
                            .minColumns = kBooleanColumnCount,
                            .maxColumns = kBooleanColumnCount,
                            .codes = {kRuleBooleanOperatorsNotLoaded, kRuleBooleanOperatorsNotLoaded,
                                      kRuleBooleanOperatorsNotLoaded, kRuleBooleanOperatorsNotLoaded},
                            .codeOnFailure = false,
                            .loadsWhenEmpty = true};
const ListSpec kArguments = {
    .procedure = "ZQR_GET_ARG",
    .withCount = false,
    .minColumns = kArgumentMinColumnCount,
    .maxColumns = kArgumentColumnCount,
    .codes = {kRuleArgumentColumnCount, kRuleArgumentColumnUnexpected, kRuleArgumentColumnNull, kRuleArgumentNotAdded},
    .codeOnFailure = false,
    .loadsWhenEmpty = true};
const ListSpec kRules = {
    .procedure = "ZQR_GET_RULES",
    .withCount = true,
    .minColumns = kRuleColumnCount,
    .maxColumns = kRuleColumnCount,
    .codes = {kRuleRuleColumnCount, kRuleRuleColumnUnexpected, kRuleRuleColumnNull, kRuleRuleNotAdded},
    .codeOnFailure = false,
    .loadsWhenEmpty = true};
const ListSpec kSubscriptions = {.procedure = "ZQR_GET_SUBS",
                                 .withCount = false,
                                 .minColumns = kSubscriptionColumnCount,
                                 .maxColumns = kSubscriptionColumnCount,
                                 .codes = {kRuleRuleSubscriptionColumnCount, kRuleRuleSubscriptionColumnUnexpected,
                                           kRuleRuleSubscriptionColumnNull, 0},
                                 .codeOnFailure = true,
                                 .loadsWhenEmpty = false};
// A row of other than 6 columns has the wrong count, more as well as fewer.
const ListSpec kSubscriptionActions = {.procedure = "ZQR_GET_SUBACT",
                                       .withCount = false,
                                       .minColumns = kActionColumnCount,
                                       .maxColumns = kActionColumnCount,
                                       .codes = {kRuleSubscriptionColumnCount, kRuleSubscriptionColumnCount,
                                                 kRuleSubscriptionColumnNull, kRuleRuleSubscriptionNotAdded},
                                       .codeOnFailure = true,
                                       .loadsWhenEmpty = false};

}  // namespace

int sybGetAppMsg(DbmsSession* session, const char* applicationGroup, const char* messageType, int* applicationId,
                 int* messageTypeId, int* resultCode) {
  if (session == nullptr || applicationGroup == nullptr || messageType == nullptr) return 0;
  // Names are sent as they are. A name over 32 characters names nothing
  // stored: it is sent as the empty name, which the schema answers as any
  // name it does not hold.
  char group[kNameSize] = {};
  char type[kNameSize] = {};
  if (std::strlen(applicationGroup) < sizeof group) std::strcpy(group, applicationGroup);
  if (std::strlen(messageType) < sizeof type) std::strcpy(type, messageType);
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
      [](RuleSet& rules, int count) { rules.growOperations(count); }, addOperationRow);
}

int sybGetBooleans(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet) {
  if (session == nullptr || ruleSet == nullptr) return 0;
  bool callFailed = false;
  int loaded = loadList(session, applicationId, messageTypeId, resultCode, ruleSet, kBooleans, nullptr, addBooleanRow,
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
  return loadList(session, applicationId, messageTypeId, resultCode, ruleSet, kArguments, nullptr, addArgumentRow);
}

int sybGetRules(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet) {
  if (session == nullptr || ruleSet == nullptr) return 0;
  return loadList(
      session, applicationId, messageTypeId, resultCode, ruleSet, kRules,
      [](RuleSet& rules, int count) { rules.growRules(count); }, addRuleRow);
}

int sybGetSubscriptions(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet) {
  if (session == nullptr || ruleSet == nullptr) return 0;
  return loadList(session, applicationId, messageTypeId, resultCode, ruleSet, kSubscriptions, nullptr,
                  addSubscriptionRow);
}

int sybGetSubscriptionActions(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode,
                              RuleSet* ruleSet) {
  if (session == nullptr || ruleSet == nullptr) return 0;
  return loadList(session, applicationId, messageTypeId, resultCode, ruleSet, kSubscriptionActions, nullptr,
                  addSubscriptionActionRow);
}
