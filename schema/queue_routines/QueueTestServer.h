// A throw-away server for tests of the table queue: a fresh server with a
// user whose password is chosen at random and the whole schema applied (the
// server brings the routines). Queues are laid out with QueueLayout.
#ifndef ZQ_SCHEMA_QUEUE_ROUTINES_QUEUETESTSERVER_H_
#define ZQ_SCHEMA_QUEUE_ROUTINES_QUEUETESTSERVER_H_

#include <memory>
#include <string>
#include <string_view>

#include "platform/dbserver/DbServer.h"
#include "schema/queue_routines/QueueLayout.h"
#include "schema/routines/SchemaFiles.h"
#include "testsupport/SessionTestServer.h"

namespace zqqschema {

class QueueTestServer {
 public:
  static constexpr const char* kUser = SessionTestServer::kUser;

  explicit QueueTestServer(const std::string& parent = "/tmp") : server_(parent) {
    status_ = server_.ok() ? zqdb::DbServer::open(server_.server(), &admin_)
                           : zqdb::DbStatus::error(zqdb::kInternal, "test server not made");
    if (status_.ok()) status_ = admin_->applySchema(zqschema::schemaFolder());
  }

  // The set-up's outcome; tests assert it before anything else.
  const zqdb::DbStatus& status() const { return status_; }
  const std::string& server() const { return server_.server(); }  // the server name to log on with
  const std::string& password() const { return server_.password(); }

  // Runs statements of the dialect in one committed transaction.
  zqdb::DbStatus run(std::string_view sql) { return admin_->runSqlText(sql); }
  zqdb::DbStatus createQueue(const QueueLayout& layout) { return run(queueLayoutSql(layout)); }
  // A setting of the server, read by sessions that log on afterwards.
  zqdb::DbStatus setSetting(std::string_view name, std::string_view value) { return admin_->setSetting(name, value); }
  // The administrator's connection, for the admin program's own work.
  zqdb::DbServer& admin() { return *admin_; }
  zqdb::DbStatus addFreeSlots(int firstSlot, int count, int segNum) {
    return run(freeSlotsSql(firstSlot, count, segNum));
  }

 private:
  SessionTestServer server_;
  std::unique_ptr<zqdb::DbServer> admin_;
  zqdb::DbStatus status_;
};

}  // namespace zqqschema

#endif  // ZQ_SCHEMA_QUEUE_ROUTINES_QUEUETESTSERVER_H_
