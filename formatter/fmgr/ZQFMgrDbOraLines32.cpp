// Substitution pairs and math expression lines of output masters in the
// 3.2 record form.
#include <algorithm>
#include <cstring>

#include "formatter/fmgr/FMgrText.h"
#include "formatter/fmgr/ZQFMgrDbOra.h"
#include "schema/ids/ControlTypeIds.h"
#include "schema/ids/FieldTypeIds.h"

namespace {

// Clamps in int and stores the clamped length first, because the copy takes its byte count from
// toLength. A 5-byte literal going into a 3-byte field is cut to its first 3 bytes, and toLength
// says 3.
void copyValue(unsigned char* to, uint16_t& toLength, int toSize, const FMgrLiteral& from) {
  toLength = static_cast<uint16_t>(std::min<int>(from.length, toSize));
  std::memcpy(to, from.value, toLength);
}

// The opposite direction of copyValue. The length claimed by the caller's record is cut to the
// size of that record's own value array, so the copy does not read beyond it.
void setLiteral(FMgrLiteral& literal, const unsigned char* value, uint16_t length, int valueSize) {
  literal.length = static_cast<uint16_t>(std::min<int>(length, valueSize));
  std::memcpy(literal.value, value, literal.length);
}
}  // namespace

// Appends one in/out pair to a master that reads back as a substitution. The pair's own masterName
// must be filled, but the master is looked up by the separate masterName argument.
FMgrStatus ZQFMgrDbOra::addSubstitution(const char* masterName, SubstitutionInfo* pair) {
  if (!isNamed(masterName) || pair == nullptr || pair->marker != kFMgrRecordMarker || pair->masterName[0] == '\0')
    return fail(kFMgrIncompleteArgs);
  OutMstrCntl32Info control{};
  if (!readOutMstrCntl(masterName, &control)) return 0;
  // The stored master usually has the type kOutputData. convertMaster32 turns that into
  // kOutputSubstitute32 when its collection holds a Substitute item, so this test needs the
  // converted record and not the raw one.
  if (control.fieldType != kOutputSubstitute32) return fail(kFMgrInvalidOperation);
  OutMstrCntlInfo master{};
  copyText(master.name, sizeof master.name, masterName);
  if (!readOutputMaster(0, &master)) return 0;
  if (master.childType != kControlCollection) return fail(kFMgrNoCollection);
  char item[kFMgrNameSize] = {};
  int count;
  if (!findItems(master.childName, kControlSubstitute, item, count)) return 0;
  SubstituteCntlInfo substitute{};
  setLiteral(substitute.in, pair->inValue, pair->inLength, sizeof pair->inValue);
  setLiteral(substitute.out, pair->outValue, pair->outLength, sizeof pair->outValue);
  substitute.outDataType = pair->outDataType;
  substitute.marker = kFMgrRecordMarker;
  // An existing Substitute control takes the pair as a further one; with several, findItems
  // returned the one earliest in the collection. Otherwise a new control named after the master is
  // created, and it must exist before addSubControl can look it up by name.
  if (count > 0) {
    copyText(substitute.name, sizeof substitute.name, item);
    return addSubstitutePair(&substitute);
  }
  copyText(substitute.name, sizeof substitute.name, masterName);
  if (!createSubstitute(&substitute)) return 0;
  return addSubControl(master.childName, kControlSubstitute, substitute.name);
}

FMgrStatus ZQFMgrDbOra::addSubstitutionAt(const char* masterName, int32_t position, SubstitutionInfo* pair) {
  // Only -1, meaning append, is supported; any other position is refused before the arguments are
  // looked at.
  return position == -1 ? addSubstitution(masterName, pair) : fail(kFMgrNotImplemented);
}

FMgrStatus ZQFMgrDbOra::readFirstSubstitution(const char* masterName, SubstitutionInfo* pair) {
  if (masterName == nullptr || masterName[0] == '\0' || pair == nullptr) return fail(kFMgrIncompleteArgs);
  // The old list is dropped before any lookup, so a failed read does not leave the pairs of
  // another master for readNextSubstitution.
  substitutions_.reset();
  OutMstrCntlInfo master{};
  copyText(master.name, sizeof master.name, masterName);
  if (!readOutputMaster(0, &master)) return 0;
  if (master.childType != kControlCollection) return fail(kFMgrNoCollection);
  CollItemInfo item{};
  std::vector<CollItemInfo> items;
  // Mode 1 starts the list and mode 2 continues it. The items are copied out before the Substitute
  // controls are read, so those reads cannot disturb the iteration.
  for (int mode = 1; readCollectionItem(master.childName, mode, &item); mode = 2) items.push_back(item);
  for (const CollItemInfo& entry : items) {
    if (entry.type != kControlSubstitute) continue;
    SubstituteCntlInfo substitute{};
    copyText(substitute.name, sizeof substitute.name, entry.name);
    int32_t further = 0;
    if (!readSubstitute(0, &substitute, &further)) return 0;
    // readSubstitute delivers the first pair and the number of further ones. With further = 2 the
    // loop runs three times, and the second and third rounds fetch their pair through
    // readSubstitutePair.
    for (int i = 0; i <= further; ++i) {
      if (i > 0 && !readSubstitutePair(&substitute)) return 0;
      SubstitutionInfo info{};
      copyText(info.masterName, sizeof info.masterName, masterName);
      copyValue(info.inValue, info.inLength, sizeof info.inValue, substitute.in);
      copyValue(info.outValue, info.outLength, sizeof info.outValue, substitute.out);
      info.outDataType = substitute.outDataType;
      info.marker = kFMgrRecordMarker;
      substitutions_.items.push_back(info);
    }
  }
  if (substitutions_.items.empty()) return fail(kFMgrNoData);
  *pair = substitutions_.items[0];
  // The cursor counts from 1 and names the entry to hand out next. Entry 1 has just been copied to
  // the caller, so the next call starts with entry 2.
  substitutions_.cursor = 2;
  return succeed();
}

