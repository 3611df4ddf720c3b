// The output-control kinds: Substitute, Fix, Default, Length, SubString,
// UserExit, MathExp and Trim are created here; Case and Justify come with
// the schema and are only read.
#include <algorithm>
#include <cstring>

#include "formatter/fmgr/FMgrRow.h"
#include "formatter/fmgr/FMgrText.h"
#include "formatter/fmgr/ZQFMgrDbOra.h"
#include "schema/ids/ControlTypeIds.h"
#include "schema/ids/DataTypeIds.h"

namespace {
// A literal of a control record counts as given by its name or by a value.
bool literalGiven(const FMgrLiteral& literal) { return isNamed(fieldOf(literal.name).c_str()) || literal.length > 0; }

// A literal the store can keep: no longer than the loaders can hold.
bool literalFits(const FMgrLiteral& literal) { return literal.length <= kFMgrLiteralMaxLength; }

// The value length, never beyond the record's value field.
int valueLength(const FMgrLiteral& literal) { return std::min<int>(literal.length, kFMgrValueSize); }

// The reuse search's condition on a literal: by name when one is given,
// else by the value's hexadecimal text.
std::string literalMatch(const char* alias, const FMgrLiteral& literal) {
  // A name takes precedence even when a value is also set, and it is escaped because it goes
  // between SQL quotes. The value is compared as hexadecimal text: the two bytes 0x30 0x31 with
  // length 2 search for '3031'. The alias is a parameter because the queries join ZQF_LITRL under
  // different aliases, such as lit, pad and trimlit.
  std::string name = fieldOf(literal.name);
  if (isNamed(name.c_str())) return sqlf("%s.LITRL_NAME = '%s'", alias, sqlEscape(name.c_str()).c_str());
  return sqlf("%s.LITRL_VAL = '%s'", alias, hexOf(literal.value, valueLength(literal)).c_str());
}

// The condition on an optional pad literal; without one the reserved
// literal's `column` equals "NONE".
std::string padMatch(const FMgrLiteral& pad, const char* column) {
  // Both branches yield a complete condition, since the callers place the text between two "and"s.
  // The alias pad is fixed, so a query using this must join ZQF_LITRL as pad.
  return literalGiven(pad) ? literalMatch("pad", pad) : sqlf("pad.%s = 'NONE'", column);
}

// Control name, then the columns of a kind's read after it.
std::string controlSelect(int type, const char* columns, const char* from, const char* joins) {
  // The alias of the kind's own table is cut from `from`: everything after its last space.
  // "ZQF_LITRL lit, ZQF_FIX fix" gives fix, and so "where fix.CNTL_ID = cntl.CNTL_ID". The kind's
  // table must therefore come last in `from` and carry an alias. `joins` is appended after the
  // type condition, so it is either empty or starts with " and ".
  return sqlf(
      "select cntl.CNTL_NAME%s%s from %s, ZQF_CNTL_DSCR cntl where %s.CNTL_ID = cntl.CNTL_ID and "
      "cntl.CNTL_TYPE = %d%s",
      columns[0] ? ", " : "", columns, from, std::string(from).substr(std::string(from).rfind(' ') + 1).c_str(), type,
      joins);
}

// ZQF_LITRL is joined twice, as inv for the incoming and outv for the outgoing literal, so each
// pair comes back as one row. The column order is a contract with substituteFromRow: name at 0,
// incoming literal at 1 to 3, outgoing literal at 4 to 6, output data type at 7. The text ends
// inside the where clause, which lets the readers append further conditions.
std::string substituteRow() {
  return sqlf(
      "select cntl.CNTL_NAME, inv.LITRL_NAME, inv.LITRL_LEN, inv.LITRL_VAL, outv.LITRL_NAME, outv.LITRL_LEN, "
      "outv.LITRL_VAL, subs.OUTPUT_DATA_TYPE from ZQF_SUBSTITUTE subs, ZQF_CNTL_DSCR cntl, ZQF_LITRL inv, ZQF_LITRL "
      "outv where subs.CNTL_ID = cntl.CNTL_ID and cntl.CNTL_TYPE = %d and inv.LITRL_ID = subs.IN_LITRL_ID and "
      "outv.LITRL_ID = subs.OUT_LITRL_ID",
      kControlSubstitute);
}

// Decodes by position, so any change to the column list in substituteRow has to be mirrored here.
// columnLiteral gets the first of three adjacent columns: name, length, value. The marker is set
// because createSubstitute and addSubstitutePair refuse a record without it, so a record just read
// can be passed to them.
int substituteFromRow(SQLrow* row, SubstituteCntlInfo* out) {
  columnText(row, 0, out->name, sizeof out->name);
  columnLiteral(row, 1, &out->in);
  columnLiteral(row, 4, &out->out);
  out->outDataType = static_cast<int16_t>(columnInt(row, 7));
  out->marker = kFMgrRecordMarker;
  return 1;
}

// Starts with " and " because it is always appended to a select that already has a where clause.
// The size argument bounds the escape to the name field's width.
std::string nameCondition(const char* name) {
  return sqlf(" and cntl.CNTL_NAME = '%s'", sqlEscape(name, kFMgrNameSize).c_str());
}
}  // namespace

