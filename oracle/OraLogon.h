#ifndef ZQ_ORACLE_ORALOGON_H_
#define ZQ_ORACLE_ORALOGON_H_

#include "platform/oci/oci.h"

// The native handle of an Oracle session: its logon data area, its one
// cursor and the host data area. The loaders and the statement classes take
// this record from DbmsSession::handle() and run their calls on `cursor`;
// keep the member order.
struct OraLogon {
  OciLogon* lda;
  OciCursor* cursor;
  OciHostArea hda;
};

#endif  // ZQ_ORACLE_ORALOGON_H_
