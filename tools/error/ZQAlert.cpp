#include "tools/error/ZQAlert.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "tools/error/ZQAlertSkeleton.h"
#include "tools/thread/ZQMutexLocker.h"
#include "tools/transport/ZQSocketTCP.h"

namespace {

const char kDefaultLog[] = "KestrixStatusLog";
const char kDaemonHost[] = "localhost";
// Where the daemon listens when the services database has no "ZQAlert".
const char kDaemonPortVariable[] = "ZQ_ALERT_PORT";

// The level read by the last init: "OFF", "CRITICAL" or anything else.
ZQString& alertLevel() {
  static ZQString level("");
  return level;
}

// Non-null and not empty.
const char* setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// The port in ZQ_ALERT_PORT when it is a decimal number from 1 to 65535,
// else 0.
int daemonPortSetting() {
  const char* text = setting(kDaemonPortVariable);
  if (text == nullptr) return 0;
  char* end = nullptr;
  errno = 0;
  long port = std::strtol(text, &end, 10);
  bool valid = errno == 0 && *end == '\0' && port > 0 && port <= 0xFFFF;
  return valid ? static_cast<int>(port) : 0;
}

bool writeAll(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    length -= n;
  }
  return true;
}

}  // namespace

ZQAlert* ZQAlert::instance_ = nullptr;
int ZQAlert::connectTried_ = 0;

ZQAlert::ZQAlert() : serviceName_("ZQAlert"), file_(-1), target_(kDefaultLog) {}

ZQAlert::~ZQAlert() {
  if (instance_ == this) instance_ = nullptr;
  socket_.reset();
  closeFile();
}

int ZQAlert::alert(const char* skeletonName, const char* component, const char* format, ...) {
  ZQAlert* sink = instance();
  if (alertLevel() == "OFF") return 1;
  if (sink == nullptr) return 0;
  va_list args;
  va_start(args, format);
  int result = sink->alertArgs(skeletonName, component, format, args);
  va_end(args);
  return result;
}

ZQAlert* ZQAlert::instance() {
  if (instance_ == nullptr) {
    // Stored before init so that lines reported while it runs find it.
    instance_ = new ZQAlert;
    if (!instance_->init()) delete instance_;  // the destructor clears instance_
  }
  return instance_;
}

int ZQAlert::reset(const char* fileName) {
  delete instance_;
  instance_ = new ZQAlert;
  if (fileName != nullptr) instance_->target_ = fileName;
  if (instance_->init()) return 1;
  delete instance_;
  return 0;
}

int ZQAlert::init() {
  ZQMutexLocker locker(&mutex_);
  const char* level = setting("ZQ_ALERT");
  alertLevel() = level != nullptr ? level : std::getenv("ZQALERT");
  if (alertLevel() == "OFF") return 1;

  socket_.reset();
  if (target_ == kDefaultLog) {
    const char* name = setting("ZQ_ALERT_FILE_NAME");
    target_ = name != nullptr ? name : kDefaultLog;
  }
  if (target_.length() > 0 && target_ != kDefaultLog) return openFile();

  if (serviceName_.length() > 0 && connect()) return 1;
  int opened = openFile();
  alert("WarnSkel", "ZQAlert", "%s", "Failed to open connection to Alert Daemon");
  return opened;
}

int ZQAlert::send(ZQAlertSkeleton* skeleton) {
  const ZQString& line = skeleton->line();
  if (writeLine(line) == 1) return 1;
  if (file_ < 0 && socket_ == nullptr) return openFile() ? writeLine(line) : 0;
  if (socket_ == nullptr) return 0;  // the open file refused the line
  if (sendFrame(line)) return 1;
  // The daemon is gone. The failure is not reported: the report would come
  // back to this sink. This line and every later one go to the status log.
  socket_.reset();
  return openFile() && writeLine(line);
}

bool ZQAlert::sendFrame(const ZQString& line) {
  // A frame a line: a long message's lines that continue it go as frames
  // of their own.
  const std::string_view lines(line.data() != nullptr ? line.data() : "", line.length());
  const size_t kLengthBytes = 4;
  for (size_t start = 0; start <= lines.size();) {
    const size_t end = std::min(lines.find('\n', start), lines.size());
    const size_t text = end - start;
    uint32_t total = static_cast<uint32_t>(text + kLengthBytes + 1);
    std::vector<char> frame(total, '\0');
    for (size_t i = 0; i < kLengthBytes; ++i) frame[i] = static_cast<char>(total >> (8 * i));
    std::memcpy(frame.data() + kLengthBytes, lines.data() + start, text);
    if (socket_->writeQuietly(frame.data(), static_cast<int>(total)) != static_cast<int>(total)) return false;
    start = end + 1;
  }
  return true;
}

int ZQAlert::openFile() {
  closeFile();
  // The owner's only: the lines quote the engine's error texts (table names,
  // statement fragments).
  file_ = ::open(target_.data(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  return file_ >= 0;
}

void ZQAlert::closeFile() {
  if (file_ >= 0) ::close(file_);
  file_ = -1;
}

int ZQAlert::writeLine(const ZQString& line) {
  if (alertLevel() == "CRITICAL" && std::strncmp(line.data(), "CRIT", 4) != 0) return 1;
  if (file_ < 0) return 0;
  // One write per line, with the lines that continue it, so that lines of
  // several processes appending to one log do not interleave.
  std::vector<char> text(line.data(), line.data() + line.length());
  text.push_back('\n');
  return writeAll(file_, text.data(), text.size());
}

int ZQAlert::connect() {
  if (connectTried_) return 0;
  connectTried_ = 1;
  std::unique_ptr<ZQSocketTCP> socket = makeDaemonSocket();
  // Not reported when it fails: the warning line in the status log says so.
  if (socket == nullptr || !socket->connect(0)) return 0;
  socket_ = std::move(socket);
  return 1;
}

std::unique_ptr<ZQSocketTCP> ZQAlert::makeDaemonSocket() const {
  if (ZQAddressIP::lookupServicePort(serviceName_.data(), "tcp") >= 0) {
    return std::make_unique<ZQSocketTCP>(kDaemonHost, serviceName_.data());
  }
  int port = daemonPortSetting();
  return port > 0 ? std::make_unique<ZQSocketTCP>(kDaemonHost, port) : nullptr;
}
