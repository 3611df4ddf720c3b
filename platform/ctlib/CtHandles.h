// The state behind the client library's handles. A context owns its
// connections, a connection its commands and its session on the server.
#ifndef ZQ_PLATFORM_CTLIB_CTHANDLES_H_
#define ZQ_PLATFORM_CTLIB_CTHANDLES_H_

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ctlib/CtResult.h"
#include "platform/ctlib/ctlib.h"
#include "platform/dbserver/DbConnection.h"

struct CtContext {
  CS_INT version = 0;
  bool initialized = false;  // between ct_init and ct_exit
  CtClientMessageHandler clientHandler = nullptr;
  CtServerMessageHandler serverHandler = nullptr;
  std::map<std::pair<CS_INT, CS_INT>, CtConvertFunction> converters;
  std::vector<std::unique_ptr<CtConnection>> connections;
};

struct CtConnection {
  CtContext* context = nullptr;
  std::string user;
  std::string password;
  std::string appName;
  CS_INT packetSize = 512;
  std::vector<unsigned char> userData;
  CtClientMessageHandler clientHandler = nullptr;
  CtServerMessageHandler serverHandler = nullptr;
  // The session on the server while logged on.
  std::unique_ptr<zqdb::DbConnection> session;
  std::string serverName;
  std::string database;
  int transactionDepth = 0;  // open begin transactions
  std::vector<std::unique_ptr<CtCommand>> commands;
};

// A bound column: where ct_fetch writes it (no buffer: not bound).
struct CtBinding {
  CtDataFormat format{};
  void* buffer = nullptr;
  CS_INT* copied = nullptr;
  int16_t* indicator = nullptr;
};

struct CtCommand {
  enum class State {
    Idle,      // nothing set, or every result read
    Set,       // ct_command done, not sent
    Results,   // sent: results wait for ct_results
    Canceled,  // the results were cancelled: ct_results answers CS_CANCELED
  };

  CtConnection* connection = nullptr;
  State state = State::Idle;
  std::string text;
  std::vector<zqct::BatchResult> results;
  size_t next = 0;   // the result ct_results hands out next
  int current = -1;  // the result being read, -1 before the first
  size_t row = 0;    // the next row of the current result
  bool rowsCanceled = false;
  CS_INT lastRowCount = -1;
  // Of the current result, item i at i - 1. Cleared for each result, the
  // storage kept, so that binding the columns of a result takes no memory.
  std::vector<CtBinding> bindings;
  std::string scratch;  // a value's copy for a caller's conversion
};

#endif  // ZQ_PLATFORM_CTLIB_CTHANDLES_H_