// Runs the reuse search when the control is unnamed: a match names the
// record after the existing control (result 1, nothing written). Otherwise
// 0, and the caller goes on creating.
template <class T>
uint32_t ZQFMgrDbOra::reuseExisting(T* control, const std::string& reuseSql) {
  // An empty query is how a creator skips the search, either because the control has a name or
  // because its kind has no search.
  if (reuseSql.empty() || exec(reuseSql) < 1) return 0;
  // Only the first match is used; the search compares the settings, so any match will do. Column 0
  // has to be CNTL_NAME in each reuse query. The caller's record is changed here, which is how it
  // learns the name of the control it now shares.
  columnText(sql_->GetRow(0), 0, control->name, sizeof control->name);
  return 1;
}

// Common path of the creators, run after they have checked their record. It tries reuse first,
// then settles the literal, then writes the control description, and last the kind's own row,
// because that row holds the ids the earlier steps produce. `insert` is called at most once and
// before this returns, so it may capture the caller's locals by reference. Without a literal it
// receives literal id 0.
template <class T>
FMgrStatus ZQFMgrDbOra::createControl(T* control, int type, const std::string& reuseSql, const FMgrLiteral* literal,
                                      const std::function<std::string(uint32_t id, uint32_t literalId)>& insert) {
  if (reuseExisting(control, reuseSql)) return succeed();
  uint32_t literalId = 0;
  if (literal != nullptr) {
    literalId = literalIdFor(fieldOf(literal->name).c_str(), literal->value, literal->length);
    // Failure is read from lastError_ and not from the id, since 0 is also the id stored when
    // there is no literal.
    if (lastError_ != 0) return 0;
  }
  uint32_t id = createControlDescription(control->name, type);
  if (id == 0) return 0;
  // Exactly one inserted row counts as success; zero rows is treated as a database failure just
  // like an error.
  if (exec(insert(id, literalId)) != 1) return dbFailure();
  return succeed();
}

// The checks run before any SQL, so a rejected record leaves the tables untouched. Their order
// decides which error is reported: a record with both a bad place and no literal yields
// kFMgrInvalidPlace.
FMgrStatus ZQFMgrDbOra::createFix(FixCntlInfo* control) {
  if (control == nullptr || control->marker != kFMgrRecordMarker) return fail(kFMgrIncompleteArgs);
  if (!literalFits(control->literal)) return fail(kFMgrInvalidData);
  if (!isValidPlaceId(control->place)) return fail(kFMgrInvalidPlace);
  if (!literalGiven(control->literal)) return fail(kFMgrFixValueRequired);
  std::string reuse;
  // Only an unnamed control is searched for; a named one is always created under its name. The
  // search covers the literal, the place and the null action, every setting ZQF_FIX stores.
  // Leaving one out would hand back a control that formats differently.
  if (control->name[0] == '\0')
    reuse = sqlf(
        "select cntl.CNTL_NAME from ZQF_FIX fix, ZQF_CNTL_DSCR cntl, ZQF_LITRL lit where cntl.CNTL_TYPE = %d "
        "and fix.CNTL_ID = cntl.CNTL_ID and fix.LITRL_ID = lit.LITRL_ID and %s and fix.PLACE_ID = %d and "
        "fix.NULL_ACTION_IND = %d",
        kControlFix, literalMatch("lit", control->literal).c_str(), control->place, control->nullAction);
  return createControl(control, kControlFix, reuse, &control->literal, [control](uint32_t id, uint32_t literalId) {
    return sqlf("insert into ZQF_FIX (CNTL_ID, LITRL_ID, PLACE_ID, NULL_ACTION_IND) values (%u, %u, %d, %d)", id,
                literalId, control->place, control->nullAction);
  });
}

