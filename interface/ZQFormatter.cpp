/*
 * Forwards the application's calls to an implementation object that copies of a handle share by
 * reference count. An operation with an int result goes through two layers: guarded() runs the
 * engine call and turns a failed allocation into an error, then the virtual RV() sees the result
 * and by default hands it to check(), which keeps the error record. The error getters skip both
 * layers, so reading an error does not pass through the check that records one.
 */
#include "interface/ZQFormatter.h"

#include "interface/ZQFormatterImpl.h"

// Every call that can allocate runs through guarded(): running out of
// memory becomes the formatter's out-of-memory error, never an exception.

ZQFormatter::ZQFormatter() : impl_(new ZQFormatterImpl()) {}

ZQFormatter::ZQFormatter(DbmsSession* session) : impl_(new ZQFormatterImpl()) {
  // A constructor has no result to give, and a virtual call to RV() here could not reach a derived
  // class, so a caller learns of a failure only from the error getters or a later call.
  impl_->guarded([&] { return impl_->connect(session, nullptr); });
}

ZQFormatter::ZQFormatter(DbmsSession* session, ZQFunctionKeyPairCollection* keyPairs) : impl_(new ZQFormatterImpl()) {
  impl_->guarded([&] { return impl_->connect(session, keyPairs); });
}

// Counts this handle as one more holder; without retain(), the release() in its destructor would
// give up a share that belongs to another handle.
ZQFormatter::ZQFormatter(const ZQFormatter& other) : impl_(other.impl_) { impl_->retain(); }

ZQFormatter& ZQFormatter::operator=(const ZQFormatter& other) {
  shareImpl(impl_, other.impl_);
  return *this;
}

ZQFormatter::~ZQFormatter() { impl_->release(); }

int ZQFormatter::RV(int result, int apiCode, const char* text) { return impl_->check(result, apiCode, text); }

void ZQFormatter::addInputMessage(const char* formatName, const char* message, int length) {
  impl_->guarded([&] {
    // The engine call returns nothing, and the 1 only satisfies guarded(). The result is dropped,
    // so a failed allocation shows only in the error getters, and only until the next operation.
    impl_->addInputMessage(formatName, message, length);
    return 1;
  });
}

void ZQFormatter::addOutputFormat(const char* formatName) {
  impl_->guarded([&] {
    impl_->addOutputFormat(formatName);
    return 1;
  });
}

int ZQFormatter::connect(DbmsSession* session, ZQFunctionKeyPairCollection* keyPairs) {
  // When memory runs out, check() runs twice: guarded() has already called it, and RV() calls it
  // again with the same 0.
  return RV(impl_->guarded([&] { return impl_->connect(session, keyPairs); }), 0, nullptr);
}

void ZQFormatter::disconnect() { impl_->disconnect(); }

int ZQFormatter::getError(long& code, const char*& text) { return impl_->getError(code, text); }
long ZQFormatter::getErrorNo() { return impl_->getErrorNo(); }
int ZQFormatter::getErrorMsg(const char*& text) { return impl_->getErrorMsg(text); }

int ZQFormatter::getFieldAscii(const char* fieldName, int instance, const char*& value) {
  // The lambda captures by reference, so the implementation writes straight into the caller's
  // variable; guarded() runs it before returning, so the references stay valid.
  return RV(impl_->guarded([&] { return impl_->getFieldAscii(fieldName, instance, value); }), 0, nullptr);
}

int ZQFormatter::getFieldAscii(int domain, int instance, const char*& value) {
  return RV(impl_->guarded([&] { return impl_->getFieldAscii(domain, instance, value); }), 0, nullptr);
}

int ZQFormatter::getFieldAsciiByTag(const char* tag, int instance, const char*& value) {
  return RV(impl_->guarded([&] { return impl_->getFieldAsciiByTag(tag, instance, value); }), 0, nullptr);
}

int ZQFormatter::getOutMsgCount(int& count) {
  return RV(impl_->guarded([&] { return impl_->getOutMsgCount(count); }), 0, nullptr);
}

