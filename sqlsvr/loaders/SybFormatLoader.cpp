/*
 * Loads format definitions through stored procedures and a few queries: flat input formats, output
 * fields, compound formats and the controls that output fields use. A loader typically runs its
 * procedure, checks the width and texts of each row and only then fills the caller's object,
 * answering 1 for success and 0 for failure. The field loaders also resolve user types to native
 * ones and put date/time patterns into a cache shared by the process. Compound loads run through
 * shared code that receives this back-end's steps in kCompoundSteps. Columns and arguments go by
 * position, so their order here must match the procedures.
 */
#include "sqlsvr/loaders/SybFormatLoader.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "formatter/src/Formatter.h"
#include "formatter/src/controls/ControlItemList.h"
#include "formatter/src/controls/ControlTypeTable.h"
#include "formatter/src/controls/SubstitutionPairList.h"
#include "formatter/src/loader/CompoundLoad.h"
#include "formatter/src/loader/FormatDbLoader.h"
#include "formatter/src/loader/InputFieldRow.h"
#include "formatter/src/loader/OutputFieldRow.h"
#include "formatter/src/model/CompoundParts.h"
#include "formatter/src/model/FlatInputFormat.h"
#include "formatter/src/model/FlatOutputFormat.h"
#include "formatter/src/model/InputFieldArray.h"
#include "formatter/src/model/OutputFieldArray.h"
#include "formatter/src/model/OutputFieldDef.h"
#include "formatter/src/types/DateTimePatternCache.h"
#include "formatter/src/types/NameValuePair.h"
#include "schema/ids/FieldTypeIds.h"
#include "sqlapi/DbmsSession.h"
#include "sqlobj/SQLobj.h"
#include "sqlsvr/loaders/ProcedureCall.h"
#include "tools/misc/strfuncs.h"

