#ifndef ZQ_TOOLS_TRANSPORT_ZQADDRESSIP_H_
#define ZQ_TOOLS_TRANSPORT_ZQADDRESSIP_H_

#include <cstdint>

#include "tools/transport/ZQAddress.h"

// An Internet peer as a socket needs it: the local address of ZQAddress
// plus family, socket type, the peer's host resolved to an IPv4 address and
// a service resolved to a port. Port and IPv4 address are held in network
// byte order.
class ZQAddressIP : public ZQAddress {
 public:
  // Looks up the local host, user and process id (ZQAddress::init), so the
  // host name starts as this host's own name.
  ZQAddressIP();

  // Resolves the host name to its first IPv4 address; 1 on success. A host
  // name starting with "?" is not set and fails without a report; a failed
  // resolution is reported as a critical network error.
  int initAddress();
  // Resolves the service name for the protocol name to a port; 1 on success.
  // The service name "?" fails without a report; an unknown service is
  // reported as a critical network error.
  int initPort();

  // The port of a service in network byte order, or -1 when the services
  // database does not know it. Reports nothing.
  static int lookupServicePort(const char* service, const char* protocol);

  int family() const { return family_; }
  int socketType() const { return socketType_; }
  void setSocketType(int type) { socketType_ = type; }
  int addressType() const { return addressType_; }
  const ZQString& protocolName() const { return protocolName_; }
  void setProtocolName(const char* name) { protocolName_ = name; }
  const ZQString& serviceName() const { return serviceName_; }
  void setServiceName(const char* name) { serviceName_ = name; }
  int port() const { return port_; }
  void setPort(int port) { port_ = port; }
  uint32_t ipv4() const { return ipv4_; }

  // [family,type,addressType,ipv4,port,protocol,service]
  bool print(std::ostream& out) const override;
  bool read(std::istream& in) override;
  bool transferBody(ZQADR& buffer) override;
  void dump() const override;
  const char* className() const override;
  // matches() and every field of this class equal.
  virtual bool equals(const ZQAddressIP& other) const;

 private:
  int family_;
  int socketType_;
  int addressType_;
  ZQString protocolName_;
  ZQString serviceName_;
  int port_;
  uint32_t ipv4_;
};

#endif  // ZQ_TOOLS_TRANSPORT_ZQADDRESSIP_H_
