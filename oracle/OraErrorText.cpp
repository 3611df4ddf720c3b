#include "oracle/OraErrorText.h"

#include "oracle/OraLogon.h"
#include "sqlapi/DbmsSession.h"

OraErrorText oraLastErrorText(OciLogon* logon, OciCursor* cursor) {
  OraErrorText error;
  error.code = logon != nullptr ? logon->returnCode : 0;
  if (error.code == 0 && cursor != nullptr) error.code = cursor->returnCode;
  char text[kOciErrorTextSize];
  text[0] = '\0';
  const int whole = oerhms(logon, error.code, text, sizeof text);
  error.message = text;
  // A text the buffer cuts (a refusal naming a long path) is read again
  // whole: the log and the caller's box show every word of it.
  if (whole >= kOciErrorTextSize) {
    error.message.assign(static_cast<size_t>(whole) + 1, '\0');
    oerhms(logon, error.code, error.message.data(), whole + 1);
    error.message.resize(static_cast<size_t>(whole));
  }
  if (cursor != nullptr && cursor->parseErrorOffset != 0) {
    error.message += "Parse error offset: " + std::to_string(cursor->parseErrorOffset);
  }
  return error;
}

void oraRecordFailedCall(DbmsSession* session, const char* file, int line) {
  if (session == nullptr) return;
  auto* logon = static_cast<OraLogon*>(session->handle());
  if (logon == nullptr || oraLastErrorText(logon->lda, logon->cursor).code == 0) return;
  session->clearErrors();
  session->setError(file, line);
}
