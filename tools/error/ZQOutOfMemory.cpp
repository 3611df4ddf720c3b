/*
 * Fills the error step by step, taking errno before the calls that follow could change it.
 */
#include "tools/error/ZQOutOfMemory.h"

#include <cerrno>

ZQOutOfMemory::ZQOutOfMemory(const char* originator, const char* info) {
  setErrnoValue(errno);
  setCode(4);
  borrowTexts(originator, info);
  setSeverity(4);
  stampTime();
}
