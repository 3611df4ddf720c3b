// An argument of a stored-procedure call of the second back-end: it writes
// its own parts of the call batch (its declaration, the assignment of an
// input value, its place in the execute line) and keeps what the library
// reports when its output is read.
//
// Texts are written into the batch between double quotes with every double
// quote doubled, so no value can end its literal; names must be plain
// identifiers, or the argument is not ok.
#ifndef ZQ_SQLSVR_SYBASESPARG_H_
#define ZQ_SQLSVR_SYBASESPARG_H_

#include <cstdint>
#include <string>

#include "platform/ctlib/ctlib.h"
#include "sqlobj/SpArg.h"

class SybaseSpArg : public SpArg {
 public:
  SybaseSpArg();

  // Writes the declaration (with the assignment of an input-output value)
  // and the value text from the value as it is now; 0 for a name that is
  // not an identifier or a type that is not known.
  int prepare() override;
  const char* declarationText() const override { return declaration_.c_str(); }
  const char* valueText() const override { return value_.c_str(); }
  void debug(int unused) override;

  // Where an output's read reports its copied length and null indicator,
  // and the library's form of a date output.
  CS_INT* copiedLength() { return &copied_; }
  int16_t* indicator() { return &indicator_; }
  CtDateTime* dateBuffer() { return &date_; }

 private:
  // The value as the batch writes it: a literal, or NULL.
  std::string literal() const;

  std::string declaration_;
  std::string value_;
  CS_INT copied_;
  int16_t indicator_;
  CtDateTime date_;
};

// A text between double quotes, each double quote inside doubled.
std::string quotedLiteral(const std::string& text);

#endif  // ZQ_SQLSVR_SYBASESPARG_H_
