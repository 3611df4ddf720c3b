/*
 * Binds the two page operations of a section to Oracle: each runs an anonymous block that calls a
 * database function. getSlot and putSlot list the integer arguments with the fields they come from
 * and go back to, and runPage executes the block on a cursor kept for it. Cursors stay open and
 * bound between calls, so values pass through memory in the page cursor rather than through the
 * caller's variables. The position returned in the control row is what the next page of the same
 * message starts from. Result codes leave here untranslated; resultToQueueError turns them into
 * queue errors.
 */
#include "queue/src/ZQQSectionOra.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "oracle/OraErrorText.h"
#include "oracle/OraLogon.h"
#include "platform/oci/oci.h"
#include "queue/db/ZQQDBControl.h"
#include "queue/db/ZQQDBSlot.h"
#include "queue/src/ZQQQueueErrors.h"
#include "sqlapi/DbmsSession.h"
#include "tools/error/ZQPreconditionStop.h"

namespace {

constexpr const char kSource[] = "queue/src/ZQQSectionOra";

// The arguments of both get functions, after the opening parenthesis.
#define ZQQ_GET_ARGUMENTS        \
  "      :LI_QUE_ID,\n"          \
  "      :LI_SECTN_NUM,\n"       \
  "      :LI_GET_STATE,\n"       \
  "      :LIO_QUE_OFFSET,\n"     \
  "      :LIO_WRAP_CNT,\n"       \
  "      :LIO_REFRESH_OFFSET,\n" \
  "      :LIO_REFRESH_WRAP,\n"   \
  "      :LIO_SEG_NUM,\n"        \
  "      :LIO_SLOT_LGCL_LOW,\n"  \
  "      :LIO_SLOT_LGCL_HI,\n"   \
  "      :LIO_SLOT_PHY_LOW,\n"   \
  "      :LIO_SLOT_PHY_HI,\n"    \
  "      :LIO_SECTN_SIZE,\n"     \
  "      :LIO_DATA_SIZE,\n"      \
  "      :LIO_MSG_SEG,\n"        \
  "      :LIO_MSG_TOT,\n"        \
  "      :LIO_LUW_IND,\n"        \
  "      :LIO_LUW_SEG,\n"        \
  "      :LIO_LUW_TOT,\n"        \
  "      :LIO_MSG_CNT,\n"        \
  "      :LO_DT_TM,\n"           \
  "      :LO_DATA_BLK1,\n"       \
  "      :LO_DATA_BLK2,\n"       \
  "      :LO_DATA_BLK3,\n"       \
  "      :LO_DATA_BLK4,\n"       \
  "      :LO_DATA_BLK5,\n"       \
  "      :LO_DATA_BLK6,\n"       \
  "      :LO_DATA_BLK7,\n"       \
  "      :LO_DATA_BLK8,\n"       \
  "      :LIO_RESULT_CODE);\n"   \
  "  END;"

// Placeholders are bound by name, so each name here needs an entry in getSlot's list or must be
// the time stamp or one of the blocks. The archive block takes the same arguments, which lets both
// share that list.
constexpr const char kGetBlock[] =
    "BEGIN\n"
    "    :rc := ZQQ_GET (\n" ZQQ_GET_ARGUMENTS;

constexpr const char kArchiveGetBlock[] =
    "BEGIN\n"
    "    :rc := ZQQ_GET_ARCH (\n" ZQQ_GET_ARGUMENTS;

#undef ZQQ_GET_ARGUMENTS

// The eight data blocks are inputs here, and the position arguments go in and come back changed.
constexpr const char kPutBlock[] =
    "BEGIN\n"
    "    :rc := ZQQ_PUT(\n"
    "      :LI_QUE_ID,\n"
    "      :LI_SECTN_NUM,\n"
    "      :LI_DATA_SIZE,\n"
    "      :LI_MSG_SEG,\n"
    "      :LI_TOT_SLOTS,\n"
    "      :LI_DT_TM,\n"
    "      :LI_DATA_BLK1,\n"
    "      :LI_DATA_BLK2,\n"
    "      :LI_DATA_BLK3,\n"
    "      :LI_DATA_BLK4,\n"
    "      :LI_DATA_BLK5,\n"
    "      :LI_DATA_BLK6,\n"
    "      :LI_DATA_BLK7,\n"
    "      :LI_DATA_BLK8,\n"
    "      :LIO_PUT_MSG_CNT,\n"
    "      :LIO_GET_MSG_CNT,\n"
    "      :LIO_QUE_PUT_OFFSET,\n"
    "      :LIO_REFRESH_OFFSET,\n"
    "      :LIO_REFRESH_WRAP,\n"
    "      :LIO_PUT_WRAP_CNT,\n"
    "      :LIO_LUW_LOCK,\n"
    "      :LIO_SLOT_PHY_LOW,\n"
    "      :LIO_SLOT_PHY_HI,\n"
    "      :LIO_SECTN_SIZE,\n"
    "      :LIO_SLOT_LGCL_LOW,\n"
    "      :LIO_SLOT_LGCL_HI,\n"
    "      :LIO_SEG_NUM,\n"
    "      :LIO_RESULT_CODE);\n"
    "  END;";

// Oracle's language flag for version 7 behaviour.
constexpr uint32_t kOracle7 = 2;

// The interface's code of a call on a cursor whose logon has ended.
constexpr int kOciNotLoggedOn = 1012;

// The page functions' result codes of a position row another session
// holds, which the queue translates as a lock it could not get.
constexpr int kPutCheckpointBusy = -1003;
constexpr int kGetCheckpointBusy = -1004;

// Indexed by PageBlock, so the order must match that enumeration.
const char* const kPageBlocks[] = {kPutBlock, kGetBlock, kArchiveGetBlock};

// The database's codes of a page call that could not get the lock on the
// queue's rows in time (a lock wait that timed out, a deadlock): the queue
// answers them as the page functions answer a busy position row.
bool lockNotGot(int databaseCode) { return databaseCode == 54 || databaseCode == 60; }

}  // namespace