namespace {

constexpr int kNameWidth = 32;     // names: 32 characters (and a terminator)
constexpr int kHexWidth = 254;     // hexadecimal values: 127 bytes
// One byte more than the 127 that a hexadecimal text can describe, which leaves room for a zero
// after the longest literal.
constexpr int kLiteralSize = 128;  // decoded literals of rows
constexpr int kPatternWidth = 32;

// Where each column stands in the rows the procedures and queries answer:
// this back-end reads a row by position. The input-field, output-field and
// output-master rows are shared with the database calls' loaders
// (InputFieldRow.h, OutputFieldRow.h).

// ZQF_GET_CMPNT: the repeat field's id stands before the literal.
enum ComponentColumn : int {
  // The values count from 0 in the order of the procedure's columns, so an entry cannot be moved
  // or inserted without the same change in the procedure.
  kCmpntFormatId,
  kCmpntCompoundInd,
  kCmpntOptionalInd,
  kCmpntRepeatInd,
  kCmpntRepeatTermId,
  kCmpntRepeatCount,
  kCmpntRepeatFieldId,
  // The text must stay directly after its length, because rowLiteral() is given the length's
  // column and reads the text from the next one.
  kCmpntLiteralLength,  // then the literal's text
  kCmpntLiteralValue,
  kCmpntFormatName,
  // The smallest width a row may have, here 10; wider rows are accepted and their further columns
  // ignored.
  kComponentColumns
};
// The user-type query and the name/value query.
enum UserTypeColumn : int { kUserNativeTypeId, kUserValidationRoutine, kUserTypeColumns };
// No width entry is needed here, since ProcedureRow::text() already fails for a column the row
// does not have.
enum ParameterColumn : int { kParameterName, kParameterValue };
// ZQF_GET_ALL_DSCR and ZQF_GET_COL_ITEM: a control and its type.
enum ControlColumn : int { kControlIdColumn, kControlTypeColumn, kControlColumns };
// ZQF_GET_MATH_EXP: one piece of the expression per row, in order.
enum MathPieceColumn : int { kMathPiece };
// ZQF_GET_SUB: the in and out literals (each length, then text), the type.
enum SubstitutionColumn : int {
  // Both pairs keep the length directly before its text, as rowLiteral() expects.
  kSubInLength,
  kSubInValue,
  kSubOutLength,
  kSubOutValue,
  kSubOutputDataType,
  kSubstitutionColumns
};

// A name output of kNameWidth characters and its terminator.
struct NameText {
  // Zeroed, so that an output the server sends no value for reads as an empty name.
  char text[kNameWidth + 1] = {};
};
// A hexadecimal output and its terminator.
struct HexText {
  // One byte more than 254 digits and a terminator need. rowLiteral() takes this size as its limit
  // and so accepts up to 255 digits, which still describe no more than 127 bytes.
  char text[kHexWidth + 2] = {};
};

// Copies a name into a control name buffer of the caller (kNameWidth + 1).
void giveName(const NameText& name, char* out) {
  // All 33 bytes are copied however short the name is, so out must have that size. A null out
  // means that the caller does not want the name.
  if (out != nullptr) std::memcpy(out, name.text, sizeof name.text);
}

// A literal column pair of a row (length, then hexadecimal text) decoded
// into out; false when the row's values do not describe one. The text is
// decoded where the row holds it, and refused when a hexadecimal output
// would not hold it.
bool rowLiteral(const ProcedureRow& row, int lengthColumn, char* out, int outSize) {
  // With length 2 and text "4142", out holds the bytes 0x41 and 0x42 after the zero fill. A
  // literal that is NULL in both columns reads as length 0 and an empty text, which passes and
  // leaves out all zeros; only a column the row lacks gives the null tested here.
  const char* hex = row.textAt(lengthColumn + 1);
  return hex != nullptr && std::strlen(hex) < sizeof(HexText::text) &&
         decodeHexValue(hex, row.integer(lengthColumn), out, outSize);
}

// ---- Data types and date/time patterns ------------------------------------

// The pattern of a data type and attribute: 27 to 29 are the default
// date/time kinds, every other type a custom one.
int readDateTimePattern(DbmsSession* session, int dataTypeId, int dataAttrId, char* pattern) {
  char kind[17] = {};
  // The array is zeroed and the copy leaves its last byte alone, so kind is terminated. The longer
  // of the two names has 14 characters and fits the 16 that are passed on.
  std::strncpy(kind, dataTypeId >= 27 && dataTypeId <= 29 ? "ZQF_DEF_DT_TM" : "ZQF_CUST_DT_TM", sizeof kind - 1);
  ProcedureCall call(session, "ZQF_GET_CSTM_DT");
  // The pattern buffer needs kPatternWidth + 1 bytes, because run() puts a terminator at index 32
  // whatever came back.
  call.in("dataAttrId", &dataAttrId).in("codeType", kind, 16).out("dscr", pattern, kPatternWidth);
  return call.run() >= 0 ? 1 : 0;
}

// Makes sure the process's pattern cache holds the pattern of the pair.
int cachePattern(DbmsSession* session, int dataTypeId, int dataAttrId) {
  // The pair 27 and -1 gets a built-in pattern on first use, whichever pair was asked for, so it
  // never depends on the database.
  if (getDateTimeDescription(27, -1) == nullptr) putDateTimeDescription(27, -1, "YYYYMNDDHHMMSS");
  // Attribute 0 counts as having no pattern to load. The lookup spares a procedure call for each
  // further field with the same pair.
  if (dataAttrId == 0 || getDateTimeDescription(dataTypeId, dataAttrId) != nullptr) return 1;
  char pattern[kPatternWidth + 1] = {};
  // A failed read puts nothing into the cache, so the next field with this pair asks the database
  // again.
  if (!readDateTimePattern(session, dataTypeId, dataAttrId, pattern)) return 0;
  // Trimmed before it is stored, so that trailing blanks do not become part of the cached pattern.
  strTrimRight(pattern, static_cast<int>(std::strlen(pattern)));
  putDateTimeDescription(dataTypeId, dataAttrId, pattern);
  return 1;
}

// What a stored data type resolves to: a user type (above 1000) names its
// native type and validation routine in exactly one ZQF_USER_TYPE row.
struct TypeInfo {
  int dataTypeId = 0;
  int userTypeId = 0;
  // A native type keeps this single blank as its routine; resolveType() replaces it only for a
  // user type.
  char validationRoutine[kNameWidth + 1] = " ";
};

int resolveType(DbmsSession* session, int storedTypeId, TypeInfo* type) {
  type->dataTypeId = storedTypeId;
  // A native type is its own answer and costs no query. userTypeId stays 0, which
  // storeInputField() takes to mean that there are no parameters to read.
  if (storedTypeId <= kLastNativeDataTypeId) return 1;
  // The fixed text has 79 characters and an int adds at most 11, so the statement fits with its
  // terminator.
  char sql[128];
  std::snprintf(sql, sizeof sql, "SELECT NTV_DATATYPE_ID, VALIDN_ROUTINE FROM ZQF_USER_TYPE WHERE DATA_TYPE_ID = %i",
                storedTypeId);
  SQLobj query(session->dbmsType());
  // The one comparison covers a failed query, an unknown type and an ambiguous one.
  if (query.execute(session, sql) != 1) return 0;
  ProcedureRow row(query.GetRow(0));
  if (row.columns() < kUserTypeColumns ||
      !row.text(kUserValidationRoutine, type->validationRoutine, sizeof type->validationRoutine)) {
    return 0;
  }
  // Until here dataTypeId held the stored id; the native one takes its place only after the row
  // has proved usable.
  type->dataTypeId = row.integer(kUserNativeTypeId);
  type->userTypeId = storedTypeId;
  return 1;
}

// The name/value parameters of a user type's input control, ended by an
// empty pair.
int readParameters(DbmsSession* session, int inputControlId, std::unique_ptr<NameValuePair[]>* parameters) {
  char sql[160];
  std::snprintf(sql, sizeof sql,
                "SELECT F_NAME, F_VALUE FROM ZQF_NAME_VAL WHERE INPUT_CNTL_ID = %i and NAME_VALUE_TYPE = "
                "'IPC_DATA_VAL'",
                inputControlId);
  SQLobj query(session->dbmsType());
  int rows = query.execute(session, sql);
  if (rows < 0) return 0;
  // The extra element is the empty pair that ends the list, so a control without parameters gets
  // an array of just that end mark. On a later failure the array stays with the caller's
  // unique_ptr, which frees it.
  parameters->reset(new (std::nothrow) NameValuePair[rows + 1]);
  if (*parameters == nullptr) return 0;
  for (int i = 0; i < rows; ++i) {
    ProcedureRow row(query.GetRow(i));
    NameText name, value;
    if (!row.text(kParameterName, name.text, sizeof name.text) ||
        !row.text(kParameterValue, value.text, sizeof value.text)) {
      return 0;
    }
    (*parameters)[i].set(name.text, value.text);
  }
  return 1;
}

// ---- Flat input formats ------------------------------------------------------

int readFlatFormat(FlatFormatAttributes* attributes, DbmsSession* session, int formatId) {
  HexText delimiter;
  ProcedureCall call(session, "ZQF_GET_FLAT_FMT");
  call.in("id", &formatId)
      .out("decomposition", &attributes->decompositionId)
      .out("message_length", &attributes->messageLength)
      .out("termination_type", &attributes->termId)
      .out("delim_len", &attributes->literalLength)
      .out("delim_val", delimiter.text, kHexWidth);
  // The answer comes through the outputs, so a run without rows is a success and only a negative
  // result fails.
  if (call.run() < 0) return 0;
  // Decoding has to follow the run, which fills both the text and literalLength. A length beyond
  // the digits received, or beyond the literal's buffer, fails the whole format.
  return decodeHexValue(delimiter.text, attributes->literalLength, attributes->literal, sizeof attributes->literal);
}

// Fills one input field definition from its row.
int storeInputField(DbmsSession* session, const ProcedureRow& row, InputFieldDef* field) {
  namespace in = input_field_row;
  // integer() answers 0 for a missing column, so without this check a row that is too short could
  // pass as a field full of zeros.
  if (row.columns() < in::kColumnCount) return 0;
  char dataDelim[InputFieldDef::kBytesSize];
  char tagValue[InputFieldDef::kBytesSize];
  char tagDelim[InputFieldDef::kBytesSize];
  char lenDelim[InputFieldDef::kBytesSize];
  NameText fieldName, userParmName;
  // Everything is read into locals first, so a row that is refused leaves the field definition as
  // it was.
  if (!rowLiteral(row, in::kDataDelimLength, dataDelim, sizeof dataDelim) ||
      !rowLiteral(row, in::kTagLength, tagValue, sizeof tagValue) ||
      !rowLiteral(row, in::kTagDelimLength, tagDelim, sizeof tagDelim) ||
      !rowLiteral(row, in::kLenDelimLength, lenDelim, sizeof lenDelim) ||
      !row.text(in::kFieldName, fieldName.text, sizeof fieldName.text) ||
      !row.text(in::kUserParmName, userParmName.text, sizeof userParmName.text)) {
    return 0;
  }
  TypeInfo type;
  std::unique_ptr<NameValuePair[]> parameters;
  if (!resolveType(session, row.integer(in::kDataTypeId), &type)) return 0;
  // Either branch ends with an array closed by an empty pair: a user type reads its parameters, a
  // native type gets one element that is only the end mark. The comma expression allocates that
  // element and is true, meaning failure, when there was no memory.
  if (type.userTypeId != 0 ? !readParameters(session, row.integer(in::kInputControlId), &parameters)
                           : (parameters.reset(new (std::nothrow) NameValuePair[1]), parameters == nullptr)) {
    return 0;
  }
  // texts and resolved hold pointers to the locals above, which therefore have to live until
  // field->set() has returned.
  in::RowTexts texts;
  texts.fieldName = fieldName.text;
  texts.userParmName = userParmName.text;
  texts.dataDelim = dataDelim;
  texts.tagValue = tagValue;
  texts.tagDelim = tagDelim;
  texts.lenDelim = lenDelim;
  in::RowType resolved;
  resolved.dataTypeId = type.dataTypeId;
  resolved.userTypeId = type.userTypeId;
  resolved.validationRoutine = type.validationRoutine;
  // From here the unique_ptr no longer frees the array, so no early return may be put between this
  // line and field->set().
  resolved.parameters = parameters.release();
  // The shared mapping of columns to values asks for its integers through this callback, which
  // keeps it independent of how this back-end holds a row.
  field->set(in::valuesOf([&row](int column) { return row.integer(column); }, texts, resolved));
  return 1;
}

int loadInputFields(InputFieldArray* target, int* lengthFieldIndex, DbmsSession* session, int formatId) {
  ProcedureCall call(session, "ZQF_GET_INFIELDS");
  call.in("format_id", &formatId);
  const int rows = call.run();
  // A format without fields is a failure here, as is an array that could not take all the rows.
  if (rows <= 0 || target->allocate(rows) != rows) {
    target->setLoaded(0);
    return 0;
  }
  for (int i = 0; i < rows; ++i) {
    InputFieldDef* field = target->at(i);
    // The pattern comes second because it is looked up by the ids that storeInputField() has just
    // put into the field; for a user type that is the resolved native id.
    if (!storeInputField(session, call.row(i), field) || !cachePattern(session, field->dataTypeId, field->dataAttrId)) {
      target->setLoaded(0);
      return 0;
    }
    // If several fields are repeat counts the last one wins; if none is, the caller's index keeps
    // its value.
    if (field->fieldTypeId == kInputRepeatCount) *lengthFieldIndex = i;
  }
  target->setLoaded(1);
  return 1;
}

// ---- Output fields and masters ----------------------------------------------

namespace out = output_field_row;

// What the master columns of a row (from `first`) hold beside their
// integers: the control name, the decoded literals and the resolved data
// type, with the pattern of the data type cached. False on any failure.
struct MasterTexts {
  NameText controlName;
  char tag[kLiteralSize];
  char compare[kLiteralSize];
  TypeInfo type;

