#include "queue/src/ZQQSectionOra.h"

#include <cstdio>
#include <cstring>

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
#define ZQQ_GET_ARGUMENTS \
    "      :LI_QUE_ID,\n" \
    "      :LI_SECTN_NUM,\n" \
    "      :LI_GET_STATE,\n" \
    "      :LIO_QUE_OFFSET,\n" \
    "      :LIO_WRAP_CNT,\n" \
    "      :LIO_REFRESH_OFFSET,\n" \
    "      :LIO_REFRESH_WRAP,\n" \
    "      :LIO_SEG_NUM,\n" \
    "      :LIO_SLOT_LGCL_LOW,\n" \
    "      :LIO_SLOT_LGCL_HI,\n" \
    "      :LIO_SLOT_PHY_LOW,\n" \
    "      :LIO_SLOT_PHY_HI,\n" \
    "      :LIO_SECTN_SIZE,\n" \
    "      :LIO_DATA_SIZE,\n" \
    "      :LIO_MSG_SEG,\n" \
    "      :LIO_MSG_TOT,\n" \
    "      :LIO_LUW_IND,\n" \
    "      :LIO_LUW_SEG,\n" \
    "      :LIO_LUW_TOT,\n" \
    "      :LIO_MSG_CNT,\n" \
    "      :LO_DT_TM,\n" \
    "      :LO_DATA_BLK1,\n" \
    "      :LO_DATA_BLK2,\n" \
    "      :LO_DATA_BLK3,\n" \
    "      :LO_DATA_BLK4,\n" \
    "      :LO_DATA_BLK5,\n" \
    "      :LO_DATA_BLK6,\n" \
    "      :LO_DATA_BLK7,\n" \
    "      :LO_DATA_BLK8,\n" \
    "      :LIO_RESULT_CODE);\n" \
    "  END;"

constexpr const char kGetBlock[] =
    "BEGIN\n"
    "    :rc := ZQQ_GET (\n" ZQQ_GET_ARGUMENTS;

constexpr const char kArchiveGetBlock[] =
    "BEGIN\n"
    "    :rc := ZQQ_GET_ARCH (\n" ZQQ_GET_ARGUMENTS;

#undef ZQQ_GET_ARGUMENTS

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

// One integer placeholder: the value sent, and where the value returned goes
// (none for an input). The values are copied back only after a call ran.
struct IntBind {
  const char* name;
  int value;
  int* back;
  int* alsoBack = nullptr;
};

void copyBack(IntBind* binds, int count) {
  for (int i = 0; i < count; ++i) {
    if (binds[i].back != nullptr) *binds[i].back = binds[i].value;
    if (binds[i].alsoBack != nullptr) *binds[i].alsoBack = binds[i].value;
  }
}

}  // namespace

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
  };
  for (const Translation& t : kTable) {
    if (t.resultCode == resultCode) return t.error;
  }
  return kZQQUnexpected;
}

ZQQSectionOra::ZQQSectionOra(DbmsSession* session)
    : ZQQSection(session), myBindCount(0), myIndicators(), myGetMsgCnt(0), myReturnValue(0) {
  ZQQDB_SESSION_PRECONDITION("ZQQSectionOra::ZQQSectionOra()", sessionOk(), "mySession && mySession->Ok()");
}

OciCursor* ZQQSectionOra::cursor() const {
  auto* logon = static_cast<OraLogon*>(mySession->handle());
  return logon != nullptr ? logon->cursor : nullptr;
}

bool ZQQSectionOra::parse(OciCursor* cursor, const char* block) {
  myBindCount = 0;
  std::memset(myIndicators, 0, sizeof myIndicators);
  return oparse(cursor, block, -1, 0, kOracle7) == 0;
}

bool ZQQSectionOra::bind(OciCursor* cursor, const char* name, void* value, int width, int type) {
  if (myBindCount >= kMaxBinds) return false;
  int16_t* indicator = &myIndicators[myBindCount++];
  return obndrv(cursor, name, -1, value, width, type, -1, indicator, nullptr, -1, -1) == 0;
}

bool ZQQSectionOra::bindInt(OciCursor* cursor, const char* name, int* value) {
  return bind(cursor, name, value, sizeof(int), kExtInteger);
}

bool ZQQSectionOra::bindBlocks(OciCursor* cursor, const char* prefix, char* page) {
  for (int k = 0; k < kBlockCount; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", prefix, k + 1);
    if (!bind(cursor, name, page + k * kBlockSize, kBlockSize, kExtRaw)) return false;
  }
  return true;
}