// Several codes can share one error: -1003 and -1004, a busy position on put and on get, both
// become -32. A code without an entry, 0 included, gives kZQQUnexpected, so this is for calls that
// have already failed.
int resultToQueueError(int resultCode) {
  struct Translation {
    int resultCode;
    int error;
  };
  static constexpr Translation kTable[] = {
      {1, -28},     {2, -30},     {3, -31},     {4, -29},     {5, -45},     {6, -46},     {7, -55},
      {-1001, -7},  {-1005, -7},  {-1002, -8},  {-1006, -8},  {-1003, -32}, {-1004, -32}, {-1007, -18},
      {-1008, -18}, {-1009, -3},  {-1010, -33}, {-1011, -34}, {-1012, -1},  {-1013, -2},  {-1014, -36},
      {-1015, -43}, {-1016, -44}, {-1017, -47}, {-1018, -48}, {-1019, -48}, {-1020, -48}, {-1021, kZQQUnknown},
      {-1022, -42},
  };
  for (const Translation& t : kTable) {
    if (t.resultCode == resultCode) return t.error;
  }
  return kZQQUnexpected;
}

// myGetMsgCnt goes into each put call and comes back from it, so its value carries over from one
// put to the next.
ZQQSectionOra::ZQQSectionOra(DbmsSession* session) : ZQQSection(session), myGetMsgCnt(0), myReturnValue(0) {
  ZQQDB_SESSION_PRECONDITION("ZQQSectionOra::ZQQSectionOra()", sessionOk(), "mySession && mySession->Ok()");
}

ZQQSectionOra::~ZQQSectionOra() {
  for (PageCursor& page : myPages) close(page);
}

// Null when the session has no logon handle; the page calls test for this before they touch a
// cursor.
OciLogon* ZQQSectionOra::logon() const {
  auto* logon = static_cast<OraLogon*>(mySession->handle());
  return logon != nullptr ? logon->lda : nullptr;
}

// Forgetting the session and the buffer makes runPage prepare the cursor again before its next
// use.
void ZQQSectionOra::close(PageCursor& page) {
  if (page.cursor.state != nullptr) oclose(&page.cursor);
  page.session = nullptr;
  page.blocks = nullptr;
}

