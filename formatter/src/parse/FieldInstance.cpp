#include "formatter/src/parse/FieldInstance.h"

#include <regex.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formatter/src/base/BlockArena.h"
#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/base/FormatterErrorMessages.h"
#include "formatter/src/base/ThreadBlockCache.h"
#include "formatter/src/model/InputFieldDef.h"
#include "formatter/src/parse/SearchCount.h"
#include "formatter/src/types/AsciiNumericType.h"
#include "formatter/src/types/DataType.h"
#include "formatter/src/types/DataTypeRegistry.h"
#include "formatter/src/types/DateTimeType.h"
#include "schema/ids/FieldTypeIds.h"
#include "schema/ids/TerminatorIds.h"

namespace {

constexpr int kCentury = 19;

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Endian integer items take a fixed number of bytes whatever their
// terminator; 0 for every other type.
int endianWidth(int typeId) {
  switch (typeId) {
    case kBigEndian2:
    case kBigSwapEndian2:
    case kLittleEndian2:
    case kLittleSwapEndian2:
    case kUnsignedBigEndian2:
    case kUnsignedBigSwapEndian2:
    case kUnsignedLittleEndian2:
    case kUnsignedLittleSwapEndian2:
      return 2;
    case kBigEndian4:
    case kBigSwapEndian4:
    case kLittleEndian4:
    case kLittleSwapEndian4:
    case kUnsignedBigEndian4:
    case kUnsignedBigSwapEndian4:
    case kUnsignedLittleEndian4:
    case kUnsignedLittleSwapEndian4:
      return 4;
    default:
      return 0;
  }
}

bool isDateTimeTypeId(int typeId) { return typeId >= kDefaultDateTime && typeId <= kCustomDateTime; }

// Whether n bytes are there between p and end.
bool fits(const char* p, const char* end, int n) { return n >= 0 && end - p >= n; }

int distance(const char* from, const char* to) { return static_cast<int>(to - from); }

const char* skipWhiteSpace(const char* p, const char* end) {
  while (p < end && isWhiteSpace(*p)) ++p;
  return p;
}

}  // namespace

int readDecimalInteger(const char* text) {
  if (text == nullptr) return 0;
  while (isWhiteSpace(*text)) ++text;
  bool negative = *text == '-';
  if (*text == '+' || *text == '-') ++text;
  long long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    if (value > INT_MAX) {
      value = static_cast<long long>(INT_MAX) + 1;
      break;
    }
  }
  if (negative) return value > INT_MAX ? INT_MIN : static_cast<int>(-value);
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

namespace {

// The dropped texts a thread keeps, up to a bound, chained through the
// blocks themselves: every block is one Texts.
struct TextShelf {
  static constexpr std::size_t kMaxKept = 4096;
  void* head;
  std::size_t count;

  void* take(std::size_t bytes, std::size_t& capacity) {
    void* block = head;
    if (block == nullptr) return nullptr;
    head = *static_cast<void**>(block);
    --count;
    capacity = bytes;
    return block;
  }
  void* keep(void* block, std::size_t) {
    if (count == kMaxKept) return block;
    *static_cast<void**>(block) = head;
    head = block;
    ++count;
    return nullptr;
  }
  void* drain() {
    std::size_t capacity = 0;
    return take(0, capacity);
  }
};

using TextCache = ThreadBlockCache<TextShelf>;

}  // namespace

void* FieldInstance::Texts::operator new(std::size_t size) {
  std::size_t capacity = 0;
  if (void* block = TextCache::take(size, capacity)) return block;
  return ::operator new(size);
}

void FieldInstance::Texts::operator delete(void* block) {
  static_assert(sizeof(Texts) >= sizeof(void*));
  TextCache::give(block, sizeof(Texts));
}

inline FieldInstance::Texts& FieldInstance::texts() {
  if (texts_ == nullptr) texts_ = std::make_unique<Texts>();
  return *texts_;
}

inline FieldInstance::Item FieldInstance::dataItem() const {
  const InputFieldDef& d = *definition_;
  return {d.dataTypeId, d.dataLength, d.dataTermId, d.dataDelimLength, d.dataDelim};
}

