#ifndef ZQ_QUEUE_SRC_ZQQSECTION_H_
#define ZQ_QUEUE_SRC_ZQQSECTION_H_

#include <iosfwd>

#include "queue/db/ZQQDBControl.h"
#include "queue/db/ZQQDBSection.h"
#include "queue/db/ZQQDBSlot.h"
#include "queue/src/ZQQTimeText.h"
#include "tools/datetime/ZQDateTime.h"

class ZQQDBSegment;
struct ZqmsgStruct;

// One section of a table queue: a circular buffer of logical slots in the
// queue tables. It cuts a stored message into pages of kPageSize bytes and
// writes them one after the other, reads a message page by page and joins
// the pages in the caller's record, and grows the section. Where a page
// goes, what the next get returns and when the section is full or empty is
// decided by the database functions behind the two page operations, which a
// subclass binds for its DBMS.
class ZQQSection : public ZQQDBSection {
 public:
  static constexpr int kPageSize = 1880;
  static constexpr int kBlockCount = 8;
  static constexpr int kBlockSize = kPageSize / kBlockCount;

  // Get states of a page read.
  static constexpr int kFirstPage = 0;
  static constexpr int kLaterPage = 1;
  static constexpr int kLaterPageOptimal = 3;

  explicit ZQQSection(DbmsSession* session);
  ~ZQQSection() override;

  // The row's own init, unchanged.
  int init(int aQueID, int aSectnNum, int aSectSize, const char* aAltQue, int aAltSectnNum, int aAltFlag) override;
  // The section's own operations, in the slot order that other builds of
  // the class rely on.
  //
  // Loads the section's definition and makes the page buffers; 1 when
  // ready, else 0 for good (a failed init cannot be retried).
  virtual int init(int aQueID, int aSectnNum);
  // Text form: "[" ok "," put page "," get page "," time "]".
  virtual int write(std::ostream& out) const;
  // Keeps the place of a retired put form; does nothing and returns 0.
  virtual int reservedPut(const void* data, int length, int section, int luwIndicator, int luwSeqNo, int luwTotal,
                          int flags);
  // Writes one stored message: the number of pages plus one, or a negative
  // queue error. Pages written before a failure stay in the transaction.
  virtual int put(const void* data, int length, int luwIndicator, int luwSeqNo, int luwTotal);
  virtual int read(std::istream& in);
  // Keeps the place of a retired get form; does nothing and returns 0.
  virtual int reservedGet(ZqmsgStruct* msg, int optimal, int archive, int flags);
  // Reads the next message into msg (through the archive position when
  // archive is not 0): 0, or a negative queue error.
  virtual int get(ZqmsgStruct* msg, int optimal, int archive);
  // One page read or written; non-zero when done, *resultCode then holding
  // the database function's result code.
  virtual int getSlot(int getState, int* resultCode, ZQQDBControl& control, ZQQDBSlot& page) = 0;
  virtual int putSlot(int dataBlockSize, const void* dataBlock, int* resultCode, ZQQDBControl& control,
                      ZQQDBSlot& page) = 0;
  // Adds slots to the section from the free pool: *slots of them, or the
  // configured amount when slots is null or 0; writes back the number added.
  // 1 grown, 0 not (rows written before a failure stay in the transaction).
  virtual int grow(int* slots);
  virtual void dump() const;
  // Fills the record from the first page; 1, or 0 with *error set.
  virtual int loadFirstPage(ZqmsgStruct* msg, ZQQDBSlot& page, int* error);
  virtual int expand(ZQQDBControl& put, ZQQDBControl& get, ZQQDBControl& archive, int* slots);

  // Helpers of the operations above.
  virtual int getSectionInfo();
  // Moves the segments after the put segment up by the increments, highest
  // first; *putSegmentRow receives the put segment. 1 when it was found.
  virtual int renumberSegments(ZQLinkList& segments, int segmentIncrement, int slotIncrement, int putSegment,
                               ZQQDBSegment** putSegmentRow);
  // Moves the readers behind the put position up by n slots (in memory).
  virtual int shiftReaders(ZQQDBControl& put, int n, ZQQDBControl& get, ZQQDBControl& archive);

  int ok() const { return myOK; }
  int sectionSize() const { return mySectnSize; }
  int lastPutOffset() const { return myLastPutOffset; }
  int lastPutWrap() const { return myLastPutWrap; }

 protected:
  // The page that the last page read returned.
  char* getBuf() const { return myGetBuf; }

 private:
  // Readies the control row and page for the page calls of one message:
  // their fields as new rows hold them.
  void freshPageRows();
  // Tells the session's monitor of one page read or written.
  void reportPage(bool read, const ZQQDBControl& control, int resultCode) const;
  // The queue error of a page read that failed; a page refused as holding
  // fewer bytes than it claims is logged with where it stands.
  int pageReadError(int resultCode, const ZQQDBSlot& page);
  // A message a get cannot deliver: recorded on the session, and so logged,
  // with the slot it stands in and what its page says; returns error.
  int refusedMessage(int error, const ZQQDBControl& control, const ZQQDBSlot& page);
  // Makes the record's buffer hold at least `length` bytes; false when it
  // cannot be enlarged.
  static bool reserveData(ZqmsgStruct* msg, int length);
  // The configured amount of the next growth, or 0; writes the new growth
  // count first.
  int configuredGrowth();
  // Takes n slots from the free pool as new segments numbered from 1 with
  // logical slots from 0; n is lowered when the pool runs short. 0 on failure.
  int takeFreeSlots(int* n, ZQLinkList& newSegments);
  // Moves a reader behind the put position up by n slots.
  int shiftReader(ZQQDBControl& reader, int n, int refreshOffset, int refreshWrap);

  char* myPutBuf;
  char* myGetBuf;
  int myMsgBufSize;
  int myOK;
  int myLastPutOffset;
  int myLastPutWrap;
  ZQDateTime myDateTime;
  ZQQTimeText myStampText;  // the display text of the pages' time stamp
  // The control row and page a put or get hands its page calls, kept from
  // one message to the next: making rows anew for each message cost two
  // allocations each for statement buffers that page calls never use.
  ZQQDBControl myPageControl;
  ZQQDBSlot myPage;
};

#endif  // ZQ_QUEUE_SRC_ZQQSECTION_H_
