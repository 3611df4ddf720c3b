/*
 * Loads a key's option rows in one store read, then hands them out one per call from a shared
 * position.
 */
#include "rules/rmgr/builder/ZQRMgrOptionCursor.h"

int ZQRMgrOptionCursor::readFirstOption(ZQRMgrOptionKey* key, ZQRMgrOption* out) {
  if (!isMarked(key) || !isMarked(out)) {
    error_->setApplication(kRMgrBadAction);
    return 0;
  }
  next_ = 0;
  if (!store_->readOptions(key, &rows_)) {
    // Empties the list after a failed read, so a later readNextOption finds 0 > -1 and reports no
    // more options.
    rows_.setHighIndex(-1);
    return 0;
  }
  return readNextOption(out);
}

int ZQRMgrOptionCursor::readNextOption(ZQRMgrOption* out) {
  error_->setApplication(kRMgrNoError);
  if (out == nullptr) {
    error_->setApplication(kRMgrBadOption);
    return 0;
  }
  // The high index is itself a valid row: with 2, rows 0 to 2 go out and position 3 ends.
  if (next_ > rows_.highIndex()) {
    error_->setApplication(kRMgrNoMoreOptions);
    return 0;
  }
  *out = rows_[next_++];
  return 1;
}
