// Test helpers: input field definitions described by named values, and a
// formatter error object made current for the duration of a test.
#ifndef FORMATTER_SRC_FIELDTESTSUPPORT_H_
#define FORMATTER_SRC_FIELDTESTSUPPORT_H_

#include <memory>
#include <string>

#include "formatter/src/types/DataType.h"
#include "formatter/src/base/FormatterError.h"
#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/model/InputFieldDef.h"
#include "formatter/src/types/NameValuePair.h"

struct FieldShape {
  int fieldType = 1;
  int optional = 0;
  int dataType = kAsciiString;
  int dataLength = 0;
  int dataTerm = 0;
  std::string dataDelim = "";
  int tagType = kAsciiString;
  int tagLength = 0;
  int tagTerm = 0;
  std::string tagDelim = "";
  int lenType = kAsciiNumeric;
  int lenLength = 0;
  int lenTerm = 2;
  std::string lenDelim = "";
  std::string literal = "";
  int decimalLoc = 0;
  int baseDataId = 0;
  int dataAttrId = 0;
  int yearCutoff = 0;
  int fieldId = 1;
  std::string name = "FIELD";
};

inline std::unique_ptr<InputFieldDef> makeFieldDef(const FieldShape& s) {
  auto def = std::make_unique<InputFieldDef>();
  std::string literal = s.literal;
  literal.resize(InputFieldDef::kBytesSize, '\0');
  def->set(s.fieldId, s.name.c_str(), s.optional, s.fieldType, s.dataType, s.dataLength,
           s.dataTerm, static_cast<int>(s.dataDelim.size()), s.dataDelim.data(), s.tagType,
           s.tagLength, s.tagTerm, static_cast<int>(s.tagDelim.size()), s.tagDelim.data(),
           0, s.lenType, s.lenLength, s.lenTerm, static_cast<int>(s.lenDelim.size()),
           s.lenDelim.data(), static_cast<int>(s.literal.size()), literal.data(),
           s.decimalLoc, 0, "", " ", new NameValuePair[1], s.dataAttrId, s.baseDataId, s.yearCutoff, 0);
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

#endif  // FORMATTER_SRC_FIELDTESTSUPPORT_H_