// Opens a cursor, parses the block and ties each placeholder to memory in page or blocks. The
// addresses stay bound for later executions, so both must stay where they are while the cursor is
// in use. The caller records a failure and closes the cursor.
bool ZQQSectionOra::prepare(PageCursor& page, PageBlock which, OciLogon* lda, const IntBind* ints, int count,
                            const char* timeStampName, const char* blocksPrefix, char* blocks) {
  close(page);
  if (oopen(&page.cursor, lda, nullptr, -1, -1, nullptr, -1) != 0) return false;
  OciCursor* cursor = &page.cursor;
  // Holds the outcome of the parse and all binds: after the first failure the remaining bind calls
  // do nothing.
  bool bound = oparse(cursor, kPageBlocks[which], -1, 0, kOracle7) == 0;
  int n = 0;
  auto bind = [&](const char* name, void* value, int width, int type) {
    bound = bound && obndrv(cursor, name, -1, value, width, type, -1, &page.indicators[n++], nullptr, -1, -1) == 0;
  };
  for (int i = 0; i < count; ++i) bind(ints[i].name, &page.ints[i], sizeof(int), kExtInteger);
  bind(timeStampName, page.dtTm, kDtTmSize, kExtString);
  // Cuts the page buffer into eight pieces of 235 bytes: block 1 starts at byte 0, block 2 at 235
  // and block 8 at 1645. They are raw, so zero bytes in a message pass through unchanged.
  for (int k = 0; k < kBlockCount; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", blocksPrefix, k + 1);
    bind(name, blocks + k * kBlockSize, kBlockSize, kExtRaw);
  }
  if (!bound) return false;
  // Set only when everything is bound, so runPage does not take a half-bound cursor for a ready
  // one.
  page.session = lda->state;
  page.blocks = blocks;
  return true;
}

// Has to run before the cursor is closed, because the error text is looked up through it.
void ZQQSectionOra::recordFailure(const PageCursor& page, int line) {
  OraErrorText error = oraLastErrorText(logon(), const_cast<OciCursor*>(&page.cursor));
  mySession->setError(std::to_string(error.code).c_str(), error.message.c_str(), "ORACLE", kSource, line, 0);
}

// Runs one block and says how far it came: not bound, failed, run with a return code, or run. The
// cursor is prepared only when needed and otherwise reused with new values. ints supplies the
// inputs and receives the outputs.
ZQQSectionOra::PageRun ZQQSectionOra::runPage(PageBlock which, IntBind* ints, int count, const char* timeStampName,
                                              const char* blocksPrefix, char* blocks) {
  PageCursor& page = myPages[which];
  OciLogon* lda = logon();
  // Room for the integers, the time stamp and the blocks.
  if (lda == nullptr || count > kMaxBinds - kBlockCount - 1) return PageRun::kNotBound;
  // A cursor opened before the session last logged on has lost its
  // session; one that did not learn of it fails as not logged on.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The cursor can be reused only under the same logon and with the same page buffer, as the
    // block placeholders point into that buffer.
    bool ready = page.cursor.state != nullptr && page.session == lda->state && page.blocks == blocks;
    if (!ready && !prepare(page, which, lda, ints, count, timeStampName, blocksPrefix, blocks)) {
      recordFailure(page, __LINE__);
      close(page);
      return PageRun::kNotBound;
    }
    // The placeholders point at page.ints, which outlives this call, and not at the caller's list,
    // so the values are copied in for each run.
    for (int i = 0; i < count; ++i) page.ints[i] = ints[i].value;
    // An indicator of 0 marks a value as not null. A null output of the previous run would
    // otherwise leave its mark and send the argument as null this time.
    std::memset(page.indicators, 0, sizeof page.indicators);
    int executed = execute(&page.cursor);
    if (executed == 0 && page.cursor.returnCode == 0) {
      // Values go back only after a successful run, so a failed one leaves the control row and the
      // page as they were sent.
      for (int i = 0; i < count; ++i) {
        ints[i].value = page.ints[i];
        if (ints[i].back != nullptr) *ints[i].back = ints[i].value;
        if (ints[i].alsoBack != nullptr) *ints[i].alsoBack = ints[i].value;
      }
      return PageRun::kRan;
    }
    if (executed == 0) {
      recordFailure(page, __LINE__);
      return PageRun::kReturnCode;
    }
    // One retry, and only for a lost logon. Nothing has been copied back, so the second attempt
    // sends the same values on a newly opened cursor.
    if (page.cursor.returnCode != kOciNotLoggedOn || attempt > 0) break;
    close(page);
  }
  // The cursor stays open here, because getSlot and putSlot still read its return code.
  recordFailure(page, __LINE__);
  return PageRun::kFailed;
}