// The literal holds the trim character and is mandatory, either by name or by value. ZQF_TRIM
// refers to it as TRIM_CHAR_ID, and a reused control must match both that literal and the trim id.
FMgrStatus ZQFMgrDbOra::createTrim(TrimCntlInfo* control) {
  if (control == nullptr || control->marker != kFMgrRecordMarker) return fail(kFMgrIncompleteArgs);
  if (!literalFits(control->literal)) return fail(kFMgrInvalidData);
  if (!isValidTrimId(control->trimId)) return fail(kFMgrInvalidTrim);
  if (!literalGiven(control->literal)) return fail(kFMgrTrimCharRequired);
  std::string reuse;
  if (!isNamed(fieldOf(control->name).c_str()))
    reuse = sqlf(
        "select cntl.CNTL_NAME from ZQF_TRIM trim, ZQF_CNTL_DSCR cntl, ZQF_LITRL trimlit where "
        "cntl.CNTL_TYPE = %d and trim.CNTL_ID = cntl.CNTL_ID and trim.TRIM_CHAR_ID = trimlit.LITRL_ID and %s "
        "and trim.TRIM_ID = %d",
        kControlTrim, literalMatch("trimlit", control->literal).c_str(), control->trimId);
  return createControl(control, kControlTrim, reuse, &control->literal, [control](uint32_t id, uint32_t literalId) {
    return sqlf("insert into ZQF_TRIM (CNTL_ID, TRIM_CHAR_ID, TRIM_ID) values (%u, %u, %d)", id, literalId,
                control->trimId);
  });
}

// The literal is the kind's only setting, so the reuse search needs nothing beyond it, and the
// insert needs nothing from the record, only the two ids.
FMgrStatus ZQFMgrDbOra::createDefault(DefaultCntlInfo* control) {
  if (control == nullptr || control->marker != kFMgrRecordMarker) return fail(kFMgrIncompleteArgs);
  if (!literalFits(control->literal)) return fail(kFMgrInvalidData);
  if (!literalGiven(control->literal)) return fail(kFMgrDefaultRequired);
  std::string reuse;
  if (control->name[0] == '\0')
    reuse = sqlf(
        "select cntl.CNTL_NAME from ZQF_DEFAULT def, ZQF_CNTL_DSCR cntl, ZQF_LITRL lit where "
        "cntl.CNTL_TYPE = %d and def.CNTL_ID = cntl.CNTL_ID and def.LITRL_ID = lit.LITRL_ID and %s",
        kControlDefault, literalMatch("lit", control->literal).c_str());
  return createControl(control, kControlDefault, reuse, &control->literal, [](uint32_t id, uint32_t literalId) {
    return sqlf("insert into ZQF_DEFAULT (CNTL_ID, LITRL_ID) values (%u, %u)", id, literalId);
  });
}

// Unlike Fix, Trim and Default, this kind accepts a record without a literal, because the pad is
// optional. The length check on the pad still applies first.
FMgrStatus ZQFMgrDbOra::createLength(LengthCntlInfo* control) {
  if (control == nullptr || control->marker != kFMgrRecordMarker) return fail(kFMgrIncompleteArgs);
  if (!literalFits(control->pad)) return fail(kFMgrInvalidData);
  std::string reuse;
  if (control->name[0] == '\0')
    reuse = sqlf(
        "select cntl.CNTL_NAME from ZQF_LGTH lgth, ZQF_CNTL_DSCR cntl, ZQF_LITRL pad where "
        "cntl.CNTL_TYPE = %d and lgth.CNTL_ID = cntl.CNTL_ID and lgth.LITRL_ID = pad.LITRL_ID and %s and "
        "lgth.DATA_LEN = %d",
        kControlLength, padMatch(control->pad, "LITRL_VAL").c_str(), control->dataLength);
  // A pad with neither name nor value is passed as null, so createControl skips the literal lookup
  // and the row is stored with LITRL_ID 0.
  const FMgrLiteral* pad = literalGiven(control->pad) ? &control->pad : nullptr;
  return createControl(control, kControlLength, reuse, pad, [control](uint32_t id, uint32_t padId) {
    return sqlf("insert into ZQF_LGTH (CNTL_ID, LITRL_ID, DATA_LEN) values (%u, %u, %d)", id, padId,
                control->dataLength);
  });
}

