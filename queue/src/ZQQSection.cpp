/*
 * Moves messages between a caller's record and the pages of one queue section. init loads the
 * section's definition and makes the two page buffers, and put and get need it to have succeeded.
 * put cuts the caller's bytes into pages and hands them to putSlot in order; get asks getSlot for
 * page after page, checks what each claims and joins them in the record. Both share one control
 * row and one page row, reset at the start of a message and then carried from page to page, so one
 * object handles one message at a time.
 */
#include "queue/src/ZQQSection.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>

#include "queue/db/ZQQDBControl.h"
#include "queue/db/ZQQDBSlot.h"
#include "queue/qmon/src/ZQQMTransPool.h"
#include "queue/src/ZQQQueueErrors.h"
#include "queue/src/ZQQSectionOra.h"
#include "queue/src/ZqmsgStruct.h"
#include "sqlapi/DbmsSession.h"
#include "sqlobj/StoredProc.h"
#include "tools/error/ZQPreconditionStop.h"

namespace {

constexpr const char kSource[] = "queue/src/ZQQSection";

// Rounds up: 1880 bytes make 1 page, 1881 make 2. put and loadFirstPage both use it, so the count
// stored with a message and the count checked on reading follow the same rule.
int pagesFor(int length) { return (length + ZQQSection::kPageSize - 1) / ZQQSection::kPageSize; }

// Reads one word of a page buffer's text form: at most size - 1 characters.
void readWord(std::istream& in, char* buffer, int size) {
  in >> std::ws;
  int n = 0;
  while (n < size - 1 && in.good() && in.peek() != ',' && in.peek() != ']' && !std::isspace(in.peek())) {
    buffer[n++] = static_cast<char>(in.get());
  }
  buffer[n] = '\0';
}

}  // namespace

// myOK starts at 1 because init and getSectionInfo stop unless it is 1. The buffers stay null
// until init makes them.
ZQQSection::ZQQSection(DbmsSession* session)
    : ZQQDBSection(session),
      myPutBuf(nullptr),
      myGetBuf(nullptr),
      myMsgBufSize(kPageSize),
      myOK(1),
      myLastPutOffset(0),
      myLastPutWrap(0),
      myPageControl(session),
      myPage(session) {
  ZQQDB_SESSION_PRECONDITION("ZQQSection::ZQQSection()", sessionOk(), "mySession && mySession->Ok()");
}

ZQQSection::~ZQQSection() {
  delete[] myPutBuf;
  delete[] myGetBuf;
}

int ZQQSection::init(int aQueID, int aSectnNum, int aSectSize, const char* aAltQue, int aAltSectnNum, int aAltFlag) {
  return ZQQDBSection::init(aQueID, aSectnNum, aSectSize, aAltQue, aAltSectnNum, aAltFlag);
}

int ZQQSection::init(int aQueID, int aSectnNum) {
  ZQQDB_SESSION_PRECONDITION("ZQQSection::init()", sessionOk() && myOK == 1,
                             "mySession && mySession->Ok() && myOK==TRUE");
  ZQ_RANGE_PRECONDITION("ZQQSection::init()", aQueID >= 0 && aSectnNum >= 0 && myMsgBufSize > 0);
  myQueID = aQueID;
  mySectnNum = aSectnNum;
  if (getSectionInfo() != 0) {
    // Both buffers start zeroed, so write prints them as empty text until a page is staged or
    // read.
    myPutBuf = new (std::nothrow) char[myMsgBufSize]();
    myGetBuf = new (std::nothrow) char[myMsgBufSize]();
    if (myPutBuf != nullptr && myGetBuf != nullptr) return 1;
  }
  // Clearing myOK makes later put and get calls return kZQQSectionInit. If only one buffer could
  // be made, the destructor frees it.
  myOK = 0;
  return 0;
}

