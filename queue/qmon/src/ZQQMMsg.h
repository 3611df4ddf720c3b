#ifndef ZQ_QUEUE_QMON_SRC_ZQQMMSG_H_
#define ZQ_QUEUE_QMON_SRC_ZQQMMSG_H_

#include "tools/misc/ZQString.h"

class ZQADR;
class ZQSocket;
class ZQSocketTCP;
class ZQSocketUDP;

// The channel through which the queue monitor sends its statistics to a
// receiver on this host. A message is the text form of a serialisation
// buffer followed by one NUL byte. The library opens only the datagram
// socket, always towards 127.0.0.1; the stream socket and the receiving
// operations serve a receiver built on the same class.
class ZQQMMsg {
 public:
  // Bytes of the buffer made for received messages.
  static constexpr unsigned int kInBufSize = 1024;
  // Longest datagram read whole, its NUL included.
  static constexpr int kDatagramSize = 2048;
  // Seconds a receive waits for a message.
  static constexpr int kWaitSeconds = 3;

  ZQQMMsg();
  virtual ~ZQQMMsg();

  ZQQMMsg(const ZQQMMsg&) = delete;
  ZQQMMsg& operator=(const ZQQMMsg&) = delete;

  // Aims the datagram socket at 127.0.0.1 and `port`; 1 when it is open
  // (also when it already was, to that port). Ports up to 2000 are refused
  // with 0: the datagram socket accepts none of them.
  virtual int open(int port);
  // Connects a stream socket to the service of the channel; 1 when connected.
  virtual int openTcp();
  // Opens a datagram socket to the channel's host and port; 1 when made.
  virtual int openUdp();
  // Close and drop the socket; the host is forgotten. Always 1.
  virtual int closeTcp();
  virtual int closeUdp();
  // No-linger on the datagram socket, or non-blocking and no-linger on the
  // stream socket; 1 when set, 0 without a socket.
  virtual int setSocketOptions();
  // Reserved for receivers; does nothing.
  virtual int handle(int unused);
  // Sends the buffer's text form and its NUL on the datagram socket, else on
  // the stream socket, and empties the buffer; 1 when bytes went out.
  virtual int send(ZQADR* buffer);
  // Sends the last message received on another descriptor (3 and above).
  virtual int forward(int socket);
  // Wait up to kWaitSeconds for a message, then read it; 1 when read.
  virtual int waitReceiveOn(ZQSocket* socket);
  virtual int waitReceive();
  // Reads one message from a stream descriptor (3 and above) up to its NUL.
  virtual int receiveFrom(int socket);
  // Reads one message from the channel's own socket.
  virtual int receive();
  // Ready a buffer for writing or reading: the last message received is
  // copied into it first, then its direction is set and its header written.
  virtual int prepareWrite(ZQADR* buffer);
  virtual int prepareRead(ZQADR* buffer);

  void setAddress(int port, const char* host);
  bool hasUdp() const { return myUdp != nullptr; }
  bool hasTcp() const { return myTcp != nullptr; }

  int port() const { return myPort; }
  const ZQString& host() const { return myHost; }
  ZQSocketUDP* udp() const { return myUdp; }
  // The last message received; null before the first receive.
  ZQADR* inBuf() const { return myInBuf; }

 private:
  // Makes the receive buffer when missing and readies it for a new message.
  bool resetInBuf();
  // Parses a received text into the receive buffer; 1 when it parsed.
  int takeText(const ZQString& text);
  // The descriptor of the datagram socket, else of the stream socket, or -1.
  int ownDescriptor() const;
  int prepare(ZQADR* buffer, int direction);

  int myPort;
  ZQString myHost;
  ZQString myService;
  ZQSocketUDP* myUdp;
  ZQSocketTCP* myTcp;
  ZQADR* myInBuf;
  int myDebug;
};

#endif  // ZQ_QUEUE_QMON_SRC_ZQQMMSG_H_
