#ifndef ZQ_TOOLS_ERROR_ZQASSERTIONVIOLATION_H_
#define ZQ_TOOLS_ERROR_ZQASSERTIONVIOLATION_H_

#include "tools/error/ZQError.h"

// A broken assertion: critical (severity 4), with the kind of assertion and
// the source text of the condition that failed.
class ZQAssertionViolation : public ZQError {
 public:
  enum Category {
    kPrecondition = 0,
    kPostcondition = 1,
    kLoopInvariant = 2,
    kClassInvariant = 3,
    kAssertion = 4,
  };

  // Category kAssertion, no expression.
  ZQAssertionViolation(const char* originator, const char* info, int code);

  const char* className() const override { return "ZQAssertionViolation"; }
  // "[CATEGORY, expression]\n" before the base text.
  ZQString text() const override;
  void appendFields(ZQString& out) const override;

  void setCategory(int category) { category_ = category; }
  // Copied; a null or empty text stores none.
  void setExpression(const char* expression) { expression_.copy(expression); }
  int category() const { return category_; }
  const char* expression() const { return expression_.get(); }

  // "PRECONDITION" ... "ASSERTION"; null for an unknown category.
  static const char* categoryName(int category);

 private:
  int category_ = kAssertion;
  Text expression_;
};

#endif  // ZQ_TOOLS_ERROR_ZQASSERTIONVIOLATION_H_
