#include "schema/routines/ListPackage.h"

#include <memory>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/DbStatus.h"
#include "platform/dbserver/PackageState.h"
#include "platform/dbserver/RoutineCall.h"
#include "schema/routines/SingleRowRoutine.h"

namespace zqschema {

namespace {

// The rows a count call found, waiting for the fetch call of its package.
class PendingRows : public zqdb::PackageState {
 public:
  bool pending = false;
  std::vector<std::vector<zqdb::DbValue>> rows;
};

bool hasKey(const ListPackageSpec& spec) { return spec.key.name != nullptr; }

// Positions of the count call's outputs: after the key, the header's columns
// with CNT among them.
size_t countPosition(const ListPackageSpec& spec) { return (hasKey(spec) ? 1 : 0) + spec.countAt; }
size_t headerPosition(const ListPackageSpec& spec, size_t column) {
  return (hasKey(spec) ? 1 : 0) + column + (column >= spec.countAt ? 1 : 0);
}

// Reads the list of the call's key: the header's values (when the list has
// a header) and the converted rows. kRoutineOk, or kRoutineNoData when the
// key is invalid, has no header row or the rows cannot be read (then raised
// on the call).
int readList(const ListPackageSpec& spec, zqdb::RoutineCall& call, std::vector<zqdb::DbValue>* header,
             std::vector<std::vector<zqdb::DbValue>>* rows) {
  std::vector<zqdb::DbValue> params;
  if (hasKey(spec) && !readRoutineInputs(call, {spec.key}, &params)) return kRoutineNoData;
  if (!spec.headerQuery.empty()) {
    int rc =
        readDefinitionRow(call, spec.package + "." + spec.countName, spec.headerQuery, params, spec.header, header);
    if (rc != kRoutineOk) return rc;
  }
  // The rows are converted where the query left them.
  zqdb::DbStatus status = call.connection().execute(spec.query, params, rows);
  for (size_t i = 0; status.ok() && i < rows->size(); ++i) status = convertDefinitionRow(spec.columns, &(*rows)[i]);
  if (!status.ok()) {
    call.connection().giveBackRows(rows);
    call.raise(status);
    return kRoutineNoData;
  }
  return kRoutineOk;
}

int countRows(const ListPackageSpec& spec, zqdb::RoutineCall& call) {
  PendingRows& state = call.connection().packageState().get<PendingRows>(spec.package);
  state.pending = false;
  call.connection().giveBackRows(&state.rows);
  std::vector<zqdb::DbValue> header;
  int rc = readList(spec, call, &header, &state.rows);
  if (rc != kRoutineOk) {
    if (call.status().ok()) call.setOut(countPosition(spec), zqdb::DbValue::integer(0));
    return rc;
  }
  state.pending = true;
  call.setOut(countPosition(spec), zqdb::DbValue::integer(static_cast<int64_t>(state.rows.size())));
  for (size_t c = 0; c < header.size(); ++c) call.setOut(headerPosition(spec, c), header[c]);
  return kRoutineOk;
}

// The procedure form: the key, then the header's values as outputs, and
// the rows as a result set.
int selectList(const ListPackageSpec& spec, const std::vector<size_t>& order, zqdb::RoutineCall& call) {
  std::vector<zqdb::DbValue> header;
  std::vector<std::vector<zqdb::DbValue>> rows;
  int rc = readList(spec, call, &header, &rows);
  if (rc != kRoutineOk) return rc;
  const size_t first = hasKey(spec) ? 1 : 0;
  for (size_t c = 0; c < header.size(); ++c) call.setOut(first + c, header[c]);
  addDefinitionRows(call, spec.columns, &rows, order);
  return kRoutineOk;
}

int fetchRows(const ListPackageSpec& spec, zqdb::RoutineCall& call) {
  PendingRows& state = call.connection().packageState().get<PendingRows>(spec.package);
  if (!state.pending) {
    call.raise(zqdb::kFetchOutOfSequence,
               spec.package + "." + spec.fetchName + " needs " + spec.package + "." + spec.countName + " first");
    return kRoutineNoData;
  }
  // The kept rows are forgotten below, so their values move out.
  for (size_t c = 0; c < spec.columns.size(); ++c) {
    std::vector<zqdb::DbValue>& column = call.arg(c).rows;
    column.clear();
    column.reserve(state.rows.size());
    for (std::vector<zqdb::DbValue>& row : state.rows) column.push_back(std::move(row[c]));
  }
  state.pending = false;
  call.connection().giveBackRows(&state.rows);
  return kRoutineOk;
}

}  // namespace

std::string joinText(std::initializer_list<std::string_view> pieces) {
  size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::string text;
  text.reserve(size);
  for (std::string_view piece : pieces) text.append(piece);
  return text;
}

zqdb::RoutineDef listCountRoutine(const ListPackageSpec& spec) {
  zqdb::RoutineDef routine;
  routine.name = spec.package + "." + spec.countName;
  if (hasKey(spec)) routine.params.push_back(inputParam(spec.key));
  zqdb::RoutineParam count;
  count.name = "CNT";
  count.type = zqdb::DbType::Integer;
  count.mode = hasKey(spec) ? zqdb::ParamMode::InOut : zqdb::ParamMode::Out;
  for (size_t c = 0; c <= spec.header.size(); ++c) {
    if (c == spec.countAt) routine.params.push_back(count);
    if (c < spec.header.size()) routine.params.push_back(outputParam(spec.header[c], false));
  }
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

zqdb::RoutineDef listProcedure(const ListPackageSpec& spec, std::vector<size_t> columnOrder) {
  zqdb::RoutineDef routine;
  routine.name = spec.package;
  if (hasKey(spec)) routine.params.push_back(inputParam(spec.key));
  for (const DefinitionColumn& column : spec.header) routine.params.push_back(outputParam(column, false));
  auto shared = std::make_shared<const ListPackageSpec>(spec);
  routine.body = [shared, columnOrder](zqdb::RoutineCall& call) { return selectList(*shared, columnOrder, call); };
  return routine;
}

}  // namespace zqschema
