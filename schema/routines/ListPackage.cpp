#include "schema/routines/ListPackage.h"

#include <memory>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/DbStatus.h"
#include "platform/dbserver/PackageState.h"
#include "platform/dbserver/RoutineCall.h"

namespace zqschema {

namespace {

// The rows a count call found, waiting for the fetch call of its package.
class PendingRows : public zqdb::PackageState {
 public:
  bool pending = false;
  std::vector<std::vector<zqdb::DbValue>> rows;
};

int countRows(const ListPackageSpec& spec, zqdb::RoutineCall& call) {
  PendingRows& state = call.connection().packageState().get<PendingRows>(spec.package);
  state.pending = false;
  state.rows.clear();
  std::vector<zqdb::DbValue> params;
  if (!readRoutineInputs(call, {spec.key}, &params)) return kRoutineNoData;
  std::vector<std::vector<zqdb::DbValue>> stored;
  zqdb::DbStatus status = call.connection().execute(spec.query, params, &stored);
  for (size_t i = 0; status.ok() && i < stored.size(); ++i) {
    state.rows.emplace_back();
    status = convertDefinitionRow(spec.columns, stored[i], &state.rows.back());
  }
  if (!status.ok()) {
    state.rows.clear();
    call.raise(status);
    return kRoutineNoData;
  }
  state.pending = true;
  call.setOut(1, zqdb::DbValue::integer(static_cast<int64_t>(state.rows.size())));
  return kRoutineOk;
}

int fetchRows(const ListPackageSpec& spec, zqdb::RoutineCall& call) {
  PendingRows& state = call.connection().packageState().get<PendingRows>(spec.package);
  if (!state.pending) {
    call.raise(zqdb::kFetchOutOfSequence, spec.package + "." + spec.fetchName + " needs " + spec.package + "." +
                                              spec.countName + " first");
    return kRoutineNoData;
  }
  for (size_t c = 0; c < spec.columns.size(); ++c) {
    std::vector<zqdb::DbValue>& column = call.arg(c).rows;
    column.clear();
    for (const std::vector<zqdb::DbValue>& row : state.rows) column.push_back(row[c]);
  }
  state.pending = false;
  state.rows.clear();
  return kRoutineOk;
}

}  // namespace

zqdb::RoutineDef listCountRoutine(const ListPackageSpec& spec) {
  zqdb::RoutineDef routine;
  routine.name = spec.package + "." + spec.countName;
  routine.params.push_back(inputParam(spec.key));
  zqdb::RoutineParam count;
  count.name = "CNT";
  count.type = zqdb::DbType::Integer;
  count.mode = zqdb::ParamMode::InOut;
  routine.params.push_back(count);
  auto shared = std::make_shared<const ListPackageSpec>(spec);
  routine.body = [shared](zqdb::RoutineCall& call) { return countRows(*shared, call); };
  return routine;
}

zqdb::RoutineDef listFetchRoutine(const ListPackageSpec& spec) {
  zqdb::RoutineDef routine;
  routine.name = spec.package + "." + spec.fetchName;
  for (const DefinitionColumn& column : spec.columns) routine.params.push_back(outputParam(column, true));
  auto shared = std::make_shared<const ListPackageSpec>(spec);
  routine.body = [shared](zqdb::RoutineCall& call) { return fetchRows(*shared, call); };
  return routine;
}

}  // namespace zqschema
