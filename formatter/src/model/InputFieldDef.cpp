/*
 * Stores one loaded field row in fixed-width buffers and answers the parser's questions about it.
 * In set, texts pass through copyText and byte strings through fillBytes, so the lengths kept fit
 * the buffers whatever the row says. The literal is stored before a pattern field compiles it. The
 * definition owns the compiled pattern and the parameter array, which the next set or the
 * destructor frees, while the cached validation pointers are only held. Data types are looked up
 * at each question and not kept.
 */
#include "formatter/src/model/InputFieldDef.h"

#include <cstring>
#include <string>

#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/types/DataType.h"
#include "formatter/src/types/DataTypeRegistry.h"
#include "formatter/src/types/DateTimeType.h"
#include "formatter/src/types/NameValuePair.h"
#include "schema/ids/FieldTypeIds.h"

namespace {

constexpr int kCentury = 19;

// With a width of 128, a length of 300 becomes 128, -4 becomes 0 and 40 stays 40.
int clampLength(int length, int width) {
  if (length < 0) return 0;
  return length < width ? length : width;
}

// Copies a NUL-terminated text into a buffer of `size` bytes, cutting it.
void copyText(char* target, int size, const char* source) {
  if (source == nullptr) {
    target[0] = '\0';
    return;
  }
  // One byte is reserved for the closing 0, so a buffer of 36 keeps 35 characters. No more than
  // size - 1 bytes of the source are read.
  std::size_t n = strnlen(source, size - 1);
  std::memcpy(target, source, n);
  target[n] = '\0';
}

// Zero-fills the buffer and copies the used bytes; returns the used length.
int fillBytes(char* target, int size, const char* source, int length) {
  // Clearing the whole buffer first keeps the tail of a longer earlier value from staying behind a
  // shorter new one.
  std::memset(target, 0, size);
  int n = source != nullptr ? clampLength(length, size) : 0;
  if (n > 0) std::memcpy(target, source, n);
  return n;
}

}  // namespace

InputFieldDef::InputFieldDef() {}

InputFieldDef::~InputFieldDef() {
  freePattern();
  delete[] parameters_;
}

int InputFieldDef::set(const InputFieldValues& v) {
  fieldId = v.fieldId;
  copyText(fieldName, kNameSize, v.fieldName);
  optionalInd = v.optionalInd;
  fieldTypeId = v.fieldTypeId;
  dataTypeId = v.dataTypeId;
  dataLength = v.dataLength;
  dataTermId = v.dataTermId;
  dataDelimLength = fillBytes(dataDelim, kBytesSize, v.dataDelim, v.dataDelimLength);
  tagTypeId = v.tagTypeId;
  tagLength = v.tagLength;
  tagTermId = v.tagTermId;
  tagDelimLength = fillBytes(tagDelim, kBytesSize, v.tagDelim, v.tagDelimLength);
  lenLocId = v.lenLocId;
  lenTypeId = v.lenTypeId;
  lenLength = v.lenLength;
  lenTermId = v.lenTermId;
  lenDelimLength = fillBytes(lenDelim, kBytesSize, v.lenDelim, v.lenDelimLength);
  decimalLoc = v.decimalLoc;
  userTypeId = v.userTypeId;
  copyText(userParmName, kShortTextSize, v.userParmName);
  copyText(validationRoutine, kShortTextSize, v.validationRoutine);
  // When the row hands back the array already held, deleting it would leave a dangling pointer. A
  // different array, or null, replaces the old one, which is freed here.
  if (v.parameters != parameters_) {
    delete[] parameters_;
    parameters_ = v.parameters;
  }
  dataAttrId = v.dataAttrId;
  baseDataId = v.baseDataId;
  yearCutoff = v.yearCutoff;
  inputControlId = v.inputControlId;

  // The order matters: compilePattern reads the stored literal, and its error text uses the field
  // name set above. The old pattern is freed first because regcomp writes into the same regex_t.
  storeLiteral(v.storedLiteralLength, v.literal);
  freePattern();
  return fieldTypeId == kInputPattern ? compilePattern() : 0;
}

// A stored length of 128 or more is not a length the column can hold; the
// literal then runs up to its first 0 byte within the buffer.
void InputFieldDef::storeLiteral(int storedLength, const char* literal) {
  int n = storedLength;
  if (literal == nullptr) {
    n = 0;
  } else if (storedLength >= kBytesSize) {
    // A stored length of 500 with the first 0 at byte 40 gives 40; with no 0 among the 128 bytes
    // it gives 128. Negative lengths skip this branch and are raised to 0 by fillBytes.
    const void* nul = std::memchr(literal, 0, kBytesSize);
    n = nul != nullptr ? static_cast<int>(static_cast<const char*>(nul) - literal) : kBytesSize;
  }
  literalLength_ = fillBytes(literal_, kBytesSize, literal, n);
}

int InputFieldDef::compilePattern() {
  std::string text = "^";
  text.append(literal_, literalLength_);
  int rc = regcomp(&pattern_, text.c_str(), REG_EXTENDED);
  if (rc == 0) {
    // Set only after a successful compile, so that freePattern never passes regfree an expression
    // that failed to compile.
    hasPattern_ = true;
    return 0;
  }
  char reason[256];
  regerror(rc, &pattern_, reason, sizeof reason);
  // A literal that fills its buffer has no closing 0, so the message needs a terminated copy.
  std::string shown(literal_, literalLength_);
  FormatterErrorManager::raise(kFmtBadRegex, shown.c_str(), fieldName, reason);
  return kFmtBadRegex;
}

void InputFieldDef::freePattern() {
  if (hasPattern_) regfree(&pattern_);
  hasPattern_ = false;
}

int InputFieldDef::literalLength() const { return literalValue() != nullptr ? literalLength_ : 0; }

const char* InputFieldDef::literalValue() const {
  // Only a single blank counts as none: two blanks are a value of length 2, and an empty literal
  // gives a non-null pointer with length 0.
  bool oneBlank = literalLength_ == 1 && literal_[0] == ' ';
  return oneBlank ? nullptr : literal_;
}

void InputFieldDef::validationInputs(int& userTypeIdOut, UserTypeCallbacks*& entry, void*& context,
                                     const char*& parmName, NameValuePair*& parms) const {
  userTypeIdOut = userTypeId;
  entry = validationEntry_;
  context = validationContext_;
  parmName = userParmName;
  parms = parameters_;
}

void InputFieldDef::cacheValidation(UserTypeCallbacks* entry, void* context) {
  validationEntry_ = entry;
  validationContext_ = context;
}

const char* InputFieldDef::dataTypeName() const {
  DataType* type = nullptr;
  if (!getDataType(dataTypeId, type, decimalLoc, baseDataId, dataAttrId)) return nullptr;
  return type->name();
}

int InputFieldDef::isValidData(const char* bytes, int length) const {
  // Every field found is checked: text, the commonest type, takes any
  // bytes and needs no look-up.
  if (dataTypeId == kAsciiString) return 1;
  DataType* type = nullptr;
  // A type that cannot be had makes the data invalid instead of letting it pass unchecked.
  if (!getDataType(dataTypeId, type, 0, baseDataId, dataAttrId)) return 0;
  // Date and time types need the field's year cut-off, which the general isValid has no parameter
  // for.
  if (DateTimeType* dateTime = type->asDateTime()) {
    return dateTime->validateWithCutoff(bytes, length, yearCutoff, kCentury);
  }
  return type->isValid(bytes, length);
}
