/*
 * Carries queue monitor messages over a datagram or stream socket, one message being a buffer's
 * text form plus a NUL. A sender calls open, fills a buffer readied by prepareWrite, and passes it
 * to send. A receiver waits on a descriptor, collects the text and parses it into myInBuf, which
 * forward and prepare then reuse. Both sockets share one stored host, and the datagram socket
 * takes precedence when both exist.
 */
#include "queue/qmon/src/ZQQMMsg.h"

#include <sys/socket.h>
#include <unistd.h>

#include <iostream>
#include <new>

#include "tools/error/ZQOutOfMemory.h"
#include "tools/misc/ZQADR.h"
#include "tools/misc/ZQCmdLine.h"
#include "tools/transport/ZQSelector.h"
#include "tools/transport/ZQSocketTCP.h"
#include "tools/transport/ZQSocketUDP.h"

namespace {

constexpr const char kLocalHost[] = "127.0.0.1";
// The datagram socket refuses ports up to this one.
constexpr int kLowestRefusedPort = 2000;
// Descriptors 0 to 2 are the standard streams, never a monitor peer.
constexpr int kFirstPeerDescriptor = 3;

void reportNoMemory(const char* where) { ZQOutOfMemory(where, "out of memory").report(); }

// Reads a stream one byte at a time into `text` until a NUL, its end or a
// read error.
void readUntilNul(int socket, ZQString& text) {
  char c = '\0';
  while (::read(socket, &c, 1) == 1 && c != '\0') text += c;
}

// Writes the text and its NUL on a descriptor; true when bytes went out.
bool sendWithNul(int socket, const ZQString& text) {
  // The extra byte is the string's own terminator, which the reader needs to find the end of the
  // message. MSG_NOSIGNAL turns a closed peer into an error result instead of a SIGPIPE that would
  // end the process.
  return ::send(socket, text.data(), text.length() + 1, MSG_NOSIGNAL) > 0;
}

// Waits up to kWaitSeconds until the descriptor can be read.
bool readableSoon(int socket) {
  if (socket < 0) return false;
  ZQSelector selector;
  selector.add(socket, ZQSelector::kRead);
  selector.setTimeout(ZQQMMsg::kWaitSeconds, 0);
  return selector.wait(socket) > 0;
}

}  // namespace

ZQQMMsg::ZQQMMsg()
    : myPort(-1),
      myService("?"),
      myUdp(nullptr),
      myTcp(nullptr),
      myInBuf(nullptr),
      myDebug(ZQCmdLine::instance().isPresent("-ipcDebug") ? 1 : 0) {}

ZQQMMsg::~ZQQMMsg() {
  closeTcp();
  closeUdp();
  delete myInBuf;
}

// Only stores the address: a socket that is already open is not touched until openUdp or openTcp
// replaces it.
void ZQQMMsg::setAddress(int port, const char* host) {
  myHost = host;
  myPort = port;
}

int ZQQMMsg::open(int port) {
  // The port alone is not enough to reuse the channel, because closeUdp leaves myPort unchanged.
  if (myPort == port && hasUdp()) return 1;
  // Refused before the address changes, so an open socket stays usable: open(2000) returns 0,
  // while 2001 is the first port that goes on.
  if (port <= kLowestRefusedPort) return 0;
  setAddress(port, kLocalHost);
  return openUdp();
}

int ZQQMMsg::openUdp() {
  // Only the socket goes: the address stays for the new one.
  delete myUdp;
  // Cleared at once because the returns below would otherwise leave a pointer to the deleted
  // socket.
  myUdp = nullptr;
  // Checked again here because openUdp can be called without open, for instance after closeUdp has
  // cleared the host.
  if (myHost.length() == 0 || myPort <= kLowestRefusedPort) return 0;
  myUdp = new (std::nothrow) ZQSocketUDP(myHost.data(), myPort);
  if (myUdp == nullptr) {
    reportNoMemory("ZQQMMsg::new ZQSocketUDP");
    return 0;
  }
  myUdp->setBlocking();
  return 1;
}

int ZQQMMsg::openTcp() {
  delete myTcp;
  myTcp = nullptr;
  if (myHost.length() == 0) return 0;
  myTcp = new (std::nothrow) ZQSocketTCP(myHost.data(), myService.data());
  if (myTcp == nullptr) {
    reportNoMemory("ZQQMMsg::new ZQSocketTCP");
    return 0;
  }
  return myTcp->connect(1) != 0 ? 1 : 0;
}

int ZQQMMsg::closeTcp() {
  if (myTcp != nullptr) {
    myTcp->close();
    delete myTcp;
    myTcp = nullptr;
  }
  // The host is shared, so openUdp and openTcp both return 0 after this until setAddress or open
  // stores one again.
  myHost.clear();
  return 1;
}

int ZQQMMsg::closeUdp() {
  if (myUdp != nullptr) {
    myUdp->close();
    delete myUdp;
    myUdp = nullptr;
  }
  myHost.clear();
  return 1;
}

