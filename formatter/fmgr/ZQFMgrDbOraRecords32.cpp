// The 3.2 record form of output master controls, kept working on the 4.0
// tables: a flat OutMstrCntl32Info becomes an output master whose child is a
// collection of sub-controls, and is read back as far as the form allows.
#include <algorithm>
#include <cstring>

#include "formatter/fmgr/FMgrText.h"
#include "formatter/fmgr/ZQFMgrDbOra.h"
#include "schema/ids/ControlTypeIds.h"
#include "schema/ids/DataTypeIds.h"
#include "schema/ids/FieldTypeIds.h"

namespace {
// Features counted while a collection is read back; kPrefix and kSuffix
// count the two places of Fix controls.
enum Feature : int { kPrefix = 13, kSuffix = 14, kFeatureCount = 15 };

// These types have no sub-controls in the 3.2 form. createOutMstrCntl stores them as a master
// without a collection, and the checks below reject them where a data type, attribute or length
// would be needed.
bool isPlainFieldType(int fieldType) {
  return fieldType == kOutputOperandA || fieldType == kOutputOperandB || fieldType == kOutputFlag ||
         fieldType == kOutputBooleanPresent || fieldType == kOutputBooleanEquals;
}

// Field types outside 1 to 15 pass, as there is nothing to check for them here. A substring is
// limited to the types from kAsciiString to kEbcdicData, which relies on the order of those ids.
bool isValidDataType32(const OutMstrCntl32Info& in) {
  int type = in.fieldType;
  if (type < 1 || type > 15) return true;
  if (isPlainFieldType(type)) return false;
  if (type == kOutputSubstring32) return in.dataType >= kAsciiString && in.dataType <= kEbcdicData;
  return isValidDataTypeId(in.dataType);
}

// One number carries several kinds of attribute: 1 to 4 an operation, 5 to 7 a justification, 8 a
// substitution, 9 to 11 a trim, 12 and 13 a case change. 0 means none and is valid for any type.
bool isValidDataAttr32(const OutMstrCntl32Info& in) {
  int attr = in.dataAttr, type = in.fieldType, data = in.dataType;
  if (attr == 0) return true;
  if (type == kOutputFixed || isPlainFieldType(type)) return false;
  if (type == kOutputComputed) return attr >= 1 && attr <= 4;
  if (type == kOutputSubstitute32) return attr == 8;
  if (data == kAsciiString || data == kAsciiNumeric || data == kEbcdicData ||
      (data >= kDefaultDateTime && data <= kCustomDateTime))
    return attr >= 5 && attr <= 13;
  // Binary and numeric data may be justified or trimmed, but the upper limit of 11 leaves out the
  // case changes 12 and 13.
  if (data == kBinaryData || (data >= kPackedDecimal && data <= kUnsignedLittleSwapEndian4))
    return attr >= 5 && attr <= 11;
  return false;
}

// Whether the record's output length asks for a Length control; false when
// the field type cannot take one (`ok` off).
bool lengthApplies32(const OutMstrCntl32Info& in, bool& ok) {
  ok = true;
  if (in.outputLength < 1 || in.fieldType < kOutputData || in.fieldType > kOutputSubstring32) return false;
  // Only a plain type with a length of at least 1 turns ok off. With no length, or with a type
  // outside the range, the result is false but ok stays on, and buildCollection32 simply adds no
  // Length control.
  if (isPlainFieldType(in.fieldType)) ok = false;
  return ok;
}

void setLiteralName(FMgrLiteral& literal, const char* name) { copyText(literal.name, sizeof literal.name, name); }

void setBlank(FMgrLiteral& literal) {
  literal.value[0] = ' ';
  literal.length = 1;
}

// Valid for 5 to 7 only, since attr - 5 is the index into three names: 5 gives LEFT_JUSTIFY and 7
// gives CENTER_JUSTIFY. The caller tests the range.
const char* justifyName(int attr) {
  static const char* const kNames[] = {"LEFT_JUSTIFY", "RIGHT_JUSTIFY", "CENTER_JUSTIFY"};
  return kNames[attr - 5];
}

// Called with 12 or 13 only; anything but 12 would give UPPER_CASE.
const char* caseName(int attr) { return attr == 12 ? "LOWER_CASE" : "UPPER_CASE"; }

// A combination of features that the 3.2 form cannot express.
bool exceeds32(const int* counts) {
  // Fix controls are counted by place, so one prefix and one suffix are fine but two prefixes are
  // not. Substitute is left out of the list on purpose of the count: more than one such item does
  // not exceed the form here.
  static const int kAtMostOnce[] = {kControlJustify, kControlCase,    kControlTrim,     kControlDefault,
                                    kControlLength,  kControlMathExp, kControlUserExit, kControlSubstring,
                                    kPrefix,         kSuffix};
  for (int type : kAtMostOnce)
    if (counts[type] > 1) return true;
  // Case shares the single dataAttr number with justification and trimming, so it cannot be
  // combined with either. Justify together with Trim is allowed, because buildCollection32 writes
  // that pair itself.
  if ((counts[kControlJustify] && counts[kControlCase]) || (counts[kControlCase] && counts[kControlTrim])) return true;
  // Each of these four is expressed by the record's one field type, so at most one kind may be
  // present.
  int features = (counts[kControlSubstitute] > 0) + (counts[kControlMathExp] > 0) + (counts[kControlUserExit] > 0) +
                 (counts[kControlSubstring] > 0);
  return features > 1;
}
}  // namespace

