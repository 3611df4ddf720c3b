#include "schema/routines/RulesSchemaRoutines.h"

#include <string>
#include <vector>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/DbStatus.h"
#include "platform/dbserver/RoutineCall.h"
#include "schema/routines/RoutineInputs.h"
#include "schema/routines/RulesListPackage.h"

namespace zqschema {

namespace {

using K = ColumnKind;

// Result codes the rules schema hands the engine.
constexpr int kMissingApplicationGroup = -1001;
constexpr int kMissingMessageType = -1002;
constexpr int kMissingOperations = -1003;
constexpr int kMissingArguments = -1004;
constexpr int kMissingRules = -1005;
constexpr int kMissingSubscriptions = -1006;
constexpr int kMissingSubscriptionActions = -1007;
constexpr int kMissingBooleans = -1008;
constexpr int kFaultApplicationMessage = -1009;
constexpr int kFaultArguments = -1010;
constexpr int kFaultBooleans = -1011;
constexpr int kFaultOperations = -1012;
constexpr int kFaultRules = -1013;
constexpr int kFaultSubscriptionActions = -1014;
constexpr int kFaultSubscriptions = -1015;

// The rules and subscriptions a rule set holds: active ones inside their
// effective and expiry dates (when those are set). Rows of other rules and
// subscriptions are left out of every list, so none of them reaches the
// engine.
std::string loadedRule(const std::string& r) {
  return " " + r + ".RULE_ACTIVE <> 0 AND (" + r + ".RULE_EFF_DT_TM IS NULL OR " + r + ".RULE_EFF_DT_TM <= SYSDATE)" +
         " AND (" + r + ".RULE_EXPIR_DT_TM IS NULL OR " + r + ".RULE_EXPIR_DT_TM > SYSDATE) ";
}
std::string loadedSubscription(const std::string& s) {
  return " " + s + ".SUBN_ACTIVE <> 0 AND (" + s + ".SUBN_EFF_DT_TM IS NULL OR " + s + ".SUBN_EFF_DT_TM <= SYSDATE)" +
         " AND (" + s + ".SUBN_EXPIR_DT_TM IS NULL OR " + s + ".SUBN_EXPIR_DT_TM > SYSDATE) ";
}
// Joins rule r to the row of alias x of the same rule.
std::string sameRule(const std::string& r, const std::string& x) {
  return " " + r + ".APP_ID = " + x + ".APP_ID AND " + r + ".MSG_ID = " + x + ".MSG_ID AND " + r + ".RULE_ID = " + x +
         ".RULE_ID ";
}

// Look-ups (RowLookup) of the loaded rules and subscriptions by id, for the
// lists with a row for most rules, which read the rows of every rule and
// subscription and keep those of loaded ones. Keys in the order of the
// index they are read from, which the list package searches them in.
RowLookup loadedRules(size_t ruleColumn) {
  return {"SELECT r.RULE_ID FROM ZQR_RULE r WHERE r.APP_ID = :app_id AND r.MSG_ID = :msg_id AND" + loadedRule("r") +
              "ORDER BY r.RULE_ID",
          ruleColumn};
}
RowLookup loadedSubscriptionNames(size_t subscriptionColumn) {
  return {"SELECT s.SUBN_ID, s.SUBN_NAME FROM ZQR_SUBN_LIST s WHERE s.APP_ID = :app_id AND s.MSG_ID = :msg_id AND" +
              loadedSubscription("s") + "ORDER BY s.SUBN_ID",
          subscriptionColumn};
}

// ZQR_GET_RULES: the rules by id.
RulesListSpec ruleSpec() {
  std::string query =
      "SELECT r.RULE_ID, r.ARG_CNT, r.RULE_NAME FROM ZQR_RULE r"
      " WHERE r.APP_ID = :app_id AND r.MSG_ID = :msg_id AND" +
      loadedRule("r") + "ORDER BY r.RULE_ID";
  return RulesListSpec{"ZQR_GET_RULES", "CNT_RULES",
                       "GET_RULES",     {{"RULE_ID", K::Integer}, {"ARG_CNT", K::Integer}, {"RULE_NAME", K::Text}},
                       query,           kMissingRules,
                       kFaultRules,     {}};
}

// ZQR_GET_OPERNS: the operations that arguments of the rules use, by id.
RulesListSpec operationSpec() {
  std::string query =
      "SELECT o.OPERN_ID, o.FLD_NAME1, o.OPER_ID, o.FLD_NAME2 FROM ZQR_OPERATION o"
      " WHERE o.APP_ID = :app_id AND o.MSG_ID = :msg_id AND EXISTS (SELECT 1 FROM ZQR_ARG a, ZQR_RULE r"
      " WHERE a.APP_ID = o.APP_ID AND a.MSG_ID = o.MSG_ID AND a.OPERN_ID = o.OPERN_ID AND" +
      sameRule("r", "a") + "AND" + loadedRule("r") + ") ORDER BY o.OPERN_ID";
  return RulesListSpec{
      "ZQR_GET_OPERNS",
      "CNT_OPERNS",
      "GET_OPERNS",
      {{"OPERN_ID", K::Integer}, {"FLD_NAME1", K::Text}, {"OPER_ID", K::Integer}, {"FLD_NAME2", K::Text}},
      query,
      kMissingOperations,
      kFaultOperations,
      {}};
}

// ZQR_GET_BOOLEAN: the nodes rule by rule, each rule's node 1 after its
// other nodes: the engine links a rule's tree when node 1 arrives.
RulesListSpec booleanSpec() {
  std::string query =
      "SELECT b.RULE_ID, b.BOOLEAN_SEQ_NUM, b.BOOLEAN_OPER, b.ARG_CNT, b.PARNT_SEQ_NUM FROM ZQR_BOOLEAN b, ZQR_RULE r"
      " WHERE b.APP_ID = :app_id AND b.MSG_ID = :msg_id AND" +
      sameRule("r", "b") + "AND" + loadedRule("r") + "ORDER BY b.RULE_ID, b.BOOLEAN_SEQ_NUM DESC";
  return RulesListSpec{"ZQR_GET_BOOLEAN",
                       "CNT_BOOLEAN",
                       "GET_BOOLEAN",
                       {{"RULE_ID", K::Integer},
                        {"BOOLEAN_SEQ_NUM", K::Integer},
                        {"BOOLEAN_OPER", K::Text},
                        {"ARG_CNT", K::Integer},
                        {"PARNT_SEQ_NUM", K::Integer}},
                       query,
                       kMissingBooleans,
                       kFaultBooleans,
                       {}};
}

// ZQR_GET_ARG: the arguments operation by operation in ascending order of
// their numeric value (whole part and signed decimal digits): the engine
// keeps integer and decimal lists in arrival order and searches them as
// sorted. Texts compare equal there and follow rule and position. Integers
// and texts are stored with a blank decimal part, whose value is the whole
// part itself: they skip the text work that a decimal part needs. The
// index ZQR_ARG_LOAD (zqr_3_load_indexes.sql) holds this order, value
// expression and all, so the query reads it without sorting: the two
// expressions change together. Arguments of rules that are not loaded are
// dropped after the read.
RulesListSpec argumentSpec() {
  std::string query =
      "SELECT a.RULE_ID, a.OPERN_ID, a.ARG_VAL, a.WHOLE_NUM_PART, a.DECIMAL_PART, a.BOOLEAN_SEQ_NUM, a.ARG_VAL_LEN"
      " FROM ZQR_ARG a WHERE a.APP_ID = :app_id AND a.MSG_ID = :msg_id"
      " ORDER BY a.OPERN_ID,"
      " CASE WHEN a.DECIMAL_PART = ' ' THEN a.WHOLE_NUM_PART + 0 ELSE"
      " a.WHOLE_NUM_PART + CASE WHEN a.WHOLE_NUM_PART < 0 OR substr(ltrim(a.DECIMAL_PART), 1, 1) = '-'"
      " THEN -1 ELSE 1 END * CAST('0.' || replace(trim(a.DECIMAL_PART), '-', '') AS REAL) END,"
      " a.RULE_ID, a.SEQ_NUM";
  return RulesListSpec{"ZQR_GET_ARG",
                       "CNT_ARG",
                       "GET_ARG",
                       {{"RULE_ID", K::Integer},
                        {"OPERN_ID", K::Integer},
                        {"ARG_VAL", K::Text},
                        {"WHOLE_NUM_PART", K::Integer},
                        {"DECIMAL_PART", K::Text},
                        {"BOOLEAN_SEQ_NUM", K::Integer},
                        {"ARG_VAL_LEN", K::Integer}},
                       query,
                       kMissingArguments,
                       kFaultArguments,
                       {loadedRules(0)}};
}

// ZQR_GET_SUBS: the links of the loaded rules to loaded subscriptions, with
// the subscription's name.
RulesListSpec subscriptionSpec() {
  std::string query =
      "SELECT m.RULE_ID, m.SUBN_ID FROM ZQR_SUBN_MSTR m WHERE m.APP_ID = :app_id AND m.MSG_ID = :msg_id"
      " ORDER BY m.RULE_ID, m.SUBN_ID";
  return RulesListSpec{"ZQR_GET_SUBS",
                       "CNT_SUBS",
                       "GET_SUBS",
                       {{"RULE_ID", K::Integer}, {"SUBN_ID", K::Integer}, {"SUBN_NAME", K::Text}},
                       query,
                       kMissingSubscriptions,
                       kFaultSubscriptions,
                       {loadedRules(0), loadedSubscriptionNames(1)}};
}

// ZQR_GET_SUBACT: one row per option of the actions of the subscriptions
// that the rules link, in action and option order.
RulesListSpec subscriptionActionSpec() {
  std::string query =
      "SELECT c.SUBN_ID, c.ACT_SEQ_NUM, c.ACT_NAME, c.OPT_SEQ_NUM, c.OPT_NAME, c.OPT_VAL"
      " FROM ZQR_SUBN_ACT c, ZQR_SUBN_LIST s WHERE c.APP_ID = :app_id AND c.MSG_ID = :msg_id"
      " AND s.APP_ID = c.APP_ID AND s.MSG_ID = c.MSG_ID AND s.SUBN_ID = c.SUBN_ID AND" +
      loadedSubscription("s") +
      "AND EXISTS (SELECT 1 FROM ZQR_SUBN_MSTR m, ZQR_RULE r"
      " WHERE m.APP_ID = c.APP_ID AND m.MSG_ID = c.MSG_ID AND m.SUBN_ID = c.SUBN_ID AND" +
      sameRule("r", "m") + "AND" + loadedRule("r") + ") ORDER BY c.SUBN_ID, c.ACT_SEQ_NUM, c.OPT_SEQ_NUM";
  return RulesListSpec{"ZQR_GET_SUBACT",
                       "CNT_SUBACT",
                       "GET_SUBACT",
                       {{"SUBN_ID", K::Integer},
                        {"ACT_SEQ_NUM", K::Integer},
                        {"ACT_NAME", K::Text},
                        {"OPT_SEQ_NUM", K::Integer},
                        {"OPT_NAME", K::Text},
                        {"OPT_VAL", K::Text}},
                       query,
                       kMissingSubscriptionActions,
                       kFaultSubscriptionActions,
                       {}};
}

// Positions of ZQR_GET_APP_MSG's outputs.
enum AppMsgParam : size_t { kApplicationIdParam = 2, kMessageIdParam = 3, kAppMsgResultParam = 4 };

// One id by a query that finds at most one row. *found tells whether it did.
zqdb::DbStatus lookUpId(zqdb::DbConnection& connection, const std::string& query,
                        const std::vector<zqdb::DbValue>& params, zqdb::DbValue* id, bool* found) {
  static const std::vector<DefinitionColumn> idColumn = {{"ID", K::Integer}};
  std::vector<std::vector<zqdb::DbValue>> rows;
  zqdb::DbStatus status = connection.execute(query, params, &rows);
  *found = status.ok() && rows.size() == 1;
  if (status.ok() && rows.size() > 1) {
    return zqdb::DbStatus::error(zqdb::kExactFetchTooMany,
                                 "the name stands for " + std::to_string(rows.size()) + " rows");
  }
  std::vector<zqdb::DbValue> converted;
  if (*found) status = convertDefinitionRow(idColumn, rows[0], &converted);
  if (status.ok() && *found) *id = converted[0];
  return status;
}

// ZQR_GET_APP_MSG: the ids of an application group and of one of its
// message types, by name (trailing blanks ignored). Both ids are handed out
// only when both names are found; the result code says which was missing.
int getAppMsg(zqdb::RoutineCall& call) {
  static const std::vector<RoutineInput> names = {{"APPLICATION_NAME", InputKind::Name},
                                                  {"MESSAGE_NAME", InputKind::Name}};
  std::vector<zqdb::DbValue> params;
  if (!readRoutineInputs(call, names, &params)) return kRoutineNoData;
  zqdb::DbValue appId, msgId;
  bool found = false;
  int resultCode = kMissingApplicationGroup;
  zqdb::DbStatus status = lookUpId(call.connection(), "SELECT APP_ID FROM ZQR_APP WHERE APP_NAME = rtrim(:app_name)",
                                   {params[0]}, &appId, &found);
  if (status.ok() && found) {
    resultCode = kMissingMessageType;
    status = lookUpId(call.connection(),
                      "SELECT m.MSG_ID FROM ZQR_MSG m, ZQF_FMT f WHERE "
                      "m.APP_ID = :app_id AND f.FMT_ID = m.MSG_ID"
                      " AND f.FMT_NAME = rtrim(:msg_name)",
                      {appId, params[1]}, &msgId, &found);
  }
  int answer = kRoutineNoData;
  if (!status.ok()) {
    resultCode = kFaultApplicationMessage;
    answer = status.code;
  } else if (found) {
    resultCode = 0;
    answer = kRoutineOk;
    call.setOut(kApplicationIdParam, appId);
    call.setOut(kMessageIdParam, msgId);
  }
  if (answer != kRoutineOk) {
    call.setOut(kApplicationIdParam, zqdb::DbValue::null());
    call.setOut(kMessageIdParam, zqdb::DbValue::null());
  }
  call.setOut(kAppMsgResultParam, zqdb::DbValue::integer(resultCode));
  return answer;
}

zqdb::RoutineDef appMsgRoutine() {
  zqdb::RoutineDef routine;
  routine.name = "ZQR_GET_APP_MSG";
  routine.params = {inputParam({"APPLICATION_NAME", InputKind::Name}), inputParam({"MESSAGE_NAME", InputKind::Name})};
  for (const char* name : {"APPLICATION_ID", "MESSAGE_ID", "RESULT_CODE"}) {
    zqdb::RoutineParam param;
    param.name = name;
    param.type = zqdb::DbType::Integer;
    param.mode = zqdb::ParamMode::InOut;
    routine.params.push_back(param);
  }
  routine.body = getAppMsg;
  return routine;
}

}  // namespace

bool registerRulesSchemaRoutines(zqdb::RoutineRegistry& registry) {
  std::vector<zqdb::RoutineDef> routines = {appMsgRoutine()};
  // The procedure forms read the same lists; those of the rules and the
  // operations also hand out their count.
  std::vector<zqdb::RoutineDef> procedures = {appMsgRoutine()};
  for (const RulesListSpec& list :
       {ruleSpec(), operationSpec(), booleanSpec(), argumentSpec(), subscriptionSpec(), subscriptionActionSpec()}) {
    routines.push_back(rulesListCountRoutine(list));
    routines.push_back(rulesListFetchRoutine(list));
    const bool withCount = list.package == "ZQR_GET_RULES" || list.package == "ZQR_GET_OPERNS";
    procedures.push_back(rulesListProcedure(list, withCount));
  }
  bool all = true;
  for (zqdb::RoutineDef& routine : routines) all = registry.add(std::move(routine)) && all;
  for (zqdb::RoutineDef& procedure : procedures) all = registry.addProcedure(std::move(procedure)) && all;
  return all;
}

}  // namespace zqschema
