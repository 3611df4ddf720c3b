#include "tools/transport/ZQSocketTCP.h"

#include "tools/error/ZQPreconditionStop.h"

ZQSocketTCP::ZQSocketTCP(const char* host, const char* serviceName) {
  // A stop reports the condition as written: kept out of clang-format.
  // clang-format off
  ZQ_PRECONDITION("ZQSocketTCP::ZQSocketTCP(char*, char*)", serviceName != (char *)0);
  // clang-format on
  if (!createSocket()) return;
  if (host != nullptr) address().setHostName(host);
  address().initAddress();
  address().setServiceName(serviceName);
  address().initPort();
}

ZQSocketTCP::ZQSocketTCP(const char* host, int port) {
  ZQ_PRECONDITION("ZQSocketTCP::ZQSocketTCP(char*, int)", port > 0 && port <= 0xFFFF);
  if (createSocket()) aimAt(host, port, "tcp");
}
