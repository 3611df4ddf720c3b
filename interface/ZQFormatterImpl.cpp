/*
 * Turns the engine's answers into results of 1 or 0 and output arguments. The holder owns the
 * engine, and views_ keeps what stands behind the parsed-message handles, so the views are cleared
 * before the engine drops its messages or is destroyed. Without an engine, calls with a result
 * answer missing() and the void ones do nothing. After a failure generalRecord() supplies the
 * number and text.
 */
#include "interface/ZQFormatterImpl.h"

#include <new>

#include "formatter/src/FieldView.h"
#include "formatter/src/Formatter.h"
#include "formatter/src/FormatterHolder.h"
#include "formatter/src/MessageView.h"
#include "formatter/src/base/FormatterErrorCodes.h"
#include "formatter/src/base/FormatterErrorMessages.h"
#include "formatter/src/types/DataType.h"

ZQFormatterImpl::ZQFormatterImpl() = default;
// The header only forward-declares FormatterHolder, and the unique_ptr needs the full type to
// delete it, so the destructor is defined here, where FormatterHolder.h is included.
ZQFormatterImpl::~ZQFormatterImpl() = default;

Formatter* ZQFormatterImpl::engine() const { return holder_ ? holder_->formatter() : nullptr; }

std::unique_ptr<ApiErrorRecord> ZQFormatterImpl::generalRecord() {
  // Tested before the engine, because allocationFailed() has reset the engine by then and its own
  // error number need not describe the failure.
  if (outOfMemory_) return ApiErrorRecord::make(kFmtNoMemory, formatterErrorMessage(kFmtNoMemory));
  Formatter* formatter = engine();
  if (formatter == nullptr) return ApiErrorRecord::make(1, nullptr);
  return ApiErrorRecord::make(formatter->getErrorNo(), formatter->getErrorMsg());
}

int ZQFormatterImpl::allocationFailed() {
  views_.clear();
  if (Formatter* formatter = engine()) {
    formatter->reset();
    formatter->dropSpares();
  }
  // Stays set until the next guarded call, because RV() puts the returned 0 through check() once
  // more and the record must come out the same.
  outOfMemory_ = true;
  return check(0, 0, nullptr);
}

// Needs an engine, which callers test for first. A missing instance of QTY gives null with an
// engine error and so 0; an unknown tag gives null with error number 0 and so 1.
int ZQFormatterImpl::lookupResult(const void* value) const {
  return value != nullptr || engine()->getErrorNo() == 0 ? 1 : 0;
}

int ZQFormatterImpl::connect(DbmsSession* session, ZQFunctionKeyPairCollection* keyPairs) {
  disconnect();
  // nothrow covers only the holder's own memory and then leaves a null holder; a bad_alloc thrown
  // inside its constructor still goes to guarded(). Either way the old engine is already gone.
  holder_.reset(new (std::nothrow) FormatterHolder(session, keyPairs));
  return engine() != nullptr ? 1 : missing();
}

void ZQFormatterImpl::disconnect() {
  views_.clear();
  holder_.reset();
}

void ZQFormatterImpl::addInputMessage(const char* formatName, const char* message, int length) {
  Formatter* formatter = engine();
  if (formatter == nullptr) return;
  // The engine may discard its parsed messages here, and the views with them.
  views_.clear();
  formatter->addInputMessage(formatName, message, length);
}

void ZQFormatterImpl::addOutputFormat(const char* formatName) {
  if (Formatter* formatter = engine()) formatter->addOutputFormat(formatName);
}

void ZQFormatterImpl::setUserTypeValidation(int on) {
  Formatter* formatter = engine();
  if (formatter == nullptr) return;
  if (on) {
    formatter->setUserTypeValidationOn();
  } else {
    formatter->setUserTypeValidationOff();
  }
}

void ZQFormatterImpl::resetDbmsSession(DbmsSession* session) {
  if (Formatter* formatter = engine()) formatter->resetDbmsSession(session);
}

int ZQFormatterImpl::userTypeValidationIsOn() {
  Formatter* formatter = engine();
  return formatter ? formatter->userTypeValidationIsOn() : missing();
}

int ZQFormatterImpl::parse() { return engine() ? engine()->parse() : missing(); }
int ZQFormatterImpl::reformat() { return engine() ? engine()->reformat() : missing(); }

int ZQFormatterImpl::preloadFormat(const char* name, int isInput) {
  return engine() ? engine()->preloadFormat(name, isInput) : missing();
}

int ZQFormatterImpl::getFieldAscii(const char* fieldName, int instance, const char*& value) {
  if (!engine()) return missing();
  // Written before the result is known: a failed look-up leaves null in value, whereas a call
  // without an engine leaves it alone.
  value = engine()->getFieldAscii(fieldName, instance);
  return lookupResult(value);
}

