/*
 * Runs a queue kept in database tables, with one section per object doing the reading and writing.
 * CreateQueue makes the object, and init must succeed before messages can move: it finds the
 * queue, opens the section, loads the stored options and joins the monitor. A put packs option
 * text, a NUL byte and the data into myStoreBuf and hands that to the section; a get lets the
 * section fill myMsg and takes the same layout apart. Both refuse to work once myQueueOK is 0.
 * Failures are mostly kept in myError, which the next put or get clears.
 */
#include "queue/src/ZQQQueue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <string_view>

#include "queue/db/ZQQDBControl.h"
#include "queue/db/ZQQDBOption.h"
#include "queue/qmon/src/ZQQMTransPool.h"
#include "queue/src/ZQQQueueErrors.h"
#include "queue/src/ZQQSectionOra.h"
#include "sqlapi/DbmsSession.h"
#include "sqlobj/StoredProc.h"
#include "tools/error/ZQDBError.h"
#include "tools/error/ZQOutOfMemory.h"
#include "tools/misc/ZQTagValue.h"

namespace {

constexpr const char kSource[] = "queue/src/ZQQQueue";
constexpr const char kPutProc[] = "ZQQQueue::put()";
constexpr const char kBalancedPutProc[] = "ZQQQueue::put(ZQMSGSTRUCT)";
constexpr const char kGetProc[] = "ZQQQueue::get()";
constexpr int kOracle = 3;
// One below the 100000 that the pool itself accepts, so an option value of 100000 is ignored.
constexpr int kMaxOptionInterval = 99999;
constexpr int kDefaultWarningDepth = 90;
// The limit is exclusive: 2001 is the first port that registers a section.
constexpr int kLowestMonitorPort = 2000;

// Shared by all queues of the process: messageStringSize changes it, and queues initialised later
// start with the new size.
int messageStringSizeDefault = ZQQQueue::kDefaultMessageStringSize;

// Decimal integer at the start of a text ("12ab" is 12, "ab" is 0).
int leadingInt(const char* text) { return text != nullptr ? std::atoi(text) : 0; }

void reportNoMemory(const char* where) { ZQOutOfMemory(where, "out of memory").report(); }

// A stored procedure that accepts any return value.
void acceptAnyReturn(StoredProc& proc) {
  if (proc.impl() != nullptr) proc.impl()->clearExpectedReturnValue();
}

}  // namespace

// The caller owns the returned queue. Null means a missing name, an unusable session or a failed
// init. The database type argument is ignored; the session's own type decides in initSection.
VQueue* CreateQueue(const char* queueName, DbmsSession* session, int /*dbmsType*/, int section) {
  if (queueName == nullptr || *queueName == '\0') return nullptr;
  if (session == nullptr || session->ok() == 0) return nullptr;
  auto* queue = new (std::nothrow) ZQQQueue(session, queueName);
  if (queue == nullptr) return nullptr;
  if (queue->init(section) == 0) {
    delete queue;
    return nullptr;
  }
  return queue;
}

// Does no database work. There is no section until init has run, so init must come before put or
// get.
ZQQQueue::ZQQQueue(DbmsSession* session, const char* queueName)
    : ZQQDBCharstcs(session),
      myQueueOK(1),
      mySection(nullptr),
      myArchiveLocalTime(0),
      myStoreSize(0),
      myStoreBuf(nullptr) {
  myQueName = queueName;
  clrAll();
}

// The queue owns the two buffers of its message record, the store buffer and the section. The
// session is not deleted here and must outlive the queue's use of it.
ZQQQueue::~ZQQQueue() {
  delete[] myMsg.data;
  delete[] myMsg.extraText;
  delete[] myStoreBuf;
  delete mySection;
  clrAll();
}

// Starts from values the caller already knows and opens section 0. The second init reads name,
// version and slots again, so the database's values win.
int ZQQQueue::init(int aQueID, const char* aQueName, const char* aVerInfo, int aTotSlots) {
  if (ZQQDBCharstcs::init(aQueID, aQueName, aVerInfo, aTotSlots) == 0) return 0;
  return init(0);
}