  // An output-master row has these columns from 0, an output-field row has them after the field's
  // own, hence first. The chain stops at the first failure and its order matters: cachePattern()
  // needs the native type that resolveType() stores one step before.
  bool read(DbmsSession* session, const ProcedureRow& row, int first) {
    return row.columns() >= first + out::kMasterColumnCount &&
           row.text(first + out::kControlName, controlName.text, sizeof controlName.text) &&
           rowLiteral(row, first + out::kTagLength, tag, sizeof tag) &&
           rowLiteral(row, first + out::kCompareLength, compare, sizeof compare) &&
           resolveType(session, row.integer(first + out::kDataTypeId), &type) &&
           cachePattern(session, type.dataTypeId, row.integer(first + out::kDataAttrId));
  }
  // The result points into this object, so the MasterTexts must outlive its use.
  out::RowTexts texts() const { return {.tagLiteral = tag, .compareLiteral = compare}; }
  out::RowType resolved() const { return {.dataTypeId = type.dataTypeId, .userTypeId = type.userTypeId}; }
};

// Sets a definition from its values. A control collection that cannot be
// loaded fails the field: a field without its controls would be written
// wrongly.
int setDefinition(DbmsSession* session, const OutputFieldValues& values, OutputFieldDef* definition) {
  // set() reports success as 0, which is turned round here to the 1 for success used by these
  // loaders.
  return definition->set(session, values) == 0 ? 1 : 0;
}

void listControl(Formatter* formatter, const char* name, OutputFieldDef* definition) {
  // A name that is already listed keeps its first definition; a second field with the same control
  // name adds nothing.
  if (formatter->findOutputControlDef(name) != -1) return;
  formatter->addOutputControlDef(name, definition);
  // Sorting after each addition has the list in order again before the next name is looked up.
  formatter->sortOutputControlDefs();
}

// ---- Compound formats ------------------------------------------------------

// The components of a compound format from the rows of ZQF_GET_CMPNT; the
// repeat field's id is the seventh column, before the literal.
ComponentRead readComponents(CompoundParts& parts, DbmsSession* session, int formatId) {
  ProcedureCall call(session, "ZQF_GET_CMPNT");
  call.in("format_id", &formatId);
  const int rows = call.run();
  if (rows < 0) return ComponentRead::kFailed;
  // Told apart from a failure, so the shared compound code can treat a format without components
  // in its own way.
  if (rows == 0) return ComponentRead::kEmpty;
  const int count = parts.components().allocate(rows);
  if (count != rows) return ComponentRead::kFailed;
  // One slot per component, matched by index and null to begin with.
  parts.componentFormats().assign(static_cast<size_t>(count), nullptr);
  for (int i = 0; i < count; ++i) {
    ProcedureRow row = call.row(i);
    char literal[kLiteralSize];
    char name[FormatComponent::kNameSize];
    if (row.columns() < kComponentColumns || !rowLiteral(row, kCmpntLiteralLength, literal, sizeof literal) ||
        !row.text(kCmpntFormatName, name, sizeof name)) {
      return ComponentRead::kFailed;
    }
    // The literal's length travels with its bytes because decoded bytes may include zeros, so the
    // end cannot be found by looking for one. The repeat field's id is passed last although it is
    // the seventh column.
    parts.components().set(i, row.integer(kCmpntFormatId), row.integer(kCmpntCompoundInd),
                           row.integer(kCmpntOptionalInd), row.integer(kCmpntRepeatInd),
                           row.integer(kCmpntRepeatTermId), row.integer(kCmpntRepeatCount),
                           row.integer(kCmpntLiteralLength), literal, name, row.integer(kCmpntRepeatFieldId));
  }
  return ComponentRead::kRead;
}

int loadOutFlatFields(Formatter* formatter, FlatOutputFormat* format, DbmsSession* session) {
  return sybLoadOutputFields(formatter, &format->fields(), session, format->id());
}

// These are this back-end's parts of a compound load: reading the components, loading a flat input
// format and loading the fields of a flat output format.
constexpr CompoundLoadSteps kCompoundSteps = {readComponents, sybLoadFlatFormat, loadOutFlatFields};

// ---- Controls ----------------------------------------------------------------

// A control whose value is a literal: its hexadecimal text is decoded with
// the length the procedure gave into value.
int decodeControlLiteral(const HexText& hex, int length, char* value) {
  // The procedure's length decides how much is decoded, and value must have kControlLiteralSize
  // bytes, since all of them are zero-filled first. A null value fails the control.
  return value != nullptr && decodeHexValue(hex.text, length, value, kControlLiteralSize) ? 1 : 0;
}

// A one-byte character control: an empty text leaves the character as it was.
void decodeControlCharacter(const HexText& hex, char* character) {
  // Decoding goes through a local because decodeHexValue() clears its target before it checks the
  // text; a refused text would otherwise wipe the caller's character. The text "2A" gives '*'.
  char byte = 0;
  if (hex.text[0] != '\0' && decodeHexValue(hex.text, 1, &byte, 1)) *character = byte;
}

}  // namespace