// Position -1 appends, so the order of the calls becomes the order of the items. The control must
// already exist under this name and type, as addCollectionItem looks it up.
FMgrStatus ZQFMgrDbOra::addSubControl(const char* collection, int type, const char* name) {
  CollItemInfo item{};
  copyText(item.name, sizeof item.name, name);
  item.type = type;
  item.marker = kFMgrRecordMarker;
  return addCollectionItem(collection, -1, &item);
}

// Creates an unnamed control of a kind and appends it to the collection.
#define FMGR_ADD_CONTROL(record, create, type)                                     \
  do {                                                                             \
    (record).marker = kFMgrRecordMarker;                                           \
    if (!create(&(record)) || !addSubControl(name, type, (record).name)) return 0; \
    ++itemsAdded;                                                                  \
  } while (0)

// Fills the collection that has the same name as the master. The macro above uses the locals name
// and itemsAdded and returns 0 from this function on failure. itemsAdded tells the caller whether
// the collection is still empty.
FMgrStatus ZQFMgrDbOra::buildCollection32(const OutMstrCntl32Info& in, int& itemsAdded) {
  std::string master = fieldOf(in.name);
  const char* name = master.c_str();
  int attr = in.dataAttr;
  // The value of a fixed field belongs in the master itself, where createOutMstrCntl puts it, so
  // it does not become a Default control.
  if (in.valueLength != 0 && in.fieldType != kOutputFixed) {
    DefaultCntlInfo control{};
    control.literal.length = static_cast<uint16_t>(std::clamp<int>(in.valueLength, 0, kFMgrValueSize));
    std::memcpy(control.literal.value, in.value, control.literal.length);
    FMGR_ADD_CONTROL(control, createDefault, kControlDefault);
  }
  if (in.fieldType == kOutputSubstitute32) {
    SubstituteCntlInfo control{};
    // The control starts with NONE on both sides. Its presence in the collection is what makes the
    // master read back as a substitution, and addSubstitution later finds it there.
    setLiteralName(control.in, "NONE");
    setLiteralName(control.out, "NONE");
    FMGR_ADD_CONTROL(control, createSubstitute, kControlSubstitute);
  } else if (in.fieldType == kOutputMathExp32) {
    // Created without lines and with precision and rounding at 0, the state in which
    // addMathExpLine takes both from a line.
    MathExpCntlInfo control{};
    FMGR_ADD_CONTROL(control, createMathExp, kControlMathExp);
  } else if (in.fieldType == kOutputUserExit32) {
    ExitCntlInfo control{};
    copyText(control.routine, sizeof control.routine, fieldOf(in.exitRoutine).c_str());
    FMGR_ADD_CONTROL(control, createUserExit, kControlUserExit);
  }
  if (attr >= 5 && attr <= 7) {
    // The Trim has to come before the Justify item. When the record is read back, trimId 3 first
    // sets dataAttr to 11 and the justification then overwrites it with 5 to 7; in the other order
    // the justification would be lost.
    if (in.outputLength > 0) {
      TrimCntlInfo control{};
      setBlank(control.literal);
      control.trimId = 3;
      FMGR_ADD_CONTROL(control, createTrim, kControlTrim);
    }
    // Justify and Case controls are not created here but referred to by fixed names, so they must
    // already exist in the control table.
    if (!addSubControl(name, kControlJustify, justifyName(attr))) return 0;
    ++itemsAdded;
  } else if (attr >= 9 && attr <= 11) {
    TrimCntlInfo control{};
    setBlank(control.literal);
    // Maps 9, 10 and 11 to the trim ids 1, 2 and 3; applyItem32 adds the 8 again.
    control.trimId = attr - 8;
    FMGR_ADD_CONTROL(control, createTrim, kControlTrim);
  } else if (attr == 12 || attr == 13) {
    if (!addSubControl(name, kControlCase, caseName(attr))) return 0;
    ++itemsAdded;
  }
  // A justification without an output length gets a Length control of length 0 with a blank as
  // pad. lengthApplies32 is false for a length of 0, so no second Length control follows.
  if (attr >= 5 && attr <= 7 && in.outputLength == 0) {
    LengthCntlInfo control{};
    setBlank(control.pad);
    FMGR_ADD_CONTROL(control, createLength, kControlLength);
  }
  if (in.fieldType == kOutputSubstring32) {
    SubstringCntlInfo control{};
    control.start = in.substringStart;
    control.length = in.substringLength;
    setLiteralName(control.pad, fieldOf(in.padName).c_str());
    FMGR_ADD_CONTROL(control, createSubstring, kControlSubstring);
  }
  bool ok;
  bool withLength = lengthApplies32(in, ok);
  if (!ok) return fail(kFMgrInconsistentArgs);
  if (withLength) {
    LengthCntlInfo control{};
    setLiteralName(control.pad, fieldOf(in.padName).c_str());
    control.dataLength = in.outputLength;
    FMGR_ADD_CONTROL(control, createLength, kControlLength);
  }
  std::string nullAction = fieldOf(in.nullAction);
  // Two spellings are accepted and any other text means 0. On reading, applyItem32 returns the
  // first spelling for a set action, so the text may come back with different capitals.
  int16_t action = nullAction == "Add Prefix and Suffix" || nullAction == "Add prefix and suffix" ? 1 : 0;
  const char* fixNames[] = {in.prefixName, in.suffixName};
  // Place 1 is the prefix and 2 the suffix, matching the order of fixNames. A name that isNamed
  // rejects adds no control, and both places share one null action.
  for (int place = 1; place <= 2; ++place) {
    std::string literal = fieldText(fixNames[place - 1], kFMgrNameSize);
    if (!isNamed(literal.c_str())) continue;
    FixCntlInfo control{};
    setLiteralName(control.literal, literal.c_str());
    control.place = place;
    control.nullAction = action;
    FMGR_ADD_CONTROL(control, createFix, kControlFix);
  }
  return 1;
}
#undef FMGR_ADD_CONTROL