FieldInstance::Item FieldInstance::tagItem() const {
  const InputFieldDef& d = *definition_;
  return {d.tagTypeId, d.tagLength, d.tagTermId, d.tagDelimLength, d.tagDelim};
}

FieldInstance::Item FieldInstance::lengthItem() const {
  const InputFieldDef& d = *definition_;
  return {d.lenTypeId, d.lenLength, d.lenTermId, d.lenDelimLength, d.lenDelim};
}

// ---- Items ---------------------------------------------------------------

inline int FieldInstance::extractItem(const char* position, int length, int typeId, int termKind, int delimLength,
                                      const char* delim, const char* end, int& separatorLength,
                                      SearchCount* searches) const {
  const char* name = definition_->fieldName;
  separatorLength = 0;
  if (int width = endianWidth(typeId)) {
    if (fits(position, end, width)) return width;
    FormatterErrorManager::raise(kFmtExactLengthTooLarge, width, name);
    return kFmtExactLengthTooLarge;
  }
  switch (termKind) {
    case kTermNone:
      if (length == 0) return distance(position, end);
      if (fits(position, end, length)) return length;
      FormatterErrorManager::raise(kFmtMessageLengthTooLarge, length);
      return kFmtMessageLengthTooLarge;
    case kTermDelimiter:
      return delimiterItem(position, position, delimLength, delim, end, separatorLength, searches);
    case kTermFixedLength:
      if (fits(position, end, length)) return length;
      FormatterErrorManager::raise(kFmtExactLengthTooLarge, length, name);
      return kFmtExactLengthTooLarge;
    case kTermWhiteSpace:
      return whiteSpaceItem(position, position, end, separatorLength, searches);
    case kTermMinLengthDelimiter:
    case kTermMinLengthWhiteSpace:
      if (!fits(position, end, length)) {
        FormatterErrorManager::raise(kFmtMinimumLengthTooLarge, length, name);
        return kFmtMinimumLengthTooLarge;
      }
      if (termKind == kTermMinLengthDelimiter) {
        return delimiterItem(position, position + length, delimLength, delim, end, separatorLength, searches);
      }
      return whiteSpaceItem(position, position + length, end, separatorLength, searches);
    default:
      return 0;
  }
}

// The item from p ends before the first place at or after `from` where the
// whole delimiter stands.
inline int FieldInstance::delimiterItem(const char* p, const char* from, int delimLength, const char* delim,
                                        const char* end, int& separator, SearchCount* searches) const {
  if (delim == nullptr || delimLength < 0) delimLength = 0;
  const char first = delimLength > 0 ? delim[0] : '\0';
  for (const char* q = from;;) {
    const void* hit = q < end ? std::memchr(q, first, end - q) : nullptr;
    const char* place = hit != nullptr ? static_cast<const char*>(hit) : end;
    countSearch(searches, q, place);
    if (!fits(place, end, delimLength)) {
      FormatterErrorManager::raise(kFmtDelimiterNotFound, ErrorBytes(delim, delimLength), definition_->fieldName);
      return kFmtDelimiterNotFound;
    }
    if (delimLength <= 1 || std::memcmp(place, delim, delimLength) == 0) {
      separator = delimLength;
      return distance(p, place);
    }
    q = place + 1;
  }
}

// The item from p ends before the first white space at or after `from`;
// the whole run of white space there is the separator.
int FieldInstance::whiteSpaceItem(const char* p, const char* from, const char* end, int& separator,
                                  SearchCount* searches) const {
  const char* place = from;
  while (place < end && !isWhiteSpace(*place)) ++place;
  countSearch(searches, from, place);
  if (place == end) {
    if (definition_->optionalInd != 0) return distance(p, end);
    FormatterErrorManager::raise(kFmtWhiteSpaceNotFound, definition_->fieldName);
    return kFmtWhiteSpaceNotFound;
  }
  separator = distance(place, skipWhiteSpace(place, end));
  return distance(p, place);
}

// ---- Steps ---------------------------------------------------------------