int ZQQSection::getSectionInfo() {
  ZQQDB_SESSION_PRECONDITION("ZQQSection::getSectionInfo()", sessionOk() && myOK == 1,
                             "mySession && mySession->Ok() && myOK==TRUE");
  ZQ_RANGE_PRECONDITION("ZQQSection::getSectionInfo()", queID() > 0 && sectnNum() >= 0);
  int queueId = queID();
  int section = sectnNum();
  int size = -1;
  char altQue[kZQQAltQueWidth + 1] = {};
  int altSection = -1;
  int altFlag = -1;
  StoredProc proc("ZQQ_GET_SECTN", 6, mySession->dbmsType());
  if (proc.impl() != nullptr) proc.impl()->clearExpectedReturnValue();
  proc[0].setInt("li_que_id", kSpArgIn, &queueId, 0);
  proc[1].setInt("li_sectn_num", kSpArgIn, &section, 0);
  proc[2].setInt("lo_sectn_size", kSpArgOut, &size, 0);
  proc[3].setString("lo_alt_que", kSpArgOut, kZQQAltQueWidth, altQue, 0);
  proc[4].setInt("lo_alt_sectn_num", kSpArgOut, &altSection, 0);
  proc[5].setInt("lo_alt_flag", kSpArgOut, &altFlag, 0);
  if (proc.execute(mySession) < 0) {
    mySession->setError(kSource, __LINE__);
    return 0;
  }
  // The members change only after the call has succeeded, so a failure leaves the earlier values
  // in place.
  mySectnSize = size;
  myAltQue = altQue;
  myAltSectnNum = altSection;
  myAltFlag = altFlag;
  return 1;
}

void ZQQSection::freshPageRows() {
  myPageControl.clear();
  myPage.clear();
  // Remains as the time stamp when put gets no text for the current time.
  myPage.myDtTm = " ";
}

// put and get call this after each page call and before they judge its result, so failed pages are
// reported too. The position is the one the page call left in the control row. Without a pool
// nothing happens.
void ZQQSection::reportPage(bool read, const ZQQDBControl& control, int resultCode) const {
  ZQQMTransPool* pool = mySession->transPool();
  if (pool == nullptr) return;
  ZQQMPagePosition position;
  position.queueId = control.myQueID;
  position.sectionNum = control.mySectnNum;
  position.sectionSize = control.mySectnSize;
  position.offset = control.myQueOffset;
  position.wrap = control.myWrapCnt;
  position.disabled = control.myQueDisbl;
  if (read) {
    pool->recordGet(position, resultCode);
  } else {
    pool->recordPut(position, resultCode);
  }
}

// A 4000-byte message goes out as pages of 1880, 1880 and 240 bytes and returns 4. The loop stops
// at the first page that fails and returns that page's error.
int ZQQSection::put(const void* data, int length, int luwIndicator, int luwSeqNo, int luwTotal) {
  if (myOK == 0) return kZQQSectionInit;
  if (length < 1) return kZQQSectionSize;
  freshPageRows();
  ZQQDBControl& control = myPageControl;
  control.myQueID = queID();
  control.mySectnNum = sectnNum();
  control.mySectnSize = mySectnSize;
  control.myQueOffset = 0;
  control.myWrapCnt = 0;
  // Taken once per message, so all its pages carry the same time stamp.
  myDateTime.setNow(0);
  int pages = pagesFor(length);
  ZQQDBSlot& page = myPage;
  page.myDataSize = length;
  page.myMsgTot = pages;
  page.myLuwInd = luwIndicator;
  page.myLuwSeg = luwSeqNo;
  page.myLuwTot = luwTotal;
  if (const char* stamp = myStampText.of(myDateTime)) page.myDtTm = stamp;
  const char* bytes = static_cast<const char*>(data);
  int remaining = length;
  for (int n = 1; n <= pages; ++n) {
    if (remaining <= 0) return kZQQIncompletePut;
    int pageLength = remaining < myMsgBufSize ? remaining : myMsgBufSize;
    const char* pageBytes = bytes + (length - remaining);
    if (pageLength < myMsgBufSize) {
      // A short page, the only page of a message included, is staged so
      // that the full page sent never reaches past the caller's bytes.
      std::memcpy(myPutBuf, pageBytes, static_cast<size_t>(pageLength));
      // Zeroes the rest of the staged page, so that bytes of an earlier message left in myPutBuf
      // are not stored behind this one.
      std::memset(myPutBuf + pageLength, 0, static_cast<size_t>(myMsgBufSize - pageLength));
      pageBytes = myPutBuf;
    }
    page.myMsgSeg = n;
    int resultCode = 0;
    int done = putSlot(pageLength, pageBytes, &resultCode, control, page);
    reportPage(false, control, resultCode);
    // putSlot can fail without setting a code. The 0 then finds no entry in resultToQueueError and
    // comes back as kZQQUnexpected.
    if (done == 0 || resultCode != 0) return resultToQueueError(resultCode);
    remaining -= pageLength;
    // The control row now holds the position the database function returned. After a failed page
    // these two still name the last page that was written.
    myLastPutOffset = control.myQueOffset;
    myLastPutWrap = control.myWrapCnt;
  }
  return pages + 1;
}

