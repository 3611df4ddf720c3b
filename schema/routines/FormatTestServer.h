// A throw-away server for tests of the format definitions: a fresh server
// with a user and the schema applied (the server brings the routines),
// ready for fixtures of testdata/formats.
#ifndef ZQ_SCHEMA_ROUTINES_FORMATTESTSERVER_H_
#define ZQ_SCHEMA_ROUTINES_FORMATTESTSERVER_H_

#include <string>
#include <string_view>
#include <vector>

#include "schema/routines/SchemaFiles.h"
#include "testsupport/DbTestServer.h"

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

  // Runs fixtures of testdata ("rules/flat_cust_rules.sql") in order, each in
  // one transaction; a failure names its fixture.
  zqdb::DbStatus loadTestData(const std::vector<const char*>& fixtures) {
    for (const char* fixture : fixtures) {
      zqdb::DbStatus status = admin().runSqlFile(testDataPath(fixture));
      if (!status.ok()) {
        status.text = std::string(fixture) + ": " + status.text;
        return status;
      }
    }
    return zqdb::DbStatus::success();
  }

 private:
  zqdb::DbTestServer server_;
  zqdb::DbStatus status_;
};

}  // namespace zqschema

#endif  // ZQ_SCHEMA_ROUTINES_FORMATTESTSERVER_H_