int ZQFormatter::getOutMsgGroup(const char* formatName, OutMsgGroup*& group) {
  return RV(impl_->guarded([&] { return impl_->getOutMsgGroup(formatName, group); }), 0, nullptr);
}

int ZQFormatter::getOutMsgGroupMsgCount(OutMsgGroup* group, int& count) {
  return RV(impl_->guarded([&] { return impl_->getOutMsgGroupMsgCount(group, count); }), 0, nullptr);
}

int ZQFormatter::getOutMsgGroupMsg(OutMsgGroup* group, int index, const char*& data, long& length) {
  return RV(impl_->guarded([&] { return impl_->getOutMsgGroupMsg(group, index, data, length); }), 0, nullptr);
}

int ZQFormatter::getParsedMsgCount(int& count) {
  return RV(impl_->guarded([&] { return impl_->getParsedMsgCount(count); }), 0, nullptr);
}

int ZQFormatter::getParsedMsg(int index, ParsedMessage*& msg) {
  return RV(impl_->guarded([&] { return impl_->getParsedMsg(index, msg); }), 0, nullptr);
}

int ZQFormatter::getParsedMsgCompCount(ParsedMessage* msg, int& count) {
  return RV(impl_->guarded([&] { return impl_->getParsedMsgCompCount(msg, count); }), 0, nullptr);
}

int ZQFormatter::getParsedMsgCompMsg(ParsedMessage* msg, int index, ParsedMessage*& component) {
  return RV(impl_->guarded([&] { return impl_->getParsedMsgCompMsg(msg, index, component); }), 0, nullptr);
}

int ZQFormatter::getParsedMsgInfo(ParsedMessage* msg, const char*& formatName, int& kind) {
  return RV(impl_->guarded([&] { return impl_->getParsedMsgInfo(msg, formatName, kind); }), 0, nullptr);
}

int ZQFormatter::getParsedMsgFieldAsciiValue(ParsedMessage* msg, int index, const char*& value, int& length) {
  return RV(impl_->guarded([&] { return impl_->getParsedMsgFieldAsciiValue(msg, index, value, length); }), 0, nullptr);
}

int ZQFormatter::getParsedMsgFieldName(ParsedMessage* msg, int index, const char*& name) {
  return RV(impl_->guarded([&] { return impl_->getParsedMsgFieldName(msg, index, name); }), 0, nullptr);
}

int ZQFormatter::getParsedMsgFieldRawValue(ParsedMessage* msg, int index, const char*& data, int& length, int& dataType,
                                           const char*& typeName) {
  return RV(
      impl_->guarded([&] { return impl_->getParsedMsgFieldRawValue(msg, index, data, length, dataType, typeName); }), 0,
      nullptr);
}

int ZQFormatter::parse() {
  return RV(impl_->guarded([&] { return impl_->parse(); }), 0, nullptr);
}
int ZQFormatter::preloadInFormat(const char* name) {
  // One engine call serves both directions: 1 asks for an input format, 0 for an output format.
  return RV(impl_->guarded([&] { return impl_->preloadFormat(name, 1); }), 0, nullptr);
}
int ZQFormatter::preloadOutFormat(const char* name) {
  return RV(impl_->guarded([&] { return impl_->preloadFormat(name, 0); }), 0, nullptr);
}
int ZQFormatter::reformat() {
  return RV(impl_->guarded([&] { return impl_->reformat(); }), 0, nullptr);
}
// The two setters run outside guarded() and RV(), so they leave the error record and the
// out-of-memory flag as they were.
void ZQFormatter::setUserTypeValidationOn() { impl_->setUserTypeValidation(1); }
void ZQFormatter::setUserTypeValidationOff() { impl_->setUserTypeValidation(0); }
int ZQFormatter::userTypeValidationIsOn() {
  // A 0 means that validation is off or that there is no engine; RV() gets the same 0 in both
  // cases, so a derived class that counts zeros counts both.
  return RV(impl_->guarded([&] { return impl_->userTypeValidationIsOn(); }), 0, nullptr);
}
void ZQFormatter::resetDbmsSession(DbmsSession* session) { impl_->resetDbmsSession(session); }
