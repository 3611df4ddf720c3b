// InputMessage: the parse of one stretch of message bytes by one input
// format.
//
// The formatter makes one message per input message by the kind of its
// format, lets it parse the bytes, then lets it add the field instances it
// found to the field instance tree. The message owns what it found; the tree
// only points at it, so the tree is cleared before messages are deleted.
#ifndef ZQ_FORMATTER_SRC_PARSE_INPUTMESSAGE_H_
#define ZQ_FORMATTER_SRC_PARSE_INPUTMESSAGE_H_

class FieldCursor;
class FieldInstance;
class InputFieldDef;
class InputFormat;
class TagPositions;

class InputMessage {
 public:
  enum Kind { kFlat = 1, kCompound = 2 };

  explicit InputMessage(InputFormat* format) : format_(format) {}
  virtual ~InputMessage() = default;

  InputMessage(const InputMessage&) = delete;
  InputMessage& operator=(const InputMessage&) = delete;

  // Parses from the position, never reading at or beyond end; messageStart
  // is the first byte of the whole input message. 1 on success, with the
  // position moved past what was consumed; 0 on failure, with errorCode()
  // telling why.
  virtual int parse(const char* messageStart, const char*& position, const char* end, int mandatory) = 0;
  // The parse of a compound component inside a tagged message: flat parts
  // end at the next place where a component's leading literal stands
  // (tagPositions, ending with the end itself); tagIndex is the entry the
  // position has reached and moves on as the parts pass those places.
  // Compound messages only; a flat message answers 0.
  virtual int parseAt(const char* /*messageStart*/, const char*& /*position*/, const char* /*end*/,
                      TagPositions& /*tagPositions*/, int& /*tagIndex*/) {
    return 0;
  }
  // Adds what was found to the field instance tree, through a cursor that
  // stands where the message's group belongs.
  virtual void addToTree(FieldCursor& cursor) = 0;
  // The definition of the first field found; null when none.
  virtual const InputFieldDef* firstFieldDefinition() const = 0;
  virtual int kind() const = 0;
  // Index of the field that carries a repeat count, or -1.
  virtual int countFieldIndex() const { return -1; }
  // Writes the message to standard error.
  virtual void dump(int indent, int hasIndex, int index) = 0;
  // The first field instance of that field id; null when none.
  virtual FieldInstance* findField(int fieldId) const = 0;
  // Fills the message with absent content (a component that is not there
  // but whose fields must exist); returns 1, or 0 when a compound parse's
  // allowance of messages ran out on the way (kFmtParseLoop raised).
  virtual int buildAbsent() = 0;

  // Empties the message for another parse by its format: nothing the last
  // parse found or failed on stays, but the room made for it does, so that
  // a formatter parsing message after message of one format builds its
  // message once. The field instance tree must no longer point into it.
  virtual void clearForReuse() {
    start_ = nullptr;
    errorCode_ = 0;
    failedFieldIndex_ = -1;
    length_ = 0;
    repeatInstance_ = false;
  }

  void markRepeatInstance() { repeatInstance_ = true; }
  // A shared message is absent content that many compound messages of one
  // parse list as their child and none owns: it is read, never parsed into
  // or emptied, and goes with the parse that made it.
  void markShared() { shared_ = true; }
  bool shared() const { return shared_; }

  // Whether the terminator of the type stands at the position: type 0
  // always (nothing consumed); 1 and 4 when the length bytes there equal
  // the literal; 3 and 5 when a run of white space starts there (consumed
  // is its length); other types never.
  static int matchTerminator(const char* position, const char* end, int type, const char* literal, int length,
                             int& consumed);
  // Moves the position to the next candidate of the terminator type: the
  // literal's first byte for 1 and 4, white space for 3 and 5; other types
  // stay. Whether the position is still before the end.
  static int skipToTerminator(const char*& position, const char* end, int type, const char* literal);

  int errorCode() const { return errorCode_; }
  int failedFieldIndex() const { return failedFieldIndex_; }
  int length() const { return length_; }
  const char* start() const { return start_; }
  InputFormat* format() const { return format_; }
  int repeatInstance() const { return repeatInstance_ ? 1 : 0; }

 protected:
  // Pointers first, then the numbers: a long run of repeats holds one
  // message per instance.
  InputFormat* format_;  // not owned
  const char* start_ = nullptr;
  int errorCode_ = 0;
  int failedFieldIndex_ = -1;
  int length_ = 0;
  bool repeatInstance_ = false;
  bool shared_ = false;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_INPUTMESSAGE_H_
