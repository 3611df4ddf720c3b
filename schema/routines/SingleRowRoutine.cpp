#include "schema/routines/SingleRowRoutine.h"

#include <memory>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/DbStatus.h"
#include "platform/dbserver/RoutineCall.h"

namespace zqschema {

namespace {

void setOutputs(zqdb::RoutineCall& call, size_t first, const std::vector<zqdb::DbValue>& values) {
  for (size_t i = 0; i < values.size(); ++i) call.setOut(first + i, values[i]);
}

int readSingleRow(const SingleRowSpec& spec, zqdb::RoutineCall& call) {
  std::vector<zqdb::DbValue> params;
  if (!readRoutineInputs(call, spec.inputs, &params)) return kRoutineNoData;
  std::vector<std::vector<zqdb::DbValue>> rows;
  zqdb::DbStatus status = call.connection().execute(spec.query, params, &rows);
  if (status.ok() && rows.size() > 1) {
    status = zqdb::DbStatus::error(zqdb::kExactFetchTooMany, spec.name + " found " + std::to_string(rows.size()) + " rows");
  }
  if (!status.ok()) {
    call.raise(status);
    return kRoutineNoData;
  }
  if (rows.empty()) {
    setOutputs(call, spec.inputs.size(), spec.notFound);
    return kRoutineNoData;
  }
  std::vector<zqdb::DbValue> values;
  status = convertDefinitionRow(spec.outputs, rows[0], &values);
  if (!status.ok()) {
    call.raise(status);
    return kRoutineNoData;
  }
  setOutputs(call, spec.inputs.size(), values);
  return kRoutineOk;
}

}  // namespace

zqdb::RoutineDef singleRowRoutine(const SingleRowSpec& spec) {
  zqdb::RoutineDef routine;
  routine.name = spec.name;
  for (const RoutineInput& input : spec.inputs) routine.params.push_back(inputParam(input));
  for (const DefinitionColumn& column : spec.outputs) routine.params.push_back(outputParam(column, false));
  auto shared = std::make_shared<const SingleRowSpec>(spec);
  routine.body = [shared](zqdb::RoutineCall& call) { return readSingleRow(*shared, call); };
  return routine;
}

}  // namespace zqschema
