/*
 * Computes a field's value by calling a named exit routine. apply finds the routine in the
 * formatter's registry or through the library lookup, calls it with the field's parse context,
 * turns the result into bytes, stores and if need be converts them, and then runs the clean-up
 * routine. The lookup function is one variable shared by all controls of the process, while found
 * exits are kept per registry. Failures are reported through FormatterErrorManager.
 */
#include "formatter/src/controls/ZQFOutCtrlUserExit.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/controls/ControlOutputValue.h"
#include "formatter/src/controls/ControlPlacement.h"
#include "formatter/src/controls/MathValue.h"
#include "formatter/src/controls/UserExitRegistry.h"
#include "formatter/src/controls/ZQParsedFields.h"
#include "formatter/src/loader/FormatLoader.h"
#include "formatter/src/types/DataType.h"

namespace {

// Code of the errors whose whole text is made here.

ZQUserExitLookup libraryLookup = DllZQGetUserExitFuncPtrs;

// The exit's result as the text or bytes that become the value; false for
// a kind that is none of long, double and bytes.
bool resultBytes(const ZQExitRet& result, std::string& bytes) {
  // The longest 64-bit long takes 20 characters with its sign, so 32 bytes also leave room for the
  // terminator.
  char text[32];
  switch (result.kind()) {
    case ZQExitRet::kLong:
      std::snprintf(text, sizeof(text), "%ld", result.longValue());
      bytes = text;
      return true;
    case ZQExitRet::kDouble:
      bytes = MathValue::ofDouble(result.doubleValue()).format(1, 6);
      return true;
    case ZQExitRet::kBytes:
      // Null bytes or a length of 0 or less give an empty value. The explicit length keeps zero
      // bytes inside the data.
      bytes.assign(result.bytes() != nullptr ? result.bytes() : "",
                   result.bytes() != nullptr && result.length() > 0 ? static_cast<size_t>(result.length()) : 0);
      return true;
    default:
      return false;
  }
}

// The registered entry of the name, looking it up in the library first
// when the formatter has not used it yet; null when there is none.
UserExitEntry* findExit(UserExitRegistry& registry, char* exitName) {
  UserExitEntry* entry = nullptr;
  if (registry.find(exitName, entry)) return entry;
  ZQExitRoutine exit = nullptr;
  ZQExitCleanupRoutine cleanup = nullptr;
  libraryLookup(exitName, exit, cleanup);
  // Only a routine that was found is registered, so a name without one is looked up again at the
  // next apply.
  return exit != nullptr ? registry.add(exitName, exit, cleanup) : nullptr;
}

}  // namespace

ZQFOutCtrlUserExit::ZQFOutCtrlUserExit(int controlId, const char* name, const char* exitName)
    : ZQFControlCollectionPart(controlId) {
  std::snprintf(exitName_, sizeof(exitName_), "%s", exitName != nullptr ? exitName : "");
  setName(name);
  markLoaded();
}

ZQFOutCtrlUserExit::ZQFOutCtrlUserExit(DbmsSession* session, int controlId) : ZQFControlCollectionPart(controlId) {
  const int read = fmtDbGetExit(session, controlId, exitName_, nameBuffer());
  // The terminator is set whatever the read returned, because apply and dump use the name as a C
  // string.
  exitName_[kExitNameSize - 1] = '\0';
  if (read == 1) markLoaded();
}

void ZQFOutCtrlUserExit::setLibraryLookup(ZQUserExitLookup lookup) {
  libraryLookup = lookup != nullptr ? lookup : DllZQGetUserExitFuncPtrs;
}

int ZQFOutCtrlUserExit::apply(ControlValue&, ControlValue& output) {
  ControlOutputValue* value = takeOutput(output);
  if (value == nullptr) return 1;
  if (exitName_[0] == '\0') {
    FormatterErrorManager::raise(kFmtPassThrough, "No function name associated with user exit!");
    return 1;
  }
  const ControlContext& context = value->context();
  if (context.exitRegistry == nullptr || context.session == nullptr) {
    FormatterErrorManager::raise(kFmtPassThrough, "No formatter session for user exit!");
    return 1;
  }
  UserExitEntry* entry = findExit(*context.exitRegistry, exitName_);
  // Holds the longest exit name, 511 characters, with about 1200 left for the wording and the
  // exit's message; snprintf cuts what is longer.
  char text[kExitNameSize + 1200];
  if (entry == nullptr) {
    std::snprintf(text, sizeof(text), "Exit '%s' not found", exitName_);
    FormatterErrorManager::raise(kFmtUserExitNotFound, text);
    return 1;
  }
  // These fields carry at most 35 characters of the exit name, although the lookup above used the
  // full one.
  const ZQParsedFields fields(context.fieldTree, context.inputField, context.outputItem, exitName_);
  const ZQExitRet result = entry->callExit(*context.session, fields);
  // A non-zero status ends the call before the value is touched, so the field keeps its old value
  // and no clean-up runs.
  if (result.status() != 0) {
    std::snprintf(text, sizeof(text), "Exit '%s' call failed, status = %d, message = %s", entry->name().c_str(),
                  result.status(), result.message() != nullptr ? result.message() : "");
    FormatterErrorManager::raise(kFmtUserExitFailed, text);
    return 1;
  }
  std::string bytes;
  if (!resultBytes(result, bytes)) {
    FormatterErrorManager::raise(kFmtUserExitFailed, "Exit returned undefined type!");
    return 0;
  }
  int failed = 0;
  value->setData(bytes.data(), static_cast<int>(bytes.size()));
  // Types in this range take the result bytes as they are; for the others the bytes just stored
  // are read as an ASCII string and converted to the field's type.
  const bool isText = value->dataTypeId() >= kNotApplicable && value->dataTypeId() <= kAsciiNumeric;
  if (!isText && !setConvertedValue(*value, kAsciiString, value->data(), value->length())) failed = 1;
  // Runs even when the conversion failed. The value is already set here, so a clean-up error makes
  // apply return 1 but leaves the new value in place.
  const long cleanup = entry->callCleanup();
  if (cleanup != 0) {
    std::snprintf(text, sizeof(text), "Exit '%s' clean up call failed, status = %ld", entry->name().c_str(), cleanup);
    FormatterErrorManager::raise(kFmtUserExitCleanupFailed, text);
    failed = 1;
  }
  return failed;
}

void ZQFOutCtrlUserExit::dump(std::ostream& stream, int indent) const {
  ZQFControlCollectionPart::dump(stream, indent);
  dumpLabel(stream, indent, "Exit Routine Name: ") << exitName_ << "\n";
}
