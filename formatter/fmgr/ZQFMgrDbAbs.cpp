#include "formatter/fmgr/ZQFMgrDbAbs.h"

#include <string>

#include "formatter/fmgr/FMgrErrors.h"

const char* ZQFMgrDbAbs::getErrorText() {
  if (lastError_ != kFMgrDbError) return fmgrErrorText(lastError_);
  // One buffer for every store: the next database error text replaces it.
  static std::string* dbErrorText = new std::string;
  *dbErrorText = fmgrDbErrorText(session_);
  return dbErrorText->c_str();
}
