/*
 * Packs a dragged message into one byte string and unpacks it again. Decode must take the parts in
 * the order encode puts them, since they carry no names.
 */
#include "testtool/core/MessageDragData.h"

#include <cstring>

namespace {

// Each part is its 8-byte length, then its bytes; numbers are parts too.
void put(std::string& out, std::string_view part) {
  // Written in the machine's own byte order, so both ends of a drag must share it.
  uint64_t size = part.size();
  out.append(reinterpret_cast<const char*>(&size), sizeof size);
  out.append(part);
}

bool take(std::string_view& in, std::string& part) {
  uint64_t size = 0;
  if (in.size() < sizeof size) return false;
  std::memcpy(&size, in.data(), sizeof size);
  in.remove_prefix(sizeof size);
  // Compared with what is left, so a damaged length cannot reach past the payload.
  if (size > in.size()) return false;
  part.assign(in.data(), size);
  in.remove_prefix(size);
  return true;
}

}  // namespace

std::string MessageDragData::encode() const {
  std::string out;
  put(out, std::to_string(displayMode));
  put(out, appGroup);
  put(out, msgType);
  put(out, message);
  put(out, std::to_string(source));
  return out;
}

std::optional<MessageDragData> MessageDragData::Decode(const std::string& encoded) {
  std::string_view in = encoded;
  MessageDragData data;
  std::string mode;
  std::string source;
  // Bytes left over after the fifth part also mark the payload as damaged.
  if (!take(in, mode) || !take(in, data.appGroup) || !take(in, data.msgType) || !take(in, data.message) ||
      !take(in, source) || !in.empty()) {
    return std::nullopt;
  }
  // The conversions throw on text without a number or out of range.
  try {
    data.displayMode = std::stoi(mode);
    data.source = static_cast<uintptr_t>(std::stoull(source));
  } catch (...) {
    return std::nullopt;
  }
  return data;
}
