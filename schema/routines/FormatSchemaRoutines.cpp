/*
 * Describes each format lookup as a spec that joins its inputs, its output columns and one SQL
 * text, and registers the routines built from those specs. A row's values are matched to the
 * spec's columns by position, so a select list and its column list must change together.
 * Single-row specs become one routine, while list specs become a count routine and a fetch
 * routine. The procedure forms are built from the same specs, so both forms share queries and
 * column checks. The output field and output control routines join them just before registration.
 */
#include "schema/routines/FormatSchemaRoutines.h"

#include <vector>

#include "schema/routines/ListPackage.h"
#include "schema/routines/OutputControlRoutines.h"
#include "schema/routines/OutputFieldRoutines.h"
#include "schema/routines/SingleRowRoutine.h"

namespace zqschema {

namespace format_queries {

// Both flags are compared as truth values, so an input flag of 1 also finds a format stored with
// any other nonzero INPUT_IND.
const char* const kFormatId =
    "SELECT FMT_ID, COMPOUND_IND FROM ZQF_FMT"
    " WHERE FMT_NAME = :fmt_name AND (INPUT_IND <> 0) = (:input_ind <> 0)";
// The left join keeps the format's row when its delimiter literal is missing. The literal columns
// are then NULL, which the row conversion refuses, so a dangling DELIM_ID shows as an error and
// not as an unknown format.
const char* const kFlatFormat =
    "SELECT ff.DECOMPOSITION_ID, ff.MSG_LEN, ff.TERM_ID, delim.LITRL_LEN, delim.LITRL_VAL"
    " FROM ZQF_FLAT_FMT ff LEFT JOIN ZQF_LITRL delim ON delim.LITRL_ID = ff.DELIM_ID"
    " WHERE ff.FMT_ID = :fmt_id";
// The rows come out by SEQ_NUM, which is not itself selected, so the order of the rows is all a
// caller learns of a component's position.
const char* const kComponents =
    "SELECT cf.CMPNT_FMT_ID, cmpnt.COMPOUND_IND, cf.OPTL_IND, cf.REPEAT_IND, cf.REPEAT_TERM_ID,"
    " cf.REPEAT_CNT, delim.LITRL_LEN, delim.LITRL_VAL, cmpnt.FMT_NAME, cf.REPEAT_FLD_ID"
    " FROM ZQF_COMPOUND_FMT cf"
    " LEFT JOIN ZQF_FMT cmpnt ON cmpnt.FMT_ID = cf.CMPNT_FMT_ID"
    " LEFT JOIN ZQF_LITRL delim ON delim.LITRL_ID = cf.REPEAT_DELIM_ID"
    " WHERE cf.FMT_ID = :cmpnt_fmt_id ORDER BY cf.SEQ_NUM";
// ZQF_LITRL is joined four times, once for each literal the control names. The left joins keep a
// field whose control or literal is missing, so that the NULLs fail the conversion; inner joins
// would silently shorten the list.
const char* const kInputFields =
    "SELECT f.FLD_ID, fld.FLD_NAME, c.OPTL_IND, c.FLD_TYPE_ID, c.DATA_TYPE_ID, c.DATA_LEN,"
    " c.DATA_TERM_ID, ddelim.LITRL_LEN, ddelim.LITRL_VAL, c.TAG_TYPE_ID, tag.LITRL_LEN, tag.LITRL_VAL,"
    " c.TAG_TERM_ID, tdelim.LITRL_LEN, tdelim.LITRL_VAL, c.LEN_LOC_ID, c.LEN_TYPE_ID, c.LEN_LEN,"
    " c.LEN_TERM_ID, ldelim.LITRL_LEN, ldelim.LITRL_VAL, c.DECIMAL_LOC, c.USER_PARM_NAME,"
    " f.INPUT_CNTL_ID, c.BASE_DATA_ID, c.DATA_ATTR_ID, c.TAG_LEN, c.YEAR_CUTOFF"
    " FROM ZQF_INPUT_FMT_FLD f"
    " LEFT JOIN ZQF_FLD fld ON fld.FLD_ID = f.FLD_ID"
    " LEFT JOIN ZQF_INPUT_CNTL c ON c.INPUT_CNTL_ID = f.INPUT_CNTL_ID"
    " LEFT JOIN ZQF_LITRL ddelim ON ddelim.LITRL_ID = c.DATA_DELIM_ID"
    " LEFT JOIN ZQF_LITRL tag ON tag.LITRL_ID = c.TAG_ID"
    " LEFT JOIN ZQF_LITRL tdelim ON tdelim.LITRL_ID = c.TAG_DELIM_ID"
    " LEFT JOIN ZQF_LITRL ldelim ON ldelim.LITRL_ID = c.LEN_DELIM_ID"
    " WHERE f.FMT_ID = :fmt_id ORDER BY f.SEQ_NUM";

}  // namespace format_queries

namespace {

using K = ColumnKind;

// ZQF_GET_ID: a format's id and kind by name and direction. An unknown name
// answers id -1 and kind -1, which no format has, besides kRoutineNoData.
SingleRowSpec formatIdSpec() {
  // The last member holds the outputs for a name that is not found, one value for each output
  // column and in the same order.
  return SingleRowSpec{"ZQF_GET_ID",
                       {{"FMT_NAME", InputKind::Name}, {"INPUT_IND", InputKind::Id}},
                       {{"FMT_ID", K::Integer}, {"COMPOUND_IND", K::Integer}},
                       format_queries::kFormatId,
                       {zqdb::DbValue::integer(-1), zqdb::DbValue::integer(-1)}};
}

// ZQF_GET_FLAT_FMT: the attributes of a flat format, with its delimiter.
SingleRowSpec flatFormatSpec() {
  // With no values given for a missing row, an unknown id answers no data and the caller's buffers
  // stay as they were. LITRL_VAL must directly follow LITRL_LEN, because its text is cut by the
  // column just before it.
  return SingleRowSpec{"ZQF_GET_FLAT_FMT",
                       {{"FMT_ID", InputKind::Id}},
                       {{"DECOMPOSITION_ID", K::Integer},
                        {"MSG_LEN", K::Integer},
                        {"TERM_ID", K::Integer},
                        {"LITRL_LEN", K::LiteralLength},
                        {"LITRL_VAL", K::LiteralText}},
                       format_queries::kFlatFormat,
                       {}};
}

// ZQF_GET_CSTM_DT: a date/time pattern by its code and code type; only the
// two date/time code types are read.
SingleRowSpec dateTimePatternSpec() {
  // The type is both an input and limited by the query, so a code of another type answers no data
  // even when its id and type match a stored row.
  return SingleRowSpec{"ZQF_GET_CSTM_DT",
                       {{"DATA_ATTR_ID", InputKind::Id}, {"TYPE", InputKind::Name}},
                       {{"DSCR", K::Text}},
                       "SELECT DSCR FROM ZQF_CODE WHERE CD_ID = :data_attr_id AND CD_TYPE = :type"
                       " AND CD_TYPE IN ('ZQF_DEF_DT_TM', 'ZQF_CUST_DT_TM')",
                       {}};
}

// ZQF_GET_CMPNT: the components of a compound format in position order; the
// literal is the repetition's delimiter.
ListPackageSpec componentSpec() {
  // The places of these columns are used again by number in registerFormatSchemaRoutines. There
  // the order 0 to 5, 9, 6, 7, 8 puts REPEAT_FLD_ID (9) ahead of LITRL_LEN (6), LITRL_VAL (7) and
  // FMT_NAME (8). Adding or moving a column here means changing that list too.
  return ListPackageSpec{"ZQF_GET_CMPNT",
                         "CNT_CMPNT",
                         "GET_CMPNT",
                         {"CMPNT_FMT_ID", InputKind::Id},
                         {{"COMPNT_FMT_ID", K::Integer},
                          {"COMPOUND_IND", K::Integer},
                          {"OPTL_IND", K::Integer},
                          {"REPEAT_IND", K::Integer},
                          {"REPEAT_TERM_ID", K::Integer},
                          {"REPEAT_CNT", K::Integer},
                          {"LITRL_LEN", K::LiteralLength},
                          {"LITRL_VAL", K::LiteralText},
                          {"FMT_NAME", K::Text},
                          {"REPEAT_FLD_ID", K::Integer}},
                         format_queries::kComponents};
}

// ZQF_GET_INFIELDS: the fields of a flat input format in position order, each
// with its input control and the literals the control names: the data, tag
// and length delimiters and the tag (the literal value or pattern).
ListPackageSpec inputFieldSpec() {
  // TAG_LEN is the length of the tag literal, tag.LITRL_LEN in the query, while the control's own
  // TAG_LEN column goes out as TAG_LENGTH near the end. Each literal text stands right after its
  // length, as its conversion requires.
  return ListPackageSpec{"ZQF_GET_INFIELDS",
                         "CNT_INFIELDS",
                         "GET_INFIELDS",
                         {"FMT_ID", InputKind::Id},
                         {{"FLD_ID", K::Integer},
                          {"FLD_NAME", K::Text},
                          {"OPTL_IND", K::Integer},
                          {"FLD_TYPE_ID", K::Integer},
                          {"DATA_TYPE_ID", K::Integer},
                          {"DATA_LEN", K::Integer},
                          {"DATA_TERM_ID", K::Integer},
                          {"DATA_DELIM_LEN", K::LiteralLength},
                          {"DATA_DELIM_VAL", K::LiteralText},
                          {"TAG_TYPE_ID", K::Integer},
                          {"TAG_LEN", K::LiteralLength},
                          {"TAG_VAL", K::LiteralText},
                          {"TAG_TERM_ID", K::Integer},
                          {"TAG_DELIM_LEN", K::LiteralLength},
                          {"TAG_DELIM_VAL", K::LiteralText},
                          {"LEN_LOC_ID", K::Integer},
                          {"LEN_TYPE_ID", K::Integer},
                          {"LEN_LEN", K::Integer},
                          {"LEN_TERM_ID", K::Integer},
                          {"LEN_DELIM_LEN", K::LiteralLength},
                          {"LEN_DELIM_VAL", K::LiteralText},
                          {"DECIMAL_LOC", K::Integer},
                          {"USER_PARM_NAME", K::Text},
                          {"INPUT_CNTL_ID", K::Integer},
                          {"BASE_DATA_ID", K::Integer},
                          {"DATA_ATTR_ID", K::Integer},
                          {"TAG_LENGTH", K::Integer},
                          {"YEAR_CUTOFF", K::Integer}},
                         format_queries::kInputFields};
}

}  // namespace

// Both lists are complete before anything is added, and a refusal does not undo the routines
// already added.
bool registerFormatSchemaRoutines(zqdb::RoutineRegistry& registry) {
  std::vector<zqdb::RoutineDef> routines = {
      singleRowRoutine(formatIdSpec()),   singleRowRoutine(flatFormatSpec()), singleRowRoutine(dateTimePatternSpec()),
      listCountRoutine(componentSpec()),  listFetchRoutine(componentSpec()),  listCountRoutine(inputFieldSpec()),
      listFetchRoutine(inputFieldSpec()),
  };
  // The procedure forms run the same queries; a component row sends the
  // repeat field's id before the literal.
  std::vector<zqdb::RoutineDef> procedures = {
      singleRowRoutine(formatIdSpec()),        singleRowRoutine(flatFormatSpec()),
      singleRowRoutine(dateTimePatternSpec()), listProcedure(componentSpec(), {0, 1, 2, 3, 4, 5, 9, 6, 7, 8}),
      listProcedure(inputFieldSpec()),
  };
  // The loop variable is a copy because the elements of an initializer list are const; the
  // routines can be moved out of the copy but not out of the list.
  for (std::vector<zqdb::RoutineDef> more : {outputFieldRoutines(), outputControlRoutines()}) {
    for (zqdb::RoutineDef& routine : more) routines.push_back(std::move(routine));
  }
  for (std::vector<zqdb::RoutineDef> more : {outputFieldProcedures(), outputControlProcedures()}) {
    for (zqdb::RoutineDef& procedure : more) procedures.push_back(std::move(procedure));
  }
  bool all = true;
  // The add stands to the left of && so that it runs even after an earlier refusal. With the
  // operands swapped, the first false would skip every later routine.
  for (zqdb::RoutineDef& routine : routines) all = registry.add(std::move(routine)) && all;
  for (zqdb::RoutineDef& procedure : procedures) all = registry.addProcedure(std::move(procedure)) && all;
  return all;
}

}  // namespace zqschema
