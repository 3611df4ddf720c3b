// SpArg: one named, typed argument of a stored-function call.
//
// The value stays in the caller's buffer, which must outlive every execution
// of the call: an input is read from it when the call text is written, an
// output is written into it when the call returns. After a call, size() and
// nullIndicator() tell what came back.
#ifndef ZQ_SQLOBJ_SPARG_H_
#define ZQ_SQLOBJ_SPARG_H_

#include <optional>
#include <string>

enum SpArgType : int {
  kSpArgUnset = 0,
  kSpArgInteger = 1,  // an int
  kSpArgText = 2,     // text; the buffer holds size + 1 bytes
  kSpArgBinary = 3,   // size bytes
  kSpArgDate = 4,     // 14 digits YYYYMMDDHHMMSS; the buffer holds 15 bytes
};

enum SpArgDirection : int {
  kSpArgIn = 0,  // written into the call text
  kSpArgOut = 1,
  kSpArgInOut = 2,
};

class SpArg {
 public:
  SpArg();
  SpArg(const SpArg&) = delete;
  SpArg& operator=(const SpArg&) = delete;
  virtual ~SpArg();

  // Each setter stores the argument and gives the ok flag: 0 when the name
  // is null or empty, the value pointer null, the size negative or the
  // direction unknown (the argument then fails the call).
  int setInt(const char* name, int direction, int* value, short nullIndicator);
  int setString(const char* name, int direction, int size, char* value, short nullIndicator);
  int setBinary(const char* name, int direction, int size, unsigned char* value, short nullIndicator);
  int setDate(const char* name, int direction, char* value, short nullIndicator);

  // Readies a set argument for the DBMS; 0 when it cannot take it.
  virtual int prepare();
  // The argument's name as the DBMS declares it ("ERROR" when not known).
  virtual const char* declarationText() const;
  // The argument's value as text (the base has none: "ERROR").
  virtual const char* valueText() const;
  // Appends this argument's description to the dump file "Pelvar.dbg" in the
  // current directory.
  virtual void debug(int unused);

  // The name, or null until one is set.
  const char* name() const { return name_ ? name_->c_str() : nullptr; }
  int type() const { return type_; }
  int length() const { return length_; }
  int size() const { return size_; }
  int direction() const { return direction_; }
  void* value() const { return value_; }
  int ok() const { return ok_; }
  short nullIndicator() const { return nullIndicator_; }
  bool isOutput() const { return direction_ == kSpArgOut || direction_ == kSpArgInOut; }

  // What a call reports back for an output.
  void setReturned(int size, short nullIndicator);

 private:
  int set(const char* name, int direction, int type, int length, int size, void* value, short nullIndicator);

  std::optional<std::string> name_;
  int type_;
  int length_;
  int size_;
  int direction_;
  void* value_;
  int ok_;
  short nullIndicator_;
};

#endif  // ZQ_SQLOBJ_SPARG_H_