int ZQQQueue::init(int section) {
  // A known id is used as it is; otherwise the name has to lead to one.
  bool ready = (queID() >= 0 || (myQueName.length() > 0 && getQueueId() != 0));
  if (ready) {
    clrAll();
    // The order matters, and the first failure stops the chain: the section is found by queue id,
    // the options by section number, and initMonitor further down reads those options.
    ready = getCharacteristics() != 0 && initSection(section) != 0 && setNameOptions() != 0 && myAddress.init() != 0 &&
            messageStringSize(messageStringSizeDefault) != 0;
  }
  if (ready) {
    myMsg.extraText = new (std::nothrow) char[ZqmsgStruct::kExtraTextSize]();
    if (myMsg.extraText == nullptr) {
      setError(kZQQNoMemory, __LINE__, kSource, "ZQQQueue::init()");
      ready = false;
    }
  }
  if (ready && initMonitor() != 0) return 1;
  myQueueOK = 0;
  return 0;
}

int ZQQQueue::getQueueId() {
  // Stays -1 if the procedure leaves it alone, which the check for a positive id below treats as
  // not found.
  int id = -1;
  ZQString name(myQueName);
  StoredProc proc("ZQQ_GET_ID", 2, mySession->dbmsType());
  acceptAnyReturn(proc);
  proc[0].setString("li_que_name", kSpArgIn, static_cast<int>(name.length()), const_cast<char*>(name.data()), 0);
  proc[1].setInt("lo_que_id", kSpArgOut, &id, 0);
  if (proc.execute(mySession) < 0) {
    mySession->setError(kSource, __LINE__);
    return 0;
  }
  if (id <= 0) return 0;
  myQueID = id;
  return 1;
}

int ZQQQueue::getCharacteristics() {
  int id = queID();
  // One byte more than the width given to the procedure, and zeroed, so that the text stays
  // terminated at full width.
  char name[kZQQQueNameWidth + 1] = {};
  char version[kZQQVerInfoWidth + 1] = {};
  int slots = -1;
  StoredProc proc("ZQQ_GET_CHARSTCS", 4, mySession->dbmsType());
  acceptAnyReturn(proc);
  proc[0].setInt("li_que_id", kSpArgIn, &id, 0);
  proc[1].setString("lo_que_name", kSpArgOut, kZQQQueNameWidth, name, 0);
  proc[2].setString("lo_ver_info", kSpArgOut, kZQQVerInfoWidth, version, 0);
  proc[3].setInt("lo_tot_slots", kSpArgOut, &slots, 0);
  if (proc.execute(mySession) < 0) {
    mySession->setError(kSource, __LINE__);
    return 0;
  }
  // The database's spelling of the name replaces the one the queue was made with.
  myQueName = name;
  myVerInfo = version;
  myTotSlots = slots;
  return 1;
}

int ZQQQueue::countSections(int* count) {
  int id = queID();
  StoredProc proc("ZQQ_CNT_SECTN", 2, mySession->dbmsType());
  acceptAnyReturn(proc);
  proc[0].setInt("li_que_id", kSpArgIn, &id, 0);
  proc[1].setInt("li_que_name", kSpArgOut, count, 0);
  if (proc.execute(mySession) < 0) {
    mySession->setError(kSource, __LINE__);
    return 0;
  }
  return 1;
}

int ZQQQueue::initSection(int section) {
  int count = 0;
  // Sections are numbered from 0: with a count of 2, sections 0 and 1 pass and 2 is refused. A
  // queue without sections refuses every number.
  if (countSections(&count) == 0 || count <= section || section < 0) {
    setError(kZQQSectionCount, __LINE__, kSource, "ZQQQueue::initSection()");
    myQueueOK = 0;
    return 0;
  }
  // A repeated init keeps the existing section object and just initialises it again.
  if (mySection == nullptr) {
    if (mySession->dbmsType() != kOracle) {
      myQueueOK = 0;
      return 0;
    }
    mySection = new (std::nothrow) ZQQSectionOra(mySession);
    if (mySection == nullptr) {
      reportNoMemory("ZQQQueue::initSection Ora");
      myQueueOK = 0;
      return 0;
    }
  }
  if (mySection->init(queID(), section) == 1) return 1;
  setError(kZQQNoMemory, __LINE__, kSource, "ZQQQueue::initSection()");
  myQueueOK = 0;
  // Deleting the section and resetting the pointer together keeps the destructor from deleting it
  // twice and lets depth, freeSlots and grow see that there is none.
  delete mySection;
  mySection = nullptr;
  return 0;
}

