// A throw-away server for tests of the format definitions: a fresh server
// with a user and the schema applied (the server brings the routines),
// ready for fixtures of testdata/formats.
#pragma once

#include <string>
#include <string_view>

#include "platform/dbserver/DbTestServer.h"
#include "schema/routines/SchemaFiles.h"

namespace zqschema {

class FormatTestServer {
 public:
  static constexpr const char* kUser = zqdb::DbTestServer::kUser;
  static const char* password() { return zqdb::DbTestServer::password(); }

  FormatTestServer() {
    status_ = server_.status();
    if (status_.ok()) status_ = server_.admin().applySchema(schemaFolder());
  }

  // The set-up's outcome; tests assert it before anything else.
  const zqdb::DbStatus& status() const { return status_; }
  const std::string& path() const { return server_.path(); }  // the server name to log on with
  zqdb::DbServer& admin() { return server_.admin(); }

  // Runs a fixture of testdata/formats ("flat_cust.sql") in one transaction.
  zqdb::DbStatus loadFixture(std::string_view name) { return admin().runSqlFile(formatFixturePath(name)); }

 private:
  zqdb::DbTestServer server_;
  zqdb::DbStatus status_;
};

}  // namespace zqschema
