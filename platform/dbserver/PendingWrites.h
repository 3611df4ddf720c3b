// Writes a routine has made on a session but not yet given to the engine:
// a routine whose calls each change the same row may keep the row's last
// value here and write it once. The session writes them before anything
// else of its own could read the tables (DbConnection::holdWrites) and
// discards them when their transaction ends without them.
#ifndef ZQ_PLATFORM_DBSERVER_PENDINGWRITES_H_
#define ZQ_PLATFORM_DBSERVER_PENDINGWRITES_H_

#include "platform/dbserver/DbStatus.h"

namespace zqdb {

class DbConnection;

class PendingWrites {
 public:
  // Gives the writes to the engine in the session's open transaction; they
  // are no longer pending afterwards, whether or not this succeeded.
  virtual DbStatus write(DbConnection& connection) = 0;
  // Forgets them: their transaction ended, or the changes they followed
  // were undone.
  virtual void discard() = 0;

 protected:
  ~PendingWrites() = default;
};

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_PENDINGWRITES_H_
