// One parameter of a user-defined data type: a name and a value of at most
// 32 characters each.
//
// A field's parameter list is an array of pairs ended by a pair whose two
// texts are null (made by release()); the user-type validation hands the
// array to the caller's callbacks as it is.
#ifndef ZQ_FORMATTER_SRC_TYPES_NAMEVALUEPAIR_H_
#define ZQ_FORMATTER_SRC_TYPES_NAMEVALUEPAIR_H_

class NameValuePair {
 public:
  static constexpr int kMaxLength = 32;

  // Both texts allocated and empty.
  NameValuePair();
  ~NameValuePair();

  NameValuePair(const NameValuePair&) = delete;
  NameValuePair& operator=(const NameValuePair&) = delete;

  // Copies at most 32 characters of each text. A released text stays null;
  // a null argument leaves its text unchanged.
  void set(const char* name, const char* value);

  // Frees both texts; afterwards both are null (the end mark of a list).
  void release();

  const char* name() const { return name_; }
  const char* value() const { return value_; }
  int maxLength() const { return maxLength_; }

 private:
  char* name_;
  char* value_;
  int maxLength_;
};

#endif  // ZQ_FORMATTER_SRC_TYPES_NAMEVALUEPAIR_H_
