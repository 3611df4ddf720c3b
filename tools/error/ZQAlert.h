#ifndef ZQ_TOOLS_ERROR_ZQALERT_H_
#define ZQ_TOOLS_ERROR_ZQALERT_H_

#include <memory>

#include "tools/error/ZQMsgSink.h"
#include "tools/thread/ZQDummyMutex.h"

class ZQSocketTCP;

// The one place where log lines leave the process.
//
// The environment decides at each init():
//   ZQ_ALERT (or ZQALERT when that is unset or empty)
//       "OFF": no line is written; "CRITICAL": only "CRIT" lines are.
//       Both are compared exactly, letter case included.
//   ZQ_ALERT_FILE_NAME
//       lines are appended to this file, created 0644 when absent.
// Otherwise lines go to the local alert daemon, one frame each: a 4-byte
// little-endian length equal to the text length + 5, the text, a NUL. The
// daemon's port is its "ZQAlert" entry in the services database for "tcp",
// or, when the database has none, the port number in ZQ_ALERT_PORT. The
// connection is tried once per process; without it, and whenever it
// breaks, lines are appended to the status log "KestrixStatusLog" in the
// working folder, which then keeps every later line.
class ZQAlert : public ZQMsgSink {
 public:
  ZQAlert();
  ~ZQAlert() override;

  // Builds a line through the named skeleton and hands it to the process's
  // sink (made on first use). 1 when it was written, sent or dropped by the
  // alert level; 0 when no sink could be made or the line went nowhere.
  static int alert(const char* skeletonName, const char* component, const char* format, ...)
      __attribute__((format(printf, 3, 4)));
  // The process's sink, made and initialised on first use; null when init
  // fails (the next call tries again).
  static ZQAlert* instance();
  // Replaces the process's sink by a new one writing to `fileName` when it
  // is given; 1 when the new sink initialises, else 0 and no sink.
  static int reset(const char* fileName);

  // Reads the environment and opens the file or the daemon connection.
  int init() override;
  // Writes the skeleton's line to the file or sends it to the daemon, falling
  // back to the status log when the daemon cannot take it; 1 when the line
  // was written, sent or dropped by the level, 0 when it went nowhere.
  int send(ZQAlertSkeleton* skeleton) override;

  // Opens the target for appending; 1 on success.
  virtual int openFile();
  // Writes the line and a line end to the open file; 1 when written or
  // dropped by the level, 0 when no file is open or the write failed.
  virtual int writeLine(const ZQString& line);
  // Connects to the daemon: only the first call in the process tries; 1 on
  // success, 0 on failure and on every later call.
  virtual int connect();

  const ZQString& target() const { return target_; }

 private:
  // Tests reach the once-per-process connection attempt through this.
  friend class ZQAlertTestHook;

  // The daemon's socket, not connected yet; null when no port is known.
  std::unique_ptr<ZQSocketTCP> makeDaemonSocket() const;
  // Sends the line as one daemon frame; false when it could not all go.
  bool sendFrame(const ZQString& line);
  void closeFile();

  static ZQAlert* instance_;
  static int connectTried_;

  ZQString serviceName_;
  int file_;  // the open target's descriptor, -1 when none
  ZQString target_;
  std::unique_ptr<ZQSocketTCP> socket_;
  ZQDummyMutex mutex_;  // held while init() runs
};

#endif  // ZQ_TOOLS_ERROR_ZQALERT_H_