// Fetches one page: its bytes land in the get buffer, its description in page and the new position
// in control. get sets the page number wanted in page.myMsgSeg before each call.
int ZQQSectionOra::getSlot(int getState, int* resultCode, ZQQDBControl& control, ZQQDBSlot& page) {
  ZQQDB_SESSION_PRECONDITION("ZQQSectionOra::getSlot()", sessionOk() && ok() == 1,
                             "mySession && mySession->Ok() && myOK==TRUE");
  ZQ_RANGE_PRECONDITION("ZQQSectionOra::getSlot()", queID() > 0 && sectnNum() >= 0);
  if (logon() == nullptr) {
    *resultCode = kZQQBadSession;
    return 0;
  }
  // An entry without a second pointer is input only; the others are written back after a
  // successful run. With 22 integers, the time stamp and eight blocks, the call needs 31 binds,
  // and runPage refuses a list that exceeds kMaxBinds.
  IntBind binds[] = {
      {":rc", myReturnValue, &myReturnValue},
      {":LI_QUE_ID", control.myQueID, nullptr},
      {":LI_SECTN_NUM", control.mySectnNum, nullptr},
      {":LI_GET_STATE", getState, nullptr},
      {":LIO_QUE_OFFSET", control.myQueOffset, &control.myQueOffset},
      {":LIO_WRAP_CNT", control.myWrapCnt, &control.myWrapCnt},
      {":LIO_REFRESH_OFFSET", control.myRefreshOffset, &control.myRefreshOffset},
      {":LIO_REFRESH_WRAP", control.myRefreshWrap, &control.myRefreshWrap},
      {":LIO_SEG_NUM", control.mySegNum, &control.mySegNum},
      {":LIO_SLOT_LGCL_LOW", control.mySlotLgclLow, &control.mySlotLgclLow},
      {":LIO_SLOT_LGCL_HI", control.mySlotLgclHi, &control.mySlotLgclHi},
      {":LIO_SLOT_PHY_LOW", control.mySlotPhyLow, &control.mySlotPhyLow},
      {":LIO_SLOT_PHY_HI", control.mySlotPhyHi, &control.mySlotPhyHi},
      {":LIO_SECTN_SIZE", control.mySectnSize, &control.mySectnSize},
      {":LIO_DATA_SIZE", page.myDataSize, &page.myDataSize},
      {":LIO_MSG_SEG", page.myMsgSeg, &page.myMsgSeg},
      {":LIO_MSG_TOT", page.myMsgTot, &page.myMsgTot},
      {":LIO_LUW_IND", page.myLuwInd, &page.myLuwInd},
      {":LIO_LUW_SEG", page.myLuwSeg, &page.myLuwSeg},
      {":LIO_LUW_TOT", page.myLuwTot, &page.myLuwTot},
      {":LIO_MSG_CNT", control.myMsgCnt, &control.myMsgCnt},
      {":LIO_RESULT_CODE", *resultCode, resultCode},
  };
  // The normal and the archive get each have a cursor of their own, so switching between them does
  // not force a new parse.
  PageBlock which = control.myCntlType == ZQQ_CNTL_TYPE_ARCH ? kArchivePage : kGetPage;
  // Clears the stamp of the page before, so it cannot pass for this page's when the call returns
  // none.
  std::memset(myPages[which].dtTm, 0, kDtTmSize);
  switch (runPage(which, binds, sizeof binds / sizeof binds[0], ":LO_DT_TM", ":LO_DATA_BLK", getBuf())) {
    case PageRun::kRan:
      break;
    case PageRun::kNotBound:
      *resultCode = kZQQFormatting;
      return 0;
    // A lock wait that timed out or a deadlock becomes -1004, which resultToQueueError turns into
    // -32; any other failure is reported as kZQQFetching.
    case PageRun::kFailed:
      *resultCode = lockNotGot(myPages[which].cursor.returnCode) ? kGetCheckpointBusy : kZQQFetching;
      return 0;
    case PageRun::kReturnCode:
      // The block's own code, which the caller translates as any result code.
      *resultCode =
          lockNotGot(myPages[which].cursor.returnCode) ? kGetCheckpointBusy : myPages[which].cursor.returnCode;
      return 0;
  }
  char* dtTm = myPages[which].dtTm;
  // Guarantees a terminator before the buffer is read as text, even if the stamp fills it.
  dtTm[kDtTmSize - 1] = '\0';
  page.myDtTm = dtTm;
  // The result code decides; the function's return value is kept in myReturnValue but not looked
  // at here.
  return *resultCode == 0 ? 1 : 0;
}