int sybGetFormatId(DbmsSession* session, const char* name, int inputInd, int* formatId, int* compoundInd) {
  if (session == nullptr || name == nullptr || formatId == nullptr || compoundInd == nullptr) return 0;
  NameText formatName;
  if (std::strlen(name) > kNameWidth) {
    *formatId = -1;  // no stored format can have a longer name
    return 0;
  }
  // The check above leaves room for the terminator. The copy is needed because in() takes a
  // writable buffer and name is const.
  std::strcpy(formatName.text, name);
  ProcedureCall call(session, "ZQF_GET_ID");
  call.in("format_name", formatName.text, kNameWidth + 1)
      .in("input_flag", &inputInd)
      .out("format_id", formatId)
      .out("compound_flag", compoundInd);
  // The id is overwritten with -1 on a failed run, so that a value left in the caller's variable
  // is not mistaken for a found format.
  if (call.run() < 0) {
    *formatId = -1;
    return 0;
  }
  return 1;
}

int sybLoadFlatFormat(FlatInputFormat* format, DbmsSession* session) {
  if (format == nullptr) return 0;
  if (!readFlatFormat(&format->attributes(), session, format->id())) return 0;
  // The attributes are read before the fields. The index of the repeat-count field goes straight
  // into the format through countFieldIndexTarget().
  if (!loadInputFields(&format->fields(), format->countFieldIndexTarget(), session, format->id())) return 0;
  // Marked as loaded only when the attributes and every field are in.
  format->setLoaded(1);
  return 1;
}

