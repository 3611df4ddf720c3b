/*
 * Turns a SingleRowSpec into a routine definition whose body, on each call, reads the inputs, runs
 * the query, converts the one row and sets the outputs. The parameter list and the body both place
 * an output through outputPosition, so declared and filled positions agree. readDefinitionRow does
 * the query part from plain arguments, without needing a spec.
 */
#include "schema/routines/SingleRowRoutine.h"

#include <memory>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/DbStatus.h"
#include "platform/dbserver/RoutineCall.h"

namespace zqschema {

namespace {

// Where output i stands among the routine's parameters.
size_t outputPosition(const SingleRowSpec& spec, const std::vector<size_t>& places, size_t i) {
  // With two inputs and places {1, 0}, output 0 goes to 2 + 1 = 3 and output 1 to 2. A non-empty
  // places needs an entry for each output, as the index is not checked.
  return spec.inputs.size() + (places.empty() ? i : places[i]);
}

void setOutputs(zqdb::RoutineCall& call, const SingleRowSpec& spec, const std::vector<size_t>& places,
                const std::vector<zqdb::DbValue>& values) {
  // Bounded by values, not by spec.outputs: an empty notFound therefore sets nothing.
  for (size_t i = 0; i < values.size(); ++i) call.setOut(outputPosition(spec, places, i), values[i]);
}

int readSingleRow(const SingleRowSpec& spec, const std::vector<size_t>& places, zqdb::RoutineCall& call) {
  std::vector<zqdb::DbValue> params;
  if (!readRoutineInputs(call, spec.inputs, &params)) return kRoutineNoData;
  std::vector<zqdb::DbValue> values;
  int rc = readDefinitionRow(call, spec.name, spec.query, params, spec.outputs, &values);
  if (rc == kRoutineOk) {
    setOutputs(call, spec, places, values);
  } else if (call.status().ok()) {
    // No row and a failed read give the same return code; only the call's status tells them apart,
    // and after a failure the outputs stay unset.
    setOutputs(call, spec, places, spec.notFound);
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
    status =
        zqdb::DbStatus::error(zqdb::kExactFetchTooMany, routine + " found " + std::to_string(rows.size()) + " rows");
  }
  if (status.ok() && !rows.empty()) {
    *values = std::move(rows[0]);
    status = convertDefinitionRow(columns, values);
  }
  if (!status.ok()) {
    call.raise(status);
    return kRoutineNoData;
  }
  // Only the inner row was moved from, so rows still has its one element here.
  return rows.empty() ? kRoutineNoData : kRoutineOk;
}

zqdb::RoutineDef singleRowRoutine(const SingleRowSpec& spec, std::vector<size_t> outputPlaces) {
  zqdb::RoutineDef routine;
  routine.name = spec.name;
  for (const RoutineInput& input : spec.inputs) routine.params.push_back(inputParam(input));
  // Sized before the loop because outputs may be filled out of order.
  routine.params.resize(spec.inputs.size() + spec.outputs.size());
  for (size_t i = 0; i < spec.outputs.size(); ++i) {
    routine.params[outputPosition(spec, outputPlaces, i)] = outputParam(spec.outputs[i], false);
  }
  // The body runs after this function has returned, so it holds its own copy of the spec, which
  // copies of the lambda share.
  auto shared = std::make_shared<const SingleRowSpec>(spec);
  routine.body = [shared, outputPlaces](zqdb::RoutineCall& call) { return readSingleRow(*shared, outputPlaces, call); };
  return routine;
}

}  // namespace zqschema
