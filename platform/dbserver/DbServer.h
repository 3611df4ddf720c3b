// Administration of a server: create its file, apply the schema, add users,
// set passwords, grant roles and run SQL files. The admin program and the
// tests use this class; sessions use DbConnection. Every change is a write
// transaction of the server's (zqplatform::StoreWrite), as a session's is:
// it takes the server's write turn, and one that adds is held to the
// server's disk reserve (DISK_RESERVE_BYTES, as set when the command
// begins), so that no command leaves too little room for the gets and
// deletes that free it. A refused command leaves the server as it was.
#ifndef ZQ_PLATFORM_DBSERVER_DBSERVER_H_
#define ZQ_PLATFORM_DBSERVER_DBSERVER_H_

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/StoreRoom.h"
#include "platform/common/StoreWrite.h"
#include "platform/dbserver/DbStatus.h"
#include "platform/dbserver/PasswordHash.h"
#include "platform/dbserver/StatementSandbox.h"

struct sqlite3;

namespace zqdb {

struct ServerOptions {
  // PBKDF2 iterations for the passwords of this server (at least
  // PasswordHash::kMinimumIterations; tests may choose a lower cost).
  int passwordIterations = PasswordHash::kDefaultIterations;
};

class DbServer {
 public:
  // Makes a new server (the file must not exist) with its own tables and no
  // user, written as a command's write is: in the server's write turn, and
  // held to the default disk reserve (a new server has no setting yet). A
  // refused one leaves no file behind.
  static DbStatus create(std::string_view name, const ServerOptions& options, std::unique_ptr<DbServer>* out);
  // Opens a server's file. One made before the server kept its schema's
  // names is given the list first, as a write that adds; where that write
  // cannot be made (the disk below the reserve) the file opens without it,
  // and the commands that free room (a drop, a head's delete) run on it.
  static DbStatus open(std::string_view name, std::unique_ptr<DbServer>* out);
  ~DbServer();

  DbServer(const DbServer&) = delete;
  DbServer& operator=(const DbServer&) = delete;

  const std::string& path() const { return path_; }

  DbStatus addUser(std::string_view user, std::string_view password);
  DbStatus setPassword(std::string_view user, std::string_view password);
  DbStatus grantRole(std::string_view user, std::string_view role);
  // Records the user as the maker of tables that no user is recorded to
  // have made (TableOwners.h), all of them or, when one is refused, none.
  DbStatus addTableOwners(std::string_view user, const std::vector<std::string>& tables);
  // A named setting that the server's client layers read (see their
  // headers for the names they know). The name is kept in upper case.
  DbStatus setSetting(std::string_view name, std::string_view value);

  // Runs every *.sql file of the folder in name order (nothing for an empty
  // folder), each as runSqlFile does.
  DbStatus applySchema(const std::string& folder);
  // Runs the statements of a file (or text) in one transaction: all or none.
  // Inside inTransaction they join that transaction, where a script's
  // commit is refused. The tables, indexes, views and triggers they make
  // (as those of inTransaction's work) are the schema's: sessions use
  // their rows but cannot reshape them or take their names.
  DbStatus runSqlFile(const std::string& path);
  DbStatus runSqlText(std::string_view text);
  // Runs work in one transaction that takes the server's write lock at its
  // start (waiting for it as a session does), so that what work reads stays
  // true until what it writes is committed: all of it or none is kept.
  // use says whether work adds to the server (held to the reserve) or only
  // frees room (a drop, a delete), which the reserve is kept for.
  DbStatus inTransaction(const std::function<DbStatus()>& work,
                         zqplatform::StoreRoom::Use use = zqplatform::StoreRoom::Use::kAdds);
  // Runs work in one read transaction: what it reads is of one state of the
  // server, and nothing it might write is kept. A user who may only read
  // the server's file runs it too.
  DbStatus inReadTransaction(const std::function<DbStatus()>& work);
  // The first column of the one row a query gives, for admin commands that
  // decide from what is stored. Texts are bound to ?1, ?2, ..., so a name
  // from a command line never becomes part of the statement.
  DbStatus queryInteger(std::string_view sql, const std::vector<std::string>& texts, int64_t* value);

 private:
  DbServer(sqlite3* db, std::string path, int iterations);
  DbStatus storePassword(std::string_view user, std::string_view password, bool isNew);
  DbStatus runStatements(std::string_view text);
  // Runs work in one write transaction whose writes do what use says; a
  // work inside a transaction already open joins it.
  DbStatus writing(zqplatform::StoreRoom::Use use, const std::function<DbStatus()>& work);
  // A failure that was the reserve's refusal, told with the refusal's
  // reason; others as they are.
  DbStatus withRoomReason(DbStatus status) const;
  // Inside a command's transaction, after its statements: the names they
  // made or dropped (against before) join or leave the list of the
  // schema's names; a file without the list gets it with a command that
  // adds.
  DbStatus schemaChanged(zqplatform::StoreRoom::Use use, const std::set<std::string>& before);

  // An admin command is one unit, which a failed commit ends; the server's
  // reserve is a setting, read before each command's transaction.
  static constexpr zqplatform::StoreWrite::Parameters kWriteOrder{zqplatform::StoreWrite::ReserveRead::kBeforeBegin,
                                                                  zqplatform::StoreWrite::FailedCommit::kRolledBack};

  sqlite3* db_;
  std::string path_;
  int iterations_;
  StatementSandbox sandbox_{StatementSandbox::Mode::Administrator};
  zqplatform::StoreWrite write_;
};

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_DBSERVER_H_
