// InputFieldDef: the definition of one field of a flat input format.
//
// Filled once by the format-definition loader and read by the parse for the
// rest of the formatter's life. A field is made of up to three items (tag,
// length, data), each described by a type id, a length, a terminator kind
// and delimiter bytes; see FieldInstance for how the items are cut out.
//
// Fixed-width buffers keep the widths of the stored columns; every copy into
// them is bounded by the width, and stored lengths are clamped to it, so no
// later reader can be sent past a buffer by a stored length.
#ifndef ZQ_FORMATTER_SRC_MODEL_INPUTFIELDDEF_H_
#define ZQ_FORMATTER_SRC_MODEL_INPUTFIELDDEF_H_

#include <regex.h>

class NameValuePair;
class UserTypeCallbacks;

// The values of one loaded input field row, by name: what
// InputFieldDef::set stores.
struct InputFieldValues {
  int fieldId = 0;
  const char* fieldName = nullptr;
  int optionalInd = 0;
  int fieldTypeId = 0;
  int dataTypeId = 0;
  int dataLength = 0;
  int dataTermId = 0;
  int dataDelimLength = 0;
  const char* dataDelim = nullptr;
  int tagTypeId = 0;
  int tagLength = 0;
  int tagTermId = 0;
  int tagDelimLength = 0;
  const char* tagDelim = nullptr;
  int lenLocId = 0;
  int lenTypeId = 0;
  int lenLength = 0;
  int lenTermId = 0;
  int lenDelimLength = 0;
  const char* lenDelim = nullptr;
  int storedLiteralLength = 0;
  const char* literal = nullptr;
  int decimalLoc = 0;
  int userTypeId = 0;
  const char* userParmName = nullptr;
  const char* validationRoutine = nullptr;
  NameValuePair* parameters = nullptr;  // handed over to the definition
  int dataAttrId = 0;
  int baseDataId = 0;
  int yearCutoff = 0;
  int inputControlId = 0;
};

class InputFieldDef {
 public:
  static constexpr int kNameSize = 36;       // field name buffer
  static constexpr int kShortTextSize = 33;  // parameter and routine names
  static constexpr int kBytesSize = 128;     // delimiters and the literal

  InputFieldDef();
  ~InputFieldDef();

  InputFieldDef(const InputFieldDef&) = delete;
  InputFieldDef& operator=(const InputFieldDef&) = delete;

  // Stores one loaded row. Texts are copied (cut to their buffers), delimiter
  // bytes by their lengths (at most 128), the literal as described under
  // storedLiteralLength below. `literal` must hold min(storedLiteralLength,
  // 128) bytes, or 128 bytes when the stored length is 128 or more.
  // The record takes ownership of `parameters` (an array made with new[],
  // or null). For field type 8 the literal is compiled as "^" + literal in
  // extended syntax; when it does not compile, error kFmtBadRegex is raised, no
  // pattern is kept and kFmtBadRegex is returned. Otherwise returns 0.
  int set(const InputFieldValues& values);

  // The tag or literal value; a literal of exactly one blank counts as none
  // (length 0, value null), as the database stores an empty literal that way.
  int literalLength() const;
  const char* literalValue() const;
  // The literal as stored, blank or not (the text of a regular expression).
  int storedLiteralLength() const { return literalLength_; }
  const char* storedLiteral() const { return literal_; }

  // The compiled "^" + literal of a field of type 8; null when there is none.
  const regex_t* pattern() const { return hasPattern_ ? &pattern_ : nullptr; }

  // What the user-type validation reads and caches.
  void validationInputs(int& userTypeIdOut, UserTypeCallbacks*& entry, void*& context, const char*& parmName,
                        NameValuePair*& parms) const;
  void cacheValidation(UserTypeCallbacks* entry, void* context);
  NameValuePair* parameters() const { return parameters_; }

  // The type name of (dataTypeId, decimalLoc, baseDataId, dataAttrId), or
  // null when no such type can be made.
  const char* dataTypeName() const;

  // 1 when the bytes are valid data of the field's type (date/time types
  // check the calendar with the field's year cut-off and century 19).
  int isValidData(const char* bytes, int length) const;

  int fieldId = 0;
  char fieldName[kNameSize] = {};
  int optionalInd = 0;
  int fieldTypeId = 0;
  int baseDataId = 0;
  int dataAttrId = 0;
  int dataTypeId = 0;

  int dataLength = 0;
  int dataTermId = 0;
  int dataDelimLength = 0;
  char dataDelim[kBytesSize] = {};

  int tagTypeId = 0;
  int tagLength = 0;
  int tagTermId = 0;
  int tagDelimLength = 0;
  char tagDelim[kBytesSize] = {};

  int lenLocId = 0;
  int lenTypeId = 0;
  int lenLength = 0;
  int lenTermId = 0;
  int lenDelimLength = 0;
  char lenDelim[kBytesSize] = {};

  int decimalLoc = 0;
  int userTypeId = 0;
  char userParmName[kShortTextSize] = {};
  // The key of the field's validation callbacks; " " when the field has no
  // user-defined type.
  char validationRoutine[kShortTextSize] = {};
  int yearCutoff = 0;
  int inputControlId = 0;

 private:
  void storeLiteral(int storedLength, const char* literal);
  int compilePattern();
  void freePattern();

  int literalLength_ = 0;
  char literal_[kBytesSize] = {};
  regex_t pattern_;
  bool hasPattern_ = false;
  void* validationContext_ = nullptr;
  UserTypeCallbacks* validationEntry_ = nullptr;
  NameValuePair* parameters_ = nullptr;
};

#endif  // ZQ_FORMATTER_SRC_MODEL_INPUTFIELDDEF_H_
