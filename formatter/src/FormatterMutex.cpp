/*
 * Hands every caller the same mutex, made on first use.
 */
#include "formatter/src/FormatterMutex.h"

#include "tools/thread/ZQDummyMutex.h"

ZQMutex* formatterMutex() {
  static ZQDummyMutex mutex;
  return &mutex;
}
