// The message descriptor of the queue manager's client interface exchanged
// as text options: each field under its key ("_QLV_MD_PRIORITY"), number
// fields as decimal text, byte fields over their whole width with the bytes
// that an option text cannot hold escaped:
//   '\' -> "\\"   0x00 -> "\0"   0x01 -> "\1"   0x02 -> "\2"
// Nothing is trimmed: a blank-padded 48-byte name gives 48 characters.
#ifndef ZQ_QUEUE_QLV_QLVDESCRIPTOROPTIONS_H_
#define ZQ_QUEUE_QLV_QLVDESCRIPTOROPTIONS_H_

#include <string>
#include <string_view>

#include "platform/mqi/mqi.h"

class OptionSet;

namespace qlvmd {

// The prefix of every option the queue manager's side takes.
constexpr char kOptionPrefix[] = "_QLV_";
constexpr char kWaitInterval[] = "_QLV_MQGMO_WAIT_INTERVAL";
constexpr char kConvert[] = "_QLV_MQGMO_CONVERT";
constexpr int kFieldCount = 24;

std::string escapeBytes(const char* bytes, size_t width);
// Fills the field with blanks, then copies in at most `width` bytes of the
// decoded value ("\\" -> '\', "\0" -> 0x00, "\1" -> 0x01, a backslash with
// any other character or none -> 0x02).
void unescapeInto(std::string_view value, char* field, size_t width);

// The value's leading decimal number, held to the range of the interface's
// 32-bit numbers; 0 without one.
MQLONG leadingNumber(const char* value);

// A descriptor as the queue puts and gets it before its options apply: every
// field at its initial value, nothing left of an earlier message.
void reset(MQMD* md);
// Sets each field whose key `options` holds with a non-empty value, in the
// descriptor's field order.
void apply(const OptionSet& options, MQMD* md);
// Every field of the descriptor under its key.
void publish(const MQMD& md, OptionSet* options);

}  // namespace qlvmd

#endif  // ZQ_QUEUE_QLV_QLVDESCRIPTOROPTIONS_H_
