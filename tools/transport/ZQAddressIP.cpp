/*
 * Resolves a host name and a service name to the numbers a socket address needs, and carries them
 * through a text and a buffer form. Construction runs init(), so the host name is this machine's
 * until setHostName() replaces it. initAddress() and initPort() use the names set at the time of
 * the call, and changing a name later does not refresh the stored numbers. The text form holds
 * only the fields of this class, while the buffer form puts the base fields first.
 */
#include "tools/transport/ZQAddressIP.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <iostream>

#include "tools/misc/ZQADR.h"
#include "tools/transport/ZQFailureReport.h"

namespace {

const char kSourceFile[] = "tools/transport/src/ZQAddressIP";
const int kStream = 1;

}  // namespace

ZQAddressIP::ZQAddressIP()
    : family_(AF_INET),
      socketType_(kStream),
      addressType_(0),
      protocolName_("tcp"),
      serviceName_("?"),
      port_(-1),
      ipv4_(0) {
  // The result is dropped: init() stops at the first lookup that fails, and the fields not reached
  // keep "?" or -1.
  init();
}

int ZQAddressIP::initAddress() {
  const ZQString& host = hostName();
  if (host.data()[0] == '?') {
    if (debug_) std::cerr << "ZQAddressIP::initAddress host name not set" << std::endl;
    return 0;
  }
  struct addrinfo hints = {};
  // Asking for AF_INET alone is what makes the cast to sockaddr_in below valid.
  hints.ai_family = AF_INET;
  struct addrinfo* found = nullptr;
  int rc = getaddrinfo(host.data(), nullptr, &hints, &found);
  if (rc != 0 || found == nullptr) {
    const char* text = "ZQAddressIP::initAddress->gethostbyname";
    reportNetworkFailure(kSourceFile, __LINE__, text, debug_ ? text : nullptr, gai_strerror(rc));
    return 0;
  }
  addressType_ = found->ai_family;
  ipv4_ = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  freeaddrinfo(found);
  return 1;
}

int ZQAddressIP::lookupServicePort(const char* service, const char* protocol) {
  struct servent entry;
  struct servent* found = nullptr;
  char scratch[1024];
  if (getservbyname_r(service, protocol, &entry, scratch, sizeof scratch, &found) != 0 || found == nullptr) {
    return -1;
  }
  // The cast keeps the 16-bit port within 0 to 65535, so it cannot be mistaken for the -1 of a
  // failure. Port 22 comes out as 5632 on a little-endian machine.
  return static_cast<uint16_t>(found->s_port);
}

int ZQAddressIP::initPort() {
  if (serviceName_ == "?") {
    if (debug_) std::cerr << "ZQAddressIP::initPort service name not set" << std::endl;
    return 0;
  }
  // Held in a local first, so a failed lookup leaves the previous port_ in place.
  int port = lookupServicePort(serviceName_.data(), protocolName_.data());
  if (port < 0) {
    const char* text = "ZQAddressIP::initPort()->getservbyname";
    reportNetworkFailure(kSourceFile, __LINE__, text, debug_ ? text : nullptr, "service not found");
    return 0;
  }
  port_ = port;
  return 1;
}

bool ZQAddressIP::print(std::ostream& out) const {
  out << '[' << family_ << ',' << socketType_ << ',' << addressType_ << ',' << ipv4_ << ',' << port_ << ',';
  protocolName_.write(out);
  out << ',';
  serviceName_.write(out);
  out << ']';
  return out.good();
}

bool ZQAddressIP::read(std::istream& in) {
  using namespace zq_address_text;
  int family = 0, type = 0, addressType = 0, port = 0;
  uint32_t ipv4 = 0;
  ZQString protocol, service;
  if (!(expect(in, '[') && (in >> family) && expect(in, ',') && (in >> type) && expect(in, ',') &&
        (in >> addressType) && expect(in, ',') && (in >> ipv4) && expect(in, ',') && (in >> port) && expect(in, ',') &&
        readName(in, protocol) && expect(in, ',') && readName(in, service) && expect(in, ']'))) {
    in.setstate(std::ios::failbit);
    return false;
  }
  family_ = family;
  socketType_ = type;
  addressType_ = addressType;
  ipv4_ = ipv4;
  port_ = port;
  protocolName_ = protocol;
  serviceName_ = service;
  return true;
}

bool ZQAddressIP::transferBody(ZQADR& buffer) {
  using zq_address_text::transferName;
  // The address travels as an unsigned long item, so it passes through a wider local. If an
  // earlier item fails, the local still holds the old address and writes it back unchanged.
  unsigned long ipv4 = ipv4_;
  bool ok = ZQAddress::transferBody(buffer) && buffer.transferInt(&family_) == 1 &&
            buffer.transferInt(&socketType_) == 1 && buffer.transferInt(&addressType_) == 1 &&
            buffer.transferUnsignedLong(&ipv4) == 1 && buffer.transferInt(&port_) == 1 &&
            transferName(buffer, protocolName_) && transferName(buffer, serviceName_);
  // The range is checked before narrowing, because 4294967297 would otherwise be stored as 1.
  if (ipv4 > UINT32_MAX) return false;  // unsigned long has 64 bits here
  ipv4_ = static_cast<uint32_t>(ipv4);
  return ok;
}

void ZQAddressIP::dump() const {
  // Both parts are printed, since print() of this class leaves out the base fields.
  ZQAddress::print(std::cout);
  print(std::cout);
  std::cout << std::endl;
}

const char* ZQAddressIP::className() const { return "ZQAddressIP"; }

bool ZQAddressIP::equals(const ZQAddressIP& other) const {
  // Unknown values count as equal only in the base fields, through matches(); here a service of
  // "?" equals nothing but another "?".
  return matches(other) && family_ == other.family_ && socketType_ == other.socketType_ &&
         addressType_ == other.addressType_ && protocolName_ == other.protocolName_ && ipv4_ == other.ipv4_ &&
         port_ == other.port_ && serviceName_ == other.serviceName_;
}
