// ZQFormatter: the application's handle on one formatter engine.
//
// Add input messages with the names of their input formats, name the output
// formats wanted, then parse (or reformat, which parses when needed) and read
// the results: field texts, the parsed messages with their components and
// fields, and the output message groups with their messages.
//
//   ZQFormatter formatter(session);
//   formatter.addInputMessage("ORDER_IN", bytes, length);
//   formatter.addOutputFormat("ORDER_OUT");
//   if (formatter.reformat()) {
//     OutMsgGroup* group = nullptr;
//     formatter.getOutMsgGroup("ORDER_OUT", group);
//     formatter.getOutMsgGroupMsg(group, 0, data, dataLength);
//   }
//
// Everything handed out (field texts, parsed messages and their names and
// values, output groups and output message data) belongs to the engine and
// lives until an input message is added after a parse, disconnect or
// destruction. A look-up that finds nothing without the engine raising an
// error answers 1 with a null value. Every int operation passes its result
// through RV; a failure leaves the engine's error number and text, or API
// code 1 without an engine. Copies share one implementation object.
//
// The text that getError and getErrorMsg hand out is not one of the
// engine's results: it belongs to the handle's error record and lives until
// the next int operation on this handle or on a copy of it (any getter
// included), which replaces the record. Copy it before making another call.
#ifndef ZQ_INTERFACE_ZQFORMATTER_H_
#define ZQ_INTERFACE_ZQFORMATTER_H_

#include "ZQExport.h"

class DbmsSession;
class OutMsgGroup;
class ParsedMessage;
class ZQFormatterImpl;
class ZQFunctionKeyPairCollection;

class ZQ_EXPORT ZQFormatter {
 public:
  ZQFormatter();
  // An engine that loads its formats through the session (a ZQDbms converts
  // to one); the session must outlive the engine.
  explicit ZQFormatter(DbmsSession* session);
  // keyPairs: the caller's user-type validation routines; they must live as
  // long as the engine.
  ZQFormatter(DbmsSession* session, ZQFunctionKeyPairCollection* keyPairs);
  ZQFormatter(const ZQFormatter& other);
  ZQFormatter& operator=(const ZQFormatter& other);

  virtual ~ZQFormatter();
  // formatName names the message's input format.
  virtual void addInputMessage(const char* formatName, const char* message, int length);
  virtual void addOutputFormat(const char* formatName);
  // Replaces the engine by a new one on the session.
  [[nodiscard]] virtual int connect(DbmsSession* session, ZQFunctionKeyPairCollection* keyPairs);
  virtual void disconnect();
  virtual int getError(long& code, const char*& text);
  virtual long getErrorNo();
  virtual int getErrorMsg(const char*& text);
  [[nodiscard]] virtual int getFieldAscii(const char* fieldName, int instance, const char*& value);
  [[nodiscard]] virtual int getFieldAscii(int domain, int instance, const char*& value);
  [[nodiscard]] virtual int getFieldAsciiByTag(const char* tag, int instance, const char*& value);
  [[nodiscard]] virtual int getOutMsgCount(int& count);
  [[nodiscard]] virtual int getOutMsgGroup(const char* formatName, OutMsgGroup*& group);
  [[nodiscard]] virtual int getOutMsgGroupMsgCount(OutMsgGroup* group, int& count);
  [[nodiscard]] virtual int getOutMsgGroupMsg(OutMsgGroup* group, int index, const char*& data, long& length);
  [[nodiscard]] virtual int getParsedMsgCount(int& count);
  [[nodiscard]] virtual int getParsedMsg(int index, ParsedMessage*& msg);
  // Components of a compound message, fields of a flat one.
  [[nodiscard]] virtual int getParsedMsgCompCount(ParsedMessage* msg, int& count);
  [[nodiscard]] virtual int getParsedMsgCompMsg(ParsedMessage* msg, int index, ParsedMessage*& component);
  // kind 1 flat, 2 compound.
  [[nodiscard]] virtual int getParsedMsgInfo(ParsedMessage* msg, const char*& formatName, int& kind);
  [[nodiscard]] virtual int getParsedMsgFieldAsciiValue(ParsedMessage* msg, int index, const char*& value, int& length);
  [[nodiscard]] virtual int getParsedMsgFieldName(ParsedMessage* msg, int index, const char*& name);
  [[nodiscard]] virtual int getParsedMsgFieldRawValue(ParsedMessage* msg, int index, const char*& data, int& length,
                                                      int& dataType, const char*& typeName);
  [[nodiscard]] virtual int parse();
  [[nodiscard]] virtual int preloadInFormat(const char* name);
  [[nodiscard]] virtual int preloadOutFormat(const char* name);
  [[nodiscard]] virtual int reformat();
  virtual void setUserTypeValidationOn();
  virtual void setUserTypeValidationOff();
  virtual int userTypeValidationIsOn();

  // The engine uses the session for its loads from now on.
  void resetDbmsSession(DbmsSession* session);

 protected:
  // Every int result passes here; a derived class sees them all.
  virtual int RV(int result, int apiCode, const char* text);

 private:
  ZQFormatterImpl* impl_;
};

#endif  // ZQ_INTERFACE_ZQFORMATTER_H_
