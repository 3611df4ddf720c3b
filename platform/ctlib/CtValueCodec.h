// Values of the server as the client library writes them into bound
// buffers, and the library's date forms.
#ifndef ZQ_PLATFORM_CTLIB_CTVALUECODEC_H_
#define ZQ_PLATFORM_CTLIB_CTVALUECODEC_H_

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "platform/ctlib/CtHandles.h"
#include "platform/ctlib/CtResult.h"
#include "platform/dbserver/DbValue.h"

namespace zqct {

// Whether a column can be bound as the datatype on this context (a caller's
// datatype needs its conversion installed).
bool canBind(const CtContext* context, CS_INT datatype);

// The bytes a value of a fixed-size datatype takes (int, real, float and the
// two date forms); 0 for every other datatype.
CS_INT fixedLength(CS_INT datatype);

enum class WriteOutcome {
  Written,
  Cut,     // what fits was written; the indicator holds the full length
  Failed,  // the value cannot be converted to the bound datatype
};

// Writes one value of the column into its binding, never more than the
// binding's maximum length: a fixed-size value that does not fit fails.
// scratch holds the copy a caller's conversion is given, and keeps its
// storage for the next value.
WriteOutcome writeAnyValue(CtContext* context, const ResultColumn& column, const zqdb::DbValue& value,
                           const CtBinding& binding, std::string& scratch);
// (Inline for what a result holds most: an integer bound as an int.)
inline WriteOutcome writeValue(CtContext* context, const ResultColumn& column, const zqdb::DbValue& value,
                               const CtBinding& binding, std::string& scratch) {
  const int64_t number = value.integerValue();
  const bool plainInt = binding.format.datatype == CS_INT_TYPE && value.type() == zqdb::DbType::Integer &&
                        binding.format.maxlength >= static_cast<CS_INT>(sizeof(int32_t)) &&
                        number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max();
  if (!plainInt) return writeAnyValue(context, column, value, binding, scratch);
  const auto narrow = static_cast<int32_t>(number);
  std::memcpy(binding.buffer, &narrow, sizeof narrow);
  if (binding.copied != nullptr) *binding.copied = sizeof narrow;
  if (binding.indicator != nullptr) *binding.indicator = 0;
  return WriteOutcome::Written;
}

// 14 date digits YYYYMMDDHHMMSS and the library's date forms.
bool dateTimeFromDigits(const std::string& digits, CtDateTime* out);
bool dateTime4FromDigits(const std::string& digits, CtDateTime4* out);
bool crackDateTime(const CtDateTime& value, CtDateRec* out);
bool crackDateTime4(const CtDateTime4& value, CtDateRec* out);

}  // namespace zqct

#endif  // ZQ_PLATFORM_CTLIB_CTVALUECODEC_H_
