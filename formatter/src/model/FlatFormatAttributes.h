// FlatFormatAttributes: how the fields of a flat input format are walked and
// what ends a message of that format, as read from the format's stored row.
#ifndef ZQ_FORMATTER_SRC_MODEL_FLATFORMATATTRIBUTES_H_
#define ZQ_FORMATTER_SRC_MODEL_FLATFORMATATTRIBUTES_H_

class FlatFormatAttributes {
 public:
  static constexpr int kLiteralSize = 127;
  enum Decomposition { kOrdered = 1, kUnordered = 2 };

  // The terminator bytes that are really held: the stored length bounded
  // by the buffer.
  int heldLiteralLength() const;

  int decompositionId = 0;
  int messageLength = 0;  // the length of kTermFixedLength, the minimum of
                          // kTermMinLengthDelimiter and kTermMinLengthWhiteSpace
  int termId = 0;         // how the message ends: a TerminatorKind
                          // (schema/ids/TerminatorIds.h)
  int literalLength = 0;  // as stored
  char literal[kLiteralSize] = {};
};

#endif  // ZQ_FORMATTER_SRC_MODEL_FLATFORMATATTRIBUTES_H_
