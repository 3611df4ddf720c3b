// The page routines of the table queue: ZQQ_PUT writes one page of a
// message at the slot after the put position, ZQQ_GET reads the page after
// the get position and ZQQ_GET_ARCH the page after the archive position.
// Each moves its position by one slot and answers through LIO_RESULT_CODE
// (QueueResultCodes.h); their :rc is the same code. A refused call changes
// nothing; malformed arguments fail the call with 6502.
//
// Positions: QUE_OFFSET is the logical slot of the last page written or
// read, so equal put and get positions mean an empty section. A section of
// SECTN_SIZE slots holds at most SECTN_SIZE - 1 unread pages, counted from
// the oldest reader (the get position, or an enabled archive position
// behind it). A put checks on every page that the rest of its message fits.
// The archive reader reads up to the put position, or up to the get
// position when its CNTL_STYLE is 2 (it archives what was got).
#ifndef ZQ_SCHEMA_QUEUE_ROUTINES_QUEUEPAGEROUTINES_H_
#define ZQ_SCHEMA_QUEUE_ROUTINES_QUEUEPAGEROUTINES_H_

#include "platform/dbserver/Routine.h"

namespace zqqschema {

zqdb::RoutineDef putPageRoutine();
zqdb::RoutineDef getPageRoutine();
zqdb::RoutineDef archiveGetPageRoutine();

}  // namespace zqqschema

#endif  // ZQ_SCHEMA_QUEUE_ROUTINES_QUEUEPAGEROUTINES_H_
