/*
 * Checks a call's leading arguments against a list of inputs and converts them to statement
 * parameters; entry i of the list describes argument i and fills parameter i, and the first bad
 * argument ends the read.
 */
#include "schema/routines/RoutineInputs.h"

#include <cstdint>
#include <limits>
#include <string>

#include "platform/dbserver/DbStatus.h"

namespace zqschema {

namespace {

bool readId(zqdb::RoutineCall& call, size_t i, const RoutineInput& input, zqdb::DbValue* out) {
  const zqdb::DbValue& value = call.in(i);
  int64_t id = 0;
  // Null is tested before the conversion, and the range after it has filled id: 2147483648 fits
  // int64_t but is refused here.
  if (value.isNull() || !value.toInteger(&id).ok() || id < std::numeric_limits<int32_t>::min() ||
      id > std::numeric_limits<int32_t>::max()) {
    call.raise(zqdb::kValueError, std::string(input.name) + " must be a 32-bit integer");
    return false;
  }
  *out = zqdb::DbValue::integer(id);
  return true;
}

bool readName(zqdb::RoutineCall& call, size_t i, const RoutineInput& input, zqdb::DbValue* out) {
  const zqdb::DbValue& value = call.in(i);
  // Null stays a null parameter and skips the text conversion and length check.
  if (value.isNull()) {
    *out = zqdb::DbValue::null();
    return true;
  }
  std::string text = value.toText();
  // A length of 32 passes; 33 is refused, not truncated.
  if (text.size() > kMaxNameLength) {
    call.raise(zqdb::kValueError,
               std::string(input.name) + " is longer than " + std::to_string(kMaxNameLength) + " characters");
    return false;
  }
  *out = zqdb::DbValue::text(text);
  return true;
}

}  // namespace

zqdb::RoutineParam inputParam(const RoutineInput& input) {
  zqdb::RoutineParam param;
  param.name = input.name;
  // Must agree with the choice of reader in readRoutineInputs.
  param.type = input.kind == InputKind::Id ? zqdb::DbType::Integer : zqdb::DbType::Text;
  param.mode = zqdb::ParamMode::In;
  return param;
}

bool readRoutineInputs(zqdb::RoutineCall& call, const std::vector<RoutineInput>& inputs,
                       std::vector<zqdb::DbValue>* params) {
  // Gives each reader a slot to fill and drops old contents. After a failure the remaining slots
  // hold defaults, so use them only on true.
  params->assign(inputs.size(), zqdb::DbValue());
  for (size_t i = 0; i < inputs.size(); ++i) {
    bool ok = inputs[i].kind == InputKind::Id ? readId(call, i, inputs[i], &(*params)[i])
                                              : readName(call, i, inputs[i], &(*params)[i]);
    if (!ok) return false;
  }
  return true;
}

}  // namespace zqschema
