// Test support: one anonymous block run through the database call interface
// the way the format loaders run theirs, with binds kept by placeholder name.
// Integers are 32-bit INTEGER binds; texts go in as NUL-terminated STRING and
// come back as VARCHAR2 of the loader's width; array columns are bound with
// one element a row.
#ifndef ZQ_SCHEMA_ROUTINES_OCIBLOCKCALL_H_
#define ZQ_SCHEMA_ROUTINES_OCIBLOCKCALL_H_

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/oci/oci.h"

namespace zqschema {

// A logon with the one cursor the loaders use; closed when destroyed.
class OciTestSession {
 public:
  OciTestSession() = default;
  OciTestSession(const OciTestSession&) = delete;
  OciTestSession& operator=(const OciTestSession&) = delete;
  ~OciTestSession() {
    if (cursor_.state != nullptr) oclose(&cursor_);
    if (lda_.state != nullptr) ologof(&lda_);
  }

  // 0 when logged on with the cursor open.
  int open(const std::string& server, const char* user, const char* password) {
    int rc = olog(&lda_, &hda_, user, -1, password, -1, server.c_str(), -1, 0);
    return rc != 0 ? rc : oopen(&cursor_, &lda_, nullptr, -1, -1, nullptr, -1);
  }
  OciCursor* cursor() { return &cursor_; }

 private:
  OciLogon lda_{};
  OciHostArea hda_{};
  OciCursor cursor_{};
};

class OciBlockCall {
 public:
  explicit OciBlockCall(OciCursor* cursor) : cursor_(cursor) {}

  // Binds to add before run().
  void integer(const char* name, int64_t value = 0, int width = 4) { slot(name, width, kExtInteger).setInteger(value); }
  void textIn(const char* name, const std::string& value, int width) {
    Slot& s = slot(name, width, kExtString);
    std::memcpy(s.bytes.data(), value.data(), std::min<size_t>(value.size(), s.bytes.size() - 1));
  }
  void textOut(const char* name, int width) { slot(name, width, kExtVarchar2); }
  // An array column of the fetch step: 4 for integers, else a text width.
  void column(const char* name, int width) { columns_.push_back(Column{name, width}); }

  // Parses and binds everything, then executes: the call's result, -1 when
  // a parse or bind failed. :rc starts at 1, so a block that leaves it alone
  // is told apart from one that answers 0.
  int run(const char* statement, uint32_t rows = 0) {
    integer(":rc", 1);
    if (oparse(cursor_, statement, -1, 0, 2) != 0) return -1;
    for (auto& [name, s] : scalars_) {
      if (obndrv(cursor_, name.c_str(), -1, s.bytes.data(), s.width, s.type, -1, &s.indicator, nullptr, -1, -1) != 0) {
        return -1;
      }
    }
    for (Column& c : columns_) {
      size_t width = static_cast<size_t>(c.width);
      c.values.assign(rows * width, 0);
      c.indicators.assign(rows, 0);
      c.lengths.assign(rows, static_cast<uint16_t>(c.width));
      c.codes.assign(rows, 0);
      if (obndra(cursor_, c.name.c_str(), -1, c.values.data(), c.width, c.type(), -1, c.indicators.data(),
                 c.lengths.data(), c.codes.data(), rows, nullptr, nullptr, -1, -1) != 0) {
        return -1;
      }
    }
    return oexec(cursor_);
  }

  int32_t rc() const { return integerOf(":rc"); }
  int32_t integerOf(const std::string& name) const {
    int32_t v = 0;
    std::memcpy(&v, scalars_.at(name).bytes.data(), 4);
    return v;
  }
  std::string textOf(const std::string& name) const { return scalars_.at(name).bytes.data(); }
  bool isNull(const std::string& name) const { return scalars_.at(name).indicator == -1; }

  // Row values of an array column.
  int32_t integerAt(const std::string& name, size_t row) const {
    int32_t v = 0;
    std::memcpy(&v, &columnOf(name).values[row * 4], 4);
    return v;
  }
  std::string textAt(const std::string& name, size_t row) const {
    const Column& c = columnOf(name);
    return std::string(&c.values[row * static_cast<size_t>(c.width)], c.lengths[row]);
  }

 private:
  struct Slot {
    int width = 0;
    int type = 0;
    std::vector<char> bytes;  // one spare byte keeps out texts terminated
    int16_t indicator = 0;
    void setInteger(int64_t value) {
      if (width == 8) {
        std::memcpy(bytes.data(), &value, 8);
      } else {
        int32_t v = static_cast<int32_t>(value);
        std::memcpy(bytes.data(), &v, 4);
      }
    }
  };
  struct Column {
    std::string name;
    int width;
    std::vector<char> values = {};
    std::vector<int16_t> indicators = {};
    std::vector<uint16_t> lengths = {};
    std::vector<uint16_t> codes = {};
    int type() const { return width == 4 ? kExtInteger : kExtVarchar2; }
  };

  Slot& slot(const char* name, int width, int type) {
    Slot& s = scalars_[name];
    s.width = width;
    s.type = type;
    s.bytes.assign(static_cast<size_t>(width) + 1, 0);
    return s;
  }
  const Column& columnOf(const std::string& name) const {
    for (const Column& c : columns_) {
      if (c.name == name) return c;
    }
    return columns_.front();
  }

  OciCursor* cursor_;
  std::map<std::string, Slot> scalars_;
  std::vector<Column> columns_;
};

}  // namespace zqschema

#endif  // ZQ_SCHEMA_ROUTINES_OCIBLOCKCALL_H_