// Extracts one item at p and moves p past it and its separator; the item's
// code (0, or negative) is returned.
inline int FieldInstance::extractAt(const char*& p, const char* end, Item item, int& itemLength,
                                    SearchCount* searches) {
  int separator = 0;
  int n =
      extractItem(p, item.length, item.typeId, item.termKind, item.delimLength, item.delim, end, separator, searches);
  if (n < 0) return n;
  itemLength = n;
  p += n + separator;
  return 0;
}

inline int FieldInstance::dataStep(const char*& p, const char* end, SearchCount* searches) {
  const InputFieldDef& d = *definition_;
  // The commonest item by far, data up to a one-byte delimiter, is cut
  // here; when its delimiter is not there the general path raises why.
  if (d.dataTermId == kTermDelimiter && d.dataDelimLength == 1 && endianWidth(d.dataTypeId) == 0 && p < end) {
    if (const void* hit = std::memchr(p, d.dataDelim[0], end - p)) {
      countSearch(searches, p, static_cast<const char*>(hit));
      resultCode_ = 0;
      value_ = p;
      valueLength_ = distance(p, static_cast<const char*>(hit));
      p = static_cast<const char*>(hit) + 1;
      return 1;
    }
  }
  return dataItemStep(p, end, searches);
}

// The data item of every other kind: kept out of line, so that the common
// cut above stays small enough to be inlined where the steps run.
int FieldInstance::dataItemStep(const char*& p, const char* end, SearchCount* searches) {
  const char* at = p;
  int n = 0;
  const int code = extractAt(p, end, dataItem(), n, searches);
  if (code < 0) return fail(code);
  resultCode_ = 0;
  value_ = at;
  valueLength_ = n;
  return 1;
}

int FieldInstance::tagStep(const char*& p, const char* end, SearchCount* searches) {
  int n = definition_->literalLength();
  if (n > 0) {
    const char* q = p;
    if (!literalAt(q, end, definition_->literalValue(), n, 1)) return fail(0);
    q += n;
    const InputFieldDef& d = *definition_;
    if (!terminatorAfter(q, end, d.tagTermId, d.tagDelimLength, d.tagDelim, 0)) return fail(0);
    tag_ = p;
    tagLength_ = n;
    p = q;
    return 1;
  }
  const char* at = p;
  int code = extractAt(p, end, tagItem(), n, searches);
  if (code < 0) return fail(10 * code);
  tag_ = at;
  tagLength_ = n;
  return 1;
}

int FieldInstance::lengthStep(const char*& p, const char* end, int& lengthValue, SearchCount* searches) {
  const char* at = p;
  const char* q = p;
  int n = 0;
  int code = extractAt(q, end, lengthItem(), n, searches);
  if (code < 0) return fail(100 * code);

  int typeId = definition_->lenTypeId;
  DataType* type = nullptr;
  if (!isSimpleDataTypeId(typeId) || !getDataType(typeId, type)) return fail(0);
  char* text = nullptr;
  int textLength = 0;
  if (!type->convertTo(kAsciiString, at, n, text, textLength, 0, 0, 1)) return fail(0);
  lengthValue = readDecimalInteger(text);
  delete[] text;
  if (lengthValue < 0) {
    FormatterErrorManager::raise(kFmtNegativeLength, lengthValue);
    return fail(kFmtNegativeLength);
  }
  p = q;
  return 1;
}

// The data of types 3, 4 and 7: as many bytes as the length item said,
// when they are there.
int FieldInstance::dataByLength(const char*& p, const char* end, int lengthValue) {
  if (lengthValue == 0) return 1;
  if (!fits(p, end, lengthValue)) {
    valueLength_ = 0;
    return fail(0);
  }
  value_ = p;
  valueLength_ = lengthValue;
  p += lengthValue;
  return 1;
}

// 1 when the literal stands at p. A literal that does not fit before the
// end fails quietly; one that differs raises kFmtLiteralNotFound when asked.
int FieldInstance::literalAt(const char* p, const char* end, const char* literal, int length, int raiseMismatch) {
  if (!fits(p, end, length)) return 0;
  if (length == 0 || std::memcmp(p, literal, length) == 0) return 1;
  if (raiseMismatch) {
    FormatterErrorManager::raise(kFmtLiteralNotFound, ErrorBytes(literal, length), definition_->fieldName);
  }
  return 0;
}

