/*
 * Logs on through the OCI calls olog and oopen and keeps the logon area, cursor and host area in
 * one record, which handle_ points to. The constructors gather connect data and leave the logon to
 * connect(), except around a caller's area, where just a cursor is opened. The outcome is kept in
 * logonOk_, which ok(), connected() and commitTransaction() go by. Errors are read out of the
 * areas by setError(), so it has to run before another call reuses them.
 */
#include "oracle/OraSes.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "oracle/OraErrorText.h"
#include "sqlapi/DbmsType.h"
#include "sqlapi/OwnedText.h"
#include "tools/zqdb/sessionconfig.h"

namespace {

constexpr char kOriginator[] = "ORACLE";
// The error of a session configuration file that others may read.
constexpr char kConfigRefused[] = "0007";
// Shown for a set password: neither the password nor its length.
constexpr char kPasswordMask[] = "********";

void showField(const char* label, const char* value, const char* shown) {
  if (value != nullptr) {
    std::printf("%s: %s\n", label, shown);
  } else {
    std::printf("%s is not set\n", label);
  }
}

}  // namespace

OraSes::OraSes(void* logonDataArea) : logonOk_(1) {
  // Set before the caller's pointer is taken over: disconnect() and the destructor read it to
  // leave that area logged on and unfreed.
  external_ = 1;
  if (logonDataArea == nullptr) {
    logonOk_ = 0;
    return;
  }
  makeRecord(static_cast<OciLogon*>(logonDataArea));
  if (record_ == nullptr || record_->cursor == nullptr ||
      oopen(record_->cursor, record_->lda, nullptr, -1, -1, nullptr, -1) != 0) {
    logonOk_ = 0;
  }
}

OraSes::OraSes(const char* server, const char* userId, const char* passwd, const char*) : logonOk_(1) {
  // The word "null" leaves server_ null, and connect() then returns 0 before any OCI call, with no
  // error recorded.
  if (server == nullptr || std::strcmp(server, "null") != 0) server_ = copyOwnedText(server);
  userId_ = copyOwnedText(userId);
  passwd_ = copyOwnedText(passwd);
  makeRecord(nullptr);
  if (!connect()) logonOk_ = 0;
}

OraSes::OraSes(const char* sessionName) : logonOk_(1) {
  if (!readConnectInfo(sessionName, nullptr)) {
    logonOk_ = 0;
    return;
  }
  makeRecord(nullptr);
  if (!connect()) logonOk_ = 0;
}

OraSes::~OraSes() {
  if (record_ != nullptr) {
    disconnect();
    // The areas are raw pointers in the record, so they are freed here, after disconnect() has
    // used them and before record_ itself goes.
    delete record_->cursor;
    if (!external_) delete record_->lda;
  }
  handle_ = nullptr;
  wipeOwnedText(passwd_);
}

void OraSes::makeRecord(OciLogon* lda) {
  record_.reset(new (std::nothrow) OraLogon{});
  if (record_ == nullptr) return;
  record_->lda = lda != nullptr ? lda : new (std::nothrow) OciLogon{};
  record_->cursor = new (std::nothrow) OciCursor{};
  // Set even when an area could not be allocated, so a non-null handle_ does not prove a cursor;
  // connect() and runOnCursor() test the areas themselves.
  handle_ = record_.get();
}

bool OraSes::cursorOpen() const {
  return record_ != nullptr && record_->cursor != nullptr && record_->cursor->state != nullptr;
}

bool OraSes::loggedOn() const {
  return record_ != nullptr && record_->lda != nullptr && record_->lda->state != nullptr;
}

int OraSes::ok() const { return handle_ != nullptr && logonOk_ == 1 ? 1 : 0; }

int OraSes::connected() const { return logonOk_ == 1 && record_ != nullptr && record_->lda != nullptr ? 1 : 0; }

void OraSes::forgetConnectInfo() {
  server_.reset();
  userId_.reset();
  wipeOwnedText(passwd_);
}

