#include "tools/transport/ZQSocketUDP.h"

#include "tools/error/ZQPreconditionStop.h"

ZQSocketUDP::ZQSocketUDP(const char* host, int port) {
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_PRECONDITION("ZQSocketUDP::ZQSocketUDP(char*, int)", host != (char *)0 && port > 2000);
  // clang-format on
  const int kDatagram = 2;
  address().setSocketType(kDatagram);
  if (createSocket()) aimAt(host, port, "udp");
}