// The terminator after a literal, a tag literal or a pattern match: a
// delimiter (kind 1) or white space (kind 3) must follow and is passed
// over. With `delimiterMayEnd` a delimiter that no longer fits before the
// end is not required. Raises -7 when the terminator is missing.
int FieldInstance::terminatorAfter(const char*& p, const char* end, int termKind, int delimLength, const char* delim,
                                   int delimiterMayEnd) {
  bool present = true;
  if (termKind == kTermDelimiter) {
    if (!fits(p, end, delimLength)) {
      if (delimiterMayEnd) return 1;
      present = false;
    } else {
      present = delimLength == 0 || std::memcmp(p, delim, delimLength) == 0;
    }
    if (present) p += delimLength;
  } else if (termKind == kTermWhiteSpace) {
    present = p < end && isWhiteSpace(*p);
    if (present) p = skipWhiteSpace(p, end);
  }
  if (!present) {
    FormatterErrorManager::raise(kFmtLiteralDelimiterNotFound, ErrorBytes(delim, delimLength), definition_->fieldName);
  }
  return present ? 1 : 0;
}

int FieldInstance::literalField(const char*& p, const char* end) {
  int n = definition_->literalLength();
  if (!literalAt(p, end, definition_->literalValue(), n, 1)) {
    return fail(fits(p, end, n) ? kFmtLiteralNotFound : 0);
  }
  const char* q = p + n;
  const InputFieldDef& d = *definition_;
  if (!terminatorAfter(q, end, d.dataTermId, d.dataDelimLength, d.dataDelim, 1))
    return fail(kFmtLiteralDelimiterNotFound);
  value_ = p;
  valueLength_ = n;
  p = q;
  return 1;
}

// A field of type 8 is the bytes that the compiled "^" + literal matches,
// confined to [p, end). The bytes are matched in a NUL-terminated copy: the
// message need not end in a NUL, and not every regexec (or its checked
// stand-ins) honours the start-end bounds without reading up to one. A
// field without a usable pattern never matches.
int FieldInstance::patternField(const char*& p, const char* end) {
  const InputFieldDef& d = *definition_;
  const regex_t* pattern = d.pattern();
  const std::string window(p, end - p);
  regmatch_t match[1];
  match[0].rm_so = 0;
  match[0].rm_eo = static_cast<regoff_t>(window.size());
  bool matched = pattern != nullptr && regexec(pattern, window.c_str(), 1, match, REG_STARTEND) == 0 &&
                 match[0].rm_so == 0 && match[0].rm_eo > 0 && match[0].rm_eo <= end - p;
  if (!matched) {
    FormatterErrorManager::raise(kFmtRegexNoMatch, ErrorBytes(d.storedLiteral(), d.storedLiteralLength()), d.fieldName);
    return fail(kFmtRegexNoMatch);
  }
  int n = static_cast<int>(match[0].rm_eo);
  const char* q = p + n;
  if (!terminatorAfter(q, end, d.dataTermId, d.dataDelimLength, d.dataDelim, 1))
    return fail(kFmtLiteralDelimiterNotFound);
  value_ = p;
  valueLength_ = n;
  p = q;
  return 1;
}

int FieldInstance::fail(int code) {
  resultCode_ = static_cast<int16_t>(std::clamp(code, INT16_MIN, INT16_MAX));
  success_ = false;
  return 0;
}

// Runs the steps of the field type; 1 when they all succeeded.
inline int FieldInstance::runSteps(const char*& p, const char* end, SearchCount* searches) {
  int lengthValue = 0;
  switch (definition_->fieldTypeId) {
    case kInputData:
    case kInputRepeatCount:
      return dataStep(p, end, searches);
    case kInputTagData:
      return tagStep(p, end, searches) && dataStep(p, end, searches);
    case kInputTagLengthData:
      return tagStep(p, end, searches) && lengthStep(p, end, lengthValue, searches) &&
             dataByLength(p, end, lengthValue);
    case kInputLengthData:
      return lengthStep(p, end, lengthValue, searches) && dataByLength(p, end, lengthValue);
    case kInputLiteral:
      return literalField(p, end);
    case kInputLengthTagData:
      return lengthStep(p, end, lengthValue, searches) && tagStep(p, end, searches) &&
             dataByLength(p, end, lengthValue);
    case kInputPattern:
      return patternField(p, end);
    default:
      return 1;
  }
}