// Name and section are written after the stored options, so a stored row with one of these tags
// cannot replace them. They go straight into myOptions because this class's setOpt ignores both
// tags.
int ZQQQueue::setNameOptions() {
  if (loadOptions() == 0) return 0;
  if (myOptions.setOpt("ZQQ_NAME", myQueName.data()) == 0) return 0;
  char number[16];
  std::snprintf(number, sizeof number, "%d", mySection->sectnNum());
  return myOptions.setOpt("ZQQ_SECTION", number) != 0 ? 1 : 0;
}

int ZQQQueue::loadOptions() {
  ZQQDBOption rows(mySession);
  rows.myQueID = queID();
  rows.mySectnNum = mySection->sectnNum();
  // A 0 from select does not stop init; the queue then starts without stored options.
  if (rows.select() == 0) return 1;
  for (ZQLinkNode* node = rows.myRowList.head(); node != nullptr; node = node->next) {
    auto* row = static_cast<ZQQDBOption*>(node->item);
    // value() makes an empty stored value a single blank.
    if (myOptions.setOpt(row->tag(), row->value()) == 0) return 0;
  }
  return 1;
}

// Returns 1 also when there is nothing to monitor: no pool, or neither the option nor the pool
// switched on. Only a failed registration returns 0, and that makes the whole init fail.
int ZQQQueue::initMonitor() {
  ZQQMTransPool* pool = mySession->transPool();
  if (pool == nullptr) return 1;
  const char* monitor = getOpt("ZQQ_MONITOR");
  bool on = monitor != nullptr && std::strcmp(monitor, "ON") == 0;
  if (!on && !pool->enabled()) return 1;
  // Has to come before add, which registers nothing while the pool is off. It switches the monitor
  // on for the whole session, not for this queue alone.
  pool->setEnabled(true);
  if (getOpt("ZQQ_MONITOR_INTERVAL") != nullptr) {
    int interval = optionInt("ZQQ_MONITOR_INTERVAL");
    if (interval >= 1 && interval <= kMaxOptionInterval) pool->setInterval(interval);
  }
  int depth = getOpt("ZQQ_WARNING_DEPTH") != nullptr ? optionInt("ZQQ_WARNING_DEPTH") : kDefaultWarningDepth;
  // Without a port option the value is -1, which skips the registration below, and the queue opens
  // without a group of its own.
  int port = getOpt("ZQQ_MONITOR_PORT") != nullptr ? optionInt("ZQQ_MONITOR_PORT") : -1;
  if (port > kLowestMonitorPort && pool->add(myQueName.data(), queID(), mySection->sectnNum(), depth, port) == 0) {
    return 0;
  }
  return 1;
}

// Replaces both message buffers without copying their contents, so data from an earlier get is
// gone afterwards. Each old buffer is freed only once its replacement exists; if the second
// allocation fails, the read buffer already has the new size and the store buffer keeps the old
// one.
int ZQQQueue::messageStringSize(int size) {
  messageStringSizeDefault = size;
  char* data = new (std::nothrow) char[size];
  if (data == nullptr) {
    reportNoMemory("Queue :: messageStringSize");
    return 0;
  }
  delete[] myMsg.data;
  myMsg.data = data;
  myMsg.capacity = size;
  char* store = new (std::nothrow) char[size];
  if (store == nullptr) {
    reportNoMemory("Queue :: messageStringSize");
    return 0;
  }
  delete[] myStoreBuf;
  myStoreBuf = store;
  myStoreSize = size;
  return 1;
}

