// Moves values between the callers' typed buffers (external types) and the
// server's values, within the buffer lengths the callers give.
#ifndef ZQ_PLATFORM_OCI_OCIVALUECODEC_H_
#define ZQ_PLATFORM_OCI_OCIVALUECODEC_H_

#include <cstdint>
#include <cstring>

#include "platform/dbserver/DbStatus.h"
#include "platform/dbserver/DbValue.h"
#include "platform/oci/oci.h"

// One element of a caller's buffer with its optional companions.
struct OciElement {
  void* value = nullptr;
  int width = 0;  // bytes of the value buffer
  int type = 0;   // external type
  int16_t* indicator = nullptr;
  uint16_t* length = nullptr;  // sent length (types 1, 23) and returned length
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

// The element nearly every bind is, a four- or eight-byte integer that is
// not NULL, read or written inline: a block's run moves a few dozen of them
// each way. Each does what readElement or writeElement does with such an
// element; false means the element is not one, and nothing was touched.
inline bool readIntegerElement(const OciElement& element, zqdb::DbValue* out) {
  if (element.type != kExtInteger || (element.indicator != nullptr && *element.indicator < 0)) return false;
  if (element.width == 4) {
    int32_t v;
    std::memcpy(&v, element.value, 4);
    out->setInteger(v);
    return true;
  }
  if (element.width != 8) return false;
  int64_t v;
  std::memcpy(&v, element.value, 8);
  out->setInteger(v);
  return true;
}

inline bool writeIntegerElement(const zqdb::DbValue& value, const OciElement& element) {
  if (element.type != kExtInteger || value.type() != zqdb::DbType::Integer) return false;
  int64_t v = value.integerValue();
  if (element.width == 4) {
    if (v < INT32_MIN || v > INT32_MAX) return false;  // writeElement reports the overflow
    int32_t narrow = static_cast<int32_t>(v);
    std::memcpy(element.value, &narrow, 4);
  } else if (element.width == 8) {
    std::memcpy(element.value, &v, 8);
  } else {
    return false;
  }
  if (element.returnCode != nullptr) *element.returnCode = 0;
  if (element.indicator != nullptr) *element.indicator = 0;
  if (element.length != nullptr) *element.length = static_cast<uint16_t>(element.width);
  return true;
}

// The seven-byte date form of a 14-digit date and back.
void dateToBytes(const std::string& digits, unsigned char bytes[7]);
bool bytesToDate(const unsigned char bytes[7], std::string* digits);

#endif  // ZQ_PLATFORM_OCI_OCIVALUECODEC_H_