int sybLoadOutputFields(Formatter* formatter, OutputFieldArray* target, DbmsSession* session, int formatId) {
  if (formatter == nullptr || target == nullptr) return 0;
  ProcedureCall call(session, "ZQF_GET_OUTFLD");
  call.in("format_id", &formatId);
  const int rows = call.run();
  if (rows <= 0 || target->allocate(rows) != rows) {
    target->setStatus(0);
    return 0;
  }
  // The control names are kept aside until all rows are stored. Listing each control at once would
  // leave definitions from a partly loaded array in the formatter's list when a later row fails.
  std::vector<std::string> names(static_cast<size_t>(rows));
  for (int i = 0; i < rows; ++i) {
    ProcedureRow row = call.row(i);
    NameText fieldName;
    MasterTexts master;
    if (!row.text(out::kFieldName, fieldName.text, sizeof fieldName.text) || row.columns() < out::kFieldColumnCount ||
        !master.read(session, row, out::kMasterFirst) ||
        !setDefinition(session,
                       out::fieldValuesOf([&row](int column) { return row.integer(column); }, fieldName.text,
                                          master.texts(), master.resolved()),
                       target->at(i))) {
      target->setStatus(0);
      return 0;
    }
    names[static_cast<size_t>(i)] = master.controlName.text;
  }
  // A second pass, reached only when every field was stored; names[i] belongs to the definition at
  // the same index.
  for (int i = 0; i < rows; ++i) listControl(formatter, names[static_cast<size_t>(i)].c_str(), target->at(i));
  target->setStatus(1);
  return 1;
}

