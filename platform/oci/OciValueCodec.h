// Moves values between the callers' typed buffers (external types) and the
// server's values, within the buffer lengths the callers give.
#pragma once

#include <cstdint>

#include "platform/dbserver/DbStatus.h"
#include "platform/dbserver/DbValue.h"

// One element of a caller's buffer with its optional companions.
struct OciElement {
  void* value = nullptr;
  int width = 0;                  // bytes of the value buffer
  int type = 0;                   // external type
  int16_t* indicator = nullptr;
  uint16_t* length = nullptr;     // sent length (types 1, 23) and returned length
  uint16_t* returnCode = nullptr;
};

// Whether the external type and buffer width can be used at all.
zqdb::DbStatus checkExternalType(int type, int width);

// The value an element holds, made in *out, whose buffer it reuses; an
// indicator of -1 (or below) means NULL.
zqdb::DbStatus readElement(const OciElement& element, zqdb::DbValue* out);

// Writes a value into an element. NULL sets the indicator to -1 and leaves
// the buffer as it was (kNullFetched without an indicator). A value cut to
// the buffer is written as far as it fits, with its full length in the
// indicator and the returned length and kTruncated in the return code and
// the result.
zqdb::DbStatus writeElement(const zqdb::DbValue& value, const OciElement& element);

// The seven-byte date form of a 14-digit date and back.
void dateToBytes(const std::string& digits, unsigned char bytes[7]);
bool bytesToDate(const unsigned char bytes[7], std::string* digits);