// Whether the value is valid data of the field's type. Text, the commonest
// type, takes any bytes; numeric text, the next, is checked here in one
// pass, without looking its type up: every field found is checked.
inline bool FieldInstance::validValue() const {
  const InputFieldDef& d = *definition_;
  const char* bytes = value_ != nullptr ? value_ : "";
  switch (d.dataTypeId) {
    case kAsciiString:
      return true;
    case kAsciiNumeric:
      return AsciiNumericType::isNumericText(bytes, valueLength_) != 0;
    default:
      return d.isValidData(bytes, valueLength_) != 0;
  }
}

// The value must be valid data of the field's type. An optional field
// with an invalid value is kept empty and consumes nothing.
inline int FieldInstance::checkValue(const char*& p) {
  const InputFieldDef& d = *definition_;
  if (validValue()) return 1;
  if (d.optionalInd != 0) {
    valueLength_ = 0;
    p = start_;
    return 1;
  }
  const char* typeName = d.dataTypeName();
  FormatterErrorManager::raise(kFmtMandatoryInputInvalid, d.fieldName,
                               typeName != nullptr ? typeName : "Unknown Data Type", ErrorBytes(value_, valueLength_));
  return fail(kFmtMandatoryInputInvalid);
}

int FieldInstance::extract(const char* messageStart, const char*& position, const char* end, ParsedFieldWriter* writer,
                           SearchCount* searches) {
  if (definition_ == nullptr) return fail(0);
  if (definition_->optionalInd != 0 && position == end) {
    value_ = nullptr;
    valueLength_ = 0;
    return success();
  }
  if (position == nullptr || end == nullptr || end < position) return fail(0);

  start_ = position;
  const char* p = position;
  if (runSteps(p, end, searches) && checkValue(p)) {
    consumed_ = distance(start_, p);
    valueOffset_ = messageStart != nullptr ? distance(messageStart, value_ != nullptr ? value_ : start_) : 0;
    if (writer == nullptr || writer->writeParsedField(*this)) {
      position = p;
      return success();
    }
    fail(FormatterErrorManager::currentNumber());
  }
  success_ = false;
  start_ = nullptr;
  consumed_ = 0;
  return 0;
}

int FieldInstance::clearValue() {
  value_ = nullptr;
  valueLength_ = 0;
  if (texts_ != nullptr) {
    texts_->dropValue();
    texts_->valueMade = false;
  }
  return success();
}

// ---- Texts ---------------------------------------------------------------

inline void FieldInstance::makeValueText() {
  texts().valueMade = true;
  const InputFieldDef& d = *definition_;
  if (d.dataTypeId == kAsciiString || d.dataTypeId == kAsciiNumeric) return copyValueText();
  int places = d.decimalLoc < 0 ? 0 : d.decimalLoc;
  bool packed = d.dataTypeId == kPackedDecimal || d.dataTypeId == kSignedPackedDecimal;
  bool zoned = d.dataTypeId == kZonedDecimal || d.dataTypeId == kSignedZonedDecimal;
  if ((packed && places > 2 * valueLength_ - 1) || (zoned && places > valueLength_)) places = 0;

  DataType* type = nullptr;
  if (!getDataType(d.dataTypeId, type, places, d.baseDataId, d.dataAttrId)) return;
  char* text = nullptr;
  int length = 0;
  const char* bytes = value_ != nullptr ? value_ : "";
  if (!type->convertTo(kAsciiString, bytes, valueLength_, text, length, d.baseDataId, d.dataAttrId, 1)) {
    return;
  }
  if (isDateTimeTypeId(d.dataTypeId) && length > 0) toInternalForm(*type, text, length);
  texts().value = text;
  texts().valueLength = length;
}

