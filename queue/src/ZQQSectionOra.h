#ifndef ZQ_QUEUE_SRC_ZQQSECTIONORA_H_
#define ZQ_QUEUE_SRC_ZQQSECTIONORA_H_

#include <cstdint>

#include "queue/src/ZQQSection.h"

struct OciCursor;

// The queue error of a page operation's result code.
int resultToQueueError(int resultCode);

// The Oracle form of a queue section: a page is read through the database
// function ZQQ_GET (ZQQ_GET_ARCH for the archive reader) and written through
// ZQQ_PUT, each an anonymous block parsed, bound and run on the session's
// one cursor. A page travels as kBlockCount RAW blocks of kBlockSize bytes.
class ZQQSectionOra : public ZQQSection {
 public:
  static constexpr int kMaxBinds = 50;
  // Bytes of the time stamp binds, terminator included.
  static constexpr int kDtTmSize = 22;

  explicit ZQQSectionOra(DbmsSession* session);

  int getSlot(int getState, int* resultCode, ZQQDBControl& control, ZQQDBSlot& page) override;
  int putSlot(int dataBlockSize, const void* dataBlock, int* resultCode, ZQQDBControl& control,
              ZQQDBSlot& page) override;

 private:
  // The session's cursor, or null.
  OciCursor* cursor() const;
  // Parses a block and forgets the binds of the last call; true when parsed.
  bool parse(OciCursor* cursor, const char* block);
  // Binds the next placeholder with the next indicator; true when bound.
  bool bind(OciCursor* cursor, const char* name, void* value, int width, int type);
  bool bindInt(OciCursor* cursor, const char* name, int* value);
  // Binds the eight blocks of a page, named prefix1 to prefix8.
  bool bindBlocks(OciCursor* cursor, const char* prefix, char* page);

  int myBindCount;
  int16_t myIndicators[kMaxBinds];
  int myGetMsgCnt;
  int myReturnValue;
};

#endif  // ZQ_QUEUE_SRC_ZQQSECTIONORA_H_
