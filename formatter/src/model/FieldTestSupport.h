// Test helpers: input field definitions described by named values, and a
// formatter error object made current for the duration of a test.
#ifndef ZQ_FORMATTER_SRC_MODEL_FIELDTESTSUPPORT_H_
#define ZQ_FORMATTER_SRC_MODEL_FIELDTESTSUPPORT_H_

#include <memory>
#include <string>

#include "formatter/src/base/FormatterError.h"
#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/model/InputFieldDef.h"
#include "formatter/src/types/DataType.h"
#include "formatter/src/types/NameValuePair.h"
#include "schema/ids/FieldTypeIds.h"
#include "schema/ids/TerminatorIds.h"

struct FieldShape {
  int fieldType = kInputData;
  int optional = 0;
  int dataType = kAsciiString;
  int dataLength = 0;
  int dataTerm = kTermNone;
  std::string dataDelim = "";
  int tagType = kAsciiString;
  int tagLength = 0;
  int tagTerm = kTermNone;
  std::string tagDelim = "";
  int lenType = kAsciiNumeric;
  int lenLength = 0;
  int lenTerm = kTermFixedLength;
  std::string lenDelim = "";
  std::string literal = "";
  int decimalLoc = 0;
  int baseDataId = 0;
  int dataAttrId = 0;
  int yearCutoff = 0;
  int fieldId = 1;
  std::string name = "FIELD";
};

// The values of a field of that shape. `literal` keeps the literal padded to
// the definition's buffer, as the loader hands it over; it must outlive the
// values.
inline InputFieldValues fieldValues(const FieldShape& s, std::string& literal) {
  literal = s.literal;
  literal.resize(InputFieldDef::kBytesSize, '\0');
  InputFieldValues v;
  v.fieldId = s.fieldId;
  v.fieldName = s.name.c_str();
  v.optionalInd = s.optional;
  v.fieldTypeId = s.fieldType;
  v.dataTypeId = s.dataType;
  v.dataLength = s.dataLength;
  v.dataTermId = s.dataTerm;
  v.dataDelimLength = static_cast<int>(s.dataDelim.size());
  v.dataDelim = s.dataDelim.data();
  v.tagTypeId = s.tagType;
  v.tagLength = s.tagLength;
  v.tagTermId = s.tagTerm;
  v.tagDelimLength = static_cast<int>(s.tagDelim.size());
  v.tagDelim = s.tagDelim.data();
  v.lenTypeId = s.lenType;
  v.lenLength = s.lenLength;
  v.lenTermId = s.lenTerm;
  v.lenDelimLength = static_cast<int>(s.lenDelim.size());
  v.lenDelim = s.lenDelim.data();
  v.storedLiteralLength = static_cast<int>(s.literal.size());
  v.literal = literal.data();
  v.decimalLoc = s.decimalLoc;
  v.userParmName = "";
  v.validationRoutine = " ";
  v.parameters = new NameValuePair[1];
  v.dataAttrId = s.dataAttrId;
  v.baseDataId = s.baseDataId;
  v.yearCutoff = s.yearCutoff;
  return v;
}

inline std::unique_ptr<InputFieldDef> makeFieldDef(const FieldShape& s) {
  auto def = std::make_unique<InputFieldDef>();
  std::string literal;
  def->set(fieldValues(s, literal));
  return def;
}

// Makes a fresh error object current, so each test sees only its own error.
class CurrentErrorScope {
 public:
  CurrentErrorScope() { FormatterErrorManager::makeCurrent(error_); }
  int number() const { return FormatterErrorManager::currentNumber(); }
  const char* text() const { return FormatterErrorManager::current().text(); }
  void clear() { FormatterErrorManager::clearCurrent(); }

 private:
  FormatterError error_;
};

#endif  // ZQ_FORMATTER_SRC_MODEL_FIELDTESTSUPPORT_H_