// Returns the number of bytes to store, or 0 on failure. With 20 bytes of option text and 100 of
// data that is 20 + 1 + 100 = 121. Empty data is allowed and still stores the NUL.
int ZQQQueue::buildStoredMessage(const void* data, int length) {
  if (length < 0 || data == nullptr) return 0;
  const char* text = myOptions.toText();
  long textLength = text != nullptr ? static_cast<long>(std::strlen(text)) : 0;
  long total = textLength + 1 + length;
  if (total > 0x7fffffffL) return 0;
  if (total > myStoreSize) {
    delete[] myStoreBuf;
    // Twice the need, so 121 bytes allocate 242 and slightly longer messages fit without a new
    // buffer. Near the int limit just the exact size is taken.
    long size = 2 * total <= 0x7fffffffL ? 2 * total : total;
    myStoreBuf = new (std::nothrow) char[size];
    // A size of 0 after a failed allocation makes the next call allocate again instead of writing
    // through the null pointer.
    myStoreSize = myStoreBuf != nullptr ? static_cast<int>(size) : 0;
    if (myStoreBuf == nullptr) return 0;
  }
  if (textLength > 0) std::memcpy(myStoreBuf, text, static_cast<size_t>(textLength));
  myStoreBuf[textLength] = '\0';
  std::memcpy(myStoreBuf + textLength + 1, data, static_cast<size_t>(length));
  return static_cast<int>(total);
}

// Undoes buildStoredMessage in place and returns the length of the data, which may be 0. The error
// code it returns otherwise is told apart by being negative.
int ZQQQueue::splitStoredMessage() {
  if (myMsg.data == nullptr || myMsg.length <= 0) return kZQQOptions;
  // The search is bounded by the length read, so a message without a separator is refused instead
  // of being read past its end.
  const void* nul = std::memchr(myMsg.data, '\0', static_cast<size_t>(myMsg.length));
  if (nul == nullptr) return kZQQOptions;
  // The options must be parsed before the move below, which overwrites their text.
  if (myMsg.options.fromText(myMsg.data) != 1) return kZQQOptions;
  int textLength = static_cast<int>(static_cast<const char*>(nul) - myMsg.data);
  myMsg.length -= textLength + 1;
  // Source and target overlap, hence memmove. A 121-byte message with 20 bytes of text moves its
  // last 100 bytes to the front.
  std::memmove(myMsg.data, myMsg.data + textLength + 1, static_cast<size_t>(myMsg.length));
  return myMsg.length;
}

// Works out the position after the last put, since the new put has not run yet. In a section of
// 500 slots, offset 120 becomes 121 with the same wrap, while offset 499 with wrap 2 becomes
// offset 0 with wrap 3.
int ZQQQueue::setArchivePutInfo() {
  int size = mySection->sectionSize();
  int offset = mySection->lastPutOffset();
  int wrap = mySection->lastPutWrap();
  if (offset == size - 1) {
    ++wrap;
    offset = 0;
  } else {
    ++offset;
  }
  myDateTime.setNow(myArchiveLocalTime);
  const char* when = myArchiveTimeText.of(myDateTime);
  // Made again in the same string for every put.
  ZQString& info = myArchiveInfo;
  info.clear();
  info << myAddress.hostName() << "|" << myAddress.pid() << "|" << myQueName << "|" << mySection->sectnNum() << "|"
       << wrap << "|" << offset << "|" << (when != nullptr ? when : "");
  // Set as an option, so the text travels inside the stored message; it must be set before
  // buildStoredMessage runs.
  myOptions.setOpt("ZQQ_ARCHIVE_PUT_INFO", info.data());
  return 1;
}

void ZQQQueue::stampArchiveInfo() {
  if (myOptions.getOpt("ZQQ_ARCHIVE_NO_INFO") == nullptr) {
    setArchivePutInfo();
  } else {
    // Removes information left by an earlier put or brought along in a message's own options,
    // which would otherwise be stored again.
    myOptions.removeOpt("ZQQ_ARCHIVE_PUT_INFO");
  }
}

// A missing option and one that does not start with a number both give 0.
int ZQQQueue::optionInt(const char* tag) { return leadingInt(myOptions.getOpt(tag)); }

bool ZQQQueue::archiveOn() {
  const char* archive = myOptions.getOpt("ZQQ_ARCHIVE");
  // Only the first character is looked at, so "10" also counts as on.
  return archive != nullptr && archive[0] == '1';
}

void ZQQQueue::removeUnitOfWorkOptions() {
  myOptions.removeOpt("ZQQ_LUW_SEQ_NO");
  myOptions.removeOpt("ZQQ_LUW_TOTAL");
  myOptions.removeOpt("ZQQ_LUW_INDICATOR");
}

