#include "sqlsvr/loaders/ProcedureCall.h"

#include <cstring>
#include <memory>

#include "formatter/src/base/HexText.h"
#include "sqlapi/DbmsSession.h"
#include "sqlobj/StoredProc.h"

class ProcedureCall::Impl {
 public:
  Impl(const char* name, int argCount, int dbmsType) : call(name, argCount, dbmsType) {}
  StoredProc call;
};

bool ProcedureRow::isNull(int column) const {
  const SQLvalue* value = row_ != nullptr ? row_->value(column) : nullptr;
  return value == nullptr || value->isNull() != 0;
}

int ProcedureRow::integer(int column) const {
  const SQLvalue* value = row_ != nullptr ? row_->value(column) : nullptr;
  int number = 0;
  return value != nullptr && value->getInt(number) ? number : 0;
}

bool ProcedureRow::text(int column, char* out, int size) const {
  const SQLvalue* value = row_ != nullptr ? row_->value(column) : nullptr;
  if (value == nullptr || size < 1) return false;
  const char* data = value->data() != nullptr ? value->data() : "";
  size_t length = value->isNull() ? 0 : strnlen(data, static_cast<size_t>(value->length()));
  if (length >= static_cast<size_t>(size)) return false;
  std::memcpy(out, data, length);
  out[length] = '\0';
  return true;
}

ProcedureCall::ProcedureCall(DbmsSession* session, const char* procedure) : session_(session), procedure_(procedure) {}

ProcedureCall::~ProcedureCall() { delete impl_; }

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

int ProcedureCall::run() {
  if (session_ == nullptr) return -1;
  delete impl_;
  impl_ = new Impl(procedure_.c_str(), static_cast<int>(args_.size()), session_->dbmsType());
  for (size_t i = 0; i < args_.size(); ++i) {
    const Arg& arg = args_[i];
    SpArg& target = impl_->call[static_cast<int>(i)];
    int set = arg.number != nullptr ? target.setInt(arg.name, arg.direction, arg.number, 0)
                                    : target.setString(arg.name, arg.direction, arg.size, arg.text, 0);
    if (!set) return -1;
  }
  int rows = impl_->call.execute(session_);
  // Text outputs end within their buffers whatever came back.
  for (const Arg& arg : args_) {
    if (arg.text != nullptr && arg.direction == kSpArgOut) arg.text[arg.size] = '\0';
  }
  return rows;
}

// Before a run (or after one that could not start) there are no rows: an
// empty row, which has no columns.
ProcedureRow ProcedureCall::row(int i) { return ProcedureRow(impl_ != nullptr ? impl_->call.GetRow(i) : nullptr); }

bool decodeHexValue(const char* text, int length, char* out, int outSize) {
  std::memset(out, 0, static_cast<size_t>(outSize));
  if (text == nullptr || length < 0 || length > outSize) return false;
  int digits = static_cast<int>(std::strlen(text));
  if (2 * length > digits) return false;
  hexToBytes(text, digits, out, outSize, length);
  return true;
}
