#include "oracle/OraErrorText.h"

OraErrorText oraLastErrorText(OciLogon* logon, OciCursor* cursor) {
  OraErrorText error;
  error.code = logon != nullptr ? logon->returnCode : 0;
  if (error.code == 0 && cursor != nullptr) error.code = cursor->returnCode;
  char text[kOciErrorTextSize];
  text[0] = '\0';
  oerhms(logon, error.code, text, sizeof text);
  error.message = text;
  if (cursor != nullptr && cursor->parseErrorOffset != 0) {
    error.message += "Parse error offset: " + std::to_string(cursor->parseErrorOffset);
  }
  return error;
}
