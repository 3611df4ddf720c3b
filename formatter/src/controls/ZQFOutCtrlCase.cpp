#include "formatter/src/controls/ZQFOutCtrlCase.h"

#include <ostream>

#include "formatter/src/controls/ControlOutputValue.h"
#include "formatter/src/loader/FormatLoader.h"

namespace {

char toLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char toUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

ZQFOutCtrlCase::ZQFOutCtrlCase(int controlId, const char* name, int caseId)
    : ZQFControlCollectionPart(controlId), caseId_(caseId) {
  setName(name);
  acceptCaseId();
}

ZQFOutCtrlCase::ZQFOutCtrlCase(DbmsSession* session, int controlId) : ZQFControlCollectionPart(controlId) {
  if (fmtDbGetCase(session, controlId, &caseId_, nameBuffer()) == 1) acceptCaseId();
}

void ZQFOutCtrlCase::acceptCaseId() {
  if (caseId_ == kLower || caseId_ == kUpper) markLoaded();
}

int ZQFOutCtrlCase::apply(ControlValue&, ControlValue& output) {
  ControlOutputValue* value = takeOutput(output);
  if (value == nullptr) return 1;
  char (*change)(char) = caseId_ == kLower ? toLower : toUpper;
  char* bytes = value->mutableData();
  for (int i = 0; i < value->length(); ++i) bytes[i] = change(bytes[i]);
  return 0;
}

void ZQFOutCtrlCase::dump(std::ostream& stream, int indent) const {
  ZQFControlCollectionPart::dump(stream, indent);
  dumpLabel(stream, indent, "Case Type: ") << caseId_ << "\n";
}
