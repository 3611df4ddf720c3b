#include "tools/transport/ZQSocketUDP.h"

#include "tools/error/ZQPreconditionStop.h"

ZQSocketUDP::ZQSocketUDP(const char* host, int port) {
  ZQ_PRECONDITION("ZQSocketUDP::ZQSocketUDP(char*, int)", host != (char *)0 && port > 2000);
  const int kDatagram = 2;
  address().setSocketType(kDatagram);
  if (createSocket()) aimAt(host, port, "udp");
}
