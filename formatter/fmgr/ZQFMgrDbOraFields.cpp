// Fields, and the fields of input and output formats.
#include "formatter/fmgr/FMgrRow.h"
#include "formatter/fmgr/FMgrText.h"
#include "formatter/fmgr/ZQFMgrDbOra.h"

// Stores and reads fields and the ordered field lists of input and output formats. Names given by
// the caller are turned into ids before an insert, and the list queries join the ids back to
// names. An optional reference left unnamed is generally stored as id 0, whose reserved row lets
// the joins still find a match. A readFirst method copies the whole result into a list held by the
// object and passes on to its readNext method, which moves that list's cursor. So readFirst has to
// come first, and calling it again starts over.
FMgrStatus ZQFMgrDbOra::createField(FldInfo* field) {
  if (field == nullptr || field->marker != kFMgrRecordMarker || field->name[0] == '\0')
    return fail(kFMgrIncompleteArgs);
  uint32_t id = nextId("ZQF_FLD");
  // A plain 0 is returned so that lastError_ keeps what nextId left there.
  if (id == 0) return 0;
  std::string comment = sqlEscape(field->comment, sizeof field->comment);
  // An empty comment is stored as one space, because Oracle treats '' as null.
  if (exec(sqlf("insert into ZQF_FLD (FLD_ID, FLD_NAME, FLD_COMMENT) values (%u, '%s', '%s')", id,
                sqlEscape(field->name, sizeof field->name).c_str(), comment.empty() ? " " : comment.c_str())) != 1)
    return dbFailure();
  return succeed();
}

namespace {
// Columns are taken by position, so the select lists of readField and readFirstField must both
// stay in the order name, comment.
void fieldFromRow(SQLrow* row, FldInfo* out) {
  columnText(row, 0, out->name, sizeof out->name);
  columnText(row, 1, out->comment, sizeof out->comment);
}
}  // namespace

// Does not touch fields_, so a walk begun with readFirstField can go on afterwards.
FMgrStatus ZQFMgrDbOra::readField(const char* name, FldInfo* field) {
  if (name == nullptr || name[0] == '\0' || field == nullptr) return fail(kFMgrIncompleteArgs);
  if (exec(sqlf("select FLD_NAME, FLD_COMMENT from ZQF_FLD where FLD_NAME = '%s'", sqlEscape(name).c_str())) != 1)
    return fail(kFMgrNoData);
  fieldFromRow(sql_->GetRow(0), field);
  return 1;
}

// The rows are copied out before the first one is returned, so other calls may use sql_ between
// two readNextField calls. The query has no order by, so the sequence is up to the database, and
// no filter, so the reserved row with id 0 is listed too.
FMgrStatus ZQFMgrDbOra::readFirstField(FldInfo* field) {
  if (field == nullptr) return fail(kFMgrIncompleteArgs);
  // Emptied before the query, so that a failure leaves no entries of an earlier walk behind.
  fields_.reset();
  int rows = exec("select FLD_NAME, FLD_COMMENT from ZQF_FLD");
  if (rows < 1) return fail(kFMgrNoData);
  for (int i = 0; i < rows; ++i) {
    FldInfo info{};
    fieldFromRow(sql_->GetRow(i), &info);
    fields_.items.push_back(info);
  }
  fields_.cursor = 0;
  return readNextField(field);
}

FMgrStatus ZQFMgrDbOra::readNextField(FldInfo* field) {
  if (field == nullptr) return fail(kFMgrIncompleteArgs);
  FldInfo* entry = fields_.next();
  // The end of the list fails with code 0, which lets the caller tell it from a real error. The
  // caller's record is left as it was.
  if (entry == nullptr) return fail(0);
  *field = *entry;
  return succeed();
}

