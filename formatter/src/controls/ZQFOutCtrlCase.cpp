#include "formatter/src/controls/ZQFOutCtrlCase.h"

#include <ostream>

#include "formatter/src/controls/ControlOutputValue.h"
#include "formatter/src/loader/FormatLoader.h"

namespace {

// Moves the ASCII letters from..from+25 of the bytes by the same distance
// to those of the other case, in one loop over the bytes (a control runs on
// every reformat of its field); other bytes stay as they are.
void moveLetters(char* bytes, int length, char from, char to) {
  for (int i = 0; i < length; ++i) {
    if (bytes[i] >= from && bytes[i] <= from + 25) bytes[i] = static_cast<char>(bytes[i] - from + to);
  }
}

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
  changeCase(value->mutableData(), value->length());
  return 0;
}

void ZQFOutCtrlCase::changeCase(char* bytes, int length) const {
  if (caseId_ == kLower)
    moveLetters(bytes, length, 'A', 'a');
  else
    moveLetters(bytes, length, 'a', 'A');
}

void ZQFOutCtrlCase::dump(std::ostream& stream, int indent) const {
  ZQFControlCollectionPart::dump(stream, indent);
  dumpLabel(stream, indent, "Case Type: ") << caseId_ << "\n";
}
