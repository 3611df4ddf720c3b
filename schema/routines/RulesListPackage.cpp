#include "schema/routines/RulesListPackage.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/DbStatus.h"
#include "platform/dbserver/PackageState.h"
#include "platform/dbserver/RoutineCall.h"
#include "schema/routines/RoutineInputs.h"

namespace zqschema {

namespace {

// The rule set's key: both ids are checked as 32-bit integers.
const std::vector<RoutineInput>& ruleSetKey() {
  static const std::vector<RoutineInput> key = {{"APPLICATION_ID", InputKind::Id}, {"MESSAGE_ID", InputKind::Id}};
  return key;
}

// Positions of the count call's outputs.
enum CountParam : size_t { kBatchSizeParam = 2, kCountParam = 3, kResultCodeParam = 4 };

// The rows a count call found and how many of them were handed out.
class BatchedRows : public zqdb::PackageState {
 public:
  std::vector<std::vector<zqdb::DbValue>> rows;
  size_t next = 0;

  size_t pending() const { return rows.size() - next; }
  void reset() {
    rows.clear();
    next = 0;
  }
};

// Orders values by type, then by value: two values are equivalent exactly
// when they are equal, as the ids of one column compare in the database.
bool valueBefore(const zqdb::DbValue& a, const zqdb::DbValue& b) {
  if (a.type() != b.type()) return a.type() < b.type();
  if (a.integerValue() != b.integerValue()) return a.integerValue() < b.integerValue();
  if (a.realValue() != b.realValue()) return a.realValue() < b.realValue();
  return a.data() < b.data();
}

using Row = std::vector<zqdb::DbValue>;

// The rows of a look-up, found by their key (the first value of each). The
// keys stand apart from the rest of their rows, so that a search runs
// through one array rather than through every row's own block.
class LookupTable {
 public:
  // One read of the look-up and a search per row cost far less than a
  // query that looks up each row in another table. The read runs in the
  // call's transaction, so it sees the rows the list's query saw.
  zqdb::DbStatus read(zqdb::DbConnection& connection, const RowLookup& lookup, const std::vector<zqdb::DbValue>& key) {
    std::vector<Row> found;
    zqdb::DbStatus status = connection.execute(lookup.query, key, &found);
    if (!status.ok()) return status;
    auto keyBefore = [](const Row& a, const Row& b) { return valueBefore(a[0], b[0]); };
    // Integer keys arrive in this order already; keys of other types would not.
    if (!std::is_sorted(found.begin(), found.end(), keyBefore)) std::sort(found.begin(), found.end(), keyBefore);
    keys_.reserve(found.size());
    values_.reserve(found.size());
    for (Row& row : found) {
      keys_.push_back(std::move(row[0]));
      values_.emplace_back(std::make_move_iterator(row.begin() + 1), std::make_move_iterator(row.end()));
    }
    if (std::all_of(keys_.begin(), keys_.end(),
                    [](const zqdb::DbValue& k) { return k.type() == zqdb::DbType::Integer; })) {
      for (const zqdb::DbValue& k : keys_) integerKeys_.push_back(k.integerValue());
    }
    keyColumn_ = lookup.keyColumn;
    return status;
  }

  // Appends the further values of the row's key to the row; false, with the
  // row unchanged, when no look-up row has its key.
  bool join(Row* row) const {
    size_t place = find((*row)[keyColumn_]);
    if (place == keys_.size()) return false;
    row->insert(row->end(), values_[place].begin(), values_[place].end());
    return true;
  }

