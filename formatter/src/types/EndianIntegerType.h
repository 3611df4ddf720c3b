// Ids 9-16 and 19-26: 2- and 4-byte binary integers, signed or unsigned, in
// four byte orders: big- or little-endian, each plain or with the bytes of
// every 16-bit half swapped.
#ifndef ZQ_FORMATTER_SRC_TYPES_ENDIANINTEGERTYPE_H_
#define ZQ_FORMATTER_SRC_TYPES_ENDIANINTEGERTYPE_H_

#include "formatter/src/types/DataType.h"

class EndianIntegerType : public DataType {
 public:
  explicit EndianIntegerType(int id);

  // Every value is valid.
  int isValid(const char* data, int length) const override;
  EndianIntegerType* asEndian() override { return this; }
  // Decimal text to the integer in this type's layout; values outside the
  // type's range raise kFmtDataOverflow (the 4-byte unsigned type only checks the 32-bit
  // range).
  int fromAsciiString(const char* data, int length, char*& out, int& outLength, int attributeId) const override;
  // Reorders the bytes of another endian type of the same width into this
  // type's order; data of another length fails.
  int fromEndian(int sourceId, const char* data, int length, char*& out, int& outLength) const override;

  // The integer's bytes (of this type's width) as decimal text.
  int toText(const char* data, int length, char*& out, int& outLength) const;

  int isSigned() const { return signed_; }
  int isSwapped() const { return swap_; }
  int isTwoByte() const { return twoByte_; }
  int isBigEndian() const { return bigEndian_; }
  int width() const { return twoByte_ ? 2 : 4; }
  double maximum() const { return maximum_; }
  double minimum() const { return minimum_; }

 private:
  int signed_;
  int swap_;
  int twoByte_;
  int bigEndian_;
  double maximum_;
  double minimum_;
};

// The endian type id of the machine's own 4-byte integers (15 on little-endian
// machines); returns 1. A layout it cannot classify raises kFmtEndianUnknown and ends the
// process.
int TypeInt4(int& id);

#endif  // ZQ_FORMATTER_SRC_TYPES_ENDIANINTEGERTYPE_H_
