/*
 * Translates between the binary message descriptor and text options by walking one table of keys,
 * offsets and widths. Both directions, apply and publish, use that table, so a field added there
 * is handled by both. Byte fields pass through escapeBytes and unescapeInto, which undo each
 * other, and number fields pass through decimal text. A put calls reset before apply, because
 * apply leaves untouched the fields that have no option.
 */
#include "queue/qlv/QLVDescriptorOptions.h"

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "tools/misc/OptionSet.h"

namespace qlvmd {

namespace {

enum class Kind { kNumber, kBytes };

// One row of the table: where a field lies in MQMD and how its bytes are to be read. Number fields
// leave width 0, since their size is that of MQLONG.
struct Field {
  const char* key;
  Kind kind;
  size_t offset;
  size_t width;  // bytes fields only
};

#define ZQ_MD_NUMBER(key, member) \
  { key, Kind::kNumber, offsetof(MQMD, member), 0 }
#define ZQ_MD_BYTES(key, member) \
  { key, Kind::kBytes, offsetof(MQMD, member), sizeof(MQMD::member) }

// The descriptor's fields in their order.
constexpr Field kFields[kFieldCount] = {
    ZQ_MD_BYTES("_QLV_MD_STRUCT_ID", StrucId),
    ZQ_MD_NUMBER("_QLV_MD_VERSION", Version),
    ZQ_MD_NUMBER("_QLV_MD_REPORT", Report),
    ZQ_MD_NUMBER("_QLV_MD_MSG_TYPE", MsgType),
    ZQ_MD_NUMBER("_QLV_MD_EXPIRY", Expiry),
    ZQ_MD_NUMBER("_QLV_MD_FEEDBACK", Feedback),
    ZQ_MD_NUMBER("_QLV_MD_ENCODING", Encoding),
    ZQ_MD_NUMBER("_QLV_MD_CODED_CHAR_SET_ID", CodedCharSetId),
    ZQ_MD_BYTES("_QLV_MD_FORMAT", Format),
    ZQ_MD_NUMBER("_QLV_MD_PRIORITY", Priority),
    ZQ_MD_NUMBER("_QLV_MD_PERSISTENCE", Persistence),
    ZQ_MD_BYTES("_QLV_MD_MSG_ID", MsgId),
    ZQ_MD_BYTES("_QLV_MD_CORREL_ID", CorrelId),
    ZQ_MD_NUMBER("_QLV_MD_BACKOUT_COUNT", BackoutCount),
    ZQ_MD_BYTES("_QLV_MD_REPLY_TO_Q", ReplyToQ),
    ZQ_MD_BYTES("_QLV_MD_REPLY_TO_QMGR", ReplyToQMgr),
    ZQ_MD_BYTES("_QLV_MD_USER_IDENTIFIER", UserIdentifier),
    ZQ_MD_BYTES("_QLV_MD_ACCOUNTING_TOKEN", AccountingToken),
    ZQ_MD_BYTES("_QLV_MD_APPL_IDENTITY_DATA", ApplIdentityData),
    ZQ_MD_NUMBER("_QLV_MD_PUT_APPL_TYPE", PutApplType),
    ZQ_MD_BYTES("_QLV_MD_PUT_APPL_NAME", PutApplName),
    ZQ_MD_BYTES("_QLV_MD_PUT_DATE", PutDate),
    ZQ_MD_BYTES("_QLV_MD_PUT_TIME", PutTime),
    ZQ_MD_BYTES("_QLV_MD_APPL_ORIGIN_DATA", ApplOriginData),
};

#undef ZQ_MD_NUMBER
#undef ZQ_MD_BYTES

// Fields are reached as raw bytes by offset, so the callers copy numbers with memcpy instead of
// casting the pointer.
char* bytesOf(MQMD* md, const Field& field) { return reinterpret_cast<char*>(md) + field.offset; }
const char* bytesOf(const MQMD& md, const Field& field) { return reinterpret_cast<const char*>(&md) + field.offset; }

}  // namespace

std::string escapeBytes(const char* bytes, size_t width) {
  std::string text;
  text.reserve(width);
  for (size_t i = 0; i < width; ++i) {
    char c = bytes[i];
    if (c == '\\') {
      // The lower bound matters where char is signed: bytes from 0x80 up are negative there and
      // must pass through unchanged.
      text += "\\\\";
    } else if (c >= '\0' && c <= '\x02') {
      text += '\\';
      text += static_cast<char>('0' + c);
    } else {
      text += c;
    }
  }
  return text;
}

void unescapeInto(std::string_view value, char* field, size_t width) {
  std::memset(field, ' ', width);
  size_t out = 0;
  // The limit counts decoded bytes, so a value longer than the field in text can still fit: the
  // four characters A\1B fill three bytes, and a width of 5 leaves two blanks behind them.
  for (size_t i = 0; i < value.size() && out < width; ++i) {
    char c = value[i];
    if (c == '\\') {
      // Steps over the escaped character too. A backslash at the very end yields a zero byte here,
      // which matches none of the tests and so becomes 0x02.
      char next = i + 1 < value.size() ? value[++i] : '\0';
      c = next == '\\' ? '\\' : next == '0' ? '\x00' : next == '1' ? '\x01' : '\x02';
    }
    field[out++] = c;
  }
}

MQLONG leadingNumber(const char* value) {
  // Parsing stops at the first character that is no digit, so "15x" gives 15. Where long has 64
  // bits, "3000000000" parses whole and is then held to 2147483647.
  long number = std::strtol(value, nullptr, 10);
  if (number > INT32_MAX) return INT32_MAX;
  if (number < INT32_MIN) return INT32_MIN;
  return static_cast<MQLONG>(number);
}

void reset(MQMD* md) { *md = MQMD{}; }

void apply(const OptionSet& options, MQMD* md) {
  for (const Field& field : kFields) {
    const char* value = options.getOpt(field.key);
    // An empty value counts as absent, so it cannot be used to blank a byte field.
    if (value == nullptr || *value == '\0') continue;
    if (field.kind == Kind::kNumber) {
      MQLONG number = leadingNumber(value);
      std::memcpy(bytesOf(md, field), &number, sizeof number);
    } else {
      unescapeInto(value, bytesOf(md, field), field.width);
    }
  }
}

void publish(const MQMD& md, OptionSet* options) {
  for (const Field& field : kFields) {
    if (field.kind == Kind::kNumber) {
      MQLONG number;
      std::memcpy(&number, bytesOf(md, field), sizeof number);
      options->setOpt(field.key, std::to_string(number).c_str());
    } else {
      options->setOpt(field.key, escapeBytes(bytesOf(md, field), field.width).c_str());
    }
  }
}

}  // namespace qlvmd