// Start and length both have to be at least 1, so positions count from 1 and an empty substring
// cannot be stored. The optional pad is handled as in createLength, with 0 stored as PAD_CHAR_ID
// when it is absent.
FMgrStatus ZQFMgrDbOra::createSubstring(SubstringCntlInfo* control) {
  if (control == nullptr || control->marker != kFMgrRecordMarker) return fail(kFMgrIncompleteArgs);
  if (!literalFits(control->pad)) return fail(kFMgrInvalidData);
  if (control->start < 1 || control->length < 1) return fail(kFMgrInvalidSubstring);
  std::string reuse;
  if (control->name[0] == '\0')
    reuse = sqlf(
        "select cntl.CNTL_NAME from ZQF_SUBSTRING subs, ZQF_CNTL_DSCR cntl, ZQF_LITRL pad where "
        "cntl.CNTL_TYPE = %d and subs.CNTL_ID = cntl.CNTL_ID and subs.PAD_CHAR_ID = pad.LITRL_ID and %s and "
        "subs.SUBSTRING_START = %d and subs.SUBSTRING_LEN = %d",
        kControlSubstring, padMatch(control->pad, "LITRL_NAME").c_str(), control->start, control->length);
  const FMgrLiteral* pad = literalGiven(control->pad) ? &control->pad : nullptr;
  return createControl(control, kControlSubstring, reuse, pad, [control](uint32_t id, uint32_t padId) {
    return sqlf(
        "insert into ZQF_SUBSTRING (CNTL_ID, PAD_CHAR_ID, SUBSTRING_START, SUBSTRING_LEN) values (%u, %u, %d, "
        "%d)",
        id, padId, control->start, control->length);
  });
}

// The routine name is the only setting and is required, so a record with an empty routine is
// refused together with one lacking the marker.
FMgrStatus ZQFMgrDbOra::createUserExit(ExitCntlInfo* control) {
  if (control == nullptr || control->marker != kFMgrRecordMarker || control->routine[0] == '\0')
    return fail(kFMgrIncompleteArgs);
  // Escaped once, with the field's size as bound, and used by both the search and the insert, so
  // that a stored routine is later searched for by the same text.
  std::string routine = sqlEscape(control->routine, sizeof control->routine);
  std::string reuse;
  if (control->name[0] == '\0')
    reuse = sqlf(
        "select cntl.CNTL_NAME from ZQF_EXIT uexit, ZQF_CNTL_DSCR cntl where cntl.CNTL_TYPE = %d and "
        "uexit.CNTL_ID = cntl.CNTL_ID and uexit.EXIT_ROUTINE = '%s'",
        kControlUserExit, routine.c_str());
  return createControl(control, kControlUserExit, reuse, nullptr, [&routine](uint32_t id, uint32_t) {
    return sqlf("insert into ZQF_EXIT (CNTL_ID, EXIT_ROUTINE) values (%u, '%s')", id, routine.c_str());
  });
}

// Stores just the head of the expression, precision and rounding mode; its lines follow through
// addMathExpSeq. There is no reuse search, since two controls with equal heads may still have
// different lines. An empty reuse query makes createControl go straight to creating.
FMgrStatus ZQFMgrDbOra::createMathExp(MathExpCntlInfo* control) {
  if (control == nullptr || control->marker != kFMgrRecordMarker) return fail(kFMgrIncompleteArgs);
  return createControl(control, kControlMathExp, "", nullptr, [control](uint32_t id, uint32_t) {
    return sqlf("insert into ZQF_MATH_EXP (CNTL_ID, DEC_PRECISION, ROUNDING_MODE) values (%u, %d, %d)", id,
                control->precision, control->roundingMode);
  });
}

