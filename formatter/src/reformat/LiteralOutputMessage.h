// LiteralOutputMessage: the literal that ends a run of repeats of a
// component in a compound output message.
#ifndef ZQ_FORMATTER_SRC_REFORMAT_LITERALOUTPUTMESSAGE_H_
#define ZQ_FORMATTER_SRC_REFORMAT_LITERALOUTPUTMESSAGE_H_

#include <vector>

#include "formatter/src/reformat/OutputMessage.h"

class LiteralOutputMessage : public OutputMessage {
 public:
  explicit LiteralOutputMessage(Format* format) : OutputMessage(format) {}

  // Copies length bytes (none for a length of 0 or less).
  void setLiteral(int length, const char* bytes);

  const char* className() const override { return "LiteralOutputMessage"; }
  int write(char* buffer, int offset) override;
  int buildAndSerialise(Formatter* formatter, OutMsgGroup* group, FieldInstanceTree* tree, OutputBuffer& into) override;
  int length() override { return static_cast<int>(literal_.size()); }
  int messageType() const override { return kLiteral; }
  int isValid() const override { return 1; }
  // A literal has nothing to build.
  int build(Formatter*, OutMsgGroup*, FieldInstanceTree*, int, int, int, FormatComponent*) override { return 0; }

 private:
  std::vector<char> literal_;
};

#endif  // ZQ_FORMATTER_SRC_REFORMAT_LITERALOUTPUTMESSAGE_H_