int ZQFormatterImpl::getFieldAscii(int domain, int instance, const char*& value) {
  if (!engine()) return missing();
  value = engine()->getFieldAscii(domain, instance);
  return lookupResult(value);
}

int ZQFormatterImpl::getFieldAsciiByTag(const char* tag, int instance, const char*& value) {
  if (!engine()) return missing();
  value = engine()->getFieldAsciiByTag(tag, instance);
  return lookupResult(value);
}

int ZQFormatterImpl::getOutMsgCount(int& count) {
  if (!engine()) return missing();
  count = engine()->getOutMsgCount();
  return 1;
}

int ZQFormatterImpl::getOutMsgGroup(const char* formatName, OutMsgGroup*& group) {
  if (!engine()) return missing();
  group = engine()->getOutMsgGroup(formatName);
  return lookupResult(group);
}

int ZQFormatterImpl::getOutMsgGroupMsgCount(OutMsgGroup* group, int& count) {
  if (!engine()) return missing();
  if (group == nullptr) return 0;
  count = Formatter::getOutMsgGroupMsgCount(group);
  return 1;
}

int ZQFormatterImpl::getOutMsgGroupMsg(OutMsgGroup* group, int index, const char*& data, long& length) {
  if (!engine()) return missing();
  // Locals take the engine's answer first, so a failure leaves the caller's arguments as they
  // were; they also bridge the engine's int length and the caller's long.
  const char* bytes = nullptr;
  int byteCount = 0;
  if (!Formatter::getOutMsgGroupMsg(group, index, bytes, byteCount)) return 0;
  data = bytes;
  length = byteCount;
  return 1;
}

int ZQFormatterImpl::getParsedMsgCount(int& count) {
  if (!engine()) return missing();
  count = engine()->getParsedMsgCount();
  return 1;
}

int ZQFormatterImpl::getParsedMsg(int index, ParsedMessage*& msg) {
  if (!engine()) return missing();
  msg = engine()->getParsedMsg(index);
  return lookupResult(msg);
}

int ZQFormatterImpl::getParsedMsgCompCount(ParsedMessage* msg, int& count) {
  if (!engine()) return missing();
  MessageView* view = views_.viewOf(msg);
  if (view == nullptr) return 0;
  count = view->childCount();
  return 1;
}

int ZQFormatterImpl::getParsedMsgCompMsg(ParsedMessage* msg, int index, ParsedMessage*& component) {
  if (!engine()) return missing();
  MessageView* view = views_.viewOf(msg);
  if (view == nullptr) return 0;
  // msg is a copy of the caller's pointer, so one variable can serve as message and component when
  // walking down a tree. An index without a component gives a null handle, and lookupResult()
  // decides between 1 and 0.
  component = views_.handleOf(view->componentAt(index));
  return lookupResult(component);
}

int ZQFormatterImpl::getParsedMsgInfo(ParsedMessage* msg, const char*& formatName, int& kind) {
  if (!engine()) return missing();
  MessageView* view = views_.viewOf(msg);
  if (view == nullptr) return 0;
  int viewKind = 0;
  const char* name = view->info(viewKind);
  if (name == nullptr) return 0;
  formatName = name;
  kind = viewKind;
  return 1;
}

// Folds a missing message and a missing field into one null, so the field getters need a single
// test.
FieldView* ZQFormatterImpl::field(ParsedMessage* msg, int index) {
  MessageView* view = views_.viewOf(msg);
  return view != nullptr ? view->fieldAt(index) : nullptr;
}

int ZQFormatterImpl::getParsedMsgFieldAsciiValue(ParsedMessage* msg, int index, const char*& value, int& length) {
  if (!engine()) return missing();
  FieldView* fieldView = field(msg, index);
  if (fieldView == nullptr) return 0;
  int textLength = 0;
  const char* text = fieldView->asciiValue(textLength);
  if (text == nullptr) return 0;
  value = text;
  length = textLength;
  return 1;
}

int ZQFormatterImpl::getParsedMsgFieldName(ParsedMessage* msg, int index, const char*& name) {
  if (!engine()) return missing();
  FieldView* fieldView = field(msg, index);
  const char* fieldName = fieldView != nullptr ? fieldView->name() : nullptr;
  if (fieldName == nullptr || *fieldName == '\0') return 0;
  name = fieldName;
  return 1;
}

int ZQFormatterImpl::getParsedMsgFieldRawValue(ParsedMessage* msg, int index, const char*& data, int& length,
                                               int& dataType, const char*& typeName) {
  if (!engine()) return missing();
  FieldView* fieldView = field(msg, index);
  if (fieldView == nullptr) return 0;
  // rawValue() must run first, as it fills the dataType that the next line looks up: 2 for QTY
  // gives "Ascii Numeric". The data is not tested for null, so an existing field answers 1.
  data = fieldView->rawValue(dataType, length);
  typeName = dataTypeDisplayName(dataType);
  return 1;
}