int ZQQSectionOra::getSlot(int getState, int* resultCode, ZQQDBControl& control, ZQQDBSlot& page) {
  ZQQDB_SESSION_PRECONDITION("ZQQSectionOra::getSlot()", sessionOk() && ok() == 1,
                             "mySession && mySession->Ok() && myOK==TRUE");
  ZQ_RANGE_PRECONDITION("ZQQSectionOra::getSlot()", queID() > 0 && sectnNum() >= 0);
  OciCursor* cur = cursor();
  if (cur == nullptr) {
    *resultCode = kZQQBadSession;
    return 0;
  }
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
  };
  IntBind result = {":LIO_RESULT_CODE", *resultCode, resultCode};
  char dtTm[kDtTmSize] = {};
  const char* block = control.myCntlType == ZQQ_CNTL_TYPE_ARCH ? kArchiveGetBlock : kGetBlock;
  bool bound = parse(cur, block);
  for (IntBind& b : binds) bound = bound && bindInt(cur, b.name, &b.value);
  bound = bound && bind(cur, ":LO_DT_TM", dtTm, kDtTmSize, kExtString) && bindBlocks(cur, ":LO_DATA_BLK", getBuf()) &&
          bindInt(cur, result.name, &result.value);
  if (!bound) {
    mySession->setError(kSource, __LINE__);
    *resultCode = kZQQFormatting;
    return 0;
  }
  if (oexec(cur) != 0 || cur->returnCode != 0) {
    mySession->setError(kSource, __LINE__);
    *resultCode = kZQQFetching;
    return 0;
  }
  copyBack(binds, sizeof binds / sizeof binds[0]);
  copyBack(&result, 1);
  dtTm[kDtTmSize - 1] = '\0';
  page.myDtTm = dtTm;
  return *resultCode == 0 ? 1 : 0;
}

int ZQQSectionOra::putSlot(int dataBlockSize, const void* dataBlock, int* resultCode, ZQQDBControl& control,
                           ZQQDBSlot& page) {
  ZQQDB_SESSION_PRECONDITION("ZQQSectionOra::putSlot()", sessionOk() && ok() == 1 && dataBlock != nullptr,
                             "mySession && mySession->Ok() && myOK==TRUE && dataBlock");
  ZQ_RANGE_PRECONDITION("ZQQSectionOra::putSlot()", dataBlockSize > 0 && queID() > 0 && sectnNum() >= 0);
  OciCursor* cur = cursor();
  if (cur == nullptr) {
    *resultCode = kZQQBadSession;
    return 0;
  }
  if (page.myDataSize == 0) return 0;
  IntBind inputs[] = {
      {":rc", myReturnValue, &myReturnValue},
      {":LI_QUE_ID", control.myQueID, nullptr},
      {":LI_SECTN_NUM", control.mySectnNum, nullptr},
      {":LI_DATA_SIZE", page.myDataSize, nullptr},
      {":LI_MSG_SEG", page.myMsgSeg, nullptr},
      {":LI_TOT_SLOTS", page.myMsgTot, nullptr},
  };
  IntBind positions[] = {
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
  char dtTm[kDtTmSize] = {};
  if (page.myDtTm.data() != nullptr) std::snprintf(dtTm, sizeof dtTm, "%s", page.myDtTm.data());
  // The blocks are bound for reading only; the page is not changed.
  char* bytes = static_cast<char*>(const_cast<void*>(dataBlock));
  bool bound = parse(cur, kPutBlock);
  for (IntBind& b : inputs) bound = bound && bindInt(cur, b.name, &b.value);
  bound = bound && bind(cur, ":LI_DT_TM", dtTm, kDtTmSize, kExtString) && bindBlocks(cur, ":LI_DATA_BLK", bytes);
  for (IntBind& b : positions) bound = bound && bindInt(cur, b.name, &b.value);
  if (!bound) {
    mySession->setError(kSource, __LINE__);
    return 0;
  }
  if (oexec(cur) != 0 || cur->returnCode != 0) {
    mySession->setError(kSource, __LINE__);
    *resultCode = cur->returnCode;
    return 0;
  }
  copyBack(inputs, sizeof inputs / sizeof inputs[0]);
  copyBack(positions, sizeof positions / sizeof positions[0]);
  return *resultCode == 0 ? 1 : 0;
}
