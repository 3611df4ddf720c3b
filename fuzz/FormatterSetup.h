// What every formatter harness needs once per process: no log lines, and
// the data type objects kept alive between inputs.
#ifndef ZQ_FUZZ_FORMATTERSETUP_H_
#define ZQ_FUZZ_FORMATTERSETUP_H_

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

#endif  // ZQ_FUZZ_FORMATTERSETUP_H_
