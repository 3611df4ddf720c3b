#ifndef ZQ_TOOLS_TRANSPORT_ZQSOCKETUDP_H_
#define ZQ_TOOLS_TRANSPORT_ZQSOCKETUDP_H_

#include "tools/transport/ZQSocket.h"

// A datagram socket aimed at a host and a port; write() sends each buffer
// as one datagram to them. No service look-up is made.
class ZQSocketUDP : public ZQSocket {
 public:
  // `host` must be given and `port` be above 2000 (the process stops
  // otherwise); the port's low 16 bits are used.
  ZQSocketUDP(const char* host, int port);
};

#endif  // ZQ_TOOLS_TRANSPORT_ZQSOCKETUDP_H_
