// ZQRMgrOptionCursor: the option rows of one subscription (or one action of
// it), read once and handed out one at a time.
#ifndef ZQ_RULES_RMGR_BUILDER_ZQRMGROPTIONCURSOR_H_
#define ZQ_RULES_RMGR_BUILDER_ZQRMGROPTIONCURSOR_H_

#include "rules/rmgr/store/ZQRMgrDbAbs.h"

class ZQRMgrOptionCursor {
 public:
  ZQRMgrOptionCursor(ZQRMgrDbAbs* store, ZQRMgrError* error) : store_(store), error_(error) {}
  ZQRMgrOptionCursor(const ZQRMgrOptionCursor&) = delete;
  ZQRMgrOptionCursor& operator=(const ZQRMgrOptionCursor&) = delete;

  // Reads the rows of the key and hands out the first.
  int readFirstOption(ZQRMgrOptionKey* key, ZQRMgrOption* out);
  // The next row; -2633 "No more options" past the last (or before any read).
  int readNextOption(ZQRMgrOption* out);

 private:
  ZQRMgrDbAbs* store_;  // borrowed
  ZQRMgrError* error_;  // borrowed
  ZQRMgrList<ZQRMgrOption> rows_;
  int next_ = 0;
};

#endif  // ZQ_RULES_RMGR_BUILDER_ZQRMGROPTIONCURSOR_H_
