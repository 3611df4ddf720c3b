/*
 * Collects a procedure's arguments as pointers to the caller's variables, then writes them into a
 * reusable call object and runs it. The arguments must be complete before the first run(), which
 * takes a call from the session by procedure name and argument count; the destructor hands it
 * back. As only pointers are kept, the names, numbers and text buffers must stay alive until run()
 * has returned.
 */
#include "sqlsvr/loaders/ProcedureCall.h"

#include <cstring>
#include <memory>

#include "formatter/src/base/HexText.h"
#include "sqlapi/DbmsSession.h"
#include "sqlsvr/SybaseSession.h"
#include "sqlsvr/SybaseStoredProc.h"

bool ProcedureRow::isNull(int column) const {
  const SQLvalue* value = row_ != nullptr ? row_->value(column) : nullptr;
  return value == nullptr || value->isNull() != 0;
}

const char* ProcedureRow::textAt(int column) const {
  const SQLvalue* value = row_ != nullptr ? row_->value(column) : nullptr;
  // A column the row lacks gives null and a NULL value gives an empty text, so a caller can tell a
  // row of the wrong shape from a missing value.
  if (value == nullptr) return nullptr;
  // A value's data always ends in a NUL after its length.
  return value->isNull() || value->data() == nullptr ? "" : value->data();
}

bool ProcedureRow::text(int column, char* out, int size) const {
  const char* data = textAt(column);
  if (data == nullptr || size < 1) return false;
  // The scan stops at size. For a 33-byte buffer, 32 characters fit with their terminator; 33 give
  // length 33 and are refused, not cut.
  size_t length = strnlen(data, static_cast<size_t>(size));
  if (length >= static_cast<size_t>(size)) return false;
  std::memcpy(out, data, length);
  out[length] = '\0';
  return true;
}

ProcedureCall::ProcedureCall(DbmsSession* session, const char* procedure) : session_(session), procedure_(procedure) {}

ProcedureCall::~ProcedureCall() {
  // owner_ is set only by takeCall(), so a call that was never run has nothing to give back.
  if (owner_ != nullptr) owner_->keepCall(std::move(call_));
}

ProcedureCall& ProcedureCall::in(const char* name, int* value) {
  args_.push_back({name, kSpArgIn, value, nullptr, 0});
  return *this;
}

ProcedureCall& ProcedureCall::in(const char* name, char* text, int size) {
  args_.push_back({name, kSpArgIn, nullptr, text, size});
  return *this;
}

ProcedureCall& ProcedureCall::out(const char* name, int* value) {
  args_.push_back({name, kSpArgOut, value, nullptr, 0});
  return *this;
}

ProcedureCall& ProcedureCall::out(const char* name, char* text, int size) {
  args_.push_back({name, kSpArgOut, nullptr, text, size});
  return *this;
}

bool ProcedureCall::takeCall() {
  if (call_ != nullptr) return true;
  owner_ = dynamic_cast<SybaseSession*>(session_->impl());
  if (owner_ == nullptr) return false;
  call_ = owner_->takeCall(procedure_.c_str(), static_cast<int>(args_.size()));
  return true;
}

void ProcedureCall::endTextOutputs() {
  for (const Arg& arg : args_) {
    // size leaves out the terminator: for size 32 this writes the last of the buffer's 33 bytes.
    if (arg.text != nullptr && arg.direction == kSpArgOut) arg.text[arg.size] = '\0';
  }
}

int ProcedureCall::run() {
  if (session_ == nullptr) return -1;
  if (!takeCall()) {
    endTextOutputs();
    return 0;
  }
  // A reused call may still hold rows. They go before the arguments are set, so that row() finds
  // none of them if an argument is refused.
  call_->result().clear();
  for (size_t i = 0; i < args_.size(); ++i) {
    const Arg& arg = args_[i];
    SpArg& target = *(*call_)[static_cast<int>(i)];
    int set = arg.number != nullptr ? target.setInt(arg.name, arg.direction, arg.number, 0)
                                    : target.setString(arg.name, arg.direction, arg.size, arg.text, 0);
    if (!set) return -1;
  }
  int rows = call_->execute(session_);
  endTextOutputs();
  return rows;
}

// Before a run (or after one that could not start) there are no rows: an
// empty row, which has no columns.
ProcedureRow ProcedureCall::row(int i) { return ProcedureRow(call_ != nullptr ? call_->getRow(i) : nullptr); }

bool decodeHexValue(const char* text, int length, char* out, int outSize) {
  std::memset(out, 0, static_cast<size_t>(outSize));
  if (text == nullptr || length < 0 || length > outSize) return false;
  int digits = static_cast<int>(std::strlen(text));
  // Each byte takes two digits: "4142" serves a length of 2, but a length of 3 needs six digits
  // and is refused. Surplus digits are accepted.
  if (2 * length > digits) return false;
  hexToBytes(text, digits, out, outSize, length);
  return true;
}
