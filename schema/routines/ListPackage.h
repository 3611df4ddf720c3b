// A list of definitions read in two calls of one package (the block form):
//   BEGIN :rc := PKG.CNT_x( :key, :lio_CNT ); END;     the number of rows
//   BEGIN :rc := PKG.GET_x( :col1, :col2, ... ); END;  every row, one array a column
// A list of a whole table has no key (BEGIN :rc := PKG.CNT_x( :lo_CNT ); END;).
// A list that belongs to a definition with settings of its own (a control
// and its items) hands those settings out with the count: the count call's
// outputs are then the settings with CNT among them, and a key without that
// definition answers kRoutineNoData.
// The count call reads and checks the rows and keeps them in the session's
// package state; the fetch call hands exactly those rows out and forgets
// them. So the rows fetched always match the count, even when another
// session changes the tables in between; a fetch without a count before it
// fails with kFetchOutOfSequence.
#ifndef ZQ_SCHEMA_ROUTINES_LISTPACKAGE_H_
#define ZQ_SCHEMA_ROUTINES_LISTPACKAGE_H_

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbserver/Routine.h"
#include "schema/routines/DefinitionColumns.h"
#include "schema/routines/RoutineInputs.h"

namespace zqschema {

// A query text made of constant pieces that several queries share (a select
// list, joins), in one allocation.
std::string joinText(std::initializer_list<std::string_view> pieces);

struct ListPackageSpec {
  std::string package;                    // "ZQF_GET_CMPNT"
  std::string countName;                  // "CNT_CMPNT"
  std::string fetchName;                  // "GET_CMPNT"
  RoutineInput key;                       // the count call's first parameter; none when its name is null
  std::vector<DefinitionColumn> columns;  // the fetch call's parameters
  std::string query;                      // the rows in list order; one placeholder: the key (or none)
  // The definition's own settings: the one row of headerQuery (placeholders
  // as query's), handed out by the count call as the outputs header, with CNT
  // standing at position countAt among them (0 to header.size()).
  std::string headerQuery = {};  // empty: the count call hands out CNT alone
  std::vector<DefinitionColumn> header = {};
  size_t countAt = 0;
};

// The count routine ("PKG.CNT_x": key in, then CNT in/out among the header's
// outputs; CNT out alone without a key) and the fetch routine ("PKG.GET_x":
// one out array a column).
zqdb::RoutineDef listCountRoutine(const ListPackageSpec& spec);
zqdb::RoutineDef listFetchRoutine(const ListPackageSpec& spec);

// The procedure form of the list ("PKG"): the key in, then the header's
// values out (without CNT), and every row in one result set, its columns in
// columnOrder (places in spec.columns; empty: as there). A key without the
// definition answers kRoutineNoData.
zqdb::RoutineDef listProcedure(const ListPackageSpec& spec, std::vector<size_t> columnOrder = {});

}  // namespace zqschema

#endif  // ZQ_SCHEMA_ROUTINES_LISTPACKAGE_H_