int ZQQQueue::put(void* data, int length) {
  if (myQueueOK == 0) return 0;
  setError(0, 0, "", "");
  if (mySession == nullptr || mySession->ok() == 0) {
    setError(kZQQBadSession, __LINE__, kSource, kPutProc);
    myQueueOK = 0;
    return 0;
  }
  if (data == nullptr) {
    setError(kZQQNullMessage, __LINE__, kSource, kPutProc);
    return 0;
  }
  if (length < 0) {
    setError(kZQQBadLength, __LINE__, kSource, kPutProc);
    return 0;
  }
  int indicator = optionInt("ZQQ_LUW_INDICATOR");
  int total = optionInt("ZQQ_LUW_TOTAL");
  int sequence = optionInt("ZQQ_LUW_SEQ_NO");
  if (indicator < 0 || indicator > 3 || sequence < 0 || total < 0) {
    // Dropping the bad values lets the next put start without them; left in place they would make
    // it fail in the same way.
    removeUnitOfWorkOptions();
    setError(kZQQOptions, __LINE__, kSource, kPutProc);
    return 0;
  }
  stampArchiveInfo();
  int n = buildStoredMessage(data, length);
  if (n <= 0) return 0;
  // Taken before the section works, so that setSectionError can tell a new database error from
  // older ones in the session.
  int errorsBefore = mySession->errorCount();
  int r = mySection->put(myStoreBuf, n, indicator, sequence, total);
  if (r < 0) {
    setSectionError(r, __LINE__, kPutProc, errorsBefore);
    return 0;
  }
  // Indicator 3 ends the use of these options after a successful put. After a failed one they stay
  // set, so the same put can be tried again.
  if (indicator == 3) removeUnitOfWorkOptions();
  return 1;
}

// Stores the message with its own options by swapping them into myOptions for the length of the
// call. The unit-of-work values come from the record's fields, not from the options.
int ZQQQueue::put(ZqmsgStruct* msg) {
  if (myQueueOK == 0) return 0;
  if (mySession == nullptr) {
    myQueueOK = 0;
    return 0;
  }
  if (msg == nullptr) {
    setError(kZQQNullRecord, __LINE__, kSource, kBalancedPutProc);
    return 0;
  }
  if (msg->data == nullptr) {
    setError(kZQQNullMessage, __LINE__, kSource, kBalancedPutProc);
    return 0;
  }
  if (msg->length < 0) {
    setError(kZQQBadLength, __LINE__, kSource, kBalancedPutProc);
    return 0;
  }
  setError(0, 0, "", "");
  const char* current = myOptions.toText();
  // A copy of the text, because the assignment below replaces the options it was made from.
  ZQString saved(current != nullptr ? current : "");
  myOptions = msg->options;
  stampArchiveInfo();
  int result = 0;
  int n = buildStoredMessage(msg->data, msg->length);
  if (n > 0) {
    int r = mySection->put(myStoreBuf, n, msg->luwIndicator, msg->luwSeqNo, msg->luwTotal);
    if (r < 0) {
      setError(r, __LINE__, kSource, kBalancedPutProc);
    } else {
      result = 1;
    }
  }
  // Reached on success and on failure alike. A return added between the swap and this line would
  // leave the queue with the message's options.
  myOptions.fromText(saved.data());
  return result;
}

// Returns the queue's own record, which the next get overwrites, so the caller must copy what it
// wants to keep. An empty queue also returns null; errorNumber tells it from a failure.
ZqmsgStruct* ZQQQueue::get() {
  if (myQueueOK == 0) return nullptr;
  setError(0, 0, "", "");
  if (mySession == nullptr) {
    setError(kZQQBadSession, __LINE__, kSource, kGetProc);
    myQueueOK = 0;
    return nullptr;
  }
  int optimal = optionInt("ZQQ_OPTIMAL");
  int errorsBefore = mySession->errorCount();
  int r = mySection->get(&myMsg, optimal, archiveOn() ? 1 : 0);
  if (r != 0) {
    setSectionError(r, __LINE__, kGetProc, errorsBefore);
    return nullptr;
  }
  int split = splitStoredMessage();
  if (split < 0) {
    setError(split, __LINE__, kSource, kGetProc);
    return nullptr;
  }
  return &myMsg;
}