int ZQQMMsg::setSocketOptions() {
  if (myUdp != nullptr) return myUdp->setNoLinger() != 0 ? 1 : 0;
  if (myTcp != nullptr) return myTcp->setNonBlocking() != 0 && myTcp->setNoLinger() != 0 ? 1 : 0;
  return 0;
}

int ZQQMMsg::handle(int) { return 0; }

int ZQQMMsg::send(ZQADR* buffer) {
  if (buffer == nullptr) return 0;
  ZQString text(static_cast<int>(buffer->used()) + 64);
  // A buffer that cannot be turned into text is emptied as well, so the caller gets it back empty
  // on every path except a null pointer.
  if (buffer->toText(text) == 0) {
    buffer->clear();
    return 0;
  }
  int sent = 0;
  // Counts the terminating NUL, so a text of 8 characters goes out as 9 bytes.
  int length = static_cast<int>(text.length()) + 1;
  if (myUdp != nullptr) {
    sent = myUdp->write(text.data(), length) > 0 ? 1 : 0;
    if (myDebug) std::cout << "sending statistic message" << std::endl;
  } else if (myTcp != nullptr) {
    sent = myTcp->write(text.data(), length) > 0 ? 1 : 0;
    if (myDebug) std::cout << "sending manager message on socket" << myTcp->handle() << std::endl;
  }
  if (myDebug) buffer->print();
  buffer->clear();
  return sent;
}

// Rebuilds the text from the parsed buffer rather than keeping the received bytes. The buffer is
// not emptied, so the same message can be forwarded to several descriptors.
int ZQQMMsg::forward(int socket) {
  if (socket < kFirstPeerDescriptor || myInBuf == nullptr) return 0;
  if (myDebug) std::cout << "forwarding message on socket " << socket << std::endl;
  ZQString text;
  if (myInBuf->toText(text) == 0) return 0;
  if (!sendWithNul(socket, text)) return 0;
  if (myDebug) myInBuf->print();
  return 1;
}

// One buffer is allocated on first use and recycled, so each receive discards the previous
// message, even if the new one then fails to arrive or parse.
bool ZQQMMsg::resetInBuf() {
  if (myInBuf == nullptr) {
    myInBuf = new (std::nothrow) ZQADR(kInBufSize);
    if (myInBuf == nullptr) {
      reportNoMemory("ZQQMMsg::new ZQSocketUDP");
      return false;
    }
  }
  myInBuf->clear();
  myInBuf->setDirection(ZQADR::kReading);
  return true;
}

// Needs a successful resetInBuf first, since myInBuf is used without a null check.
int ZQQMMsg::takeText(const ZQString& text) {
  int parsed = myInBuf->fromText(text);
  if (myDebug) myInBuf->print();
  return parsed != 0 ? 1 : 0;
}

int ZQQMMsg::receiveFrom(int socket) {
  if (socket < kFirstPeerDescriptor) return 0;
  if (!resetInBuf()) return 0;
  if (myDebug) std::cout << "receiving message on socket " << socket << std::endl;
  ZQString text;
  readUntilNul(socket, text);
  return takeText(text);
}

int ZQQMMsg::ownDescriptor() const {
  if (myUdp != nullptr) return myUdp->handle();
  if (myTcp != nullptr) return myTcp->handle();
  return -1;
}

int ZQQMMsg::receive() {
  int socket = ownDescriptor();
  if (socket < 0) return 0;
  if (myDebug) std::cout << "receiving message on socket " << socket << std::endl;
  if (socket < kFirstPeerDescriptor || !resetInBuf()) return 0;
  ZQString text;
  // A datagram must be taken with a single recv: reading it byte by byte, as for a stream, would
  // drop everything after the first byte.
  if (myUdp != nullptr) {
    char datagram[kDatagramSize];
    // One byte stays for the terminator, so a datagram without NUL still
    // ends inside the buffer.
    ssize_t n = ::recv(socket, datagram, sizeof datagram - 1, 0);
    if (n < 0) return 0;
    datagram[n] = '\0';
    // The assignment stops at the first NUL, so bytes after the message's terminator are ignored.
    text = datagram;
  } else {
    readUntilNul(socket, text);
  }
  return takeText(text);
}

int ZQQMMsg::waitReceiveOn(ZQSocket* socket) {
  if (socket == nullptr || !readableSoon(socket->handle())) return 0;
  return receiveFrom(socket->handle()) != 0 ? 1 : 0;
}

// Returns 0 without waiting when the channel has no socket, because readableSoon rejects the
// descriptor -1.
int ZQQMMsg::waitReceive() { return readableSoon(ownDescriptor()) ? receive() : 0; }

int ZQQMMsg::prepare(ZQADR* buffer, int direction) {
  if (buffer == nullptr) return 0;
  // The copy comes first so that the direction and header set below apply to the final contents. A
  // channel that has received nothing leaves the caller's buffer as it is.
  if (myInBuf != nullptr) *buffer = *myInBuf;
  buffer->setDirection(direction);
  return buffer->writeHeader();
}

int ZQQMMsg::prepareWrite(ZQADR* buffer) { return prepare(buffer, ZQADR::kWriting); }

int ZQQMMsg::prepareRead(ZQADR* buffer) { return prepare(buffer, ZQADR::kReading); }
