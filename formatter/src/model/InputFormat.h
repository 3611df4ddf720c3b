// InputFormat: a format that input messages are parsed by.
//
// Every input format carries an infinite-loop guard: the field messages ask
// it about the position they end at each time they parse, and a position
// that does not advance for too many parses in a row stops the parse with
// kFmtParseLoop instead of repeating a component that consumes nothing for ever.
#ifndef ZQ_FORMATTER_SRC_MODEL_INPUTFORMAT_H_
#define ZQ_FORMATTER_SRC_MODEL_INPUTFORMAT_H_

#include <functional>

#include "formatter/src/model/Format.h"

class FlatFormatAttributes;
class LiteralKeyList;

class InputFormat : public Format {
 public:
  // Calls that may come back to one position before the guard trips.
  static constexpr int kMaxRepeats = 200;

  InputFormat(const char* name, int32_t id) : Format(name, id) {}

  // The message terminator and decomposition of a flat format; null for a
  // compound one.
  virtual const FlatFormatAttributes* flatAttributes() const = 0;
  // Adds to the list, once each, the literals that a message of the format
  // starts with (a tagged compound message finds its components by them).
  // Flat: 1 (0 without fields or with an empty leading literal); compound:
  // the number of keys in the list.
  virtual int collectLeadingLiterals(LiteralKeyList& list) = 0;

  // The loop guard: 0 while the positions advance; kFmtParseLoop (raised with the
  // format name) once the same or an earlier position has come back more
  // than kMaxRepeats times in a row.
  // Inline for a position that advances, as it does once in every flat
  // parse.
  int checkProgress(const char* position) {
    if (lastPosition_ != nullptr && !std::greater<const char*>()(position, lastPosition_)) {
      return checkRepeat(position);
    }
    lastPosition_ = position;
    repeatCount_ = 0;
    return 0;
  }
  // Forgets the positions seen; done at the start of every input message.
  void resetProgress() {
    lastPosition_ = nullptr;
    repeatCount_ = 0;
  }

  int repeatCount() const { return repeatCount_; }

 private:
  // checkProgress() at a position that came back.
  int checkRepeat(const char* position);

  const char* lastPosition_ = nullptr;
  int repeatCount_ = 0;
};

#endif  // ZQ_FORMATTER_SRC_MODEL_INPUTFORMAT_H_
