#include "schema/routines/OutputFieldRoutines.h"

#include <string>

#include "schema/routines/ListPackage.h"
#include "schema/routines/SingleRowRoutine.h"

namespace zqschema {

namespace {

using K = ColumnKind;

// A master's child control (CNTL_ID) must name a control description, its
// tag (TAG_ID) and fixed value (FLD_VAL) literals; id 0 names the reserved
// rows. Joined so that a deleted one comes back NULL and fails the read.
const char kMasterJoins[] =
    " LEFT JOIN ZQF_CNTL_DSCR child ON child.CNTL_ID = om.CNTL_ID"
    " LEFT JOIN ZQF_LITRL tag ON tag.LITRL_ID = om.TAG_ID"
    " LEFT JOIN ZQF_LITRL cmpr ON cmpr.LITRL_ID = om.FLD_VAL";

// The columns of an output master as a row hands them out, its name among
// them, and the select of them from ZQF_OUT_MSTR om with kMasterJoins.
std::vector<DefinitionColumn> masterColumns() {
  return {{"OPTL_IND", K::Integer},
          {"CNTL_ID", K::Integer},
          {"DATA_TYPE_ID", K::Integer},
          {"TAG_TYPE_ID", K::Integer},
          {"LEN_TYPE_ID", K::Integer},
          {"TAG_BFOR_LEN_IND", K::Integer},
          {"OUTPUT_CNTL_ID", K::Integer},
          {"CNTL_NAME", K::Text},
          {"DATA_ATTR_ID", K::Integer},
          {"BASE_DATA_ID", K::Integer},
          {"FLD_TYPE_ID", K::Integer},
          {"OPERN_ID", K::Integer},
          {"TAG_LITRL_LEN", K::LiteralLength},
          {"TAG_LITRL_VAL", K::LiteralText},
          {"CMPR_LITRL_LEN", K::LiteralLength},
          {"CMPR_LITRL_VAL", K::LiteralText}};
}
const char kMasterColumns[] =
    " om.OPTL_IND, child.CNTL_ID, om.DATA_TYPE_ID, om.TAG_TYPE_ID, om.LEN_TYPE_ID, om.TAG_BFOR_LEN_IND,"
    " om.OUTPUT_CNTL_ID, om.CNTL_NAME, om.DATA_ATTR_ID, om.BASE_DATA_ID, om.FLD_TYPE_ID, om.OPERN_ID,"
    " tag.LITRL_LEN, tag.LITRL_VAL, cmpr.LITRL_LEN, cmpr.LITRL_VAL";

// An output field's own columns, then its master's.
std::vector<DefinitionColumn> fieldColumns() {
  std::vector<DefinitionColumn> columns = {{"FLD_ID", K::Integer},
                                           {"FLD_NAME", K::Text},
                                           {"ACCESS_MODE", K::Integer},
                                           {"SUBSCRIPT", K::Integer},
                                           {"IN_FLD_ID", K::Integer}};
  for (const DefinitionColumn& column : masterColumns()) columns.push_back(column);
  return columns;
}

// ZQF_GET_OUTFLD: the fields of a flat output format in position order, each
// with its output master: the master's child control, settings and
// literals, and the master's name, under which the loader registers the
// field's definition.
ListPackageSpec outputFieldSpec() {
  return ListPackageSpec{"ZQF_GET_OUTFLD",
                         "CNT_OUTFLD",
                         "GET_OUTFLD",
                         {"FMT_ID", InputKind::Id},
                         fieldColumns(),
                         joinText({"SELECT f.FLD_ID, fld.FLD_NAME, f.ACCESS_MODE, f.SUBSCRIPT, infld.FLD_ID,",
                                   kMasterColumns,
                                   " FROM ZQF_OUT_FMT_FLD f"
                                   " LEFT JOIN ZQF_FLD fld ON fld.FLD_ID = f.FLD_ID"
                                   " LEFT JOIN ZQF_FLD infld ON infld.FLD_ID = f.IN_FLD_ID"
                                   " LEFT JOIN ZQF_OUT_MSTR om ON om.OUTPUT_CNTL_ID = f.OUTPUT_CNTL_ID",
                                   kMasterJoins, " WHERE f.FMT_ID = :fmt_id ORDER BY f.SEQ_NUM"})};
}

// ZQF_GET_OUT_MSTR: one output master by its name, for the output controls
// that rules choose at run time. Parameters in the order of the loader's
// block.
SingleRowSpec outputMasterSpec() {
  return SingleRowSpec{
      "ZQF_GET_OUT_MSTR",
      {{"CNTL_NAME", InputKind::Name}},
      {{"OPTL_IND", K::Integer},
       {"CNTL_ID", K::Integer},
       {"DATA_TYPE_ID", K::Integer},
       {"TAG_TYPE_ID", K::Integer},
       {"LEN_TYPE_ID", K::Integer},
       {"TAG_BFOR_LEN", K::Integer},
       {"OUTPUT_CNTL_ID", K::Integer},
       {"DATA_ATTR_ID", K::Integer},
       {"BASE_DATA_ID", K::Integer},
       {"FLD_TYPE_ID", K::Integer},
       {"OPERN_ID", K::Integer},
       {"TAG_LEN", K::LiteralLength},
       {"TAG_VAL", K::LiteralText},
       {"CMPR_LEN", K::LiteralLength},
       {"CMPR_VAL", K::LiteralText}},
      joinText({"SELECT om.OPTL_IND, child.CNTL_ID, om.DATA_TYPE_ID, om.TAG_TYPE_ID, om.LEN_TYPE_ID,"
                " om.TAG_BFOR_LEN_IND, om.OUTPUT_CNTL_ID, om.DATA_ATTR_ID, om.BASE_DATA_ID, om.FLD_TYPE_ID,"
                " om.OPERN_ID, tag.LITRL_LEN, tag.LITRL_VAL, cmpr.LITRL_LEN, cmpr.LITRL_VAL"
                " FROM ZQF_OUT_MSTR om",
                kMasterJoins, " WHERE om.CNTL_NAME = :cntl_name"}),
      {}};
}

// The procedure form of ZQF_GET_OUT_MSTR: the master of the name as one row.
ListPackageSpec outputMasterRowSpec() {
  ListPackageSpec spec{};
  spec.package = "ZQF_GET_OUT_MSTR";
  spec.key = {"CNTL_NAME", InputKind::Name};
  spec.columns = masterColumns();
  spec.query = joinText({"SELECT", kMasterColumns, " FROM ZQF_OUT_MSTR om", kMasterJoins, " WHERE om.CNTL_NAME = :cntl_name"});
  return spec;
}

}  // namespace

std::vector<zqdb::RoutineDef> outputFieldProcedures() {
  return {listProcedure(outputFieldSpec()), listProcedure(outputMasterRowSpec())};
}

std::vector<zqdb::RoutineDef> outputFieldRoutines() {
  return {listCountRoutine(outputFieldSpec()), listFetchRoutine(outputFieldSpec()),
          singleRowRoutine(outputMasterSpec())};
}

}  // namespace zqschema
