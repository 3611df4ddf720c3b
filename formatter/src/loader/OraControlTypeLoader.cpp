/*
 * Reads control types either singly, with one block that returns a scalar, or all together, with a
 * count block followed by an array fetch whose rows are placed in the table one by one.
 */
#include "formatter/src/loader/OraControlTypeLoader.h"

#include "formatter/src/controls/ControlTypeTable.h"
#include "formatter/src/loader/OraControlBlock.h"
#include "formatter/src/loader/OraCursorCalls.h"
#include "formatter/src/loader/OraListFetch.h"
#include "formatter/src/loader/OraRowBuffer.h"
#include "platform/oci/oci.h"

namespace {

// Indexes kColumns, so the order of both must match.
enum Column { kId, kType, kColumnCount };
const OraListColumn kColumns[kColumnCount] = {
    {":lo_CNTL_ID", kExtInteger, OraRowBuffer::kIntegerWidth},
    {":lo_CNTL_TYPE", kExtInteger, OraRowBuffer::kIntegerWidth},
};

}  // namespace

int oraGetControlType(DbmsSession* session, int controlId, int* controlType) {
  OraControlBlock block(session, "BEGIN :rc := ZQF_GET_CNTL( :li_CNTL_ID, :lo_CNTL_TYPE ); END; ", controlId);
  return block.integer(":lo_CNTL_TYPE", controlType).run();
}

int oraGetAllControlDescs(DbmsSession* session, ControlTypeTable* table) {
  OciCursor* cursor = oraSessionCursor(session);
  if (cursor == nullptr || table == nullptr) return 0;
  OraListFetch list(cursor, kColumns, kColumnCount);
  if (!list.beginCount("BEGIN :rc := ZQF_GET_ALL_DSCR.CNT_ALL_DSCR( :lo_CNT ); END; ") || !list.endCount(":lo_CNT") ||
      list.result() != 0) {
    return 0;
  }
  // An empty schema is a success, and the fetch is skipped because there are no rows to receive.
  if (list.rowCount() == 0) return 1;
  if (!list.fetch("BEGIN :rc := ZQF_GET_ALL_DSCR.GET_ALL_DSCR( :lo_CNTL_ID, :lo_CNTL_TYPE ); END; ") ||
      list.result() != 0) {
    return 0;
  }
  for (int i = 0; i < list.rowCount(); ++i) {
    // The control id is the position in the table, so the order of the rows does not matter. The
    // first refused id ends the load.
    if (table->place(list.integer(kId, i), list.integer(kType, i)) != 1) return 0;
  }
  return 1;
}