// Stores one page. control must carry the position from the page before, and page the message's
// size, page count and page number.
int ZQQSectionOra::putSlot(int dataBlockSize, const void* dataBlock, int* resultCode, ZQQDBControl& control,
                           ZQQDBSlot& page) {
  ZQQDB_SESSION_PRECONDITION("ZQQSectionOra::putSlot()", sessionOk() && ok() == 1 && dataBlock != nullptr,
                             "mySession && mySession->Ok() && myOK==TRUE && dataBlock");
  // dataBlockSize is only checked for being positive. Whatever its value, dataBlock must have a
  // whole page of readable bytes, as the copy into myPutPage takes that many.
  ZQ_RANGE_PRECONDITION("ZQQSectionOra::putSlot()", dataBlockSize > 0 && queID() > 0 && sectnNum() >= 0);
  if (logon() == nullptr) {
    *resultCode = kZQQBadSession;
    return 0;
  }
  // Returns without setting *resultCode, which keeps the caller's value.
  if (page.myDataSize == 0) return 0;
  // The wrap count is the one value that goes back to two places, the control row and the page.
  IntBind binds[] = {
      {":rc", myReturnValue, &myReturnValue},
      {":LI_QUE_ID", control.myQueID, nullptr},
      {":LI_SECTN_NUM", control.mySectnNum, nullptr},
      {":LI_DATA_SIZE", page.myDataSize, nullptr},
      {":LI_MSG_SEG", page.myMsgSeg, nullptr},
      {":LI_TOT_SLOTS", page.myMsgTot, nullptr},
      {":LIO_PUT_MSG_CNT", control.myMsgCnt, &control.myMsgCnt},
      {":LIO_GET_MSG_CNT", myGetMsgCnt, &myGetMsgCnt},
      {":LIO_QUE_PUT_OFFSET", control.myQueOffset, &control.myQueOffset},
      {":LIO_REFRESH_OFFSET", control.myRefreshOffset, &control.myRefreshOffset},
      {":LIO_REFRESH_WRAP", control.myRefreshWrap, &control.myRefreshWrap},
      {":LIO_PUT_WRAP_CNT", control.myWrapCnt, &control.myWrapCnt, &page.myWrapCnt},
      {":LIO_LUW_LOCK", control.myLuwLock, &control.myLuwLock},
      {":LIO_SLOT_PHY_LOW", control.mySlotPhyLow, &control.mySlotPhyLow},
      {":LIO_SLOT_PHY_HI", control.mySlotPhyHi, &control.mySlotPhyHi},
      {":LIO_SECTN_SIZE", control.mySectnSize, &control.mySectnSize},
      {":LIO_SLOT_LGCL_LOW", control.mySlotLgclLow, &control.mySlotLgclLow},
      {":LIO_SLOT_LGCL_HI", control.mySlotLgclHi, &control.mySlotLgclHi},
      {":LIO_SEG_NUM", control.mySegNum, &control.mySegNum},
      {":LIO_RESULT_CODE", *resultCode, resultCode},
  };
  char* dtTm = myPages[kPutPage].dtTm;
  std::memset(dtTm, 0, kDtTmSize);
  // Copies at most kDtTmSize - 1 characters into the zeroed buffer, so the bound string keeps its
  // terminator. A null text sends an empty stamp.
  if (page.myDtTm.data() != nullptr) std::memcpy(dtTm, page.myDtTm.data(), strnlen(page.myDtTm.data(), kDtTmSize - 1));
  // The page always spans the full page size (a short one is staged by the
  // caller); the block reads it from the buffer its placeholders are bound to.
  std::memcpy(myPutPage, dataBlock, sizeof myPutPage);
  if (PageRun run = runPage(kPutPage, binds, sizeof binds / sizeof binds[0], ":LI_DT_TM", ":LI_DATA_BLK", myPutPage);
      run != PageRun::kRan) {
    // The database's code of a block that could not run or left one; none
    // when it could not even be bound.
    int code = myPages[kPutPage].cursor.returnCode;
    // When the block could not be bound, *resultCode keeps the 0 that put passes in, and put
    // returns kZQQUnexpected. Otherwise a lock that was not obtained becomes -1003, and other
    // database codes pass through as they are.
    if (run != PageRun::kNotBound) *resultCode = lockNotGot(code) ? kPutCheckpointBusy : code;
    return 0;
  }
  // The block can run and still refuse the page, for which it sets a result code; only 0 means
  // that the page was stored.
  return *resultCode == 0 ? 1 : 0;
}