FMgrStatus ZQFMgrDbOra::readNextSubstitution(SubstitutionInfo* pair) {
  // Mode 2 only walks the cached list, which is why an empty query and no row converter are
  // enough.
  return readByMode<SubstitutionInfo>(2, pair, substitutions_, ModeQuery{}, nullptr);
}

// Finds the single MathExp control in the master's collection and reads it into math. The caller
// picks the error for a master without one: adding a line reports an invalid operation, reading
// lines an invalid field type.
FMgrStatus ZQFMgrDbOra::mathExpOfMaster(const char* masterName, MathExpCntlInfo* math, int noneCode) {
  OutMstrCntlInfo master{};
  copyText(master.name, sizeof master.name, masterName);
  if (!readOutputMaster(0, &master)) return 0;
  if (master.childType != kControlCollection) return fail(kFMgrNoCollection);
  int count;
  // The name found is written straight into math->name, which is the key readMathExp uses below.
  if (!findItems(master.childName, kControlMathExp, math->name, count)) return 0;
  if (count > 1) return fail(kFMgrNot32Form);
  if (count == 0) return fail(noneCode);
  return readMathExp(0, math);
}

FMgrStatus ZQFMgrDbOra::addMathExpLine(const char* masterName, MathExpLineInfo* line) {
  if (!isNamed(masterName) || line == nullptr || line->marker != kFMgrRecordMarker) return fail(kFMgrIncompleteArgs);
  MathExpCntlInfo math{};
  if (!mathExpOfMaster(masterName, &math, kFMgrInvalidOperation)) return 0;
  // Precision and rounding belong to the control, not to a line, so they are taken from a line
  // only while both are still 0. If the first line brings 2 and 1, a later line with 4 and 0
  // leaves 2 and 1 in place. The update must hit exactly one row.
  if (math.precision == 0 && math.roundingMode == 0 &&
      exec(sqlf("update ZQF_MATH_EXP set DEC_PRECISION = %d, ROUNDING_MODE = %d where CNTL_ID = (select CNTL_ID from "
                "ZQF_CNTL_DSCR where CNTL_NAME = '%s' and CNTL_TYPE = %d)",
                line->precision, line->roundingMode, sqlEscape(math.name).c_str(), kControlMathExp)) != 1)
    return dbFailure();
  MathExpSeqInfo seq{};
  copyText(seq.line, sizeof seq.line, fieldOf(line->expression).c_str());
  seq.marker = kFMgrRecordMarker;
  return addMathExpSeq(math.name, &seq);
}

FMgrStatus ZQFMgrDbOra::addMathExpLineAt(const char* masterName, int32_t position, MathExpLineInfo* line) {
  return position == -1 ? addMathExpLine(masterName, line) : fail(kFMgrNotImplemented);
}

FMgrStatus ZQFMgrDbOra::readFirstMathExpLine(const char* masterName, MathExpLineInfo* line) {
  if (masterName == nullptr || masterName[0] == '\0' || line == nullptr) return fail(kFMgrIncompleteArgs);
  mathLines_.reset();
  MathExpCntlInfo math{};
  if (!mathExpOfMaster(masterName, &math, kFMgrInvalidFieldType)) return 0;
  MathExpSeqInfo seq{};
  // Each stored line becomes a full flat record that repeats the master name and the control's
  // precision and rounding. A control with three lines gives three records that differ only in
  // their expression.
  for (int mode = 1; readMathExpSeq(math.name, mode, &seq); mode = 2) {
    MathExpLineInfo info{};
    copyText(info.masterName, sizeof info.masterName, masterName);
    info.precision = static_cast<int16_t>(math.precision);
    info.roundingMode = static_cast<int16_t>(math.roundingMode);
    copyText(info.expression, sizeof info.expression, seq.line);
    info.marker = kFMgrRecordMarker;
    mathLines_.items.push_back(info);
  }
  if (mathLines_.items.empty()) return fail(kFMgrNoData);
  *line = mathLines_.items[0];
  mathLines_.cursor = 2;
  return succeed();
}

FMgrStatus ZQFMgrDbOra::readNextMathExpLine(MathExpLineInfo* line) {
  return readByMode<MathExpLineInfo>(2, line, mathLines_, ModeQuery{}, nullptr);
}