// Creates the control together with its first pair, stored under SEQ_NUM 1; further pairs come
// through addSubstitutePair. The number matters, because readSubstitute walks the controls by
// their row with SEQ_NUM 1.
FMgrStatus ZQFMgrDbOra::createSubstitute(SubstituteCntlInfo* control) {
  if (control == nullptr || control->marker != kFMgrRecordMarker) return fail(kFMgrIncompleteArgs);
  if (!literalFits(control->in) || !literalFits(control->out)) return fail(kFMgrInvalidData);
  if (!isValidDataTypeId(control->outDataType)) return fail(kFMgrInvalidDataType);
  // This kind has two literals while createControl handles one, so both are resolved here and
  // captured by the insert, and createControl gets a null literal. Each lookup is checked before
  // the next step, so a failed one stops the call before a control description is written.
  uint32_t inId = literalIdFor(fieldOf(control->in.name).c_str(), control->in.value, control->in.length);
  if (lastError_ != 0) return 0;
  uint32_t outId = literalIdFor(fieldOf(control->out.name).c_str(), control->out.value, control->out.length);
  if (lastError_ != 0) return 0;
  return createControl(control, kControlSubstitute, "", nullptr, [control, inId, outId](uint32_t id, uint32_t) {
    return sqlf(
        "insert into ZQF_SUBSTITUTE (CNTL_ID, SEQ_NUM, IN_LITRL_ID, OUT_LITRL_ID, OUTPUT_DATA_TYPE) values "
        "(%u, 1, %u, %u, %d)",
        id, inId, outId, control->outDataType);
  });
}

// Appends a pair to a control that must already exist as a Substitute. The name and type are
// looked up first, so an unknown control is reported ahead of an invalid output data type.
FMgrStatus ZQFMgrDbOra::addSubstitutePair(SubstituteCntlInfo* control) {
  if (control == nullptr || control->marker != kFMgrRecordMarker) return fail(kFMgrIncompleteArgs);
  if (!literalFits(control->in) || !literalFits(control->out)) return fail(kFMgrInvalidData);
  uint32_t id = controlIdByNameType(fieldOf(control->name).c_str(), kControlSubstitute);
  if (lastError_ != 0) return 0;
  if (!isValidDataTypeId(control->outDataType)) return fail(kFMgrInvalidDataType);
  uint32_t inId = literalIdFor(fieldOf(control->in.name).c_str(), control->in.value, control->in.length);
  if (lastError_ != 0) return 0;
  uint32_t outId = literalIdFor(fieldOf(control->out.name).c_str(), control->out.value, control->out.length);
  if (lastError_ != 0) return 0;
  // The empty pair stands for a control without pairs: the first real one replaces it.
  if (exec(sqlf("delete from ZQF_SUBSTITUTE where CNTL_ID = %u and SEQ_NUM = 1 and IN_LITRL_ID = 0 and OUT_LITRL_ID = "
                "0 and OUTPUT_DATA_TYPE = 0",
                id)) < 0)
    return dbFailure();
  // Read after the delete above, so that a removed empty pair no longer counts towards the
  // maximum. A control holding pairs 1 and 2 gets 3 for the new one.
  int seq = nextSequence(sqlf("select max(SEQ_NUM) + 1 from ZQF_SUBSTITUTE where CNTL_ID = %u", id), true);
  if (seq < 0) return dbFailure();
  if (exec(sqlf("insert into ZQF_SUBSTITUTE (CNTL_ID, SEQ_NUM, IN_LITRL_ID, OUT_LITRL_ID, OUTPUT_DATA_TYPE) values "
                "(%u, %d, %u, %u, %d)",
                id, seq, inId, outId, control->outDataType)) != 1)
    return dbFailure();
  return succeed();
}