// Stores a flat record as a master plus, if needed, a collection of the same name. The collection
// goes first, then its items, then the master, because each step looks up by name what the step
// before has created.
FMgrStatus ZQFMgrDbOra::createOutMstrCntl(OutMstrCntl32Info* control) {
  if (control == nullptr || control->marker != kFMgrRecordMarker || control->name[0] == '\0')
    return fail(kFMgrIncompleteArgs);
  if (!isValidFieldType(control->fieldType, 1)) return fail(kFMgrInvalidFieldType);
  if (control->valueLength > kFMgrLiteralMaxLength) return fail(kFMgrInvalidData);
  OutMstrCntlInfo master{};
  copyText(master.name, sizeof master.name, fieldOf(control->name).c_str());
  master.optionalInd = control->optionalInd;
  master.marker = kFMgrRecordMarker;
  uint16_t valueLength = static_cast<uint16_t>(std::clamp<int>(control->valueLength, 0, kFMgrValueSize));
  if (isPlainFieldType(control->fieldType)) {
    master.fieldType = control->fieldType;
    // Among the plain types only the equality test has a value to store; the others leave it
    // empty.
    if (control->fieldType == kOutputBooleanEquals) {
      std::memcpy(master.fldValue, control->value, valueLength);
      master.fldValueLength = valueLength;
    }
    return createOutputMaster(&master);
  }
  CollectionCntlInfo collection{};
  copyText(collection.name, sizeof collection.name, master.name);
  collection.marker = kFMgrRecordMarker;
  // Created even if it may stay empty, since addCollectionItem needs it to exist. It is removed
  // again below when no item was added.
  if (!createCollection(&collection)) return 0;
  if (!isValidDataType32(*control)) return fail(kFMgrInvalidDataType);
  if (!isValidDataAttr32(*control)) return fail(kFMgrInvalidOperation);
  int itemsAdded = 0;
  if (!buildCollection32(*control, itemsAdded)) return 0;
  int type = control->fieldType;
  // These four types exist only in the 3.2 form. They are stored as kOutputData, and the
  // sub-control in the collection keeps the difference that convertMaster32 reads back.
  master.fieldType = static_cast<int16_t>(type == kOutputSubstitute32 || type == kOutputMathExp32 ||
                                                  type == kOutputUserExit32 || type == kOutputSubstring32
                                              ? kOutputData
                                              : type);
  if (type == kOutputFixed && valueLength > 0) {
    std::memcpy(master.fldValue, control->value, valueLength);
    master.fldValueLength = valueLength;
  }
  master.dataType = control->dataType;
  master.tagType = control->tagType;
  std::string tag = fieldOf(control->tag);
  std::memcpy(master.tagValue, tag.data(), tag.size());
  master.tagLength = static_cast<uint16_t>(tag.size());
  master.tagBeforeLength = control->tagBeforeLength;
  master.lenType = control->lenType;
  // Only 1 to 4 are operations: dataAttr 3 gives operation 3, while dataAttr 9 is a trim already
  // held in the collection and gives 0.
  master.operation = static_cast<int16_t>(control->dataAttr >= 1 && control->dataAttr <= 4 ? control->dataAttr : 0);
  if (itemsAdded == 0) {
    // Exactly one description row must go. The master then points to no child, instead of to a
    // collection without items.
    if (exec(sqlf("delete from ZQF_CNTL_DSCR where CNTL_NAME = '%s' and CNTL_TYPE = %d", sqlEscape(master.name).c_str(),
                  kControlCollection)) != 1)
      return fail(kFMgrInternal);
    copyText(master.childName, sizeof master.childName, "NONE");
    master.childType = kControlNone;
  } else {
    copyText(master.childName, sizeof master.childName, master.name);
    master.childType = kControlCollection;
  }
  if (!createOutputMaster(&master)) return 0;
  return succeed();
}

