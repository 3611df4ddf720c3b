#ifndef ZQ_QUEUE_SRC_ZQQSECTIONORA_H_
#define ZQ_QUEUE_SRC_ZQQSECTIONORA_H_

#include <cstdint>

#include "platform/oci/oci.h"
#include "queue/src/ZQQSection.h"

// The queue error of a page operation's result code.
int resultToQueueError(int resultCode);

// The Oracle form of a queue section: a page is read through the database
// function ZQQ_GET (ZQQ_GET_ARCH for the archive reader) and written through
// ZQQ_PUT. A page travels as kBlockCount RAW blocks of kBlockSize bytes.
//
// Each of the three blocks runs on a cursor of its own, parsed and bound
// once to values kept here: a message of many pages makes one call per
// page, and a call then only sets the values and runs the block. A cursor
// is opened again when the session has logged on again since.
class ZQQSectionOra : public ZQQSection {
 public:
  static constexpr int kMaxBinds = 50;
  // Bytes of the time stamp binds, terminator included.
  static constexpr int kDtTmSize = 22;

  explicit ZQQSectionOra(DbmsSession* session);
  ~ZQQSectionOra() override;
  ZQQSectionOra(const ZQQSectionOra&) = delete;
  ZQQSectionOra& operator=(const ZQQSectionOra&) = delete;

  int getSlot(int getState, int* resultCode, ZQQDBControl& control, ZQQDBSlot& page) override;
  int putSlot(int dataBlockSize, const void* dataBlock, int* resultCode, ZQQDBControl& control,
              ZQQDBSlot& page) override;

 protected:
  // Runs a bound page block on its cursor: 0 when the call itself worked
  // (the cursor's return code then tells whether the block did).
  virtual int execute(OciCursor* cursor) { return oexec(cursor); }

 private:
  // What became of a page block.
  enum class PageRun {
    kRan,         // it ran and left no return code
    kNotBound,    // it could not be opened, parsed or bound
    kFailed,      // the call to run it failed
    kReturnCode,  // it ran and left a return code on the cursor
  };
  // One integer placeholder of a page call: the value sent, and where the
  // value returned goes (none for an input).
  struct IntBind {
    const char* name;
    int value;
    int* back;
    int* alsoBack = nullptr;
  };
  // A page block on its own cursor and the values its placeholders are
  // bound to.
  struct PageCursor {
    OciCursor cursor{};
    OciLogonState* session = nullptr;  // the logon's session it was bound on
    char* blocks = nullptr;            // the page buffer its blocks are bound to
    int ints[kMaxBinds] = {};          // the integers, in the order of their binds
    int16_t indicators[kMaxBinds] = {};
    char dtTm[kDtTmSize] = {};
  };
  enum PageBlock { kPutPage, kGetPage, kArchivePage, kPageBlockCount };

  // The logon's data area, or null.
  OciLogon* logon() const;
  // Runs a page block with the integers given, its time stamp and blocks
  // bound to the cursor's own values and to `blocks`; the integers come
  // back only when it ran without a return code. Opens, parses and binds the
  // cursor first when it is not ready on the current logon. Any outcome but
  // kRan is recorded on the session.
  PageRun runPage(PageBlock which, IntBind* ints, int count, const char* timeStampName, const char* blocksPrefix,
                  char* blocks);
  // Opens the cursor on the logon, parses its block and binds it.
  bool prepare(PageCursor& page, PageBlock which, OciLogon* lda, const IntBind* ints, int count,
               const char* timeStampName, const char* blocksPrefix, char* blocks);
  void close(PageCursor& page);
  // Records the cursor's last failure on the session.
  void recordFailure(const PageCursor& page, int line);

  PageCursor myPages[kPageBlockCount];
  char myPutPage[kPageSize] = {};  // the put block's data
  int myGetMsgCnt;
  int myReturnValue;
};

#endif  // ZQ_QUEUE_SRC_ZQQSECTIONORA_H_