int sybGetOutMaster(DbmsSession* session, Formatter* formatter, const char* controlName, OutputFieldDef* definition) {
  if (formatter == nullptr || definition == nullptr || controlName == nullptr) return 0;
  NameText name;
  if (std::strlen(controlName) > kNameWidth) return 0;
  std::strcpy(name.text, controlName);
  ProcedureCall call(session, "ZQF_GET_OUT_MSTR");
  call.in("frmt_ctrl_name", name.text, kNameWidth + 1);
  // The definition comes from a row and not from outputs, so no row means an unknown control and
  // is a failure.
  if (call.run() <= 0) return 0;
  ProcedureRow row = call.row(0);
  MasterTexts master;
  // The master's columns start at 0 here, as no field columns stand before them.
  if (!master.read(session, row, 0) ||
      !setDefinition(
          session,
          out::masterValuesOf([&row](int column) { return row.integer(column); }, master.texts(), master.resolved()),
          definition)) {
    return 0;
  }
  // Listed under the name the caller asked for, not the one the row holds, so the next lookup by
  // that name finds it.
  listControl(formatter, controlName, definition);
  return 1;
}

int sybLoadInCompound(CompoundInputFormat* format, DbmsSession* session, FormatList* formats) {
  return loadInCompoundWith(kCompoundSteps, format, session, formats);
}

// The formatter is passed along because loading the flat output formats among the components lists
// their controls in it.
int sybLoadOutCompound(Formatter* formatter, CompoundOutputFormat* format, DbmsSession* session, FormatList* formats) {
  return loadOutCompoundWith(kCompoundSteps, formatter, format, session, formats);
}

int sybGetAllControlDescs(DbmsSession* session, ControlTypeTable* table) {
  if (table == nullptr) return 0;
  ProcedureCall call(session, "ZQF_GET_ALL_DSCR");
  const int rows = call.run();
  if (rows <= 0) return 0;
  for (int i = 0; i < rows; ++i) {
    ProcedureRow row = call.row(i);
    // One row that is too short or that the table does not accept fails the load; entries placed
    // before it are not taken back here.
    if (row.columns() < kControlColumns ||
        table->place(row.integer(kControlIdColumn), row.integer(kControlTypeColumn)) != 1) {
      return 0;
    }
  }
  return 1;
}

int sybGetControlType(DbmsSession* session, int controlId, int* controlType) {
  ProcedureCall call(session, "ZQF_GET_CNTL");
  call.in("cntl_id", &controlId).out("cntl_type", controlType);
  // The type comes back as an output, so rows are neither needed nor looked at.
  return call.run() >= 0 ? 1 : 0;
}