// Fills the result only after all three control rows were read, so a false return leaves it
// untouched. The archive row is needed even when archiving is off.
bool ZQQQueue::readPositions(Positions* positions) {
  ZQQDBControl rows[3] = {ZQQDBControl(mySession), ZQQDBControl(mySession), ZQQDBControl(mySession)};
  const int types[3] = {ZQQ_CNTL_TYPE_PUT, ZQQ_CNTL_TYPE_GET, ZQQ_CNTL_TYPE_ARCH};
  for (int i = 0; i < 3; ++i) {
    if (rows[i].select(queID(), mySection->sectnNum(), types[i]) == 0) return false;
  }
  positions->putOffset = rows[0].myQueOffset;
  positions->putSize = rows[0].mySectnSize;
  positions->getOffset = rows[1].myQueOffset;
  positions->archiveOffset = rows[2].myQueOffset;
  positions->archiveStyle = rows[2].myCntlStyle;
  return true;
}

// Gives the fill level as a percentage of the section's slots. With archiving on, style 2 measures
// from the archive position to the get position and style 1 from the archive position to the put
// position; other styles give -1.
int ZQQQueue::depth() {
  Positions at;
  if (mySection == nullptr || !readPositions(&at)) return -1;
  int p = at.putOffset;
  int g = at.getOffset;
  if (archiveOn()) {
    if (at.archiveStyle == 2) {
      p = at.getOffset;
      g = at.archiveOffset;
    } else if (at.archiveStyle == 1) {
      g = at.archiveOffset;
    } else {
      return -1;
    }
  }
  int size = mySection->sectionSize();
  if (size <= 0) return -1;
  // The slots form a ring. With 500 slots, get at 490 and put at 10, 500 - 490 + 10 = 20 slots are
  // in use, or 4 percent. Equal positions count as empty.
  int n = g < p ? p - g : (g > p ? size - g + p : 0);
  long pct = static_cast<long>(n) * 100 / size;
  // A queue that holds something never shows 0: 3 of 500 slots would round down to 0 and are given
  // as 1.
  return pct == 0 && n > 0 ? 1 : static_cast<int>(pct);
}

int ZQQQueue::freeSlots(int* total) {
  Positions at;
  if (mySection == nullptr || !readPositions(&at)) return -1;
  int g = at.getOffset;
  if (archiveOn()) {
    if (at.archiveStyle != 1 && at.archiveStyle != 2) return -1;
    // With archiving on, slots count as free only up to the archive position.
    g = at.archiveOffset;
  }
  int p = at.putOffset;
  int size = at.putSize;
  // The counterpart of the sum in depth: with 500 slots, put at 10 and get at 490 leave 480 free,
  // and put at 490 and get at 10 leave 20. Equal positions mean that the whole section is free.
  int free = p > g ? size - p + g : (g > p ? g - p : size);
  if (total != nullptr) *total = size;
  return free;
}

int ZQQQueue::grow(int* slots) { return mySection != nullptr ? mySection->grow(slots) : 0; }

int ZQQQueue::setOpt(const char* tag, const char* value) {
  if (tag == nullptr || value == nullptr) return 0;
  // Name and section belong to the queue. The call reports success without changing them, so a
  // caller that sets a whole list of options is not stopped here.
  if (std::strcmp(tag, "ZQQ_NAME") == 0 || std::strcmp(tag, "ZQQ_SECTION") == 0) return 1;
  ZQQMTransPool* pool = mySession != nullptr ? mySession->transPool() : nullptr;
  if (std::strcmp(tag, "ZQQ_ARCHIVE_LOCAL_TIME") == 0) {
    myArchiveLocalTime = leadingInt(value);
  } else if (std::strcmp(tag, "ZQQ_MONITOR") == 0) {
    // Everything but "ON" switches the monitor off, for the whole session.
    if (pool != nullptr) pool->setEnabled(std::strcmp(value, "ON") == 0);
  } else if (std::strcmp(tag, "ZQQ_MONITOR_INTERVAL") == 0) {
    int interval = leadingInt(value);
    if (pool != nullptr && interval >= 1 && interval <= kMaxOptionInterval) pool->setInterval(interval);
  }
  // The option is kept even where its value was not passed on to the pool, such as an interval out
  // of range.
  return myOptions.setOpt(tag, value);
}

int ZQQQueue::setOpt(const char* tag, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return myOptions.setOpt(tag, text);
}

int ZQQQueue::clrOpt(const char* tag) { return myOptions.removeOpt(tag); }