// Folds one sub-control into the flat record and counts it. Calls must follow the collection
// order, because several kinds write dataAttr and the last one wins. The form is checked after
// each item, so an unsuitable collection is refused early.
FMgrStatus ZQFMgrDbOra::applyItem32(const CollItemInfo& item, OutMstrCntl32Info* out, int* counts) {
  // Reads the named control of a kind; a control that does not exist is a
  // dangling item.
  auto read = [&](auto& record, auto readKind) {
    copyText(record.name, sizeof record.name, item.name);
    if ((this->*readKind)(0, &record)) return true;
    // kFMgrNoData would look like an empty result to the caller, while a collection item whose
    // control is gone is a different case, so the code is replaced.
    if (lastError_ == kFMgrNoData) lastError_ = kFMgrChildNotFound;
    return false;
  };
  switch (item.type) {
    case kControlSubstitute: {
      SubstituteCntlInfo control{};
      // Read apart from the other kinds because readSubstitute has a third argument. The pairs
      // themselves have no place in the flat record; readFirstSubstitution delivers them.
      int32_t further;
      copyText(control.name, sizeof control.name, item.name);
      if (!readSubstitute(0, &control, &further)) return lastError_ == kFMgrNoData ? fail(kFMgrChildNotFound) : 0;
      out->dataAttr = 8;
      break;
    }
    case kControlFix: {
      FixCntlInfo control{};
      if (!read(control, &ZQFMgrDbOra::readFix)) return 0;
      copyText(out->nullAction, sizeof out->nullAction,
               control.nullAction ? "Add Prefix and Suffix" : "Not Applicable");
      char* target = control.place == 1 ? out->prefixName : out->suffixName;
      if (control.place == 1 || control.place == 2) copyText(target, kFMgrNameSize, control.literal.name);
      ++counts[control.place == 1 ? kPrefix : kSuffix];
      break;
    }
    case kControlDefault: {
      DefaultCntlInfo control{};
      if (!read(control, &ZQFMgrDbOra::readDefault)) return 0;
      out->valueLength = static_cast<int16_t>(control.literal.length);
      std::memcpy(out->value, control.literal.value, control.literal.length);
      break;
    }
    case kControlLength: {
      LengthCntlInfo control{};
      if (!read(control, &ZQFMgrDbOra::readLength)) return 0;
      out->outputLength = static_cast<int16_t>(control.dataLength);
      // A length of 0 is the entry added for a justification without output length. Its pad did
      // not come from the record, so it is not reported as padName.
      if (control.dataLength != 0) copyText(out->padName, sizeof out->padName, control.pad.name);
      break;
    }
    case kControlSubstring: {
      SubstringCntlInfo control{};
      if (!read(control, &ZQFMgrDbOra::readSubstring)) return 0;
      copyText(out->padName, sizeof out->padName, control.pad.name);
      out->substringStart = control.start;
      out->substringLength = control.length;
      break;
    }
    case kControlCase: {
      CaseCntlInfo control{};
      if (!read(control, &ZQFMgrDbOra::readCase)) return 0;
      // Case ids 1 and 2 become 12 and 13; other ids leave dataAttr as it is.
      if (control.caseId == 1 || control.caseId == 2) out->dataAttr = static_cast<int16_t>(11 + control.caseId);
      break;
    }
    case kControlUserExit: {
      ExitCntlInfo control{};
      if (!read(control, &ZQFMgrDbOra::readUserExit)) return 0;
      copyText(out->exitRoutine, sizeof out->exitRoutine, control.routine);
      break;
    }
    case kControlMathExp: {
      MathExpCntlInfo control{};
      // The read only proves that the control exists; its lines are fetched through
      // readFirstMathExpLine.
      if (!read(control, &ZQFMgrDbOra::readMathExp)) return 0;
      break;
    }
    case kControlJustify: {
      JustifyCntlInfo control{};
      if (!read(control, &ZQFMgrDbOra::readJustify)) return 0;
      // Justify ids 1 to 3 become 5 to 7, the reverse of the numbers justifyName takes.
      if (control.justifyId >= 1 && control.justifyId <= 3) out->dataAttr = static_cast<int16_t>(4 + control.justifyId);
      break;
    }
    case kControlTrim: {
      TrimCntlInfo control{};
      if (!read(control, &ZQFMgrDbOra::readTrim)) return 0;
      if (control.trimId >= 1 && control.trimId <= 3) out->dataAttr = static_cast<int16_t>(8 + control.trimId);
      break;
    }
    default:
      // Other kinds are ignored and leave before the counting, so counts is indexed only by the
      // kinds handled above. A new case needs a type id that fits into kFeatureCount.
      return 1;
  }
  // Fix was already counted by place in its own case.
  if (item.type != kControlFix) ++counts[item.type];
  return exceeds32(counts) ? fail(kFMgrNot32Form) : 1;
}