// Appends one line to an existing MathExp control. Lines are kept in the order they were added, as
// each takes the next sequence number and readMathExpSeq sorts by it.
FMgrStatus ZQFMgrDbOra::addMathExpSeq(const char* controlName, MathExpSeqInfo* line) {
  if (controlName == nullptr || controlName[0] == '\0' || line == nullptr || line->marker != kFMgrRecordMarker)
    return fail(kFMgrIncompleteArgs);
  uint32_t id = controlIdByNameType(controlName, kControlMathExp);
  if (lastError_ != 0) return 0;
  int seq = nextSequence(sqlf("select max(mathseq.SEQ_NUM) + 1 from ZQF_MATH_EXP math, ZQF_MATH_EXP_SEQ mathseq, "
                              "ZQF_CNTL_DSCR cntl where math.CNTL_ID = cntl.CNTL_ID and mathseq.CNTL_ID = math.CNTL_ID "
                              "and cntl.CNTL_TYPE = %d and cntl.CNTL_NAME = '%s'",
                              kControlMathExp, sqlEscape(controlName).c_str()),
                         true);
  if (seq < 0) return dbFailure();
  if (exec(sqlf("insert into ZQF_MATH_EXP_SEQ (CNTL_ID, SEQ_NUM, MATH_EXP) values (%u, %d, '%s')", id, seq,
                sqlEscape(line->line, sizeof line->line).c_str())) != 1)
    return dbFailure();
  return succeed();
}

// Pattern of the simple readers: build the select, add the name condition as a separate part, and
// let readByMode pick by mode and keep its position in the kind's member list. The name part is
// left empty for a null control, as its name cannot be read. The lambda turns one row into a
// record, and its column numbers must follow the select: name at 0, literal at 1 to 3, settings
// from 4.
FMgrStatus ZQFMgrDbOra::readFix(int32_t mode, FixCntlInfo* control) {
  ModeQuery query{
      controlSelect(kControlFix, "lit.LITRL_NAME, lit.LITRL_LEN, lit.LITRL_VAL, fix.PLACE_ID, fix.NULL_ACTION_IND",
                    "ZQF_LITRL lit, ZQF_FIX fix", " and fix.LITRL_ID = lit.LITRL_ID"),
      control ? nameCondition(control->name) : "", ""};
  return readByMode<FixCntlInfo>(mode, control, fixes_, query, [](SQLrow* row, FixCntlInfo* out) {
    columnText(row, 0, out->name, sizeof out->name);
    columnLiteral(row, 1, &out->literal);
    out->place = columnInt(row, 4);
    out->nullAction = static_cast<int16_t>(columnInt(row, 5));
    return 1;
  });
}

FMgrStatus ZQFMgrDbOra::readDefault(int32_t mode, DefaultCntlInfo* control) {
  ModeQuery query{controlSelect(kControlDefault, "lit.LITRL_NAME, lit.LITRL_LEN, lit.LITRL_VAL",
                                "ZQF_LITRL lit, ZQF_DEFAULT def", " and def.LITRL_ID = lit.LITRL_ID"),
                  control ? nameCondition(control->name) : "", ""};
  return readByMode<DefaultCntlInfo>(mode, control, defaults_, query, [](SQLrow* row, DefaultCntlInfo* out) {
    columnText(row, 0, out->name, sizeof out->name);
    columnLiteral(row, 1, &out->literal);
    return 1;
  });
}

// The pad is joined with an inner join, so a length stored without a pad, with literal id 0, is
// returned only if ZQF_LITRL has a row with that id.
FMgrStatus ZQFMgrDbOra::readLength(int32_t mode, LengthCntlInfo* control) {
  ModeQuery query{controlSelect(kControlLength, "pad.LITRL_NAME, pad.LITRL_LEN, pad.LITRL_VAL, lgth.DATA_LEN",
                                "ZQF_LITRL pad, ZQF_LGTH lgth", " and lgth.LITRL_ID = pad.LITRL_ID"),
                  control ? nameCondition(control->name) : "", ""};
  return readByMode<LengthCntlInfo>(mode, control, lengths_, query, [](SQLrow* row, LengthCntlInfo* out) {
    columnText(row, 0, out->name, sizeof out->name);
    columnLiteral(row, 1, &out->pad);
    out->dataLength = columnInt(row, 4);
    return 1;
  });
}

