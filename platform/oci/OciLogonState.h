// What a logged-on data area holds: the server session, the last error (for
// the error-message routine) and the cursors opened on it, which lose their
// session when the logon ends.
#ifndef ZQ_PLATFORM_OCI_OCILOGONSTATE_H_
#define ZQ_PLATFORM_OCI_OCILOGONSTATE_H_

#include <memory>
#include <vector>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/DbStatus.h"

struct OciCursorState;

struct OciLogonState {
  std::unique_ptr<zqdb::DbConnection> connection;
  zqdb::DbStatus lastError;
  std::vector<OciCursorState*> cursors;
};

#endif  // ZQ_PLATFORM_OCI_OCILOGONSTATE_H_