FMgrStatus ZQFMgrDbOra::convertMaster32(const OutMstrCntlInfo& master, OutMstrCntl32Info* out) {
  int counts[kFeatureCount] = {};
  if (master.childType != kControlNone) {
    CollItemInfo item{};
    std::string child = fieldOf(master.childName);
    // Items are read into their own cache first: the kind reads below run
    // statements of their own.
    std::vector<CollItemInfo> items;
    for (int mode = 1; readCollectionItem(child.c_str(), mode, &item); mode = 2) items.push_back(item);
    // The loop ends the same way for the end of the list, an empty collection and a failure. Code
    // 0 and kFMgrNoData are normal ends; anything else aborts the conversion.
    if (lastError_ != 0 && lastError_ != kFMgrNoData) return 0;
    for (const CollItemInfo& entry : items)
      if (!applyItem32(entry, out, counts)) return 0;
  }
  int type = master.fieldType;
  // For these two types the value sits in the master itself. For the others it came from a Default
  // control in applyItem32 and must not be overwritten.
  if (type == kOutputFixed || type == kOutputBooleanEquals) {
    out->valueLength = static_cast<int16_t>(std::min<int>(master.fldValueLength, kFMgrValueSize));
    std::memcpy(out->value, master.fldValue, out->valueLength);
  }
  out->optionalInd = static_cast<uint8_t>(master.optionalInd);
  out->tagBeforeLength = static_cast<uint8_t>(master.tagBeforeLength);
  // Undoes the mapping in createOutMstrCntl. exceeds32 has refused collections with more than one
  // of these kinds, so at most one count is set and the order of the tests does not matter.
  if (type == kOutputData) {
    type = counts[kControlSubstitute]  ? kOutputSubstitute32
           : counts[kControlMathExp]   ? kOutputMathExp32
           : counts[kControlUserExit]  ? kOutputUserExit32
           : counts[kControlSubstring] ? kOutputSubstring32
                                       : kOutputData;
  }
  out->fieldType = static_cast<int16_t>(type);
  out->dataType = master.dataType;
  out->tagType = master.tagType;
  // One character is kept free for the terminator written below, so a tag of kFMgrNameSize bytes
  // or more is cut.
  int tagLength = std::min<int>(master.tagLength, kFMgrNameSize - 1);
  std::memcpy(out->tag, master.tagValue, tagLength);
  out->tag[tagLength] = '\0';
  out->lenType = master.lenType;
  return 1;
}