// Numeric text converts to text as a copy of its bytes: it was checked
// when the message was parsed.
inline int FieldInstance::plainTextLength() const {
  if (definition_ == nullptr || valueLength_ < 0) return -1;
  if (definition_->dataTypeId != kAsciiString && definition_->dataTypeId != kAsciiNumeric) return -1;
  return value_ != nullptr ? valueLength_ : 0;
}

inline void FieldInstance::writePlainText(char* to, int length) const {
  if (length > 0) std::memcpy(to, value_, static_cast<size_t>(length));
  to[length] = '\0';
}

const char* FieldInstance::plainTextIn(BlockArena& arena, int longest) const {
  const int length = plainTextLength();
  if (length < 0 || length > longest) return nullptr;
  char* text = arena.makeChars(static_cast<std::size_t>(length) + 1);
  writePlainText(text, length);
  return text;
}

// What converting text to text would give, without the look-up and the
// conversion's own buffer.
inline void FieldInstance::copyValueText() {
  const int length = plainTextLength();
  if (length < 0) return;
  Texts& t = texts();
  t.value = length < Texts::kShortValueSize ? t.shortValue : new char[static_cast<size_t>(length) + 1];
  writePlainText(t.value, length);
  t.valueLength = length;
}

// Replaces a date/time text by the engine's internal form; keeps the text
// as it was when that cannot be done (raising kFmtCenturyConversion).
void FieldInstance::toInternalForm(const DataType& type, char*& text, int& length) {
  const InputFieldDef& d = *definition_;
  DataType* overText = nullptr;
  if (!getDataType(d.dataTypeId, overText, 0, kAsciiString, d.dataAttrId)) return;
  DateTimeType* dateTime = overText->asDateTime();
  char* internal = nullptr;
  int internalLength = 0;
  if (dateTime == nullptr || !copyBytes(text, length, internal, internalLength)) return;
  if (dateTime->toInternal(internal, internalLength, d.yearCutoff, kCentury)) {
    delete[] text;
    text = internal;
    length = internalLength;
    return;
  }
  delete[] internal;
  FormatterErrorManager::raise(kFmtCenturyConversion, type.name(), type.baseName(), ErrorBytes(value_, valueLength_),
                               d.dataAttrId, kCentury, d.yearCutoff);
}

void FieldInstance::makeTagText() {
  texts().tagMade = true;
  int typeId = definition_->tagTypeId;
  DataType* type = nullptr;
  if (tag_ == nullptr || !isSimpleDataTypeId(typeId) || !getDataType(typeId, type)) return;
  char* text = nullptr;
  int length = 0;
  if (!type->convertTo(kAsciiString, tag_, tagLength_, text, length, 0, 0, 1)) return;
  texts().tag = text;
  texts().tagLength = length;
}

const char* FieldInstance::getAsciiValue() {
  if ((texts_ == nullptr || !texts_->valueMade) && definition_ != nullptr) makeValueText();
  return texts_ != nullptr ? texts_->value : nullptr;
}

int FieldInstance::getAsciiLength() {
  getAsciiValue();
  return texts_ != nullptr ? texts_->valueLength : 0;
}

const char* FieldInstance::getTagAscii() {
  if ((texts_ == nullptr || !texts_->tagMade) && definition_ != nullptr) makeTagText();
  return texts_ != nullptr ? texts_->tag : nullptr;
}

int FieldInstance::getTagAsciiLength() {
  getTagAscii();
  return texts_ != nullptr ? texts_->tagLength : 0;
}

void FieldInstance::dump(int level, const char* title, int showIndex, int index) {
  dumpIndent(level);
  dumpTitle(title, showIndex, index);
  dumpIndent(level);
  std::fprintf(stderr, "Name: %s\n", definition_ != nullptr ? definition_->fieldName : "");
  dumpIndent(level);
  std::fputs("Data: '", stderr);
  const char* text = getAsciiValue();
  if (text != nullptr) std::fwrite(text, 1, getAsciiLength(), stderr);
  std::fputs("'\n", stderr);
}