// The same inner join on the pad applies as in readLength; start and length follow the literal, at
// columns 4 and 5.
FMgrStatus ZQFMgrDbOra::readSubstring(int32_t mode, SubstringCntlInfo* control) {
  ModeQuery query{
      controlSelect(kControlSubstring,
                    "pad.LITRL_NAME, pad.LITRL_LEN, pad.LITRL_VAL, subs.SUBSTRING_START, subs.SUBSTRING_LEN",
                    "ZQF_LITRL pad, ZQF_SUBSTRING subs", " and subs.PAD_CHAR_ID = pad.LITRL_ID"),
      control ? nameCondition(control->name) : "", ""};
  return readByMode<SubstringCntlInfo>(mode, control, substrings_, query, [](SQLrow* row, SubstringCntlInfo* out) {
    columnText(row, 0, out->name, sizeof out->name);
    columnLiteral(row, 1, &out->pad);
    out->start = static_cast<uint16_t>(columnInt(row, 4));
    out->length = static_cast<uint16_t>(columnInt(row, 5));
    return 1;
  });
}

// The literal alias is litrl here and trimlit in createTrim's search; each has to agree only
// within its own query.
FMgrStatus ZQFMgrDbOra::readTrim(int32_t mode, TrimCntlInfo* control) {
  ModeQuery query{controlSelect(kControlTrim, "litrl.LITRL_NAME, litrl.LITRL_LEN, litrl.LITRL_VAL, trim.TRIM_ID",
                                "ZQF_LITRL litrl, ZQF_TRIM trim", " and trim.TRIM_CHAR_ID = litrl.LITRL_ID"),
                  control ? nameCondition(control->name) : "", ""};
  return readByMode<TrimCntlInfo>(mode, control, trims_, query, [](SQLrow* row, TrimCntlInfo* out) {
    columnText(row, 0, out->name, sizeof out->name);
    columnLiteral(row, 1, &out->literal);
    out->trimId = columnInt(row, 4);
    return 1;
  });
}

// No literal is involved, so the kind's table stands alone in the from text and the join text is
// empty. The settings then start at column 1 and not at 4; readMathExp, readCase and readJustify
// are built the same way.
FMgrStatus ZQFMgrDbOra::readUserExit(int32_t mode, ExitCntlInfo* control) {
  ModeQuery query{controlSelect(kControlUserExit, "uexit.EXIT_ROUTINE", "ZQF_EXIT uexit", ""),
                  control ? nameCondition(control->name) : "", ""};
  return readByMode<ExitCntlInfo>(mode, control, userExits_, query, [](SQLrow* row, ExitCntlInfo* out) {
    columnText(row, 0, out->name, sizeof out->name);
    columnText(row, 1, out->routine, sizeof out->routine);
    return 1;
  });
}

FMgrStatus ZQFMgrDbOra::readMathExp(int32_t mode, MathExpCntlInfo* control) {
  ModeQuery query{controlSelect(kControlMathExp, "math.DEC_PRECISION, math.ROUNDING_MODE", "ZQF_MATH_EXP math", ""),
                  control ? nameCondition(control->name) : "", ""};
  return readByMode<MathExpCntlInfo>(mode, control, mathExps_, query, [](SQLrow* row, MathExpCntlInfo* out) {
    columnText(row, 0, out->name, sizeof out->name);
    out->precision = static_cast<uint16_t>(columnInt(row, 1));
    out->roundingMode = static_cast<uint16_t>(columnInt(row, 2));
    return 1;
  });
}

// ZQF_CASE is aliased casetab, which controlSelect picks up as the last word of the from text.
FMgrStatus ZQFMgrDbOra::readCase(int32_t mode, CaseCntlInfo* control) {
  ModeQuery query{controlSelect(kControlCase, "casetab.CASE_ID", "ZQF_CASE casetab", ""),
                  control ? nameCondition(control->name) : "", ""};
  return readByMode<CaseCntlInfo>(mode, control, cases_, query, [](SQLrow* row, CaseCntlInfo* out) {
    columnText(row, 0, out->name, sizeof out->name);
    out->caseId = columnInt(row, 1);
    return 1;
  });
}

