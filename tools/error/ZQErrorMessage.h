#ifndef ZQ_TOOLS_ERROR_ZQERRORMESSAGE_H_
#define ZQ_TOOLS_ERROR_ZQERRORMESSAGE_H_

// The message text of an error number. No number has a message of its
// own: every code answers one shared empty text.
class ZQErrorMessage {
 public:
  explicit ZQErrorMessage(int code) : code_(code) {}

  const char* text() const { return ""; }
  int code() const { return code_; }

 private:
  int code_;
};

#endif  // ZQ_TOOLS_ERROR_ZQERRORMESSAGE_H_
