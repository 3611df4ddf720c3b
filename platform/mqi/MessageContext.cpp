#include "platform/mqi/MessageContext.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

namespace zqmq {

namespace {

// The name of the user the process acts for. Looking it up reads the user
// database, several system calls on every put; it is kept per thread for the
// user id it was found for, and looked up again when that id changes. The
// kept name has nothing to destroy, so a put made while the process exits,
// after the thread's own objects are gone, still reads valid memory; the
// message carries only the first MQ_USER_ID_LENGTH characters of it.
std::string_view userName() {
  struct Known {
    bool found;
    uid_t uid;
    char name[MQ_USER_ID_LENGTH + 1];
  };
  static thread_local Known known{};
  const uid_t uid = geteuid();
  if (known.found && known.uid == uid) return known.name;
  passwd entry{};
  passwd* found = nullptr;
  char buffer[1024];
  if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr) return {};
  known.found = true;
  known.uid = uid;
  std::snprintf(known.name, sizeof known.name, "%s", found->pw_name);
  return known.name;
}

}  // namespace

void makeMessageId(char (&msgId)[MQ_MSG_ID_LENGTH]) {
  static std::atomic<std::uint32_t> counter{0};
  const std::int64_t pid = getpid();
  const std::int64_t nanos = std::chrono::system_clock::now().time_since_epoch() / std::chrono::nanoseconds(1);
  const std::uint32_t sequence = ++counter;
  std::memcpy(msgId, "ZQM", 3);
  msgId[3] = ' ';
  std::memcpy(msgId + 4, &pid, 8);
  std::memcpy(msgId + 12, &nanos, 8);
  std::memcpy(msgId + 20, &sequence, 4);
}

bool isNoMessageId(const char (&msgId)[MQ_MSG_ID_LENGTH]) {
  for (char byte : msgId) {
    if (byte != 0) return false;
  }
  return true;
}

void setIdentityContext(MQMD* md) {
  setBlankPadded(md->UserIdentifier, MQ_USER_ID_LENGTH, userName());
  std::memset(md->AccountingToken, 0, MQ_ACCOUNTING_TOKEN_LENGTH);
  setBlankPadded(md->ApplIdentityData, MQ_APPL_IDENTITY_DATA_LENGTH, {});
}

void setOriginContext(MQMD* md) {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  int hundredths = static_cast<int>((now.time_since_epoch() / std::chrono::milliseconds(10)) % 100);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec, hundredths);
  md->PutApplType = MQAT_UNIX;
  setBlankPadded(md->PutApplName, MQ_PUT_APPL_NAME_LENGTH, program_invocation_short_name);
  std::memcpy(md->PutDate, stamp, MQ_PUT_DATE_LENGTH);
  std::memcpy(md->PutTime, stamp + MQ_PUT_DATE_LENGTH, MQ_PUT_TIME_LENGTH);
  setBlankPadded(md->ApplOriginData, MQ_APPL_ORIGIN_DATA_LENGTH, {});
}

void clearContext(MQMD* md) {
  setBlankPadded(md->UserIdentifier, MQ_USER_ID_LENGTH, {});
  std::memset(md->AccountingToken, 0, MQ_ACCOUNTING_TOKEN_LENGTH);
  setBlankPadded(md->ApplIdentityData, MQ_APPL_IDENTITY_DATA_LENGTH, {});
  md->PutApplType = 0;
  setBlankPadded(md->PutApplName, MQ_PUT_APPL_NAME_LENGTH, {});
  setBlankPadded(md->PutDate, MQ_PUT_DATE_LENGTH, {});
  setBlankPadded(md->PutTime, MQ_PUT_TIME_LENGTH, {});
  setBlankPadded(md->ApplOriginData, MQ_APPL_ORIGIN_DATA_LENGTH, {});
}

void setBlankPadded(char* field, int width, std::string_view text) {
  size_t size = text.size() < static_cast<size_t>(width) ? text.size() : static_cast<size_t>(width);
  std::memset(field, ' ', static_cast<size_t>(width));
  if (size > 0) std::memcpy(field, text.data(), size);
}

std::string_view fieldText(const char* field, int width) {
  const void* nul = std::memchr(field, '\0', static_cast<size_t>(width));
  size_t size =
      nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - field) : static_cast<size_t>(width);
  while (size > 0 && field[size - 1] == ' ') --size;
  return std::string_view(field, size);
}

}  // namespace zqmq