int sybGetCollectionItems(DbmsSession* session, int controlId, ControlItemList* items, char* controlName) {
  if (items == nullptr) return 0;
  NameText name;
  ProcedureCall call(session, "ZQF_GET_COL_ITEM");
  // An output's size leaves out the terminator: kNameWidth is 32 and the buffer has 33 bytes.
  // Passing 33 would make run() write its terminator one byte past the end.
  call.in("cntl_id", &controlId).out("pCntrlNameBuf", name.text, kNameWidth);
  const int rows = call.run();
  // A collection without items is a failure, unlike a substitution control without pairs in
  // sybGetSubstitutions().
  if (rows <= 0) return 0;
  for (int i = 0; i < rows; ++i) {
    ProcedureRow row = call.row(i);
    if (row.columns() < kControlColumns ||
        items->append(row.integer(kControlIdColumn), row.integer(kControlTypeColumn)) != 1) {
      return 0;
    }
  }
  // Given out only once every item was accepted, so a failed load leaves the caller's name buffer
  // alone.
  giveName(name, controlName);
  return 1;
}

int sybGetExit(DbmsSession* session, int controlId, char* exitRoutine, char* controlName) {
  if (exitRoutine == nullptr) return 0;
  NameText routine, name;
  ProcedureCall call(session, "ZQF_GET_EXIT");
  call.in("cntl_id", &controlId).out("exit_rtn", routine.text, kNameWidth).out("pCntrlNameBuf", name.text, kNameWidth);
  if (call.run() < 0) return 0;
  // The whole array is copied, so exitRoutine must have kNameWidth + 1 bytes even for a short
  // routine name.
  std::memcpy(exitRoutine, routine.text, sizeof routine.text);
  giveName(name, controlName);
  return 1;
}

int sybGetSubstitutions(DbmsSession* session, int controlId, SubstitutionPairList* pairs, char* controlName) {
  if (pairs == nullptr) return 0;
  NameText name;
  ProcedureCall call(session, "ZQF_GET_SUB");
  call.in("cntl_id", &controlId).out("pCntrlNameBuf", name.text, kNameWidth);
  const int rows = call.run();
  if (rows < 0) return 0;  // the call failed; no rows is a control without pairs
  for (int i = 0; i < rows; ++i) {
    ProcedureRow row = call.row(i);
    char in[kLiteralSize];
    char out[kLiteralSize];
    // Each side is a length and a text, decoded into its own buffer. A single bad literal fails
    // the control, since leaving the pair out would change the mapping.
    if (row.columns() < kSubstitutionColumns || !rowLiteral(row, kSubInLength, in, sizeof in) ||
        !rowLiteral(row, kSubOutLength, out, sizeof out)) {
      return 0;
    }
    std::unique_ptr<SubstitutionPair> pair(new (std::nothrow) SubstitutionPair(
        row.integer(kSubInLength), 0, in, row.integer(kSubOutLength), row.integer(kSubOutputDataType), out));
    if (pair == nullptr) return 0;  // a pair dropped would change what the control maps
    pairs->append(std::move(pair));
  }
  // Sorting once is enough, because nothing looks a pair up while they are being added.
  pairs->sort();
  giveName(name, controlName);
  return 1;
}

int sybGetDefault(DbmsSession* session, int controlId, int* valueLength, char* value, char* controlName) {
  HexText hex;
  NameText name;
  ProcedureCall call(session, "ZQF_GET_DEFAULT");
  call.in("cntl_id", &controlId)
      .out("def_val", hex.text, kHexWidth)
      .out("def_len", valueLength)
      .out("pCntrlNameBuf", name.text, kNameWidth);
  // The run must stand first in the condition: it fills hex and *valueLength, which the decoding
  // then reads. Length 0 with an empty text is a success and leaves value all zeros.
  if (call.run() < 0 || !decodeControlLiteral(hex, *valueLength, value)) return 0;
  giveName(name, controlName);
  return 1;
}

int sybGetSubstring(DbmsSession* session, int controlId, char* padCharacter, int* start, int* length,
                    char* controlName) {
  if (padCharacter == nullptr) return 0;
  HexText hex;
  NameText name;
  ProcedureCall call(session, "ZQF_GET_SUBSTR");
  call.in("cntl_id", &controlId)
      .out("pad_char_val", hex.text, kHexWidth)
      .out("substr_start", start)
      .out("substr_len", length)
      .out("pCntrlNameBuf", name.text, kNameWidth);
  if (call.run() < 0) return 0;
  // The caller's pad character acts as the default: an empty or undecodable text leaves it in
  // place and does not fail the control.
  decodeControlCharacter(hex, padCharacter);
  giveName(name, controlName);
  return 1;
}

