// The comparison value of an argument in its three columns: ARG_VAL for
// texts and second fields, WHOLE_NUM_PART and DECIMAL_PART for numbers,
// chosen by the operator's value-type code.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rules/rmgr/records/ZQRMgrValueTypes.h"
#include "rules/rmgr/store/ZQRMgrDbOra.h"

namespace {

// The number at the start of a value (leading blanks skipped, reading stops
// where the number ends, 0 when there is none), truncated toward zero.
// False when it does not fit 32 bits.
bool wholePart(const char* value, int* whole) {
  char* end = nullptr;
  errno = 0;
  double number = std::strtod(value, &end);
  if (end == value) number = 0;
  if (errno == ERANGE || !std::isfinite(number)) return false;
  double truncated = std::trunc(number);
  if (truncated < INT32_MIN || truncated > INT32_MAX) return false;
  *whole = static_cast<int>(truncated);
  return true;
}

bool isNegative(const char* value) {
  double number = std::strtod(value, nullptr);
  return number < 0;
}

}  // namespace

int ZQRMgrDbOra::convertArgumentValue(int operatorType, const char* value, char* valueText, int* whole, char* decimal) {
  copyText(valueText, kRMgrLongSize, " ");
  copyText(decimal, kRMgrLongSize, " ");
  *whole = 0;
  if (value == nullptr) value = "";
  switch (valueKind(operatorType)) {
    case kValueKindNone:
      return 1;
    case kValueKindInteger:
      if (!wholePart(value, whole)) return appFail(kRMgrConversion);
      return 1;
    case kValueKindDecimal: {
      const char* point = std::strchr(value, '.');
      if (point == nullptr || !wholePart(value, whole)) return appFail(kRMgrConversion);
      const char* digits = point + 1;
      if (*digits == '\0') digits = "0";
      // The sign of a value between -1 and 0 can only live in the decimals.
      bool signInDecimals = *whole == 0 && isNegative(value);
      std::snprintf(decimal, kRMgrLongSize, "%s%s", signInDecimals ? "-" : "", digits);
      return 1;
    }
    case kValueKindText:
    case kValueKindField:
      copyText(valueText, kRMgrLongSize, value);
      return 1;
    default:
      return appFail(kRMgrUnknownOperatorType);
  }
}

int ZQRMgrDbOra::formatArgumentValue(int operatorType, const char* valueText, int whole, const char* decimal,
                                     char* out) {
  if (valueText == nullptr) valueText = "";
  if (decimal == nullptr) decimal = "";
  switch (valueKind(operatorType)) {
    case kValueKindInteger:
      std::snprintf(out, kRMgrLongSize, "%d", whole);
      break;
    case kValueKindDecimal:
      if (decimal[0] == '-') {
        std::snprintf(out, kRMgrLongSize, "-%d.%s", whole, decimal + 1);
      } else {
        std::snprintf(out, kRMgrLongSize, "%d.%s", whole, decimal);
      }
      break;
    case kValueKindText:
    case kValueKindField:
      copyText(out, kRMgrLongSize, valueText);
      break;
    default:
      out[0] = '\0';
      break;
  }
  return 1;
}
