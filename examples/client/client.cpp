// A client of the installed object library, built against the install
// prefix alone: it opens a session on a server that the admin programs
// prepared, parses and reformats a flat and a compound message by format
// name, evaluates a rule set, puts a message with an option on a table queue
// and gets it back, reads why a connect failed, and connects and disconnects
// a thousand times without growing. Given the value that a replacement
// user-exit library's "UE_Timestamp" returns, it only reformats through that
// exit and checks the value.
//
//   deliverable_client SERVER USER [EXIT_VALUE]
//                                       (the password in KESTRIX_PASSWORD)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ClientSteps.h"

// Built with the address sanitizer, the client also weighs the heap.
#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#define CLIENT_COUNTS_HEAP 1
#endif

namespace {

using namespace client_steps;

// The session of a handle lives as long as the process: a handle logs off
// and on again with disconnect() and connect().
void reconnect(ZQDbms& dbms) {
  for (int i = 0; i < 10; ++i) dbms.disconnect(), dbms.connect();
#ifdef CLIENT_COUNTS_HEAP
  size_t before = __sanitizer_get_current_allocated_bytes();
#endif
  int connected = 0;
  for (int i = 0; i < 1000; ++i) {
    dbms.disconnect();
    connected += dbms.connect();
  }
  check(connected == 1000, "1000 disconnects and connects");
#ifdef CLIENT_COUNTS_HEAP
  size_t after = __sanitizer_get_current_allocated_bytes();
  check(after <= before + 16 * 1024, "heap before " + std::to_string(before) + ", after " + std::to_string(after));
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const char* password = std::getenv("KESTRIX_PASSWORD");
  if (argc < 3 || argc > 4 || password == nullptr) {
    std::fprintf(stderr, "usage: KESTRIX_PASSWORD=... deliverable_client SERVER USER [EXIT_VALUE]\n");
    return 2;
  }
  // Why a log-on is refused is written to the library's log, which no
  // exported call reads: ZQ_CONSOLE_MSG=ON echoes it to standard error.
  setenv("ZQ_CONSOLE_MSG", "ON", 0);
  // One handle for the whole run: the session it opens is released with the
  // process.
  static ZQDbms* dbms = new ZQDbms(argv[1], argv[2], password, "formats");
  check(dbms->connected() == 1, "connected to " + std::string(argv[1]));
  if (dbms->connected() == 1 && argc == 4) {
    reformatThroughUserExit(*dbms, argv[3]);
    return failures == 0 ? 0 : 1;
  }
  if (dbms->connected() == 1) {
    parseAndReformat(*dbms);
    reformatThroughUserExit(*dbms, nullptr);
    evaluateRules(*dbms);
    putAndGet(*dbms, "CLIENT_Q");
    reconnect(*dbms);
  }
  failedConnect(argv[1], argv[2]);
  return failures == 0 ? 0 : 1;
}
