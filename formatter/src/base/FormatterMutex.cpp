/*
 * Hands each caller a pointer to one shared, function-local mutex.
 */
#include "formatter/src/base/FormatterMutex.h"

#include "tools/thread/ZQDummyMutex.h"

ZQMutex* formatterMutex() {
  static ZQDummyMutex mutex;
  return &mutex;
}
