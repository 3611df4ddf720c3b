// A list of one rule set read in batches, as the rules engine's loaders
// read it:
//   BEGIN :n := PKG.CNT_x( :app_id, :msg_id, :batch_size, :count, :result_code ); END;
//   BEGIN :n := PKG.GET_x( :col1, :col2, ... ); END;   repeated: the next batch
// The count call reads and checks every row of the (application group,
// message type) pair and keeps them in the session's package state with a
// position; each fetch call hands out the next batch of at most the batch
// size rows, one array a column, and the state is dropped after the last
// batch. So the rows fetched always add up to the count, whatever other
// sessions change in between. A fetch with no rows pending fails with
// kFetchOutOfSequence, one whose arrays cannot take the batch with
// kArrayTooSmall, and neither moves the position.
//
// The result code tells the loader what the list holds: 0 for rows, the
// list's "missing" code for none, its "database error" code when the rows
// could not be read or a stored value does not fit its column. In those two
// cases the count call answers kRoutineNoData or the error number without
// failing, so that the loader receives the result code.
#ifndef ZQ_SCHEMA_ROUTINES_RULESLISTPACKAGE_H_
#define ZQ_SCHEMA_ROUTINES_RULESLISTPACKAGE_H_

#include <string>
#include <vector>

#include "platform/dbserver/Routine.h"
#include "schema/routines/DefinitionColumns.h"

namespace zqschema {

// Rows handed out per fetch call. Every fetch is a block call of its own, so
// a large rule set is handed over in few of them; the loader's buffers hold
// one batch per column.
constexpr int kRulesBatchSize = 1000;

// A table a list's rows are joined to by the list package rather than by
// its query: the query reads each row without the join, and the look-up's
// query (placeholders :app_id and :msg_id) the table's rows, a key first and
// at most one row per key. A row whose value in keyColumn is no key is
// dropped; the others get the further values of their key's row appended.
struct RowLookup {
  std::string query;
  size_t keyColumn;
};

struct RulesListSpec {
  std::string package;                    // "ZQR_GET_RULES"
  std::string countName;                  // "CNT_RULES"
  std::string fetchName;                  // "GET_RULES"
  std::vector<DefinitionColumn> columns;  // the fetch call's parameters
  std::string query;                      // the rows in list order; placeholders :app_id and :msg_id
  int emptyCode;                          // result code when the pair has no rows
  int faultCode;                          // result code when the rows cannot be read
  // Applied in order to the query's rows before they are converted; the
  // columns above are the query's followed by what the look-ups append.
  std::vector<RowLookup> lookups;
};

zqdb::RoutineDef rulesListCountRoutine(const RulesListSpec& spec);
zqdb::RoutineDef rulesListFetchRoutine(const RulesListSpec& spec);

// The procedure form ("PKG"): APPLICATION_ID and MESSAGE_ID in, then COUNT
// (withCount) and RESULT_CODE out, every row in one result set; it answers
// as the count call does.
zqdb::RoutineDef rulesListProcedure(const RulesListSpec& spec, bool withCount);

}  // namespace zqschema

#endif  // ZQ_SCHEMA_ROUTINES_RULESLISTPACKAGE_H_
