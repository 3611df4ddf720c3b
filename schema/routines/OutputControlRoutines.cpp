#include "schema/routines/OutputControlRoutines.h"

#include <string>

#include "schema/ids/ControlTypeIds.h"
#include "schema/routines/ListPackage.h"
#include "schema/routines/SingleRowRoutine.h"

namespace zqschema {

namespace {

using K = ColumnKind;

const RoutineInput kControlId{"CNTL_ID", InputKind::Id};

// ZQF_GET_CNTL: the type of one control.
SingleRowSpec controlTypeSpec() {
  return SingleRowSpec{"ZQF_GET_CNTL",
                       {kControlId},
                       {{"CNTL_TYPE", K::Integer}},
                       "SELECT CNTL_TYPE FROM ZQF_CNTL_DSCR WHERE CNTL_ID = :cntl_id",
                       {}};
}

// ZQF_GET_ALL_DSCR: every control with its type, for the table the engine
// fills by control id (so no id below 0 leaves the server).
ListPackageSpec allControlTypesSpec() {
  ListPackageSpec spec{};
  spec.package = "ZQF_GET_ALL_DSCR";
  spec.countName = "CNT_ALL_DSCR";
  spec.fetchName = "GET_ALL_DSCR";
  spec.key = RoutineInput{nullptr, InputKind::Id};
  spec.columns = {{"CNTL_ID", K::Id}, {"CNTL_TYPE", K::Integer}};
  spec.query = "SELECT CNTL_ID, CNTL_TYPE FROM ZQF_CNTL_DSCR ORDER BY CNTL_ID";
  return spec;
}

// The description row of a control of one type, whose name the count call
// of its list hands out.
std::string describedAs(int controlType) {
  return "SELECT CNTL_NAME FROM ZQF_CNTL_DSCR WHERE CNTL_ID = :cntl_id AND CNTL_TYPE = " + std::to_string(controlType);
}

// A list of a control's rows, counted with the control's name.
ListPackageSpec controlListSpec(const char* package, const char* countName, const char* fetchName,
                                std::vector<DefinitionColumn> columns, std::string query) {
  ListPackageSpec spec{};
  spec.package = package;
  spec.countName = countName;
  spec.fetchName = fetchName;
  spec.key = kControlId;
  spec.columns = std::move(columns);
  spec.query = std::move(query);
  spec.header = {{"CNTL_NAME", K::Text}};
  spec.countAt = 0;
  return spec;
}

// ZQF_GET_COL_ITEM: the items of a collection in COLL_SEQ order, each child
// with its type.
ListPackageSpec collectionItemSpec() {
  ListPackageSpec spec = controlListSpec("ZQF_GET_COL_ITEM", "CNT_COLL_ITEM", "GET_COLL_ITEM",
                                         {{"CHILD_ID", K::Id}, {"CNTL_TYPE", K::Integer}, {"COLL_SEQ", K::Integer}},
                                         "SELECT child.CNTL_ID, child.CNTL_TYPE, item.COLL_SEQ FROM ZQF_COLL_ITEM item"
                                         " LEFT JOIN ZQF_CNTL_DSCR child ON child.CNTL_ID = item.CHILD_ID"
                                         " WHERE item.CNTL_ID = :cntl_id ORDER BY item.COLL_SEQ, item.CHILD_ID");
  spec.headerQuery = describedAs(kControlCollection);
  return spec;
}

// ZQF_GET_SUB: the pairs of a Substitute in SEQ_NUM order. The store keeps a
// new Substitute's place with an empty pair (pair 1, literals 0, type 0),
// which is no pair to substitute by.
ListPackageSpec substitutionSpec() {
  ListPackageSpec spec = controlListSpec(
      "ZQF_GET_SUB", "CNT_SUB", "GET_SUB",
      {{"IN_LITRL_LEN", K::LiteralLength},
       {"IN_LITRL_VAL", K::LiteralText},
       {"OUT_LITRL_LEN", K::LiteralLength},
       {"OUT_LITRL_VAL", K::LiteralText},
       {"OUTPUT_DATA_TYPE", K::Integer},
       {"SEQ_NUM", K::Integer}},
      "SELECT inlit.LITRL_LEN, inlit.LITRL_VAL, outlit.LITRL_LEN, outlit.LITRL_VAL, sub.OUTPUT_DATA_TYPE, sub.SEQ_NUM"
      " FROM ZQF_SUBSTITUTE sub"
      " LEFT JOIN ZQF_LITRL inlit ON inlit.LITRL_ID = sub.IN_LITRL_ID"
      " LEFT JOIN ZQF_LITRL outlit ON outlit.LITRL_ID = sub.OUT_LITRL_ID"
      " WHERE sub.CNTL_ID = :cntl_id"
      " AND NOT (sub.SEQ_NUM = 1 AND sub.IN_LITRL_ID = 0 AND sub.OUT_LITRL_ID = 0 AND sub.OUTPUT_DATA_TYPE = 0)"
      " ORDER BY sub.SEQ_NUM");
  spec.headerQuery = describedAs(kControlSubstitute);
  return spec;
}

// ZQF_GET_MATH_EXP: the lines of an expression in SEQ_NUM order, counted with
// the expression's precision, rounding mode and name.
ListPackageSpec mathExpressionSpec() {
  ListPackageSpec spec = controlListSpec("ZQF_GET_MATH_EXP", "CNT_MATH_EXP", "GET_MATH_EXP",
                                         {{"MATH_EXP", K::Text}, {"SEQ_NUM", K::Integer}},
                                         "SELECT MATH_EXP, SEQ_NUM FROM ZQF_MATH_EXP_SEQ WHERE CNTL_ID = :cntl_id"
                                         " ORDER BY SEQ_NUM");
  spec.headerQuery =
      "SELECT math.DEC_PRECISION, math.ROUNDING_MODE, dscr.CNTL_NAME FROM ZQF_MATH_EXP math"
      " LEFT JOIN ZQF_CNTL_DSCR dscr ON dscr.CNTL_ID = math.CNTL_ID WHERE math.CNTL_ID = :cntl_id";
  spec.header = {{"DEC_PRECISION", K::Integer}, {"ROUNDING_MODE", K::Integer}, {"CNTL_NAME", K::Text}};
  spec.countAt = 2;
  return spec;
}

// A control kind whose settings are one row of its table (alias k), read by
// control id with the control's name last. joins add the literals the
// settings name; a setting row without its description, or naming a literal
// that does not exist, fails the read.
SingleRowSpec controlKindSpec(const char* routine, const char* table, std::vector<DefinitionColumn> settings,
                              const std::string& selected, const std::string& joins = "") {
  settings.push_back({"CNTL_NAME", K::Text});
  return SingleRowSpec{routine,
                       {kControlId},
                       std::move(settings),
                       "SELECT " + selected + ", dscr.CNTL_NAME FROM " + table + " k" + joins +
                           " LEFT JOIN ZQF_CNTL_DSCR dscr ON dscr.CNTL_ID = k.CNTL_ID WHERE k.CNTL_ID = :cntl_id",
                       {}};
}

// The literal (alias lit) that a setting column of the kind's row names.
std::string literalJoin(const char* column) {
  return std::string(" LEFT JOIN ZQF_LITRL lit ON lit.LITRL_ID = k.") + column;
}

// The pad and trim characters: the literal's text cut to its length (empty
// for the reserved literal 0); the loader takes its first byte.
const char kCharacterText[] = "substr(lit.LITRL_VAL, 1, 2 * lit.LITRL_LEN)";

std::vector<SingleRowSpec> controlKindSpecs() {
  return {
      controlKindSpec("ZQF_GET_DEFAULT", "ZQF_DEFAULT", {{"DEF_LEN", K::LiteralLength}, {"DEF_VAL", K::LiteralText}},
                      "lit.LITRL_LEN, lit.LITRL_VAL", literalJoin("LITRL_ID")),
      controlKindSpec("ZQF_GET_FIX", "ZQF_FIX",
                      {{"FIX_LEN", K::LiteralLength},
                       {"FIX_VAL", K::LiteralText},
                       {"PLACE_ID", K::Integer},
                       {"NULL_ACTION_IND", K::Integer}},
                      "lit.LITRL_LEN, lit.LITRL_VAL, k.PLACE_ID, k.NULL_ACTION_IND", literalJoin("LITRL_ID")),
      controlKindSpec(
          "ZQF_GET_LEN", "ZQF_LGTH",
          {{"LEN_LITRL_LEN", K::LiteralLength}, {"LEN_LITRL_VAL", K::LiteralText}, {"DATA_LEN", K::Integer}},
          "lit.LITRL_LEN, lit.LITRL_VAL, k.DATA_LEN", literalJoin("LITRL_ID")),
      controlKindSpec("ZQF_GET_SUBSTR", "ZQF_SUBSTRING",
                      {{"PAD_CHAR_VAL", K::HexText}, {"SUBSTRING_START", K::Integer}, {"SUBSTRING_LEN", K::Integer}},
                      joinText({kCharacterText, ", k.SUBSTRING_START, k.SUBSTRING_LEN"}), literalJoin("PAD_CHAR_ID")),
      controlKindSpec("ZQF_GET_TRIM", "ZQF_TRIM", {{"TRIM_CHAR", K::HexText}, {"TRIM_ID", K::Integer}},
                      joinText({kCharacterText, ", k.TRIM_ID"}), literalJoin("TRIM_CHAR_ID")),
      controlKindSpec("ZQF_GET_CASE", "ZQF_CASE", {{"CASE_ID", K::Integer}}, "k.CASE_ID"),
      controlKindSpec("ZQF_GET_JUSTIFY", "ZQF_JUSTIFY", {{"JUSTIFY_ID", K::Integer}}, "k.JUSTIFY_ID"),
      controlKindSpec("ZQF_GET_EXIT", "ZQF_EXIT", {{"EXIT_ROUTINE", K::Text}}, "k.EXIT_ROUTINE"),
  };
}

}  // namespace

std::vector<zqdb::RoutineDef> outputControlProcedures() {
  std::vector<zqdb::RoutineDef> procedures = {singleRowRoutine(controlTypeSpec())};
  for (const ListPackageSpec& spec :
       {allControlTypesSpec(), collectionItemSpec(), substitutionSpec(), mathExpressionSpec()}) {
    procedures.push_back(listProcedure(spec));
  }
  for (const SingleRowSpec& spec : controlKindSpecs()) {
    const bool valueFirst = spec.name == "ZQF_GET_DEFAULT";
    procedures.push_back(singleRowRoutine(spec, valueFirst ? std::vector<size_t>{1, 0, 2} : std::vector<size_t>{}));
  }
  return procedures;
}

std::vector<zqdb::RoutineDef> outputControlRoutines() {
  std::vector<zqdb::RoutineDef> routines = {singleRowRoutine(controlTypeSpec())};
  for (const ListPackageSpec& spec :
       {allControlTypesSpec(), collectionItemSpec(), substitutionSpec(), mathExpressionSpec()}) {
    routines.push_back(listCountRoutine(spec));
    routines.push_back(listFetchRoutine(spec));
  }
  for (const SingleRowSpec& spec : controlKindSpecs()) routines.push_back(singleRowRoutine(spec));
  return routines;
}

}  // namespace zqschema
