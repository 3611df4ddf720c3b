#ifndef ZQ_TOOLS_TRANSPORT_ZQSOCKET_H_
#define ZQ_TOOLS_TRANSPORT_ZQSOCKET_H_

#include <netinet/in.h>

#include "tools/transport/ZQAddressIP.h"

// A socket with the operations of a client and of a server, aimed at the
// peer in its address. Every failing call is reported as a critical
// ZQNetworkError (one "CRIT" log line); with "-ipcDebug" on the command line
// failures are also written to standard error. The two kinds, ZQSocketTCP
// and ZQSocketUDP, differ only in how they are made.
//
// Sends never raise SIGPIPE: a peer that has gone away is an ordinary
// failed write.
class ZQSocket {
 public:
  virtual ~ZQSocket();  // closes the handle

  ZQSocket(const ZQSocket&) = delete;
  ZQSocket& operator=(const ZQSocket&) = delete;

  // Opens the handle for the address's family and socket type, then sets
  // address reuse and no-linger; 1 when all three succeeded.
  virtual int createSocket();
  virtual void close();
  virtual int setNonBlocking() { return blockSet(1); }
  virtual int setBlocking() { return blockSet(0); }
  // Bytes waiting to be read, or -1 when that cannot be asked.
  virtual int canRead();
  // Connects to the address's peer; 1 on success. On failure the handle is
  // closed, the failure reported only when `report` is not 0, and 0 returned.
  virtual int connect(int report);
  // bind, and for a stream socket listen and non-blocking mode; 1 on success.
  virtual int initServer();
  virtual int bind();
  virtual int listen();
  // The handle of an accepted connection, or a negative value. No pending
  // connection on a non-blocking socket is not a failure: -1, handle kept.
  virtual int accept();
  virtual int setReuseAddr();
  // Closing then resets the connection at once instead of lingering.
  virtual int setNoLinger();

  // Non-blocking mode for flag 1, blocking mode for flag 0; 1 or 0.
  int blockSet(int flag);
  // Sends the bytes: a datagram to the address's peer, or on a stream the
  // whole buffer (a short send is continued until all is sent). Returns the
  // bytes sent; 0 for a null buffer (nothing reported); a result below 1,
  // also a stream broken after a partial send, is reported and returned.
  int write(const void* bytes, int length);
  // As write, but a failure is never reported: for callers whose reports
  // would come back to this socket. -1 on failure.
  int writeQuietly(const void* bytes, int length);

  // The socket handle; -1 when there is none.
  int handle() const { return handle_; }
  // The errno of the last failed call; 0 when none failed.
  int lastError() const { return lastError_; }
  ZQAddressIP& address() { return address_; }
  const ZQAddressIP& address() const { return address_; }

 protected:
  ZQSocket();

  // Resolves `host` and stores the port (host byte order, converted here)
  // and the protocol name; results of the resolution are not checked, a
  // failure makes the later connect fail.
  void aimAt(const char* host, int port, const char* protocol);

  int debug_;  // "-ipcDebug" on the command line

 private:
  // Fills the peer record from the address; false when the address holds
  // no usable port.
  bool fillPeer();
  // The failure of `originator`: stores errno, optionally closes, reports.
  void fail(const char* originator, const char* debugText, bool closeHandle);
  // Sends everything; the bytes sent, or -1 with errno set.
  long sendAll(const char* bytes, long length);

  ZQAddressIP address_;
  sockaddr_in peer_;
  int handle_;
  int lastError_;
};

#endif  // ZQ_TOOLS_TRANSPORT_ZQSOCKET_H_
