/*
 * Describes a process by names and a process id, and moves that description between the system, a
 * bracketed text form and a ZQADR buffer. Reading text fills locals and assigns the fields only
 * after the closing bracket, whereas reading a buffer writes straight into the fields. transfer()
 * is built on the virtual className() and transferBody(), so a derived class reuses it with its
 * own name and a longer body.
 */
#include "tools/transport/ZQAddress.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <vector>

#include "tools/misc/ZQADR.h"
#include "tools/misc/ZQCmdLine.h"
#include "tools/transport/ZQFailureReport.h"

namespace {

const char kSourceFile[] = "tools/misc/src/ZQAddress";
const int kMaxNameLength = 64;  // longest host or user name taken from the system
const int kWarning = 2;

// c is a stream character or EOF. Letters and digits are the ASCII ones,
// whatever the locale; strchr would also find the NUL that ends its set, so
// the NUL is excluded first.
bool isNameChar(int c) {
  bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return alphanumeric || (c > 0 && std::strchr("._-$@?", c) != nullptr);
}

}  // namespace

namespace zq_address_text {

bool readName(std::istream& in, ZQString& name) {
  in >> std::ws;
  if (in.good() && in.peek() == '"') return name.read(in) == 1;
  name.clear();
  while (in.good() && isNameChar(in.peek())) name += static_cast<char>(in.get());
  // An empty name is accepted, as for the host in "[a,,c,5]"; a wrong character is left for the
  // following expect() to refuse.
  return !in.fail();
}

bool expect(std::istream& in, char separator) {
  char c = 0;
  // The extraction skips white space first, so blanks before a separator are accepted.
  if (!(in >> c)) return false;
  if (c != separator) {
    in.setstate(std::ios::failbit);
    return false;
  }
  return true;
}

bool transferName(ZQADR& buffer, ZQString& name) {
  if (buffer.direction() != ZQADR::kReading) {
    // Hands the buffer a private copy, one character longer than length() to take in the
    // terminator, so the transfer cannot alter name.
    std::vector<char> text(name.data(), name.data() + name.length() + 1);
    return buffer.transferString(text.data(), text.size()) == 1;
  }
  // name is assigned only after the transfer has succeeded, so a failed read leaves its old value.
  char text[ZQString::maxReadLength() + 1];
  if (buffer.transferString(text, sizeof text) != 1) return false;
  name = text;
  return true;
}

}  // namespace zq_address_text

ZQAddress::ZQAddress()
    : debug_(ZQCmdLine::instance().isPresent("-ipcDebug")), userName_("?"), hostName_("?"), extraName_("?"), pid_(-1) {}

void ZQAddress::setUserName(const char* name) { userName_ = name; }
const ZQString& ZQAddress::userName() const { return userName_; }
void ZQAddress::setHostName(const char* name) { hostName_ = name; }
const ZQString& ZQAddress::hostName() const { return hostName_; }
void ZQAddress::setExtraName(const char* name) { extraName_ = name; }
const ZQString& ZQAddress::extraName() const { return extraName_; }
void ZQAddress::setPid(int pid) { pid_ = pid; }
int ZQAddress::pid() const { return pid_; }

int ZQAddress::init() { return initHost() && initUser() && initPid(); }

int ZQAddress::initHost() {
  // Zero-filled and one byte longer than the size passed to gethostname, so the name stays
  // terminated even if all 64 characters are used.
  char name[kMaxNameLength + 1] = {};
  if (gethostname(name, kMaxNameLength) != 0) {
    reportSystemFailure(kSourceFile, __LINE__, "ZQAddress::initHost()->gethostname", kWarning,
                        debug_ ? "ZQAddress::initHost error getting host name" : nullptr);
    return 0;
  }
  hostName_ = name;
  return 1;
}