// Reads page 1, sizes the record by it and then fetches the rest in order. An error can leave the
// record partly filled, so its content counts only after a result of 0.
int ZQQSection::get(ZqmsgStruct* msg, int optimal, int archive) {
  if (myOK == 0) return kZQQSectionInit;
  freshPageRows();
  ZQQDBControl& control = myPageControl;
  control.myQueID = queID();
  control.mySectnNum = sectnNum();
  control.mySectnSize = mySectnSize;
  // getSlot picks the normal or the archive function by this type.
  control.myCntlType = archive != 0 ? ZQQ_CNTL_TYPE_ARCH : ZQQ_CNTL_TYPE_GET;
  control.myQueOffset = 0;
  control.myWrapCnt = 0;
  control.myRefreshOffset = 0;
  control.myRefreshWrap = 0;
  ZQQDBSlot& page = myPage;
  // myMsgSeg goes in as the page wanted and comes back as the page found, so it is set before each
  // page call and compared after it.
  page.myMsgSeg = 1;
  int resultCode = 0;
  int done = getSlot(kFirstPage, &resultCode, control, page);
  reportPage(true, control, resultCode);
  if (done == 0 || resultCode != 0) return pageReadError(resultCode, page);
  if (page.myMsgTot <= 0) return refusedMessage(kZQQNoPages, control, page);
  if (page.myMsgSeg != 1) return refusedMessage(kZQQBadSequence, control, page);
  // A message cannot have more pages than the section has slots. The check also bounds the loop
  // over the later pages.
  if (mySectnSize < page.myMsgTot) return refusedMessage(kZQQTooManyPages, control, page);
  int error = 0;
  if (loadFirstPage(msg, page, &error) == 0) {
    // Only a size that contradicts the page count is logged with its slot; running out of memory
    // says nothing against the stored page.
    return error == kZQQPagesMismatch ? refusedMessage(error, control, page) : error;
  }
  // The first page fixes the page count: later pages cannot stretch it.
  const int pages = page.myMsgTot;
  const int state = optimal == 0 ? kLaterPage : kLaterPageOptimal;
  int offset = myMsgBufSize;
  for (int n = 2; n <= pages; ++n) {
    page.myMsgSeg = n;
    done = getSlot(state, &resultCode, control, page);
    reportPage(true, control, resultCode);
    if (done == 0 || resultCode != 0) return pageReadError(resultCode, page);
    if (page.myMsgSeg != n) return refusedMessage(kZQQBadSequence, control, page);
    // The last page holds what is left: for 4000 bytes in 3 pages, offset is 3760 and 240 bytes
    // remain. loadFirstPage has matched length and page count, so the rest lies between 1 and a
    // full page. The length comes from msg, because each page read overwrites the page row.
    int bytes = n < pages ? myMsgBufSize : msg->length - offset;
    std::memcpy(msg->data + offset, myGetBuf, static_cast<size_t>(bytes));
    offset += bytes;
  }
  return resultCode;
}

int ZQQSection::pageReadError(int resultCode, const ZQQDBSlot& page) {
  const int error = resultToQueueError(resultCode);
  if (error != kZQQPagesMismatch) return error;
  // The page was refused where it is stored; the log says which it was.
  char reason[200];
  std::snprintf(reason, sizeof reason,
                "Message is corrupt: page %d of %d of queue %d section %d claims more of its %d-byte message than "
                "its blocks hold",
                page.myMsgSeg, page.myMsgTot, queID(), sectnNum(), page.myDataSize);
  mySession->setError("-42", reason, "ZQQ", kSource, __LINE__, kZQQPagesMismatch);
  return error;
}

