// Test support for the interface classes.
#ifndef ZQ_INTERFACE_INTERFACETESTSUPPORT_H_
#define ZQ_INTERFACE_INTERFACETESTSUPPORT_H_

#include "gtest/gtest.h"

// The handle's error record is {code, text}, read through both getters.
template <class Handle>
void expectRecord(Handle& handle, long code, const char* text) {
  long gotCode = 99;
  const char* gotText = nullptr;
  EXPECT_EQ(handle.getError(gotCode, gotText), 1);
  EXPECT_EQ(gotCode, code);
  EXPECT_STREQ(gotText, text);
  EXPECT_EQ(handle.getErrorNo(), code);
}

#endif  // ZQ_INTERFACE_INTERFACETESTSUPPORT_H_
