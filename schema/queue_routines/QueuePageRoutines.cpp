#include "schema/queue_routines/QueuePageRoutines.h"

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

const char* const kPutBlocks[kBlocksPerPage] = {"LI_DATA_BLK1", "LI_DATA_BLK2", "LI_DATA_BLK3", "LI_DATA_BLK4",
                                                "LI_DATA_BLK5", "LI_DATA_BLK6", "LI_DATA_BLK7", "LI_DATA_BLK8"};
const char* const kGetBlocks[kBlocksPerPage] = {"LO_DATA_BLK1", "LO_DATA_BLK2", "LO_DATA_BLK3", "LO_DATA_BLK4",
                                                "LO_DATA_BLK5", "LO_DATA_BLK6", "LO_DATA_BLK7", "LO_DATA_BLK8"};

zqdb::RoutineParam param(const char* name, DbType type) {
  std::string text(name);
  ParamMode mode = text.rfind("LIO_", 0) == 0 ? ParamMode::InOut
                   : text.rfind("LO_", 0) == 0 ? ParamMode::Out
                                                : ParamMode::In;
  return zqdb::RoutineParam{text, type, mode, false};
}

// Reads a 32-bit integer argument; NULL or a wider value fails the call.
bool argInteger(RoutineCall& call, const char* name, int64_t* out) {
  const DbValue& value = call.in(name);
  int64_t number = 0;
  if (value.isNull() || !value.toInteger(&number).ok() || number < INT32_MIN || number > INT32_MAX) {
    call.raise(zqdb::kValueError, std::string(name) + " must be a 32-bit integer");
    return false;
  }
  *out = number;
  return true;
}

// An in/out echo of the caller: a value that is not a 32-bit integer reads
// as -1, which no position has.
int64_t echoInteger(RoutineCall& call, const char* name) {
  const DbValue& value = call.in(name);
  int64_t number = -1;
  if (value.isNull() || !value.toInteger(&number).ok() || number < INT32_MIN || number > INT32_MAX) return -1;
  return number;
}

void setInteger(RoutineCall& call, const char* name, int64_t value) { call.setOut(name, DbValue::integer(value)); }