const char* ZQQQueue::getOpt(const char* tag) { return myOptions.getOpt(tag); }

const char** ZQQQueue::getOptList() { return myOptions.tagList(); }

int ZQQQueue::setOptionSet(const char* text) { return myOptions.fromText(text); }

int ZQQQueue::getOptionCount() { return myOptions.count(); }

void ZQQQueue::clrAll() {
  const char* name = myOptions.getOpt("ZQQ_NAME");
  const char* section = myOptions.getOpt("ZQQ_SECTION");
  // Copied before the clear, since the pointers lead into the option set that is about to be
  // emptied.
  ZQString keptName(name);
  ZQString keptSection(section);
  myOptions.clear();
  if (name != nullptr) myOptions.setOpt("ZQQ_NAME", keptName.data());
  if (section != nullptr) myOptions.setOpt("ZQQ_SECTION", keptSection.data());
}

int ZQQQueue::errorNumber() { return myError.errorNum(); }

const char* ZQQQueue::errorText() { return myError.info() != nullptr ? myError.info() : ""; }

void ZQQQueue::setError(int code, int line, const char* file, const char* procedure) {
  recordError(code, line, file, procedure, nullptr);
}

void ZQQQueue::setSectionError(int code, int line, const char* procedure, int errorsBefore) {
  // Only the errors whose own text does not say what the database refused.
  bool needsReason = code == kZQQLockNotGot || code == kZQQUnexpected;
  int count = mySession->errorCount();
  // The newest error is used, and only if it arrived during the operation: with 3 errors before
  // and 4 now it is the one at index 3.
  const ZQDBError* error = needsReason && count > errorsBefore ? mySession->errorAt(count - 1) : nullptr;
  recordError(code, line, kSource, procedure, error != nullptr ? error->dbErrorText().data() : nullptr);
}

void ZQQQueue::recordError(int code, int line, const char* file, const char* procedure, const char* reason) {
  myError.setLine(line);
  myError.setFile(file);
  myError.setOriginator(procedure);
  myError.setErrorNum(code);
  // Code 0 clears the error: the text goes, and nothing is stamped or reported.
  if (code == 0) {
    myError.setInfo(nullptr);
    return;
  }
  myError.setSeverity(zqqErrorSeverity(code));
  myError.setCode(1);
  if (reason != nullptr && reason[0] != '\0') {
    // The database's text ends with its line end, which would leave the
    // closing parenthesis on a line of its own.
    std::string_view said(reason);
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.remove_suffix(1);
    myError.setInfo((std::string(zqqErrorText(code)) + " (" + std::string(said) + ")").c_str());
  } else {
    myError.setInfo(zqqErrorText(code));
  }
  myError.stampTime();
  myError.report();
}

int ZQQQueue::write(std::ostream& out) {
  out << "[" << myQueueOK << "," << queID() << ",";
  myQueName.write(out);
  out << ",";
  myVerInfo.write(out);
  out << "," << myTotSlots << ",";
  if (mySection != nullptr) mySection->write(out);
  out << "]";
  return 1;
}

// Reads the form that write produces. A queue with a section also expects the section's text
// before the closing bracket, and one without expects none.
int ZQQQueue::read(std::istream& in) {
  if (!zqExpectChar(in, '[')) return 0;
  ZQString name;
  ZQString version;
  int slots = 0;
  in >> myQueueOK;
  bool good = zqExpectChar(in, ',');
  in >> myQueID;
  good = good && zqExpectChar(in, ',') && zqReadListItem(in, &name) && zqExpectChar(in, ',') &&
         zqReadListItem(in, &version) && zqExpectChar(in, ',');
  in >> slots;
  good = good && zqExpectChar(in, ',');
  if (good && mySection != nullptr) good = mySection->read(in) != 0;
  if (!good || !in.good() || !zqExpectChar(in, ']')) {
    // Marks the stream as failed too, so a caller that checks the stream and not the result also
    // notices.
    in.setstate(std::ios::failbit);
    return 0;
  }
  // Name, version and slots are taken over only once the closing bracket was found.
  myQueName = name;
  myVerInfo = version;
  myTotSlots = slots;
  return 1;
}

void ZQQQueue::print() {
  write(std::cout);
  std::cout << std::endl;
}

void ZQQQueue::dump() { print(); }
