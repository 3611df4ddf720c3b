#ifndef ZQ_TOOLS_TRANSPORT_ZQSOCKETTCP_H_
#define ZQ_TOOLS_TRANSPORT_ZQSOCKETTCP_H_

#include "tools/transport/ZQSocket.h"

// A stream socket aimed at a host and a service. It is not connected when
// made: the owner calls connect() with its own report flag.
class ZQSocketTCP : public ZQSocket {
 public:
  // `host` null means this host. The service is looked up in the services
  // database for "tcp"; it must not be null (the process stops otherwise).
  // Failed look-ups leave the address incomplete and connect() then fails.
  ZQSocketTCP(const char* host, const char* serviceName);
  // Aimed at a port number (1 to 65535, host byte order) instead of a
  // service name, for peers that have no entry in the services database.
  ZQSocketTCP(const char* host, int port);
};

#endif  // ZQ_TOOLS_TRANSPORT_ZQSOCKETTCP_H_