// Mode 0 reads the master named in the record, mode 1 starts a list and mode 2 continues it. Modes
// 0 and 1 both drop the list in masters32_, so a single read such as the one in addSubstitution
// ends a running iteration.
FMgrStatus ZQFMgrDbOra::readOutMstrCntlByMode(int32_t mode, OutMstrCntl32Info* control) {
  if (control == nullptr) return fail(kFMgrIncompleteArgs);
  if (mode == 2) {
    // A cursor below 1 means that no list was started, which is a wrong call order. A cursor
    // beyond the count is the normal end and is reported with code 0.
    if (masters32_.cursor < 1) return fail(kFMgrInconsistentArgs);
    if (masters32_.cursor > masters32_.count()) return fail(0);
    *control = masters32_.items[masters32_.cursor++ - 1];
    return succeed();
  }
  if (mode != 0 && mode != 1) return fail(kFMgrInconsistentArgs);
  masters32_.reset();
  OutMstrCntlInfo master{};
  copyText(master.name, sizeof master.name, fieldOf(control->name).c_str());
  // The masters first, then their conversion: converting reads other lists.
  std::vector<OutMstrCntlInfo> masters;
  for (int readMode = mode; readOutputMaster(readMode, &master); readMode = 2) {
    masters.push_back(master);
    if (mode == 0) break;
  }
  // The list loop ends with code 0 when all masters are read, so any other code is a real failure,
  // including a name not found in mode 0.
  if (lastError_ != 0) return 0;
  if (masters.empty()) return fail(kFMgrNoData);
  for (const OutMstrCntlInfo& entry : masters) {
    OutMstrCntl32Info converted{};
    converted.marker = kFMgrRecordMarker;
    copyText(converted.name, sizeof converted.name, entry.name);
    // One master that does not fit the 3.2 form fails the whole call, and the cursor is set only
    // after all of them are converted.
    if (!convertMaster32(entry, &converted)) return 0;
    masters32_.items.push_back(converted);
  }
  *control = masters32_.items[0];
  // A single read leaves no list behind, so a mode 2 call after it is refused. After mode 1 the
  // first entry is already with the caller and the next one is number 2.
  if (mode == 0)
    masters32_.reset();
  else
    masters32_.cursor = 2;
  return succeed();
}

FMgrStatus ZQFMgrDbOra::readOutMstrCntl(const char* name, OutMstrCntl32Info* control) {
  if (control == nullptr || name == nullptr || name[0] == '\0') return fail(kFMgrIncompleteArgs);
  // The name goes into the result record because readOutMstrCntlByMode takes its key from there.
  copyText(control->name, sizeof control->name, name);
  return readOutMstrCntlByMode(0, control);
}

FMgrStatus ZQFMgrDbOra::readFirstOutMstrCntl(OutMstrCntl32Info* control) { return readOutMstrCntlByMode(1, control); }

FMgrStatus ZQFMgrDbOra::readNextOutMstrCntl(OutMstrCntl32Info* control) { return readOutMstrCntlByMode(2, control); }

// The name is looked up as a collection, so callers pass the master's childName. A collection
// without a match is a success with count 0 and leaves first unchanged.
FMgrStatus ZQFMgrDbOra::findItems(const char* masterName, int type, char* first, int& count) {
  count = 0;
  CollItemInfo item{};
  std::vector<CollItemInfo> items;
  for (int mode = 1; readCollectionItem(masterName, mode, &item); mode = 2) items.push_back(item);
  if (lastError_ != 0 && lastError_ != kFMgrNoData) return 0;
  for (const CollItemInfo& entry : items) {
    if (entry.type != type) continue;
    // Only the first match is copied out, while the count goes on, so that mathExpOfMaster can
    // refuse a collection with more than one.
    if (count++ == 0) copyText(first, kFMgrNameSize, entry.name);
  }
  return succeed();
}
