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

  // Keeps the value as it is now, for the parameter or the batch's texts;
  // 0 for a name that is not an identifier or a type that is not known.
  int prepare() override;
  // The declaration (with the assignment of an input-output value) and the
  // value text, from the value kept; written when first asked for.
  const char* declarationText() const override;
  const char* valueText() const override;
  void debug(int unused) override;

  // Whether the call can pass the argument as a parameter of a procedure
  // command: a date, or a text or bytes longer than the server declares,
  // goes in a batch's text, where the server reads and checks it.
  bool passesAsParameter() const;
  // Gives the argument to the procedure command (ct_param) with the value
  // it had when it was set, as the batch's text would; false when refused.
  bool sendParameter(CtCommand* command) const;

  // Where an output's read reports its copied length and null indicator,
  // and the library's form of a date output.
  CS_INT* copiedLength() { return &copied_; }
  int16_t* indicator() { return &indicator_; }
  CtDateTime* dateBuffer() { return &date_; }

 private:
  // The value as the batch writes it: a literal, or NULL.
  std::string literal() const;
  int declaredLength() const;
  void writeTexts() const;

  // The value when the argument was set: the int's bytes, the text, the
  // bytes or the date's digits; none when set as NULL.
  std::string kept_;
  bool keptNull_ = true;
  mutable bool textsWritten_ = false;
  mutable std::string declaration_;
  mutable std::string value_;
  CS_INT copied_;
  int16_t indicator_;
  CtDateTime date_;
};

// A text between double quotes, each double quote inside doubled.
std::string quotedLiteral(const std::string& text);

#endif  // ZQ_SQLSVR_SYBASESPARG_H_