int ZQQSection::refusedMessage(int error, const ZQQDBControl& control, const ZQQDBSlot& page) {
  // Every get stops at this page until an operator clears it: the log says
  // where it is and what it claims.
  char reason[320];
  std::snprintf(reason, sizeof reason,
                "%s: the page at slot %d (pass %d) of queue %d section %d says page %d of %d of a %d-byte message; "
                "zqdbadmin head shows it and deletes it or moves it to another queue",
                zqqErrorText(error), control.myQueOffset, control.myWrapCnt, queID(), sectnNum(), page.myMsgSeg,
                page.myMsgTot, page.myDataSize);
  mySession->setError(std::to_string(error).c_str(), reason, "ZQQ", kSource, __LINE__, error);
  return error;
}

// The old buffer is freed only once the new one exists, so a failed allocation leaves data and
// capacity matched. The old bytes are not carried over, so this has to run before the first page
// is copied in.
bool ZQQSection::reserveData(ZqmsgStruct* msg, int length) {
  if (msg->capacity >= length && msg->data != nullptr) return true;
  // Twice the need lets somewhat longer messages reuse the buffer later: 3000 bytes give a
  // capacity of 6000.
  long doubled = 2L * length;
  int capacity = doubled <= 0x7fffffffL ? static_cast<int>(doubled) : length;
  char* data = new (std::nothrow) char[capacity];
  if (data == nullptr) return false;
  delete[] msg->data;
  msg->data = data;
  msg->capacity = capacity;
  return true;
}

// Copies the descriptive fields before it checks the size, so even a refused message shows in msg
// what its page claims. The bytes come from myGetBuf, so page 1 must be the page read last.
int ZQQSection::loadFirstPage(ZqmsgStruct* msg, ZQQDBSlot& page, int* error) {
  *error = 0;
  msg->section = sectnNum();
  msg->length = page.myDataSize;
  msg->luwIndicator = page.myLuwInd;
  msg->luwSeqNo = page.myLuwSeg;
  msg->luwTotal = page.myLuwTot;
  std::snprintf(msg->dateTime, sizeof msg->dateTime, "%s", page.myDtTm.data() != nullptr ? page.myDtTm.data() : "");
  msg->slot = page.mySlot;
  msg->wrapCount = page.myWrapCnt;
  // The size is checked against the page count before anything is sized by
  // it, so a corrupt size never decides an allocation.
  if (page.myDataSize <= 0 || page.myMsgTot != pagesFor(page.myDataSize)) {
    *error = kZQQPagesMismatch;
    return 0;
  }
  if (!reserveData(msg, msg->length)) {
    *error = kZQQNoMemory;
    return 0;
  }
  // The first of several pages is full; a single page holds just the message, such as 500 bytes of
  // 500.
  int bytes = page.myMsgTot > 1 ? myMsgBufSize : page.myDataSize;
  std::memcpy(msg->data, myGetBuf, static_cast<size_t>(bytes));
  return 1;
}

int ZQQSection::write(std::ostream& out) const {
  out << "[" << myOK << ",";
  for (const char* buffer : {myPutBuf, myGetBuf}) {
    // A page that fills the buffer has no terminator, so the length is bounded. myPutBuf shows the
    // last short page staged; full pages go out straight from the caller's bytes and do not appear
    // here.
    if (buffer != nullptr) out.write(buffer, static_cast<std::streamsize>(strnlen(buffer, myMsgBufSize)));
    out << ",";
  }
  myDateTime.printDisplay(out);
  out << "]";
  return 1;
}

int ZQQSection::read(std::istream& in) {
  if (!zqExpectChar(in, '[')) return 0;
  int ok = 0;
  in >> ok;
  bool separated = zqExpectChar(in, ',');
  for (char* buffer : {myPutBuf, myGetBuf}) {
    if (buffer != nullptr) readWord(in, buffer, myMsgBufSize);
    separated = separated && zqExpectChar(in, ',');
  }
  if (!separated || !myDateTime.readDisplay(in) || !zqExpectChar(in, ']')) {
    in.setstate(std::ios::failbit);
    return 0;
  }
  // Set last, so text that does not parse leaves myOK alone, though the buffers and the time may
  // already have changed.
  myOK = ok;
  return 1;
}

int ZQQSection::reservedPut(const void*, int, int, int, int, int, int) { return 0; }

int ZQQSection::reservedGet(ZqmsgStruct*, int, int, int) { return 0; }

void ZQQSection::dump() const {
  write(std::cout);
  std::cout << std::endl;
}
