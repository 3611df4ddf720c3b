#include "schema/queue_routines/QueuePageRoutines.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dbserver/RoutineCall.h"
#include "schema/queue_routines/QueueResultCodes.h"
#include "schema/queue_routines/QueueSectionRows.h"

namespace zqqschema {

namespace {

using zqdb::DbStatus;
using zqdb::DbType;
using zqdb::DbValue;
using zqdb::ParamMode;
using zqdb::RoutineCall;

// ZQQ_PUT's parameters, in their order. The body reaches its arguments by
// these positions: a look-up by name on every call would cost more than the
// statements it runs.
enum PutParam : size_t {
  kPutQueueId,
  kPutSection,
  kPutDataSize,
  kPutMessageSegment,
  kPutTotalSlots,
  kPutTimeStamp,
  kPutFirstBlock,
  kPutPutCount = kPutFirstBlock + kBlocksPerPage,
  kPutGetCount,
  kPutOffset,
  kPutRefreshOffset,
  kPutRefreshWrap,
  kPutWrap,
  kPutLuwLock,
  kPutPhyLow,
  kPutPhyHi,
  kPutSectionSize,
  kPutLgclLow,
  kPutLgclHi,
  kPutSegment,
  kPutResultCode,
  kPutParamCount
};
const char* const kPutParams[kPutParamCount] = {
    "LI_QUE_ID",        "LI_SECTN_NUM",       "LI_DATA_SIZE",       "LI_MSG_SEG",       "LI_TOT_SLOTS",
    "LI_DT_TM",         "LI_DATA_BLK1",       "LI_DATA_BLK2",       "LI_DATA_BLK3",     "LI_DATA_BLK4",
    "LI_DATA_BLK5",     "LI_DATA_BLK6",       "LI_DATA_BLK7",       "LI_DATA_BLK8",     "LIO_PUT_MSG_CNT",
    "LIO_GET_MSG_CNT",  "LIO_QUE_PUT_OFFSET", "LIO_REFRESH_OFFSET", "LIO_REFRESH_WRAP", "LIO_PUT_WRAP_CNT",
    "LIO_LUW_LOCK",     "LIO_SLOT_PHY_LOW",   "LIO_SLOT_PHY_HI",    "LIO_SECTN_SIZE",   "LIO_SLOT_LGCL_LOW",
    "LIO_SLOT_LGCL_HI", "LIO_SEG_NUM",        "LIO_RESULT_CODE"};

// The parameters of ZQQ_GET and ZQQ_GET_ARCH, in their order.
enum GetParam : size_t {
  kGetQueueId,
  kGetSection,
  kGetState,
  kGetOffset,
  kGetWrap,
  kGetRefreshOffset,
  kGetRefreshWrap,
  kGetSegment,
  kGetLgclLow,
  kGetLgclHi,
  kGetPhyLow,
  kGetPhyHi,
  kGetSectionSize,
  kGetDataSize,
  kGetMessageSegment,
  kGetMessageTotal,
  kGetLuwIndicator,
  kGetLuwSegment,
  kGetLuwTotal,
  kGetMessageCount,
  kGetTimeStamp,
  kGetFirstBlock,
  kGetResultCode = kGetFirstBlock + kBlocksPerPage,
  kGetParamCount
};
const char* const kGetParams[kGetParamCount] = {
    "LI_QUE_ID",          "LI_SECTN_NUM",     "LI_GET_STATE",   "LIO_QUE_OFFSET",    "LIO_WRAP_CNT",
    "LIO_REFRESH_OFFSET", "LIO_REFRESH_WRAP", "LIO_SEG_NUM",    "LIO_SLOT_LGCL_LOW", "LIO_SLOT_LGCL_HI",
    "LIO_SLOT_PHY_LOW",   "LIO_SLOT_PHY_HI",  "LIO_SECTN_SIZE", "LIO_DATA_SIZE",     "LIO_MSG_SEG",
    "LIO_MSG_TOT",        "LIO_LUW_IND",      "LIO_LUW_SEG",    "LIO_LUW_TOT",       "LIO_MSG_CNT",
    "LO_DT_TM",           "LO_DATA_BLK1",     "LO_DATA_BLK2",   "LO_DATA_BLK3",      "LO_DATA_BLK4",
    "LO_DATA_BLK5",       "LO_DATA_BLK6",     "LO_DATA_BLK7",   "LO_DATA_BLK8",      "LIO_RESULT_CODE"};

// A routine's parameters from their names: integers unless listed as text
// or bytes; the mode from the prefix (LI_ in, LO_ out, LIO_ in/out).
std::vector<zqdb::RoutineParam> params(const char* const* names, size_t count) {
  std::vector<zqdb::RoutineParam> out;
  for (size_t i = 0; i < count; ++i) {
    std::string name(names[i]);
    ParamMode mode = name.rfind("LIO_", 0) == 0  ? ParamMode::InOut
                     : name.rfind("LO_", 0) == 0 ? ParamMode::Out
                                                 : ParamMode::In;
    DbType type = name.find("DATA_BLK") != std::string::npos ? DbType::Bytes
                  : name.find("DT_TM") != std::string::npos  ? DbType::Text
                                                             : DbType::Integer;
    out.push_back(zqdb::RoutineParam{name, type, mode, false});
  }
  return out;
}

// Reads a 32-bit integer argument; NULL or a wider value fails the call.
bool argInteger(RoutineCall& call, size_t i, int64_t* out) {
  const DbValue& value = call.in(i);
  int64_t number = 0;
  if (value.isNull() || !value.toInteger(&number).ok() || number < INT32_MIN || number > INT32_MAX) {
    call.raise(zqdb::kValueError, call.routine().params[i].name + " must be a 32-bit integer");
    return false;
  }
  *out = number;
  return true;
}

// An in/out echo of the caller: a value that is not a 32-bit integer reads
// as -1, which no position has.
int64_t echoInteger(RoutineCall& call, size_t i) {
  const DbValue& value = call.in(i);
  int64_t number = -1;
  if (value.isNull() || !value.toInteger(&number).ok() || number < INT32_MIN || number > INT32_MAX) return -1;
  return number;
}

void setInteger(RoutineCall& call, size_t i, int64_t value) { call.arg(i).value.setInteger(value); }

// The answer of a refused call: the code in LIO_RESULT_CODE, the last
// parameter of every page routine, and as :rc.
static_assert(kPutResultCode == kPutParamCount - 1 && kGetResultCode == kGetParamCount - 1);
int answer(RoutineCall& call, int code) {
  setInteger(call, call.argCount() - 1, code);
  return code;
}

// A statement failure: a lock conflict before anything was written is the
// busy code; any other failure fails the call, which undoes its changes.
int failed(RoutineCall& call, const DbStatus& status, int busyCode) {
  if (isLockConflict(status)) return answer(call, busyCode);
  call.raise(status);
  return 0;
}

// The oldest reader of a section: the get position, or the archive
// position when it is enabled and behind the get position. *get receives
// the get row.
DbStatus oldestReader(const QueueSectionRows& rows, ControlRow* get, int64_t* linear, bool* found) {
  DbStatus status = rows.control(kGetControl, get, found);
  if (!status.ok() || !*found) return status;
  // The archive row counts only beside a get row.
  ControlRow archive;
  bool hasArchive = false;
  status = rows.control(kArchiveControl, &archive, &hasArchive);
  if (!status.ok()) return status;
  *linear = get->linear();
  if (hasArchive && archive.disabled == 0) {
    archive.sectionSize = get->sectionSize;
    if (archive.linear() < *linear) *linear = archive.linear();
  }
  return status;
}

// ---- ZQQ_PUT ----

struct PutPage {
  int64_t queueId = 0, section = 0;
  PageRow page;
};

bool readPutArguments(RoutineCall& call, PutPage* put) {
  PageRow& page = put->page;
  if (!argInteger(call, kPutQueueId, &put->queueId) || !argInteger(call, kPutSection, &put->section) ||
      !argInteger(call, kPutDataSize, &page.dataSize) || !argInteger(call, kPutMessageSegment, &page.messageSegment) ||
      !argInteger(call, kPutTotalSlots, &page.messageTotal)) {
    return false;
  }
  const DbValue& stamp = call.in(kPutTimeStamp);
  page.timeStamp = stamp.isNull() ? std::string() : stamp.toText();
  if (page.timeStamp.size() > static_cast<size_t>(kTimeStampWidth)) {
    call.raise(zqdb::kValueError, "LI_DT_TM is longer than 21 characters");
    return false;
  }
  for (size_t i = 0; i < kBlocksPerPage; ++i) {
    // An input block is not handed back: the page takes it over.
    const char* name = kPutParams[kPutFirstBlock + i];
    if (!fullBlock(std::move(call.arg(kPutFirstBlock + i).value), name, &page.blocks[i]).ok()) {
      call.raise(zqdb::kValueError, std::string(name) + " is not at most 235 bytes");
      return false;
    }
  }
  return true;
}

// Page number, page count and message size must agree.
bool pageShapeValid(const PageRow& page) {
  return page.dataSize >= 1 && page.messageTotal == (page.dataSize + kPageSize - 1) / kPageSize &&
         page.messageSegment >= 1 && page.messageSegment <= page.messageTotal;
}

// Whether a page of a valid shape claims more of its message than its
// blocks hold; a page of another shape is the reader's to refuse.
bool heldTooFew(const PageRow& page) {
  if (!pageShapeValid(page)) return false;
  const int64_t claimed =
      page.messageSegment < page.messageTotal ? kPageSize : page.dataSize - (page.messageTotal - 1) * kPageSize;
  return page.heldBytes < claimed;
}

void setPutOutputs(RoutineCall& call, const ControlRow& put, int64_t gotMessages) {
  setInteger(call, kPutPutCount, put.messageCount);
  setInteger(call, kPutGetCount, gotMessages);
  setInteger(call, kPutOffset, put.offset);
  setInteger(call, kPutRefreshOffset, put.refreshOffset);
  setInteger(call, kPutRefreshWrap, put.refreshWrap);
  setInteger(call, kPutWrap, put.wrap);
  setInteger(call, kPutLuwLock, put.luwLock);
  setInteger(call, kPutPhyLow, put.phyLow);
  setInteger(call, kPutPhyHi, put.phyHi);
  setInteger(call, kPutSectionSize, put.sectionSize);
  setInteger(call, kPutLgclLow, put.lgclLow);
  setInteger(call, kPutLgclHi, put.lgclHi);
  setInteger(call, kPutSegment, put.segment);
}

// A later page must follow the page before it: the caller's position is
// the put position, and the slot there holds the previous page of the
// same message.
int checkContinuation(RoutineCall& call, QueueSectionRows& rows, const ControlRow& put, const PageRow& page) {
  if (echoInteger(call, kPutOffset) != put.offset || echoInteger(call, kPutWrap) != put.wrap) {
    return kPutWrapInvalid;
  }
  if (put.offset < put.lgclLow || put.offset > put.lgclHi) return kSegmentMissing;
  PageOrder previous;
  bool found = false;
  DbStatus status = rows.readPageOrder(QueueSectionRows::physicalSlot(put), &previous, &found);
  if (!status.ok()) {
    call.raise(status);
    return kQueueOk;
  }
  if (!found) return kSegmentMissing;
  bool follows = previous.wrap == put.wrap && previous.messageSegment == page.messageSegment - 1 &&
                 previous.messageTotal == page.messageTotal && previous.dataSize == page.dataSize;
  return follows ? kQueueOk : kPageSequenceInvalid;
}

// Begins a call on a section's rows. The call is a unit only where a
// failure could leave something behind: where a statement may do more than
// it says, and before a put's second write (putOnePage).
void beginCall(RoutineCall& call, QueueSectionRows& rows) {
  if (!rows.statementsStandAlone()) call.makeUnit();
}

// Ends a call that read a section's rows, whatever its outcome; a write it
// could not make there fails it.
int endCall(RoutineCall& call, QueueSectionRows& rows, int result) {
  CallEnd end = !call.status().ok() ? CallEnd::kFailed : result == kQueueOk ? CallEnd::kSucceeded : CallEnd::kRefused;
  DbStatus status = rows.endCall(end);
  if (status.ok()) return result;
  call.raise(status);
  return 0;
}

int putOnePage(RoutineCall& call, QueueSectionRows& rows, PutPage& put) {
  bool found = false;
  ControlRow control;
  DbStatus status = rows.readControls(kPutControl);
  if (!status.ok()) return failed(call, status, kPutCheckpointBusy);
  status = rows.control(kPutControl, &control, &found);
  if (!status.ok()) return failed(call, status, kPutCheckpointBusy);
  if (!found) return answer(call, kPutControlMissing);
  if (control.disabled != 0) return answer(call, kQueuePutLocked);

  // The get row read here still holds at the end: this call writes only
  // the put row and the page.
  ControlRow get;
  int64_t oldest = 0;
  status = oldestReader(rows, &get, &oldest, &found);
  if (!status.ok()) return failed(call, status, kPutCheckpointBusy);
  if (!found) return answer(call, kGetControlMissing);
  int64_t pagesLeft = put.page.messageTotal - put.page.messageSegment + 1;
  if (control.linear() + pagesLeft - oldest > control.sectionSize - 1) return answer(call, kQueueFull);
  if (put.page.messageSegment > 1) {
    int code = checkContinuation(call, rows, control, put.page);
    if (!call.status().ok()) return 0;
    if (code != kQueueOk) return answer(call, code);
  }

  ControlRow next;
  status = rows.advance(control, &next, &found);
  if (!status.ok()) return failed(call, status, kPutCheckpointBusy);
  if (!found) return answer(call, kSegmentMissing);
  put.page.wrap = next.wrap;
  if (put.page.messageSegment == put.page.messageTotal) ++next.messageCount;
  // The page is the call's one write when the session holds the position
  // row. A position row written here must be undone with the page when its
  // write fails.
  bool held = rows.holdControl(kPutControl, next);
  if (!held) call.makeUnit();
  status = rows.writePage(QueueSectionRows::physicalSlot(next), std::move(put.page), &found);
  if (!status.ok()) return failed(call, status, kPutCheckpointBusy);
  if (!found) return answer(call, kSegmentMissing);
  if (!held) status = rows.writeControl(kPutControl, next);
  if (!status.ok()) {
    call.raise(status);
    return 0;
  }
  setPutOutputs(call, next, get.messageCount);
  return answer(call, kQueueOk);
}

int putPage(RoutineCall& call) {
  PutPage put;
  if (!readPutArguments(call, &put)) return 0;
  if (!pageShapeValid(put.page)) return answer(call, kPageSequenceInvalid);
  // The last of the disk is kept for gets, which free room.
  DbStatus room = call.connection().roomToAdd(std::max<int64_t>(put.page.dataSize, 0));
  if (!room.ok()) {
    call.raise(room);
    return 0;
  }
  QueueSectionRows rows(call.connection(), put.queueId, put.section);
  beginCall(call, rows);
  return endCall(call, rows, putOnePage(call, rows, put));
}

// ---- ZQQ_GET and ZQQ_GET_ARCH ----

void setGetOutputs(RoutineCall& call, const ControlRow& reader, PageRow&& page) {
  setInteger(call, kGetOffset, reader.offset);
  setInteger(call, kGetWrap, reader.wrap);
  setInteger(call, kGetRefreshOffset, reader.refreshOffset);
  setInteger(call, kGetRefreshWrap, reader.refreshWrap);
  setInteger(call, kGetSegment, reader.segment);
  setInteger(call, kGetLgclLow, reader.lgclLow);
  setInteger(call, kGetLgclHi, reader.lgclHi);
  setInteger(call, kGetPhyLow, reader.phyLow);
  setInteger(call, kGetPhyHi, reader.phyHi);
  setInteger(call, kGetSectionSize, reader.sectionSize);
  setInteger(call, kGetDataSize, page.dataSize);
  setInteger(call, kGetMessageSegment, page.messageSegment);
  setInteger(call, kGetMessageTotal, page.messageTotal);
  setInteger(call, kGetLuwIndicator, page.luwIndicator);
  setInteger(call, kGetLuwSegment, page.luwSegment);
  setInteger(call, kGetLuwTotal, page.luwTotal);
  setInteger(call, kGetMessageCount, reader.messageCount);
  call.arg(kGetTimeStamp).value = DbValue::text(page.timeStamp);
  for (size_t i = 0; i < kBlocksPerPage; ++i) call.arg(kGetFirstBlock + i).value = std::move(page.blocks[i]);
}

// How far a reader may read: the put position, or for an archive reader of
// style 2 the get position.
DbStatus readLimit(const QueueSectionRows& rows, ControlType type, const ControlRow& reader, int64_t* limit,
                   int* missing) {
  ControlRow bound;
  bool found = false;
  ControlType boundType = type == kArchiveControl && reader.style == 2 ? kGetControl : kPutControl;
  DbStatus status = rows.control(boundType, &bound, &found);
  *missing = !status.ok() || found ? kQueueOk : (boundType == kPutControl ? kPutControlMissing : kGetControlMissing);
  bound.sectionSize = reader.sectionSize;
  *limit = bound.linear();
  return status;
}

int getOnePage(RoutineCall& call, QueueSectionRows& rows, ControlType type, int64_t state) {
  bool found = false;
  ControlRow reader;
  DbStatus status = rows.readControls(type);
  if (!status.ok()) return failed(call, status, kGetCheckpointBusy);
  status = rows.control(type, &reader, &found);
  if (!status.ok()) return failed(call, status, kGetCheckpointBusy);
  if (!found) return answer(call, kGetControlMissing);
  if (reader.disabled != 0) return answer(call, kQueueGetLocked);
  int64_t limit = 0;
  int missing = kQueueOk;
  status = readLimit(rows, type, reader, &limit, &missing);
  if (!status.ok()) return failed(call, status, kGetCheckpointBusy);
  if (missing != kQueueOk) return answer(call, missing);

  bool later = state != 0;
  if (later && (echoInteger(call, kGetOffset) != reader.offset || echoInteger(call, kGetWrap) != reader.wrap)) {
    return answer(call, kGetWrapInvalid);
  }
  // A later page that is not there means the message was cut short.
  if (reader.linear() >= limit) return answer(call, later ? kPageSequenceInvalid : kQueueEmpty);

  ControlRow next;
  status = rows.advance(reader, &next, &found);
  if (!status.ok()) return failed(call, status, kGetCheckpointBusy);
  if (!found) return answer(call, kSegmentMissing);
  PageRow page;
  status = rows.readPage(QueueSectionRows::physicalSlot(next), &page, &found);
  if (!status.ok()) return failed(call, status, kGetCheckpointBusy);
  if (!found) return answer(call, kSegmentMissing);
  if (page.wrap != next.wrap) return answer(call, kGetWrapInvalid);
  if (later && page.messageSegment != echoInteger(call, kGetMessageSegment)) return answer(call, kPageSequenceInvalid);
  // A page that claims more bytes than it stores is refused before the
  // position moves: the message stays where it is, and the page's claim
  // goes back to say why.
  if (heldTooFew(page)) {
    setInteger(call, kGetDataSize, page.dataSize);
    setInteger(call, kGetMessageSegment, page.messageSegment);
    setInteger(call, kGetMessageTotal, page.messageTotal);
    return answer(call, kPageBytesMissing);
  }

  if (page.messageSegment >= page.messageTotal) ++next.messageCount;
  // The position row is the call's one write, or none when it is held.
  if (!rows.holdControl(type, next)) status = rows.writeControl(type, next);
  if (!status.ok()) {
    call.raise(status);
    return 0;
  }
  setGetOutputs(call, next, std::move(page));
  return answer(call, kQueueOk);
}

int getPage(RoutineCall& call, ControlType type) {
  int64_t queueId = 0, section = 0, state = 0;
  if (!argInteger(call, kGetQueueId, &queueId) || !argInteger(call, kGetSection, &section) ||
      !argInteger(call, kGetState, &state)) {
    return 0;
  }
  if (state != 0 && state != 1 && state != 3) {
    call.raise(zqdb::kValueError, "LI_GET_STATE must be 0, 1 or 3");
    return 0;
  }
  QueueSectionRows rows(call.connection(), queueId, section);
  beginCall(call, rows);
  return endCall(call, rows, getOnePage(call, rows, type, state));
}

// A page routine: it holds its position rows in the session, makes a call
// one unit only where it must, and writes, so that its calls take the write
// lock before they read.
zqdb::RoutineDef pageRoutine(const char* name, const char* const* names, size_t count, zqdb::RoutineBody body) {
  zqdb::RoutineDef routine{name, params(names, count), std::move(body)};
  routine.holdsWrites = true;
  routine.unitOnRequest = true;
  routine.writes = true;
  return routine;
}

// A get moves a position: it frees room, and the disk reserve is kept for it.
zqdb::RoutineDef getRoutine(const char* name, ControlType type) {
  zqdb::RoutineDef routine =
      pageRoutine(name, kGetParams, kGetParamCount, [type](RoutineCall& call) { return getPage(call, type); });
  routine.frees = true;
  return routine;
}

}  // namespace

zqdb::RoutineDef putPageRoutine() { return pageRoutine("ZQQ_PUT", kPutParams, kPutParamCount, putPage); }

zqdb::RoutineDef getPageRoutine() { return getRoutine("ZQQ_GET", kGetControl); }

zqdb::RoutineDef archiveGetPageRoutine() { return getRoutine("ZQQ_GET_ARCH", kArchiveControl); }

}  // namespace zqqschema
