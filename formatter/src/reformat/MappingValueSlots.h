// MappingValueSlots: the process-wide values that output fields of types 4,
// 5 and 8 leave for later fields: two operands (A and B) for computed
// fields (type 6) and a flag for conditional fields (type 7).
//
// The values live from the first use to process exit and are never reset:
// a value set by one field holds for every later field, message and
// formatter until another field sets it. Unguarded: the engine runs on its
// caller's thread.
#ifndef ZQ_FORMATTER_SRC_REFORMAT_MAPPINGVALUESLOTS_H_
#define ZQ_FORMATTER_SRC_REFORMAT_MAPPINGVALUESLOTS_H_

#include <cstdint>

class MappingValueSlots {
 public:
  static MappingValueSlots& instance();

  void setA(int32_t value) { a_ = value; }
  void setB(int32_t value) { b_ = value; }
  void setFlag(int32_t value) { flag_ = value; }
  int32_t a() const { return a_; }
  int32_t b() const { return b_; }
  int32_t flag() const { return flag_; }

  // A op B for operation 1 (sum), 2 (difference), 3 (product) or 4
  // (quotient, truncated toward zero; 0 when B is 0). Any other operation
  // gives 0. Results wrap at 32 bits.
  int32_t compute(int operation) const;

 private:
  MappingValueSlots() = default;

  int32_t a_ = 0;
  int32_t b_ = 0;
  int32_t flag_ = 0;
};

#endif  // ZQ_FORMATTER_SRC_REFORMAT_MAPPINGVALUESLOTS_H_
