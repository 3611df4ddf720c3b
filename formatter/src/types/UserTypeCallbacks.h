// UserTypeCallbacks: the validation routines of one user-defined data type,
// written by the application that uses the formatter.
//
// After a successful parse the formatter hands every parsed field whose
// definition names a validation routine to the callbacks registered under
// that name (see ZQFunctionKeyPairCollection). Which operation it calls
// depends on what the field's definition carries: name/value parameters,
// a context made by createContext, both or neither. A result other than 0
// means the field is valid. The callbacks are always called with
// formatterMutex held.
#ifndef ZQ_FORMATTER_SRC_TYPES_USERTYPECALLBACKS_H_
#define ZQ_FORMATTER_SRC_TYPES_USERTYPECALLBACKS_H_

class DbmsSession;
class NameValuePair;
class ZQParsedFields;

class UserTypeCallbacks {
 public:
  // Never called by the formatter; the application owns its callbacks.
  virtual ~UserTypeCallbacks() = default;

  // The parameter list ends with a pair whose two texts are null.
  virtual int validateWithParametersAndContext(DbmsSession* session, ZQParsedFields* fields, NameValuePair* parameters,
                                               void* context) = 0;
  virtual int validateWithContext(DbmsSession* session, ZQParsedFields* fields, void* context) = 0;
  virtual int validateWithParameters(DbmsSession* session, ZQParsedFields* fields, NameValuePair* parameters) = 0;
  virtual int validate(DbmsSession* session, ZQParsedFields* fields) = 0;
  // The context of the user parameter; null for none, in which case the
  // formatter asks again at the field's next validation.
  virtual void* createContext(const char* userParmName) = 0;
};

#endif  // ZQ_FORMATTER_SRC_TYPES_USERTYPECALLBACKS_H_
