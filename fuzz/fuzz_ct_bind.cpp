// A row fetched through the client library into a binding of any datatype,
// format and maximum length: nothing may be written past the bound buffer,
// which is a heap block of exactly the length the binding states (of the
// datatype's own size for CS_UNUSED), and a fixed-size datatype bound shorter
// than its values must be refused.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/FuzzInput.h"
#include "platform/ctlib/CtValueCodec.h"
#include "platform/ctlib/ctlib.h"
#include "testsupport/DbTestServer.h"

namespace {

struct Session {
  zqdb::DbTestServer server;
  CtContext* context = nullptr;
  CtCommand* command = nullptr;

  Session() {
    CtConnection* connection = nullptr;
    if (!server.status().ok() || cs_ctx_alloc(CS_VERSION_110, &context) != CS_SUCCEED ||
        ct_init(context, CS_VERSION_110) != CS_SUCCEED || ct_con_alloc(context, &connection) != CS_SUCCEED) {
      std::abort();
    }
    ct_con_props(connection, CS_SET, CS_USERNAME, const_cast<char*>(zqdb::DbTestServer::kUser), CS_NULLTERM, nullptr);
    ct_con_props(connection, CS_SET, CS_PASSWORD, const_cast<char*>(zqdb::DbTestServer::password()), CS_NULLTERM,
                 nullptr);
    if (ct_connect(connection, server.path().c_str(), CS_NULLTERM) != CS_SUCCEED ||
        ct_cmd_alloc(connection, &command) != CS_SUCCEED) {
      std::abort();
    }
  }
};

std::string hex(const std::string& bytes) {
  std::string out;
  char digits[3];
  for (unsigned char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", c);
    out += digits;
  }
  return out;
}

// The value of the row's one column, as a select list item.
std::string valueItem(FuzzInput& input) {
  switch (input.below(6)) {
    case 0: {
      int64_t number = 0;
      for (int i = 0; i < 8; ++i) number = (number << 8) | input.byte();
      return std::to_string(number);
    }
    case 1:
      return std::to_string(static_cast<double>(static_cast<int8_t>(input.byte())) * 1e3 / (1 + input.byte()));
    case 2:
      return "cast(x'" + hex(input.text(300)) + "' as text)";
    case 3:
      return "x'" + hex(input.text(300)) + "'";
    case 4:
      return "null";
    default: {
      char digits[64];
      std::snprintf(digits, sizeof digits, "'20%02d%02d%02d%02d%02d00'", input.below(100), 1 + input.below(12),
                    1 + input.below(28), input.below(24), input.below(60));
      return digits;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Session* session = new Session();
  CtCommand* command = session->command;
  FuzzInput input(data, size);
  const std::string batch = "select " + valueItem(input);
  // Every datatype the library names, and one of the caller's without a conversion.
  const CS_INT datatype = input.below(4) == 0 ? CS_USER_TYPE + input.below(3) : input.below(CS_VARBINARY_TYPE + 1);
  CtDataFormat format{};
  format.datatype = datatype;
  format.format = input.below(2) ? CS_FMT_NULLTERM : CS_FMT_UNUSED;
  const int length = input.below(64);
  format.maxlength = length == 0 ? CS_UNUSED : length - 2 + (input.below(2) ? 0 : 200 * input.below(2));
  const CS_INT fixed = zqct::fixedLength(datatype);
  const CS_INT room = format.maxlength == CS_UNUSED ? fixed : format.maxlength;
  std::unique_ptr<char[]> buffer(new char[room > 0 ? room : 0]);

  if (ct_command(command, CS_LANG_CMD, batch.c_str(), CS_NULLTERM, CS_UNUSED) != CS_SUCCEED ||
      ct_send(command) != CS_SUCCEED) {
    ct_cancel(nullptr, command, CS_CANCEL_ALL);
    return 0;
  }
  CS_INT type = 0;
  if (ct_results(command, &type) == CS_SUCCEED && type == CS_ROW_RESULT) {
    CS_INT copied = -1;
    int16_t indicator = 0;
    const CS_RETCODE bound = ct_bind(command, 1, &format, buffer.get(), &copied, &indicator);
    if (bound == CS_SUCCEED) {
      // A fixed-size datatype bound shorter than its values is never taken.
      if (fixed > 0 && room < fixed) std::abort();
      ct_fetch(command, CS_UNUSED, CS_UNUSED, CS_UNUSED, nullptr);
      if (copied > room) std::abort();
    }
  }
  ct_cancel(nullptr, command, CS_CANCEL_ALL);
  return 0;
}