// All names are resolved before the insert, so an unknown format, control or field leaves the
// table unchanged.
FMgrStatus ZQFMgrDbOra::addInputField(const char* formatName, InputFmtFldInfo* field) {
  if (field == nullptr || field->marker != kFMgrRecordMarker || formatName == nullptr || formatName[0] == '\0')
    return fail(kFMgrIncompleteArgs);
  uint32_t formatId = formatIdByName(formatName);
  if (lastError_ != 0) return 0;
  // The new field goes behind the highest number and gaps are not filled: with 1 and 3 present it
  // gets 4.
  int seq = nextSequence(sqlf("select max(SEQ_NUM) + 1 from ZQF_INPUT_FMT_FLD where FMT_ID = %u", formatId), false);
  uint32_t controlId, fieldId;
  // The resolver is passed as a member pointer, which lets input and output controls share
  // optionalId.
  if (!optionalId(fieldOf(field->controlName).c_str(), &ZQFMgrDbOra::inputControlIdByName, controlId)) return 0;
  std::string fieldName = fieldOf(field->fieldName);
  fieldId = isNamed(fieldName.c_str()) ? fieldIdByName(fieldName.c_str()) : 0;
  if (lastError_ != 0) return 0;
  if (exec(sqlf("insert into ZQF_INPUT_FMT_FLD (FMT_ID, SEQ_NUM, FLD_ID, INPUT_CNTL_ID) values (%u, %d, %u, %u)",
                formatId, seq, fieldId, controlId)) != 1)
    return dbFailure();
  return succeed();
}

// Position -1 means append. Other positions, 0 included, are refused before the remaining
// arguments are looked at.
FMgrStatus ZQFMgrDbOra::addInputFieldAt(const char* formatName, int32_t position, InputFmtFldInfo* field) {
  return position == -1 ? addInputField(formatName, field) : fail(kFMgrNotImplemented);
}

// Works like addInputField, but resolves an output control and, besides the field itself, the
// input field that it is filled from.
FMgrStatus ZQFMgrDbOra::addOutputField(const char* formatName, OutFmtFldInfo* field) {
  if (field == nullptr || field->marker != kFMgrRecordMarker || formatName == nullptr || formatName[0] == '\0')
    return fail(kFMgrIncompleteArgs);
  uint32_t formatId = formatIdByName(formatName);
  if (lastError_ != 0) return 0;
  int seq = nextSequence(sqlf("select max(SEQ_NUM) + 1 from ZQF_OUT_FMT_FLD where FMT_ID = %u", formatId), false);
  std::string fieldName = fieldOf(field->fieldName);
  uint32_t fieldId = isNamed(fieldName.c_str()) ? fieldIdByName(fieldName.c_str()) : 0;
  if (lastError_ != 0) return 0;
  uint32_t controlId;
  if (!optionalId(fieldOf(field->controlName).c_str(), &ZQFMgrDbOra::outputControlIdByName, controlId)) return 0;
  std::string inputName = fieldOf(field->inputFieldName);
  // With a field id of 12, an empty input name keeps 12, so the field is its own source. NONE
  // gives 0, and another name gives the id found for it.
  uint32_t inputId = fieldId;
  if (inputName == "NONE")
    inputId = 0;
  else if (!inputName.empty() && (inputId = fieldIdByName(inputName.c_str()), lastError_ != 0))
    return 0;
  if (exec(sqlf("insert into ZQF_OUT_FMT_FLD (FMT_ID, SEQ_NUM, FLD_ID, OUTPUT_CNTL_ID, ACCESS_MODE, SUBSCRIPT, "
                "IN_FLD_ID) values (%u, %d, %u, %u, %d, %d, %u)",
                formatId, seq, fieldId, controlId, field->accessMode, field->subscript, inputId)) != 1)
    return dbFailure();
  return succeed();
}

FMgrStatus ZQFMgrDbOra::addOutputFieldAt(const char* formatName, int32_t position, OutFmtFldInfo* field) {
  return position == -1 ? addOutputField(formatName, field) : fail(kFMgrNotImplemented);
}

