// MessageBase: what every message object of the engine knows about itself:
// its format, and why and where its build failed.
#ifndef ZQ_FORMATTER_SRC_PARSE_MESSAGEBASE_H_
#define ZQ_FORMATTER_SRC_PARSE_MESSAGEBASE_H_

class Format;

class MessageBase {
 public:
  explicit MessageBase(Format* format) : format_(format) {}
  virtual ~MessageBase() = default;

  MessageBase(const MessageBase&) = delete;
  MessageBase& operator=(const MessageBase&) = delete;

  // The tree position of the first parsed input instance the message uses;
  // -1 when none.
  virtual int firstInputPosition() const { return -1; }

  Format* format() const { return format_; }
  // The code of the error that failed the message's build; 0 when none.
  int errorCode() const { return errorCode_; }
  // Index of the field that failed; -1 when none.
  int failedFieldIndex() const { return failedFieldIndex_; }

 protected:
  int errorCode_ = 0;
  int failedFieldIndex_ = -1;

 private:
  Format* format_;  // not owned
};

#endif  // ZQ_FORMATTER_SRC_PARSE_MESSAGEBASE_H_