FMgrStatus ZQFMgrDbOra::readJustify(int32_t mode, JustifyCntlInfo* control) {
  ModeQuery query{controlSelect(kControlJustify, "justify.JUSTIFY_ID", "ZQF_JUSTIFY justify", ""),
                  control ? nameCondition(control->name) : "", ""};
  return readByMode<JustifyCntlInfo>(mode, control, justifies_, query, [](SQLrow* row, JustifyCntlInfo* out) {
    columnText(row, 0, out->name, sizeof out->name);
    out->justifyId = columnInt(row, 1);
    return 1;
  });
}

// Reads a control with its first pair and reports how many more there are. Mode 0 takes the
// control named in the record; modes 1 and 2 step through the controls, first and next. The
// further pairs are fetched with readSubstitutePair. `furtherPairs` is cleared at the start, so it
// holds 0 after a failed call.
FMgrStatus ZQFMgrDbOra::readSubstitute(int32_t mode, SubstituteCntlInfo* control, int32_t* furtherPairs) {
  if (furtherPairs != nullptr) *furtherPairs = 0;
  if (control == nullptr) return fail(kFMgrIncompleteArgs);
  // Pairs of the previously read control must go, or readSubstitutePair would continue in the old
  // list and not load the new one.
  substitutePairs_.reset();
  if (mode == 0) {
    substitutes_.reset();
  } else if (mode == 1 || mode == 2) {
    // Limiting the walk to SEQ_NUM 1 gives one row per control; without it a control with three
    // pairs would turn up three times. The read also puts the control's name into the record,
    // which the pair query below depends on.
    ModeQuery query{substituteRow() + " and subs.SEQ_NUM = 1", "", ""};
    if (!readByMode<SubstituteCntlInfo>(mode, control, substitutes_, query, substituteFromRow)) return 0;
  } else {
    return fail(kFMgrInconsistentArgs);
  }
  if (!readSubstitutePair(control)) return 0;
  // The list holds all pairs of the control and the first is already in the record: with three
  // pairs stored the caller gets 2 and can call readSubstitutePair twice more.
  if (furtherPairs != nullptr) *furtherPairs = substitutePairs_.count() - 1;
  return succeed();
}

// A cursor below 1 means no pair has been handed out yet, so the pairs are loaded by the record's
// name and the first is returned. Later calls continue in that list and no longer use the name for
// a query.
FMgrStatus ZQFMgrDbOra::readSubstitutePair(SubstituteCntlInfo* control) {
  if (control == nullptr) return fail(kFMgrIncompleteArgs);
  if (substitutePairs_.cursor < 1) {
    ModeQuery query{substituteRow(), nameCondition(control->name), " order by subs.SEQ_NUM"};
    // The name condition is folded into the select, with the by-name part left empty, so that a
    // mode 1 read is confined to this control's pairs.
    return readByMode<SubstituteCntlInfo>(1, control, substitutePairs_,
                                          ModeQuery{query.select + query.byName, "", query.order}, substituteFromRow);
  }
  return readByMode<SubstituteCntlInfo>(2, control, substitutePairs_, ModeQuery{}, substituteFromRow);
}

// Modes 1 and 2 read the first and the next line. Mode 0 is refused, as a line has no name to be
// found by; the control name is part of the select itself, and the sort on SEQ_NUM returns the
// lines in the order they were added.
FMgrStatus ZQFMgrDbOra::readMathExpSeq(const char* controlName, int32_t mode, MathExpSeqInfo* line) {
  if (line == nullptr) return fail(kFMgrIncompleteArgs);
  if (mode != 1 && mode != 2) return fail(kFMgrInconsistentArgs);
  ModeQuery query{sqlf("select mathseq.MATH_EXP from ZQF_MATH_EXP_SEQ mathseq, ZQF_MATH_EXP math, ZQF_CNTL_DSCR cntl "
                       "where mathseq.CNTL_ID = math.CNTL_ID and math.CNTL_ID = cntl.CNTL_ID and cntl.CNTL_TYPE = %d "
                       "and cntl.CNTL_NAME = '%s'",
                       kControlMathExp, sqlEscape(controlName).c_str()),
                  "", " order by mathseq.SEQ_NUM"};
  return readByMode<MathExpSeqInfo>(mode, line, mathExpSeqs_, query, [](SQLrow* row, MathExpSeqInfo* out) {
    columnRaw(row, 0, out->line, sizeof out->line);
    return 1;
  });
}
