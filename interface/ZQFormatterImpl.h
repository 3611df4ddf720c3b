// The private half of ZQFormatter: the engine's holder (owned), the views
// behind the parsed-message handles, and the error record.
#ifndef ZQ_INTERFACE_ZQFORMATTERIMPL_H_
#define ZQ_INTERFACE_ZQFORMATTERIMPL_H_

#include <new>

#include "interface/ApiImpl.h"
#include "interface/ParsedMessageViews.h"

class DbmsSession;
class FieldView;
class Formatter;
class FormatterHolder;
class OutMsgGroup;
class ParsedMessage;
class ZQFunctionKeyPairCollection;

class ZQFormatterImpl : public ApiImpl {
 public:
  ZQFormatterImpl();
  ~ZQFormatterImpl() override;

  void addInputMessage(const char* formatName, const char* message, int length);
  void addOutputFormat(const char* formatName);
  int connect(DbmsSession* session, ZQFunctionKeyPairCollection* keyPairs);
  void disconnect();
  int getFieldAscii(const char* fieldName, int instance, const char*& value);
  int getFieldAscii(int domain, int instance, const char*& value);
  int getFieldAsciiByTag(const char* tag, int instance, const char*& value);
  int getOutMsgCount(int& count);
  int getOutMsgGroup(const char* formatName, OutMsgGroup*& group);
  int getOutMsgGroupMsgCount(OutMsgGroup* group, int& count);
  int getOutMsgGroupMsg(OutMsgGroup* group, int index, const char*& data, long& length);
  int getParsedMsgCount(int& count);
  int getParsedMsg(int index, ParsedMessage*& msg);
  int getParsedMsgCompCount(ParsedMessage* msg, int& count);
  int getParsedMsgCompMsg(ParsedMessage* msg, int index, ParsedMessage*& component);
  int getParsedMsgInfo(ParsedMessage* msg, const char*& formatName, int& kind);
  int getParsedMsgFieldAsciiValue(ParsedMessage* msg, int index, const char*& value, int& length);
  int getParsedMsgFieldName(ParsedMessage* msg, int index, const char*& name);
  int getParsedMsgFieldRawValue(ParsedMessage* msg, int index, const char*& data, int& length, int& dataType,
                                const char*& typeName);
  int parse();
  int preloadFormat(const char* name, int isInput);
  int reformat();
  void setUserTypeValidation(int on);
  int userTypeValidationIsOn();
  void resetDbmsSession(DbmsSession* session);

  // Runs one call into the engine and returns its result. When memory runs
  // out inside it, what the engine was building may be half made: the
  // engine drops its input messages and everything parsed or built from
  // them, the failure is recorded as the formatter's out-of-memory error and
  // the answer is 0, instead of an exception through the application.
  template <class Call>
  int guarded(Call call) {
    outOfMemory_ = false;
    try {
      return call();
    } catch (const std::bad_alloc&) {
      return allocationFailed();
    }
  }

 protected:
  std::unique_ptr<ApiErrorRecord> generalRecord() override;

 private:
  // Null without an engine.
  Formatter* engine() const;
  // 1 for a value; for none, 0 when the engine raised an error, else 1.
  int lookupResult(const void* value) const;
  // Field i of the message; null when the message or the field is missing.
  FieldView* field(ParsedMessage* msg, int index);
  // The clean-up and record of guarded(); 0.
  int allocationFailed();

  std::unique_ptr<FormatterHolder> holder_;
  ParsedMessageViews views_;
  bool outOfMemory_ = false;  // the last guarded call ran out of memory
};

#endif  // ZQ_INTERFACE_ZQFORMATTERIMPL_H_