// The answer of a refused call: the code in LIO_RESULT_CODE and as :rc.
int answer(RoutineCall& call, int code) {
  setInteger(call, "LIO_RESULT_CODE", code);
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
DbStatus oldestReader(QueueSectionRows& rows, ControlRow* get, int64_t* linear, bool* found) {
  ControlRow archive;
  bool hasArchive = false;
  DbStatus status = rows.readReaders(get, found, &archive, &hasArchive);
  if (!status.ok() || !*found) return status;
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
  if (!argInteger(call, "LI_QUE_ID", &put->queueId) || !argInteger(call, "LI_SECTN_NUM", &put->section) ||
      !argInteger(call, "LI_DATA_SIZE", &page.dataSize) || !argInteger(call, "LI_MSG_SEG", &page.messageSegment) ||
      !argInteger(call, "LI_TOT_SLOTS", &page.messageTotal)) {
    return false;
  }
  const DbValue& stamp = call.in("LI_DT_TM");
  page.timeStamp = stamp.isNull() ? std::string() : stamp.toText();
  if (page.timeStamp.size() > static_cast<size_t>(kTimeStampWidth)) {
    call.raise(zqdb::kValueError, "LI_DT_TM is longer than 21 characters");
    return false;
  }
  for (int i = 0; i < kBlocksPerPage; ++i) {
    const DbValue& block = call.in(kPutBlocks[i]);
    std::string bytes;
    if (!block.isNull() && (!block.toBytes(&bytes).ok() || bytes.size() > static_cast<size_t>(kBlockSize))) {
      call.raise(zqdb::kValueError, std::string(kPutBlocks[i]) + " is not at most 235 bytes");
      return false;
    }
    bytes.resize(kBlockSize, '\0');
    page.blocks[i] = std::move(bytes);
  }
  return true;
}

// Page number, page count and message size must agree.
bool pageShapeValid(const PageRow& page) {
  return page.dataSize >= 1 && page.messageTotal == (page.dataSize + kPageSize - 1) / kPageSize &&
         page.messageSegment >= 1 && page.messageSegment <= page.messageTotal;
}

void setPutOutputs(RoutineCall& call, const ControlRow& put, int64_t gotMessages) {
  setInteger(call, "LIO_PUT_MSG_CNT", put.messageCount);
  setInteger(call, "LIO_GET_MSG_CNT", gotMessages);
  setInteger(call, "LIO_QUE_PUT_OFFSET", put.offset);
  setInteger(call, "LIO_REFRESH_OFFSET", put.refreshOffset);
  setInteger(call, "LIO_REFRESH_WRAP", put.refreshWrap);
  setInteger(call, "LIO_PUT_WRAP_CNT", put.wrap);
  setInteger(call, "LIO_LUW_LOCK", put.luwLock);
  setInteger(call, "LIO_SLOT_PHY_LOW", put.phyLow);
  setInteger(call, "LIO_SLOT_PHY_HI", put.phyHi);
  setInteger(call, "LIO_SECTN_SIZE", put.sectionSize);
  setInteger(call, "LIO_SLOT_LGCL_LOW", put.lgclLow);
  setInteger(call, "LIO_SLOT_LGCL_HI", put.lgclHi);
  setInteger(call, "LIO_SEG_NUM", put.segment);
}

// A later page must follow the page before it: the caller's position is
// the put position, and the slot there holds the previous page of the
// same message.
int checkContinuation(RoutineCall& call, QueueSectionRows& rows, const ControlRow& put, const PageRow& page) {
  if (echoInteger(call, "LIO_QUE_PUT_OFFSET") != put.offset || echoInteger(call, "LIO_PUT_WRAP_CNT") != put.wrap) {
    return kPutWrapInvalid;
  }
  if (put.offset < put.lgclLow || put.offset > put.lgclHi) return kSegmentMissing;
  PageRow previous;
  bool found = false;
  DbStatus status = rows.readPage(QueueSectionRows::physicalSlot(put), &previous, &found);
  if (!status.ok()) {
    call.raise(status);
    return kQueueOk;
  }
  if (!found) return kSegmentMissing;
  bool follows = previous.wrap == put.wrap && previous.messageSegment == page.messageSegment - 1 &&
                 previous.messageTotal == page.messageTotal && previous.dataSize == page.dataSize;
  return follows ? kQueueOk : kPageSequenceInvalid;
}

int putPage(RoutineCall& call) {
  PutPage put;
  if (!readPutArguments(call, &put)) return 0;
  if (!pageShapeValid(put.page)) return answer(call, kPageSequenceInvalid);
  QueueSectionRows rows(call.connection(), put.queueId, put.section);
  bool found = false;
  ControlRow control;
  DbStatus status = rows.lockControl(kPutControl, &control, &found);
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
  status = rows.writePage(QueueSectionRows::physicalSlot(next), put.page, &found);
  if (!status.ok()) return failed(call, status, kPutCheckpointBusy);
  if (!found) return answer(call, kSegmentMissing);
  if (put.page.messageSegment == put.page.messageTotal) ++next.messageCount;
  status = rows.writeControl(kPutControl, next);
  if (!status.ok()) {
    call.raise(status);
    return 0;
  }
  setPutOutputs(call, next, get.messageCount);
  return answer(call, kQueueOk);
}

// ---- ZQQ_GET and ZQQ_GET_ARCH ----

void setGetOutputs(RoutineCall& call, const ControlRow& reader, const PageRow& page) {
  setInteger(call, "LIO_QUE_OFFSET", reader.offset);
  setInteger(call, "LIO_WRAP_CNT", reader.wrap);
  setInteger(call, "LIO_REFRESH_OFFSET", reader.refreshOffset);
  setInteger(call, "LIO_REFRESH_WRAP", reader.refreshWrap);
  setInteger(call, "LIO_SEG_NUM", reader.segment);
  setInteger(call, "LIO_SLOT_LGCL_LOW", reader.lgclLow);
  setInteger(call, "LIO_SLOT_LGCL_HI", reader.lgclHi);
  setInteger(call, "LIO_SLOT_PHY_LOW", reader.phyLow);
  setInteger(call, "LIO_SLOT_PHY_HI", reader.phyHi);
  setInteger(call, "LIO_SECTN_SIZE", reader.sectionSize);
  setInteger(call, "LIO_DATA_SIZE", page.dataSize);
  setInteger(call, "LIO_MSG_SEG", page.messageSegment);
  setInteger(call, "LIO_MSG_TOT", page.messageTotal);
  setInteger(call, "LIO_LUW_IND", page.luwIndicator);
  setInteger(call, "LIO_LUW_SEG", page.luwSegment);
  setInteger(call, "LIO_LUW_TOT", page.luwTotal);
  setInteger(call, "LIO_MSG_CNT", reader.messageCount);
  call.setOut("LO_DT_TM", DbValue::text(page.timeStamp));
  for (int i = 0; i < kBlocksPerPage; ++i) call.setOut(kGetBlocks[i], DbValue::bytes(page.blocks[i]));
}

// How far a reader may read: the put position, or for an archive reader of
// style 2 the get position.
DbStatus readLimit(QueueSectionRows& rows, ControlType type, const ControlRow& reader, int64_t* limit, int* missing) {
  ControlRow bound;
  bool found = false;
  ControlType boundType = type == kArchiveControl && reader.style == 2 ? kGetControl : kPutControl;
  DbStatus status = rows.readControl(boundType, &bound, &found);
  *missing = !status.ok() || found ? kQueueOk : (boundType == kPutControl ? kPutControlMissing : kGetControlMissing);
  bound.sectionSize = reader.sectionSize;
  *limit = bound.linear();
  return status;
}

int getPage(RoutineCall& call, ControlType type) {
  int64_t queueId = 0, section = 0, state = 0;
  if (!argInteger(call, "LI_QUE_ID", &queueId) || !argInteger(call, "LI_SECTN_NUM", &section) ||
      !argInteger(call, "LI_GET_STATE", &state)) {
    return 0;
  }
  if (state != 0 && state != 1 && state != 3) {
    call.raise(zqdb::kValueError, "LI_GET_STATE must be 0, 1 or 3");
    return 0;
  }
  QueueSectionRows rows(call.connection(), queueId, section);
  bool found = false;
  ControlRow reader;
  DbStatus status = rows.lockControl(type, &reader, &found);
  if (!status.ok()) return failed(call, status, kGetCheckpointBusy);
  if (!found) return answer(call, kGetControlMissing);
  if (reader.disabled != 0) return answer(call, kQueueGetLocked);
  int64_t limit = 0;
  int missing = kQueueOk;
  status = readLimit(rows, type, reader, &limit, &missing);
  if (!status.ok()) return failed(call, status, kGetCheckpointBusy);
  if (missing != kQueueOk) return answer(call, missing);

  bool later = state != 0;
  if (later && (echoInteger(call, "LIO_QUE_OFFSET") != reader.offset ||
                echoInteger(call, "LIO_WRAP_CNT") != reader.wrap)) {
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
  if (later && page.messageSegment != echoInteger(call, "LIO_MSG_SEG")) return answer(call, kPageSequenceInvalid);

  if (page.messageSegment >= page.messageTotal) ++next.messageCount;
  status = rows.writeControl(type, next);
  if (!status.ok()) {
    call.raise(status);
    return 0;
  }
  setGetOutputs(call, next, page);
  return answer(call, kQueueOk);
}

std::vector<zqdb::RoutineParam> getParams() {
  std::vector<zqdb::RoutineParam> params;
  for (const char* name : {"LI_QUE_ID", "LI_SECTN_NUM", "LI_GET_STATE", "LIO_QUE_OFFSET", "LIO_WRAP_CNT",
                           "LIO_REFRESH_OFFSET", "LIO_REFRESH_WRAP", "LIO_SEG_NUM", "LIO_SLOT_LGCL_LOW",
                           "LIO_SLOT_LGCL_HI", "LIO_SLOT_PHY_LOW", "LIO_SLOT_PHY_HI", "LIO_SECTN_SIZE",
                           "LIO_DATA_SIZE", "LIO_MSG_SEG", "LIO_MSG_TOT", "LIO_LUW_IND", "LIO_LUW_SEG",
                           "LIO_LUW_TOT", "LIO_MSG_CNT"}) {
    params.push_back(param(name, DbType::Integer));
  }
  params.push_back(param("LO_DT_TM", DbType::Text));
  for (const char* name : kGetBlocks) params.push_back(param(name, DbType::Bytes));
  params.push_back(param("LIO_RESULT_CODE", DbType::Integer));
  return params;
}

}  // namespace

zqdb::RoutineDef putPageRoutine() {
  zqdb::RoutineDef routine;
  routine.name = "ZQQ_PUT";
  for (const char* name : {"LI_QUE_ID", "LI_SECTN_NUM", "LI_DATA_SIZE", "LI_MSG_SEG", "LI_TOT_SLOTS"}) {
    routine.params.push_back(param(name, DbType::Integer));
  }
  routine.params.push_back(param("LI_DT_TM", DbType::Text));
  for (const char* name : kPutBlocks) routine.params.push_back(param(name, DbType::Bytes));
  for (const char* name : {"LIO_PUT_MSG_CNT", "LIO_GET_MSG_CNT", "LIO_QUE_PUT_OFFSET", "LIO_REFRESH_OFFSET",
                           "LIO_REFRESH_WRAP", "LIO_PUT_WRAP_CNT", "LIO_LUW_LOCK", "LIO_SLOT_PHY_LOW",
                           "LIO_SLOT_PHY_HI", "LIO_SECTN_SIZE", "LIO_SLOT_LGCL_LOW", "LIO_SLOT_LGCL_HI",
                           "LIO_SEG_NUM", "LIO_RESULT_CODE"}) {
    routine.params.push_back(param(name, DbType::Integer));
  }
  routine.body = putPage;
  return routine;
}

zqdb::RoutineDef getPageRoutine() {
  return zqdb::RoutineDef{"ZQQ_GET", getParams(), [](RoutineCall& call) { return getPage(call, kGetControl); }};
}

zqdb::RoutineDef archiveGetPageRoutine() {
  return zqdb::RoutineDef{"ZQQ_GET_ARCH", getParams(),
                          [](RoutineCall& call) { return getPage(call, kArchiveControl); }};
}

}  // namespace zqqschema
