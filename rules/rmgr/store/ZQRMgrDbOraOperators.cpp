// The operator catalogue, and the checks of the options of "putqueue" and
// "reformat" actions before they are written.
#include <cctype>
#include <cstring>

#include "formatter/fmgr/ZQFMgrDbAbs.h"
#include "rules/rmgr/store/RMgrRow.h"
#include "rules/rmgr/store/ZQRMgrDbOra.h"

namespace {

constexpr size_t kQueueFormatLimit = 8;
constexpr size_t kExpiryDigitsLimit = 9;

bool isEmpty(const char* text) { return text == nullptr || text[0] == '\0'; }
bool equals(const char* text, const char* word) { return std::strcmp(text, word) == 0; }

// An expiry is a count of 1 to 9 decimal digits.
bool isExpiry(const char* value) {
  size_t length = std::strlen(value);
  if (length == 0 || length > kExpiryDigitsLimit) return false;
  for (size_t i = 0; i < length; ++i)
    if (!std::isdigit(static_cast<unsigned char>(value[i]))) return false;
  return true;
}

// The code a putqueue option's value is refused with, or 0 when it passes.
int queueOptionFault(const char* option, const char* value) {
  if (equals(option, "QLV_FORMAT")) return std::strlen(value) <= kQueueFormatLimit ? 0 : kRMgrBadQueueFormat;
  if (equals(option, "QLV_PROPAGATE"))
    return equals(value, "PROPAGATE") || equals(value, "NO_PROPAGATE") ? 0 : kRMgrBadQueuePropagate;
  if (equals(option, "QLV_PERSIST"))
    return equals(value, "PERSIST") || equals(value, "NO_PERSIST") ? 0 : kRMgrBadQueuePersist;
  if (equals(option, "QLV_EXPIRY")) return isExpiry(value) ? 0 : kRMgrBadQueueExpiry;
  return 0;
}

}  // namespace

int ZQRMgrDbOra::readOperators(ZQRMgrList<ZQRMgrOperator>* list) {
  error_->setDatabase(kRMgrNoError);
  list->setHighIndex(-1);
  int rows = run(kSelectOperators);
  if (rows < 0) return dbFail(kRMgrDbOperatorRead);
  if (rows == 0) return appFail(kRMgrNoMoreOperators);
  int next = 0;
  for (int i = 0; i < rows; ++i) {
    if (columnInt(row(i), 3) == 0) continue;  // not offered to the editor
    ZQRMgrOperator& entry = (*list)[next];
    entry.operatorId = columnInt(row(i), 0);
    columnField(row(i), 1, entry.symbol);
    entry.operatorType = columnInt(row(i), 2);
    list->setHighIndex(next++);
  }
  return 1;
}

int ZQRMgrDbOra::readOperatorType(int operatorId, int* out) {
  error_->setDatabase(kRMgrNoError);
  if (run(kSelectOperatorType, operatorId) != 1) return dbFail(kRMgrDbOperatorTypeRead);
  *out = columnInt(row(0), 0);
  return 1;
}

int ZQRMgrDbOra::readOperatorSymbol(int operatorId, char* out) {
  error_->setDatabase(kRMgrNoError);
  if (run(kSelectOperatorSymbol, operatorId) != 1) return dbFail(kRMgrDbOperatorRead);
  columnTrimmed(row(0), 0, out, kRMgrNameSize);
  return 1;
}

int ZQRMgrDbOra::validateActionOption(const char* action, const char* option, const char* value) {
  if (isEmpty(action) || isEmpty(option) || isEmpty(value)) return appFail(kRMgrBadAction);
  if (equals(action, "putqueue")) {
    int fault = queueOptionFault(option, value);
    return fault == 0 ? 1 : appFail(fault);
  }
  if (!equals(action, "reformat")) return 1;
  // The option names a format, read through a format-definition store of
  // its own that goes again whatever the outcome.
  ZQFMgrDbAbs* formats = createFMgrDb(session_);
  if (formats == nullptr) return appFail(kRMgrNoMemory);
  FormatInfo format{};
  format.marker = kFMgrRecordMarker;
  int found = formats->readFormat(value, &format, nullptr);
  deleteFMgrDb(formats);
  if (!found) return appFail(kRMgrBadReformatOption);
  if (equals(option, "TARGET_FORMAT") && format.inputInd == 0) return 1;
  if (equals(option, "INPUT_FORMAT") && format.inputInd == 1) return 1;
  return appFail(kRMgrBadReformatOption);
}
