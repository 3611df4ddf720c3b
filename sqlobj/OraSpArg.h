// OraSpArg: a stored-function argument as the Oracle call block uses it: its
// place in the block text, its bind and the copy of a returned value into
// the caller's buffer.
#ifndef ZQ_SQLOBJ_ORASPARG_H_
#define ZQ_SQLOBJ_ORASPARG_H_

#include <cstdint>
#include <string>

#include "platform/oci/oci.h"
#include "sqlobj/OraDate.h"
#include "sqlobj/SpArg.h"

class OraSpArg : public SpArg {
 public:
  // Names have at most this many characters.
  static constexpr int kMaxNameLength = 255;

  OraSpArg();

  // Makes the placeholder: the name when it begins with ':', else ':' and
  // the name. 0 for a longer name, or an output too long to bind.
  int prepare() override;
  // The placeholder.
  const char* declarationText() const override;
  const char* valueText() const override;
  // Oracle arguments are not dumped.
  void debug(int unused) override;

  // Appends the argument to the call text: the placeholder of an output,
  // else the input value written as a literal (NULL when marked null).
  void appendToBlock(std::string& block) const;
  // Binds an output to its placeholder; the DBMS's return code (0 success).
  int bind(OciCursor* cursor);
  // After the call: the returned length and null mark, and a date written
  // back into the caller's buffer as its 14 digits.
  void copyBack();

 private:
  void appendInputValue(std::string& block) const;

  std::string placeholder_;
  int16_t bindIndicator_;
  uint16_t boundLength_;
  uint16_t returnCode_;
  unsigned char date_[kOraDateBytes];
};

#endif  // ZQ_SQLOBJ_ORASPARG_H_
