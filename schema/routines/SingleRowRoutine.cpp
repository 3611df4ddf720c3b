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
  std::vector<zqdb::DbValue> values;
  int rc = readDefinitionRow(call, spec.name, spec.query, params, spec.outputs, &values);
  if (rc == kRoutineOk) {
    setOutputs(call, spec.inputs.size(), values);
  } else if (call.status().ok()) {
    setOutputs(call, spec.inputs.size(), spec.notFound);
  }
  return rc;
}

}  // namespace

int readDefinitionRow(zqdb::RoutineCall& call, const std::string& routine, const std::string& query,
                      const std::vector<zqdb::DbValue>& params, const std::vector<DefinitionColumn>& columns,
                      std::vector<zqdb::DbValue>* values) {
  std::vector<std::vector<zqdb::DbValue>> rows;
  zqdb::DbStatus status = call.connection().execute(query, params, &rows);
  if (status.ok() && rows.size() > 1) {
    status = zqdb::DbStatus::error(zqdb::kExactFetchTooMany, routine + " found " + std::to_string(rows.size()) + " rows");
  }
  if (status.ok() && !rows.empty()) status = convertDefinitionRow(columns, rows[0], values);
  if (!status.ok()) {
    call.raise(status);
    return kRoutineNoData;
  }
  return rows.empty() ? kRoutineNoData : kRoutineOk;
}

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