// The joins are inner joins, so a line shows up only if its format, field and control rows all
// exist. Lines stored with id 0 therefore depend on the reserved rows. An unknown format and one
// without fields both give kFMgrNoData.
FMgrStatus ZQFMgrDbOra::readFirstInputField(const char* formatName, InputFmtFldInfo* field) {
  if (formatName == nullptr || formatName[0] == '\0' || field == nullptr) return fail(kFMgrIncompleteArgs);
  inputFields_.reset();
  int rows = exec(sqlf(
      "select f.FMT_NAME, fld.FLD_NAME, ic.CNTL_NAME, iff.SEQ_NUM from ZQF_INPUT_FMT_FLD iff, ZQF_FMT f, ZQF_FLD fld, "
      "ZQF_INPUT_CNTL ic where f.FMT_ID = iff.FMT_ID and fld.FLD_ID = iff.FLD_ID and ic.INPUT_CNTL_ID = "
      "iff.INPUT_CNTL_ID and f.FMT_NAME = '%s' order by iff.SEQ_NUM",
      sqlEscape(formatName).c_str()));
  if (rows < 1) return fail(kFMgrNoData);
  for (int i = 0; i < rows; ++i) {
    SQLrow* row = sql_->GetRow(i);
    InputFmtFldInfo info{};
    columnText(row, 0, info.formatName, sizeof info.formatName);
    columnText(row, 1, info.fieldName, sizeof info.fieldName);
    columnText(row, 2, info.controlName, sizeof info.controlName);
    inputFields_.items.push_back(info);
  }
  inputFields_.cursor = 0;
  return readNextInputField(field);
}

// Needs a list loaded by readFirstInputField and runs no statement of its own.
FMgrStatus ZQFMgrDbOra::readNextInputField(InputFmtFldInfo* field) {
  if (field == nullptr) return fail(kFMgrIncompleteArgs);
  InputFmtFldInfo* entry = inputFields_.next();
  if (entry == nullptr) return fail(0);
  *field = *entry;
  return succeed();
}

// ZQF_FLD is joined twice, as fld for the output field and as infld for its source. Column 6, the
// sequence number, only serves the ordering and is not copied.
FMgrStatus ZQFMgrDbOra::readFirstOutputField(const char* formatName, OutFmtFldInfo* field) {
  if (formatName == nullptr || formatName[0] == '\0' || field == nullptr) return fail(kFMgrIncompleteArgs);
  outputFields_.reset();
  int rows = exec(sqlf(
      "select f.FMT_NAME, fld.FLD_NAME, om.CNTL_NAME, off.ACCESS_MODE, off.SUBSCRIPT, infld.FLD_NAME, off.SEQ_NUM "
      "from ZQF_OUT_FMT_FLD off, ZQF_FMT f, ZQF_FLD fld, ZQF_FLD infld, ZQF_OUT_MSTR om where f.FMT_ID = off.FMT_ID "
      "and fld.FLD_ID = off.FLD_ID and infld.FLD_ID = off.IN_FLD_ID and om.OUTPUT_CNTL_ID = off.OUTPUT_CNTL_ID and "
      "f.FMT_NAME = '%s' order by off.SEQ_NUM",
      sqlEscape(formatName).c_str()));
  if (rows < 1) return fail(kFMgrNoData);
  for (int i = 0; i < rows; ++i) {
    SQLrow* row = sql_->GetRow(i);
    OutFmtFldInfo info{};
    columnText(row, 0, info.formatName, sizeof info.formatName);
    columnText(row, 1, info.fieldName, sizeof info.fieldName);
    columnText(row, 2, info.controlName, sizeof info.controlName);
    // Both numbers are narrowed to 16 bits, so the stored values must fit that range.
    info.accessMode = static_cast<int16_t>(columnInt(row, 3));
    info.subscript = static_cast<int16_t>(columnInt(row, 4));
    columnText(row, 5, info.inputFieldName, sizeof info.inputFieldName);
    outputFields_.items.push_back(info);
  }
  outputFields_.cursor = 0;
  return readNextOutputField(field);
}

// There is one list and one cursor per object, so two walks over output fields cannot be
// interleaved on the same object.
FMgrStatus ZQFMgrDbOra::readNextOutputField(OutFmtFldInfo* field) {
  if (field == nullptr) return fail(kFMgrIncompleteArgs);
  OutFmtFldInfo* entry = outputFields_.next();
  if (entry == nullptr) return fail(0);
  *field = *entry;
  return succeed();
}
