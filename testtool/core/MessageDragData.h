// MessageDragData: a message carried from one page to another by its icon.
//
// The payload holds its own copy of the message bytes, taken at the start of
// the drag with the source's display mode, application group and message
// type; it never refers to the source page's buffer, which the source keeps
// and may change or free during the drag. `source` only tells a page that a
// message comes from its own buffer (it is compared, never followed).
#ifndef ZQ_TESTTOOL_CORE_MESSAGEDRAGDATA_H_
#define ZQ_TESTTOOL_CORE_MESSAGEDRAGDATA_H_

#include <cstdint>
#include <optional>
#include <string>

// The drag data type of every message icon; the main window's tabs accept it.
inline constexpr const char* kMessageDragType = "ZQMessage";

struct MessageDragData {
  int displayMode = 0;
  std::string appGroup;
  std::string msgType;
  std::string message;
  uintptr_t source = 0;  // identity of the buffer the message was copied from

  // The payload as the drag carries it, and back; nothing for a damaged one.
  std::string encode() const;
  static std::optional<MessageDragData> Decode(const std::string& encoded);
};

#endif  // ZQ_TESTTOOL_CORE_MESSAGEDRAGDATA_H_
