#ifndef ZQ_TOOLS_MISC_ZQCMDLINE_H_
#define ZQ_TOOLS_MISC_ZQCMDLINE_H_

class ZQString;

// Answers questions about a program's argument vector: whether a flag is
// present and which value follows it. The vector belongs to the host
// program; the process-wide instance has none until the host sets one.
//
// Searches run from a cursor. The rewinding queries (isPresent*, getFirst*)
// start over at the program name; the others go on from the cursor, which
// a successful getter leaves on the value argument, so that the next
// getter for the same flag finds its next occurrence.
class ZQCmdLine {
 public:
  ZQCmdLine() = default;
  ZQCmdLine(int argc, char** argv) { setArgs(argc, argv); }

  // The process-wide instance; it never has arguments unless a host sets them.
  static ZQCmdLine& instance();

  void setArgs(int argc, char** argv);
  int argc() const { return argc_; }
  char** argv() const { return argv_; }

  // Moves the cursor to the program name and returns the vector.
  char** rewind();

  // Moves the cursor to the next argument equal to `flag`; 1 when found.
  int find(const char* flag);
  int findNext(const char* flag) { return find(flag); }
  // From the cursor on, moves to the first option argument ("-...")
  // containing `c`; 1 when found.
  int findChar(char c);

  int isPresent(const char* flag);
  int isPresentChar(char c);

  // Each getter finds `flag` and reads the argument after it; 1 when a
  // value was read, else 0 with `out` untouched.
  int getInt(const char* flag, int& out);
  int getDouble(const char* flag, double& out);
  int getCString(const char* flag, char*& out);  // the argument itself
  int getString(const char* flag, ZQString& out);

  int getFirstInt(const char* flag, int& out);
  int getFirstDouble(const char* flag, double& out);
  int getFirstCString(const char* flag, char*& out);
  int getFirstString(const char* flag, ZQString& out);

  // Writes the arguments to standard error on one line.
  void dump() const;

 private:
  // Finds `flag` and moves the cursor onto the argument after it; that
  // argument, or null when the flag or the value is missing.
  char* valueAfter(const char* flag);

  int argc_ = 0;
  char** argv_ = nullptr;    // null-terminated; not owned
  char** cursor_ = nullptr;  // null until the first rewind
};

#endif  // ZQ_TOOLS_MISC_ZQCMDLINE_H_
