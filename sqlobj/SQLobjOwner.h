// SQLobjOwner: what an object that runs statements on a session it links to
// (rather than on a DbmsSession) must offer them: the session's native
// handle, the clearing of its error list, and the recording of an error with
// the arguments of DbmsSession::setError.
#ifndef ZQ_SQLOBJ_SQLOBJOWNER_H_
#define ZQ_SQLOBJ_SQLOBJOWNER_H_

class SQLobjOwner {
 public:
  virtual ~SQLobjOwner() = default;

  // The native handle of the linked session, or null when not logged on.
  virtual void* nativeHandle() = 0;
  virtual void clearErrors() = 0;
  virtual void setError(const char* code, const char* message, const char* originator, const char* file, int line,
                        int number) = 0;
};

#endif  // ZQ_SQLOBJ_SQLOBJOWNER_H_
