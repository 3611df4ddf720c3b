// OraControlBlock: one anonymous block that reads a single output-control
// record on a session's cursor. The block assigns the stored function's
// result to :rc and takes the control id as :li_CNTL_ID; the caller binds the
// outputs in order, then runs it:
//
//   OraControlBlock block(session, kStatement, controlId);
//   block.integer(":lo_CASE_ID", caseId).text(":lo_CNTL_NAME", name, 32);
//   if (!block.run()) return 0;
//
// Every output has a null indicator, so an output that comes back NULL
// leaves the caller's variable as it was. A failed step makes the later ones
// do nothing and run() answer 0.
#ifndef ZQ_FORMATTER_SRC_LOADER_ORACONTROLBLOCK_H_
#define ZQ_FORMATTER_SRC_LOADER_ORACONTROLBLOCK_H_

#include <cstdint>

class DbmsSession;
struct OciCursor;

class OraControlBlock {
 public:
  // Literal outputs are hexadecimal texts of up to this many digits.
  static constexpr int kHexWidth = 254;

  // Parses the statement and binds :rc (starting at 0) and :li_CNTL_ID.
  OraControlBlock(DbmsSession* session, const char* statement, int controlId);

  OraControlBlock(const OraControlBlock&) = delete;
  OraControlBlock& operator=(const OraControlBlock&) = delete;

  // Binds an integer output straight into the caller's variable.
  OraControlBlock& integer(const char* name, int* target);
  // Binds a text output of `width` bytes (no terminator added) into target.
  OraControlBlock& text(const char* name, char* target, int width);

  // Runs the block: 1 when every step succeeded and :rc is 0, else 0.
  int run();

 private:
  static constexpr int kMaxOutputs = 8;

  int16_t* nextIndicator();

  OciCursor* cursor_;
  int ok_;
  int rc_ = 0;
  int controlId_;
  int outputs_ = 0;
  int16_t indicators_[kMaxOutputs] = {};
};

// Decodes a stored literal of `length` bytes from its hexadecimal text into
// out (zero-filled first, outSize bytes). A length below 0, beyond outSize or
// beyond the digits the text holds is refused (0) and leaves out zeroed.
int oraDecodeLiteral(const char* text, int textWidth, int length, char* out, int outSize);

#endif  // ZQ_FORMATTER_SRC_LOADER_ORACONTROLBLOCK_H_
