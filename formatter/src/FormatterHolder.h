// FormatterHolder: the owner of one Formatter, and the handle by which the
// formatter names itself to the rules engine.
//
// Holders also keep the process-wide objects that formatters share (the
// data type objects, the date/time patterns and the loaded output controls)
// alive: each holder retains
// them while it lives, and they are freed only when the last holder goes,
// never under a formatter that still uses them.
#ifndef ZQ_FORMATTER_SRC_FORMATTERHOLDER_H_
#define ZQ_FORMATTER_SRC_FORMATTERHOLDER_H_

class DbmsSession;
class Formatter;
class ZQFunctionKeyPairCollection;

class FormatterHolder {
 public:
  explicit FormatterHolder(DbmsSession* session);
  // With the caller's user-type validation routines (not owned).
  FormatterHolder(DbmsSession* session, ZQFunctionKeyPairCollection* callbacks);
  ~FormatterHolder();

  FormatterHolder(const FormatterHolder&) = delete;
  FormatterHolder& operator=(const FormatterHolder&) = delete;

  // A new formatter, or null when memory runs out.
  static Formatter* createFormatter(DbmsSession* session, FormatterHolder* owner,
                                    ZQFunctionKeyPairCollection* callbacks);

  // Null only when the formatter could not be made.
  Formatter* formatter() const { return formatter_; }

 private:
  Formatter* formatter_;
};

#endif  // ZQ_FORMATTER_SRC_FORMATTERHOLDER_H_
