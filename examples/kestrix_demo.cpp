// The toolkit's main job on the embedded default set-up: a fresh embedded
// database server receives the schema, a small flat input format and an
// output format over it; a session is opened by name through the session
// configuration file, and a formatter parses each message by the input
// format's name alone and reformats it into the output format.
//
//   kestrix_demo ["message" ...]    (default: a good and two bad messages)
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "formatter/src/Formatter.h"
#include "formatter/src/FormatterHolder.h"
#include "platform/dbserver/DbServer.h"
#include "schema/routines/SchemaFiles.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"

namespace {

constexpr char kFormat[] = "FLAT_CUST";
constexpr char kOutputFormat[] = "REFORMAT_CUST";
constexpr char kSession[] = "DEMO";
constexpr char kUser[] = "DEMO_USER";
const char* const kFields[] = {"CUST", "QTY", "CODE"};

std::string randomPassword() {
  static constexpr char kLetters[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::random_device source;
  std::string text;
  for (int i = 0; i < 20; ++i) text += kLetters[source() % (sizeof kLetters - 1)];
  return text;
}

bool fail(const char* step, const std::string& why) {
  std::fprintf(stderr, "kestrix_demo: %s: %s\n", step, why.c_str());
  return false;
}

// Creates the server with the schema, the format and a user, and writes the
// session configuration file (owner-only, as it holds the password).
bool setUpServer(const std::string& folder) {
  const std::string path = folder + "/demo.db";
  const std::string password = randomPassword();
  std::unique_ptr<zqdb::DbServer> server;
  zqdb::DbStatus status = zqdb::DbServer::create(path, zqdb::ServerOptions{}, &server);
  if (status.ok()) status = server->applySchema(zqschema::schemaFolder());
  if (status.ok()) status = server->runSqlFile(zqschema::formatFixturePath("flat_cust.sql"));
  if (status.ok()) status = server->runSqlFile(zqschema::formatFixturePath("reformat_cust.sql"));
  if (status.ok()) status = server->addUser(kUser, password);
  if (!status.ok()) return fail("server", status.text);

  const std::string config = folder + "/sqlsvses.cfg";
  std::ofstream(config) << kSession << ':' << path << ':' << kUser << ':' << password << ":formats\n";
  if (chmod(config.c_str(), 0600) != 0) return fail("configuration file", config);
  setenv("ZQ_CONFIG_FILE_PATH", folder.c_str(), 1);
  return true;
}

void showError(const Formatter& formatter) {
  std::printf("  error %d: %s\n", formatter.getErrorNo(), formatter.getErrorMsg());
}

void parseAndReformat(Formatter& formatter, const std::string& message) {
  std::printf("\n%s  \"%s\"\n", kFormat, message.c_str());
  formatter.addInputMessage(kFormat, message.data(), static_cast<int>(message.size()));
  if (!formatter.parse()) return showError(formatter);
  for (const char* field : kFields) {
    const char* value = formatter.getFieldAscii(field, 0);
    std::printf("  %-5s = %s\n", field, value != nullptr ? value : "(absent)");
  }
  formatter.addOutputFormat(kOutputFormat);
  if (!formatter.reformat()) return showError(formatter);
  const char* data = nullptr;
  int length = 0;
  if (Formatter::getOutMsgGroupMsg(formatter.getOutMsgGroup(kOutputFormat), 0, data, length)) {
    std::printf("  %s  \"%.*s\"\n", kOutputFormat, length, data);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> messages(argv + 1, argv + argc);
  if (messages.empty()) messages = {"acme|0042|X1", "acme|42x|X1", "acme|0042|X1ZZ"};

  char pattern[] = "/tmp/kestrix-demo-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return fail("folder", pattern), 1;
  const std::string folder = pattern;
  const std::string log = folder + "/alerts.log";
  setenv("ZQ_ALERT_FILE_NAME", log.c_str(), 0);

  int status = 1;
  if (setUpServer(folder)) {
    DbmsSession session(kSession, kDbmsOracle);
    if (session.ok()) {
      std::printf("Session %s opened on %s/demo.db\n", kSession, folder.c_str());
      FormatterHolder holder(&session);
      for (const std::string& message : messages) parseAndReformat(*holder.formatter(), message);
      status = 0;
    } else {
      fail("session", "could not open session " + std::string(kSession));
    }
  }

  std::ifstream lines(log);
  std::string line;
  if (std::getline(lines, line)) {
    std::printf("\nLog lines:\n");
    do std::printf("  %s\n", line.c_str());
    while (std::getline(lines, line));
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return status;
}
