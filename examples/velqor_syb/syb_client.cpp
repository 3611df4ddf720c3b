// A client of the installed second build velqor_syb, built against the
// install prefix alone: it opens a database session on a server that the
// admin programs prepared, parses and reformats a flat and a compound
// message by format name and evaluates a rule set there with the same
// results as a client of velqor, logs off and on again and reads why a
// refused log-on failed; and it opens a queue-manager session (kind 2) on
// the manager that qinterop.cfg in the current folder names, puts a message
// with an option on a queue made with zqmqadmin and gets both back.
//
//   syb_client SERVER USER QUEUE     (the password in KESTRIX_PASSWORD)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../client/ClientSteps.h"

using namespace client_steps;

int main(int argc, char** argv) {
  const char* password = std::getenv("KESTRIX_PASSWORD");
  if (argc != 4 || password == nullptr) {
    std::fprintf(stderr, "usage: KESTRIX_PASSWORD=... syb_client SERVER USER QUEUE\n");
    return 2;
  }
  // Why a log-on is refused is written to the library's log, which no
  // exported call reads: ZQ_CONSOLE_MSG=ON echoes it to standard error.
  setenv("ZQ_CONSOLE_MSG", "ON", 0);
  // Handles kept for the process, as the sessions they open are.
  static ZQDbms* database = new ZQDbms(argv[1], argv[2], password, "formats");
  check(database->connected() == 1, "database session on " + std::string(argv[1]));
  if (database->connected() == 1) {
    parseAndReformat(*database);
    evaluateRules(*database);
  }
  database->disconnect();
  check(database->connect() == 1, "database session connected again");
  failedConnect(argv[1], argv[2]);

  static ZQDbms* queues = new ZQDbms("QUEUES", 2);
  check(queues->connected() == 1 && queues->ok() == 1, "queue-manager session");
  putAndGet(*queues, argv[3]);
  return failures == 0 ? 0 : 1;
}