 private:
  // The place of the key among the keys; keys_.size() when it is none.
  size_t find(const zqdb::DbValue& key) const {
    if (integerKeys_.size() == keys_.size()) {
      // Every key is an integer, as ids are: the search runs through an
      // array of integers, a fraction of the values' size, which stays in
      // the cache.
      if (key.type() != zqdb::DbType::Integer) return keys_.size();
      auto match = std::lower_bound(integerKeys_.begin(), integerKeys_.end(), key.integerValue());
      bool found = match != integerKeys_.end() && *match == key.integerValue();
      return found ? static_cast<size_t>(match - integerKeys_.begin()) : keys_.size();
    }
    auto match = std::lower_bound(keys_.begin(), keys_.end(), key, valueBefore);
    bool found = match != keys_.end() && !valueBefore(key, *match);
    return found ? static_cast<size_t>(match - keys_.begin()) : keys_.size();
  }

  std::vector<zqdb::DbValue> keys_;   // ascending
  std::vector<int64_t> integerKeys_;  // the same keys when every one is an integer, else empty
  std::vector<Row> values_;           // the rest of the row of each key
  size_t keyColumn_ = 0;
};

// Reads the list's rows, joins them to its look-ups and converts them, each
// row in one pass; a row that a look-up drops is never converted.
zqdb::DbStatus readRows(zqdb::DbConnection& connection, const RulesListSpec& spec,
                        const std::vector<zqdb::DbValue>& key, std::vector<Row>* rows) {
  zqdb::DbStatus status = connection.execute(spec.query, key, rows);
  std::vector<LookupTable> lookups(rows->empty() ? 0 : spec.lookups.size());
  for (size_t i = 0; status.ok() && i < lookups.size(); ++i) status = lookups[i].read(connection, spec.lookups[i], key);
  size_t kept = 0;
  for (size_t i = 0; status.ok() && i < rows->size(); ++i) {
    Row& row = (*rows)[i];
    if (!std::all_of(lookups.begin(), lookups.end(), [&row](const LookupTable& table) { return table.join(&row); })) {
      continue;
    }
    status = convertDefinitionRow(spec.columns, &row);
    if (kept != i) (*rows)[kept] = std::move(row);
    ++kept;
  }
  rows->resize(kept);
  if (!status.ok()) rows->clear();
  return status;
}

// Reads the list of the call's rule set into *rows and says what it holds:
// the routine's answer, with *resultCode the list's code for the loader.
int readRuleSetList(const RulesListSpec& spec, zqdb::RoutineCall& call, std::vector<std::vector<zqdb::DbValue>>* rows,
                    int* resultCode) {
  std::vector<zqdb::DbValue> key;
  *resultCode = 0;
  if (!readRoutineInputs(call, ruleSetKey(), &key)) return kRoutineNoData;
  zqdb::DbStatus status = readRows(call.connection(), spec, key, rows);
  if (!status.ok()) {
    *resultCode = spec.faultCode;
    return status.code;
  }
  if (rows->empty()) {
    *resultCode = spec.emptyCode;
    return kRoutineNoData;
  }
  return kRoutineOk;
}

int countRows(const RulesListSpec& spec, zqdb::RoutineCall& call) {
  BatchedRows& state = call.connection().packageState().get<BatchedRows>(spec.package);
  state.reset();
  int resultCode = 0;
  int answer = readRuleSetList(spec, call, &state.rows, &resultCode);
  if (!call.status().ok()) return answer;
  call.setOut(kBatchSizeParam, zqdb::DbValue::integer(kRulesBatchSize));
  call.setOut(kCountParam, zqdb::DbValue::integer(static_cast<int64_t>(state.rows.size())));
  call.setOut(kResultCodeParam, zqdb::DbValue::integer(resultCode));
  return answer;
}

// The procedure form: every row as one result set, with the count (when the
// procedure has it) and the result code as outputs.
int selectRuleSetList(const RulesListSpec& spec, bool withCount, zqdb::RoutineCall& call) {
  std::vector<std::vector<zqdb::DbValue>> rows;
  int resultCode = 0;
  int answer = readRuleSetList(spec, call, &rows, &resultCode);
  if (!call.status().ok()) return answer;
  size_t next = ruleSetKey().size();
  if (withCount) call.setOut(next++, zqdb::DbValue::integer(static_cast<int64_t>(rows.size())));
  call.setOut(next, zqdb::DbValue::integer(resultCode));
  addDefinitionRows(call, spec.columns, &rows);
  return answer;
}

int fetchBatch(const RulesListSpec& spec, zqdb::RoutineCall& call) {
  BatchedRows& state = call.connection().packageState().get<BatchedRows>(spec.package);
  const std::string routine = spec.package + "." + spec.fetchName;
  if (state.pending() == 0) {
    call.raise(zqdb::kFetchOutOfSequence,
               routine + " has no rows pending: " + spec.package + "." + spec.countName + " comes first");
    return kRoutineNoData;
  }
  size_t batch = std::min(state.pending(), static_cast<size_t>(kRulesBatchSize));
  for (size_t c = 0; c < spec.columns.size(); ++c) {
    if (call.arg(c).maxRows < batch) {
      call.raise(zqdb::kArrayTooSmall, routine + ": " + spec.columns[c].name + " takes " +
                                           std::to_string(call.arg(c).maxRows) + " rows of a batch of " +
                                           std::to_string(batch));
      return kRoutineNoData;
    }
  }
  // Each kept row is handed out once, so its values move out; row by row,
  // so that each row is visited once.
  std::vector<std::vector<zqdb::DbValue>*> columns;
  for (size_t c = 0; c < spec.columns.size(); ++c) {
    columns.push_back(&call.arg(c).rows);
    columns.back()->clear();
    columns.back()->reserve(batch);
  }
  for (size_t r = state.next; r < state.next + batch; ++r) {
    Row& row = state.rows[r];
    for (size_t c = 0; c < columns.size(); ++c) columns[c]->push_back(std::move(row[c]));
  }
  state.next += batch;
  if (state.pending() == 0) state.reset();
  return kRoutineOk;
}

zqdb::RoutineParam integerParam(const char* name, zqdb::ParamMode mode) {
  zqdb::RoutineParam param;
  param.name = name;
  param.type = zqdb::DbType::Integer;
  param.mode = mode;
  return param;
}

}  // namespace

zqdb::RoutineDef rulesListCountRoutine(const RulesListSpec& spec) {
  zqdb::RoutineDef routine;
  routine.name = spec.package + "." + spec.countName;
  for (const RoutineInput& input : ruleSetKey()) routine.params.push_back(inputParam(input));
  routine.params.push_back(integerParam("BATCHSIZE", zqdb::ParamMode::Out));
  routine.params.push_back(integerParam("COUNT", zqdb::ParamMode::Out));
  routine.params.push_back(integerParam("RESULT_CODE", zqdb::ParamMode::InOut));
  auto shared = std::make_shared<const RulesListSpec>(spec);
  routine.body = [shared](zqdb::RoutineCall& call) { return countRows(*shared, call); };
  return routine;
}

zqdb::RoutineDef rulesListFetchRoutine(const RulesListSpec& spec) {
  zqdb::RoutineDef routine;
  routine.name = spec.package + "." + spec.fetchName;
  for (const DefinitionColumn& column : spec.columns) routine.params.push_back(outputParam(column, true));
  auto shared = std::make_shared<const RulesListSpec>(spec);
  routine.body = [shared](zqdb::RoutineCall& call) { return fetchBatch(*shared, call); };
  return routine;
}

zqdb::RoutineDef rulesListProcedure(const RulesListSpec& spec, bool withCount) {
  zqdb::RoutineDef routine;
  routine.name = spec.package;
  for (const RoutineInput& input : ruleSetKey()) routine.params.push_back(inputParam(input));
  if (withCount) routine.params.push_back(integerParam("COUNT", zqdb::ParamMode::Out));
  routine.params.push_back(integerParam("RESULT_CODE", zqdb::ParamMode::Out));
  auto shared = std::make_shared<const RulesListSpec>(spec);
  routine.body = [shared, withCount](zqdb::RoutineCall& call) { return selectRuleSetList(*shared, withCount, call); };
  return routine;
}

}  // namespace zqschema