int OraSes::readConnectInfo(const char* name, const char* file) {
  // Dropped first, so a failed lookup leaves no older data for connect() to log on with.
  forgetConnectInfo();
  SessionConnectData found;
  ZQString problem("");
  if (!lookUpSession(name, file, found, problem)) {
    if (problem.length() > 0) addError(kConfigRefused, problem.data(), "OraSes", __FILE__, __LINE__, 0);
    return 0;
  }
  server_ = copyOwnedText(found.server.data());
  userId_ = copyOwnedText(found.userId.data());
  passwd_ = copyOwnedText(found.passwd.data());
  return 1;
}

int OraSes::setTCPNoDelay(int) { return -1; }

int OraSes::connect() {
  // Returning here leaves logonOk_ as it was, so a session around a caller's logon stays ok()
  // after a connect() that has no data.
  if (server_ == nullptr || userId_ == nullptr || passwd_ == nullptr || record_ == nullptr || record_->lda == nullptr ||
      record_->cursor == nullptr) {
    return 0;
  }
  // A logon in use is ended first: its areas are about to be zeroed.
  if (cursorOpen() || loggedOn()) disconnect();
  *record_->lda = OciLogon{};
  *record_->cursor = OciCursor{};
  record_->hda = OciHostArea{};
  if (olog(record_->lda, &record_->hda, userId_.get(), -1, passwd_.get(), -1, server_.get(), -1, 0) != 0) {
    setError(__FILE__, __LINE__);
    logonOk_ = 0;
    return 0;
  }
  if (oopen(record_->cursor, record_->lda, nullptr, -1, -1, nullptr, -1) != 0) {
    // The error is read before ologof runs on the same lda; the logon is then given up, as no
    // statement can run without the cursor.
    setError(__FILE__, __LINE__);
    ologof(record_->lda);
    logonOk_ = 0;
    return 0;
  }
  logonOk_ = 1;
  return 1;
}

void OraSes::disconnect() {
  if (cursorOpen()) oclose(record_->cursor);
  if (!external_ && loggedOn()) ologof(record_->lda);
  logonOk_ = 0;
}

int OraSes::dbmsType() const { return kDbmsOracle; }

void OraSes::debug() const {
  std::printf("OraSes.debug()\n");
  showField("Server", server_.get(), server_.get());
  showField("UserId", userId_.get(), userId_.get());
  showField("Passwd", passwd_.get(), kPasswordMask);
  std::fflush(stdout);
}

void OraSes::setError(const char* file, int line) {
  if (record_ == nullptr) return;
  OraErrorText error = oraLastErrorText(record_->lda, record_->cursor);
  // The code goes in as plain decimal digits, so ORA-01017 is recorded as "1017".
  addError(std::to_string(error.code).c_str(), error.message.c_str(), kOriginator, file, line, 0);
}

int OraSes::beginTransaction(const char*) { return 1; }

int OraSes::commitTransaction(const char* name) {
  // name must not be null, since its first character is read.
  if (handle_ == nullptr || !ok() || *name != '\0') return 0;
  if (runOnCursor("COMMIT WORK")) return 1;
  // The work is not committed (a full disk, a deferred constraint): the
  // caller and the log must learn why.
  setError(__FILE__, __LINE__);
  return 0;
}

int OraSes::rollbackTransaction(const char* name) {
  if (handle_ == nullptr || *name != '\0') return 0;
  return runOnCursor("ROLLBACK WORK");
}

int OraSes::runOnCursor(const char* statement) {
  OciCursor* cursor = record_->cursor;
  if (cursor == nullptr) return 0;
  // A nonzero answer from oparse means a refused statement, so oexec is skipped. Parsing replaces
  // whatever statement the cursor held.
  return oparse(cursor, statement, -1, 0, 2) == 0 && oexec(cursor) == 0 ? 1 : 0;
}