int ZQAddress::initUser() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when the system states no limit, and 16384 bytes are used then. The strings
  // of entry point into scratch, so scratch must live until the user name has been copied.
  std::vector<char> scratch(size > 0 ? size : 16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  int rc = getpwuid_r(geteuid(), &entry, scratch.data(), scratch.size(), &found);
  if (found == nullptr) {
    errno = rc != 0 ? rc : ENOENT;  // no entry for this user is a failure too
    reportSystemFailure(kSourceFile, __LINE__, "ZQAddress::initUser()->GetUserName", kWarning,
                        debug_ ? "ZQAddress::init error getting user from GetUserName" : nullptr);
    return 0;
  }
  char name[kMaxNameLength + 1] = {};
  // A name longer than 64 characters is cut; strncpy then writes no terminator, and the zeroed
  // last byte supplies it.
  std::strncpy(name, entry.pw_name, kMaxNameLength);
  userName_ = name;
  return 1;
}

int ZQAddress::initPid() {
  int pid = static_cast<int>(getpid());
  if (pid < 0) {
    reportSystemFailure(kSourceFile, __LINE__, "ZQAddress::initPid()->getpid", kWarning,
                        debug_ ? "ZQAddress::init error getting user pid" : nullptr);
    return 0;
  }
  pid_ = pid;
  return 1;
}

bool ZQAddress::readTypeName(ZQADR buffer) {
  ZQString name;
  return zq_address_text::transferName(buffer, name) && name == className();
}

bool ZQAddress::transfer(ZQADR& buffer) {
  // The class name leads the body in the buffer; reading takes it back and
  // checks it, so that a body is only read into the class that wrote it.
  ZQString name(className());
  if (!zq_address_text::transferName(buffer, name)) return false;
  if (buffer.direction() == ZQADR::kReading && name != className()) return false;
  return transferBody(buffer);
}

bool ZQAddress::print(std::ostream& out) const {
  out << '[';
  userName_.write(out);
  out << ',';
  hostName_.write(out);
  out << ',';
  extraName_.write(out);
  out << ',' << pid_ << ']';
  return out.good();
}

bool ZQAddress::read(std::istream& in) {
  using namespace zq_address_text;
  ZQString user, host, extra;
  int pid = 0;
  if (!(expect(in, '[') && readName(in, user) && expect(in, ',') && readName(in, host) && expect(in, ',') &&
        readName(in, extra) && expect(in, ',') && (in >> pid) && expect(in, ']'))) {
    // Set whichever step stopped the chain, so the stream state agrees with the returned false.
    in.setstate(std::ios::failbit);
    return false;
  }
  userName_ = user;
  hostName_ = host;
  extraName_ = extra;
  pid_ = pid;
  return true;
}

bool ZQAddress::transferBody(ZQADR& buffer) {
  using zq_address_text::transferName;
  // This order is the layout of the buffer, and a derived class adds its items after these. When a
  // read fails, the fields before the failing item already hold their new values.
  return transferName(buffer, userName_) && transferName(buffer, hostName_) && transferName(buffer, extraName_) &&
         buffer.transferInt(&pid_) == 1;
}

void ZQAddress::dump() const {
  // The qualified call bypasses overrides, so a derived object shows just its ZQAddress part here.
  ZQAddress::print(std::cout);
  std::cout << std::endl;
}

const char* ZQAddress::className() const { return "ZQAddress"; }

bool ZQAddress::matches(const ZQAddress& other) const {
  // An unknown name agrees with any other, so matching is not transitive: "bob" matches "?" and
  // "?" matches "ann", yet "bob" does not match "ann".
  auto namesDiffer = [](const ZQString& a, const ZQString& b) { return a != "?" && b != "?" && a != b; };
  if (namesDiffer(userName_, other.userName_) || namesDiffer(hostName_, other.hostName_) ||
      namesDiffer(extraName_, other.extraName_)) {
    return false;
  }
  return pid_ < 0 || other.pid_ < 0 || pid_ == other.pid_;
}