int sybGetFix(DbmsSession* session, int controlId, int* valueLength, char* value, int* placeId, int* nullActionInd,
              char* controlName) {
  HexText hex;
  NameText name;
  ProcedureCall call(session, "ZQF_GET_FIX");
  // The batch passes arguments by position, so this order is the procedure's own. Here the length
  // stands before the text, while ZQF_GET_DEFAULT has the text first; the chains cannot be copied
  // from one another without checking.
  call.in("cntl_id", &controlId)
      .out("fix_len", valueLength)
      .out("fix_val", hex.text, kHexWidth)
      .out("place_id", placeId)
      .out("null_action", nullActionInd)
      .out("pCntrlNameBuf", name.text, kNameWidth);
  if (call.run() < 0 || !decodeControlLiteral(hex, *valueLength, value)) return 0;
  giveName(name, controlName);
  return 1;
}

int sybGetLength(DbmsSession* session, int controlId, int* literalLength, char* literal, int* dataLength,
                 char* controlName) {
  HexText hex;
  NameText name;
  ProcedureCall call(session, "ZQF_GET_LEN");
  call.in("cntl_id", &controlId)
      .out("len_litrl_len", literalLength)
      .out("len_litrl_val", hex.text, kHexWidth)
      .out("data_len", dataLength)
      .out("pCntrlNameBuf", name.text, kNameWidth);
  // Only *literalLength governs the decoding; the data length is handed back as it came.
  if (call.run() < 0 || !decodeControlLiteral(hex, *literalLength, literal)) return 0;
  giveName(name, controlName);
  return 1;
}

int sybGetCase(DbmsSession* session, int controlId, int* caseId, char* controlName) {
  NameText name;
  ProcedureCall call(session, "ZQF_GET_CASE");
  // The case id is written directly into the caller's variable during the run, while the name
  // waits in a local. After a failure the name buffer is unchanged, but the id may not be.
  call.in("cntl_id", &controlId).out("case_typ", caseId).out("pCntrlNameBuf", name.text, kNameWidth);
  if (call.run() < 0) return 0;
  giveName(name, controlName);
  return 1;
}

int sybGetMathExp(DbmsSession* session, int controlId, int* precision, int* roundingMode, char* expression,
                  char* controlName) {
  if (expression == nullptr) return 0;
  NameText name;
  ProcedureCall call(session, "ZQF_GET_MATH_EXP");
  call.in("cntl_id", &controlId)
      .out("r_dec_prec", precision)
      .out("r_rnd_mode", roundingMode)
      .out("pCntrlNameBuf", name.text, kNameWidth);
  const int rows = call.run();
  // Emptied after the run and before its result is tested, so every failure from here on leaves an
  // empty expression and not an old or partial one.
  expression[0] = '\0';
  if (rows < 0) return 0;
  std::string joined;
  // The pieces are joined in row order with nothing between them: "(A+" and "B)" give "(A+B)". No
  // rows at all is a success with an empty expression.
  for (int i = 0; i < rows; ++i) {
    char piece[kMathExpressionSize];
    if (!call.row(i).text(kMathPiece, piece, sizeof piece)) return 0;
    joined += piece;
  }
  // An expression that is too long is refused and not cut, because a shortened one might still be
  // well formed and compute something else.
  if (joined.size() > kMathExpressionSize - 1) return 0;
  // The extra byte copies the terminator, for which the check above kept room.
  std::memcpy(expression, joined.c_str(), joined.size() + 1);
  giveName(name, controlName);
  return 1;
}

int sybGetJustify(DbmsSession* session, int controlId, int* justifyId, char* controlName) {
  NameText name;
  ProcedureCall call(session, "ZQF_GET_JUSTIFY");
  call.in("cntl_id", &controlId).out("jus_typ", justifyId).out("pCntrlNameBuf", name.text, kNameWidth);
  // The justification comes through the outputs, so zero rows is the normal answer and only a
  // negative one is a failure.
  if (call.run() < 0) return 0;
  giveName(name, controlName);
  return 1;
}

int sybGetTrim(DbmsSession* session, int controlId, char* trimCharacter, int* trimId, char* controlName) {
  if (trimCharacter == nullptr) return 0;
  HexText hex;
  NameText name;
  ProcedureCall call(session, "ZQF_GET_TRIM");
  call.in("cntl_id", &controlId)
      .out("trim_char", hex.text, kHexWidth)
      .out("trim_id", trimId)
      .out("pCntrlNameBuf", name.text, kNameWidth);
  if (call.run() < 0) return 0;
  // As with the pad character of a substring, the trim character set by the caller stays when the
  // text is empty or cannot be decoded.
  decodeControlCharacter(hex, trimCharacter);
  giveName(name, controlName);
  return 1;
}
