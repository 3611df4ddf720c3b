// What every formatter harness needs once per process: no log lines, and
// the data type objects kept alive between inputs.
#pragma once

#include <stdlib.h>

#include "formatter/src/types/DataTypeRegistry.h"

inline void prepareFormatterOnce() {
  static const bool ready = [] {
    setenv("ZQ_ALERT", "OFF", 1);
    retainDataTypes();
    return true;
  }();
  (void)ready;
}
