/*
 * Drives a sent batch to its end and copies what it returns into a statement object. readAll steps
 * through the results and hands each to a reader by its type; rows are described once, bound to
 * one block of buffers and copied out after each fetch. A failure is recorded through the subclass
 * and kept in status_, but reading goes on, so that the handle is not left with results pending.
 * Buffers and row storage are the session's when it is registered, so two results of one session
 * must not be read at the same time.
 */
#include "sqlsvr/SybaseResults.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "sqlobj/SQLvalue.h"
#include "sqlsvr/CtlUtil.h"
#include "sqlsvr/SessionRegistry.h"
#include "sqlsvr/SybaseSession.h"

namespace {

constexpr CS_INT kDateTextLength = 25;

}  // namespace

// The value type says how completeRow copies the column, the bind type what the library converts
// it to. Both date types are bound as the long form and the integer-like types as an int, so later
// steps handle one form of each. Text gets one more than its described length, for the NUL that
// its copied length counts.
ColumnClass classifyColumn(CS_INT datatype, CS_INT describedLength) {
  switch (datatype) {
    case CS_CHAR_TYPE:
    case CS_LONGCHAR_TYPE:
    case CS_VARCHAR_TYPE:
      return {kSQLvalueText, kCtlTrimmedChar, describedLength + 1};
    case CS_BINARY_TYPE:
    case CS_LONGBINARY_TYPE:
    case CS_VARBINARY_TYPE:
      return {kSQLvalueBinary, CS_BINARY_TYPE, describedLength};
    case CS_TINYINT_TYPE:
    case CS_SMALLINT_TYPE:
    case CS_INT_TYPE:
    case CS_BIT_TYPE:
    case CS_NUMERIC_TYPE:
      return {kSQLvalueInteger, CS_INT_TYPE, describedLength};
    case CS_DATETIME_TYPE:
    case CS_DATETIME4_TYPE:
      return {kSQLvalueDate, CS_DATETIME_TYPE, kDateTextLength};
    default:
      return {kSQLvalueOther, datatype, describedLength};
  }
}

void writeDateDigits(CtCommand* command, CS_INT datatype, const void* date, char* out) {
  unsigned char bytes[sizeof(CtDateTime)] = {};
  std::memcpy(bytes, date, datatype == CS_DATETIME4_TYPE ? sizeof(CtDateTime4) : sizeof(CtDateTime));
  CtDateRec parts{};
  // A failed crack may leave parts half filled, so they are reset. The month counts from 0: year
  // 2024, month 0, day 5 at 13:07:09 gives 20240105130709, and a reset record gives
  // 00000100000000.
  if (cs_dt_crack(ctlCommandContext(command), datatype, bytes, &parts) != CS_SUCCEED) parts = CtDateRec{};
  char text[96];
  std::snprintf(text, sizeof text, "%02ld%02ld%02ld%02ld%02ld%02ld%02ld", static_cast<long>(parts.year / 100),
                static_cast<long>(parts.year % 100), static_cast<long>(parts.month + 1),
                static_cast<long>(parts.dayofmonth), static_cast<long>(parts.hour), static_cast<long>(parts.minute),
                static_cast<long>(parts.second));
  // Exactly 14 characters are kept, however wide an odd part was printed.
  std::memcpy(out, text, 14);
  out[14] = '\0';
}

SybaseSession* sessionOfCommand(CtCommand* command) {
  CtConnection* connection = ctlCommandConnection(command);
  SybaseSession* session = nullptr;
  // The pointer is the one SybaseSession::connect stored on the connection; it is not owned here.
  if (connection != nullptr) ct_con_props(connection, CS_GET, CS_USERDATA, &session, sizeof session, nullptr);
  return session;
}

// buffers_ may point at this object's own member, so the object must stay where it was built and
// not be copied.
SybaseResults::SybaseResults(CtCommand* command, SQLobjImpl& object)
    : command_(command), object_(object), buffers_(&ownBuffers_) {
  // A statement on a session's command reads into the storage the session
  // keeps for its statements.
  SybaseSession* session = findSessionByConnection(ctlCommandConnection(command));
  if (session == nullptr) return;
  object.result().useStore(session->rowStore());
  buffers_ = &session->columnBuffers();
}

int SybaseResults::readAll(int status) {
  status_ = status;
  CS_INT type = 0;
  int hasRows = 0;
  for (;;) {
    CS_RETCODE next = ctlNextResult(command_, &type, &hasRows);
    if (next == CS_END_RESULTS) break;
    // The loop goes on after a failure and ends only at CS_END_RESULTS, so it depends on
    // ctlNextResult getting there once a command has failed.
    if (next != 1) {
      fail(__FILE__, __LINE__);
      continue;
    }
    switch (type) {
      case CS_ROW_RESULT:
      case CS_CURSOR_RESULT:
        readRows();
        break;
      case CS_PARAM_RESULT:
        readParameters();
        break;
      case CS_STATUS_RESULT:
        readStatus();
        break;
      case CS_CMD_DONE:
      case CS_CMD_SUCCEED:
        commandDone();
        break;
      default:
        break;  // compute results are passed over
    }
  }
  // Three rows read give 3. With no rows the subclass decides, for instance by the server's count
  // of changed rows. A negative status hides both.
  if (status_ < 0) return status_;
  return rowsRead_ > 0 ? rowsRead_ : resultWithoutRows();
}

bool SybaseResults::describe() {
  CS_INT count = 0;
  ctlColumnCount(command_, &count);
  if (count < 0) return false;
  SQLresult& result = object_.result();
  classes_.reserve(static_cast<size_t>(count));
  for (CS_INT item = 1; item <= count; ++item) {
    CtDataFormat format{};
    if (ct_describe(command_, item, &format) != CS_SUCCEED) return false;
    ColumnClass kind = classifyColumn(format.datatype, format.maxlength);
    // The name is ended at namelen, held within the array, so an odd length cannot write outside
    // it.
    format.name[std::max(0, std::min<int>(format.namelen, sizeof format.name - 1))] = '\0';
    char unnamed[32];
    const char* name = format.name;
    if (*name == '\0') {
      std::snprintf(unnamed, sizeof unnamed, "Unnamed%d", static_cast<int>(item));
      name = unnamed;
    }
    result.addColumn(name, kind.valueType, format.datatype, kind.bufferLength);
    classes_.push_back(kind);
  }
  return true;
}

void SybaseResults::readRows() {
  // Columns are described for the first row result only. Later row results of the batch are bound
  // by the same description and add to the same rows, so they need matching columns.
  if (!described_) {
    described_ = true;
    if (!describe()) {
      fail(__FILE__, __LINE__);
      // The rows cannot be bound, so they are dropped here and readAll can move on to the next
      // result.
      ctlCancelCurrent(command_);
      return;
    }
  }
  bindColumns();
  for (;;) {
    CS_INT rowsRead = 0;
    CS_RETCODE fetched = ct_fetch(command_, CS_UNUSED, CS_UNUSED, CS_UNUSED, &rowsRead);
    // A row that failed is skipped: it is neither added nor counted, and the status stays as it
    // was.
    if (fetched == CS_ROW_FAIL) continue;
    if (fetched != CS_SUCCEED) {
      if (fetched != CS_END_DATA) fail(__FILE__, __LINE__);
      break;
    }
    completeRow(object_.result().addRow());
    ++rowsRead_;
  }
}

void SybaseResults::bindColumns() {
  ColumnBuffers& buffers = *buffers_;
  const size_t columns = classes_.size();
  buffers.offsets.resize(columns);
  buffers.copied.assign(columns, 0);
  buffers.indicators.assign(columns, 0);
  size_t size = 0;
  // Offsets come first, as the block can be sized only when all are known. A text described with
  // length 30 has bufferLength 31 and is bound with 32; its slot is 33 rounded up to 40, so the
  // next column starts at 40.
  for (size_t i = 0; i < columns; ++i) {
    buffers.offsets[i] = size;
    // Room for a terminating NUL past every length the bind may use; each
    // buffer starts on an 8-byte boundary.
    size += (static_cast<size_t>(std::max<CS_INT>(classes_[i].bufferLength, sizeof(CtDateTime))) + 2 + 7) & ~size_t{7};
  }
  buffers.bytes.assign(size, '\0');
  // The library keeps these addresses for the fetches that follow, so none of the vectors may be
  // resized until the rows are read.
  for (size_t i = 0; i < columns; ++i) {
    const ColumnClass& kind = classes_[i];
    CtDataFormat format{};
    format.datatype = kind.bindType;
    format.count = 1;
    bool text = kind.valueType == kSQLvalueText;
    format.format = text ? CS_FMT_NULLTERM : CS_FMT_UNUSED;
    format.maxlength = text ? kind.bufferLength + 1 : kind.bufferLength;
    if (ct_bind(command_, static_cast<CS_INT>(i + 1), &format, buffers.buffer(i), &buffers.copied[i],
                &buffers.indicators[i]) != CS_SUCCEED) {
      fail(__FILE__, __LINE__);
    }
  }
}

// Each value from its column's buffer: texts and bytes with their copied
// length (a text's counts its NUL), dates as their 14 digits with length
// 25, NULL as NULL.
void SybaseResults::completeRow(SQLrow* row) {
  // Zero-filled to its full size, because a date is stored with length 25 though only 14 digits
  // and a NUL are written.
  char digits[kDateTextLength + 1] = {};
  // The arrays are taken once: as far as the compiler knows, storing a
  // value could change them, and it would read them again for every value.
  const ColumnBuffers& buffers = *buffers_;
  const ColumnClass* classes = classes_.data();
  const char* bytes = buffers.bytes.data();
  const size_t* offsets = buffers.offsets.data();
  const CS_INT* copied = buffers.copied.data();
  const int16_t* indicators = buffers.indicators.data();
  const size_t columns = classes_.size();
  for (size_t i = 0; i < columns; ++i) {
    SQLvalue* value = row->value(static_cast<int>(i));
    const ColumnClass& kind = classes[i];
    const char* data = bytes + offsets[i];
    bool null = indicators[i] < 0;
    int length = kind.bufferLength;
    switch (kind.valueType) {
      case kSQLvalueText:
      case kSQLvalueBinary:
        // The copied length is capped at the most a text was bound with, so the copy stays inside
        // the column's slot.
        length = null ? 0 : std::min<int>(copied[i], kind.bufferLength + 1);
        break;
      case kSQLvalueDate:
        // A short datetime column is read as the long form too, since classifyColumn had it bound
        // that way.
        if (!null) writeDateDigits(command_, CS_DATETIME_TYPE, data, digits);
        data = digits;
        length = null ? 0 : kDateTextLength;
        break;
      case kSQLvalueInteger:
        // Nearly every value of a definition's rows: an int binding's four
        // bytes, whose copy of a known length is made in place.
        if (!null && length == sizeof(int32_t)) {
          value->set(kSQLvalueInteger, data, sizeof(int32_t));
          continue;
        }
        break;
      default:
        break;
    }
    value->set(kind.valueType, null ? nullptr : data, length);
  }
}

void SybaseResults::readStatus() {
  int returned = 0;
  if (!ctlBindColumn(command_, 1, CS_INT_TYPE, 0, &returned)) {
    fail(__FILE__, __LINE__);
    return;
  }
  // The library writes into a local variable, so the fetch has to finish before this function
  // returns.
  if (!fetchToEnd(__FILE__, __LINE__)) return;
  object_.setReturnValue(returned);
  bool serverFailure = returned <= -1 && returned >= -99;
  bool unexpected = object_.checksReturnValue() && returned != object_.expectedReturnValue();
  // A return of -6 fails the batch by itself; a return of 3 does so only when the statement checks
  // for another value. An error found earlier is kept.
  if ((serverFailure || unexpected) && status_ >= 0) status_ = kSQLobjUnexpectedReturn;
}

bool SybaseResults::fetchToEnd(const char* file, int line) {
  CS_RETCODE fetched;
  do {
    fetched = ct_fetch(command_, CS_UNUSED, CS_UNUSED, CS_UNUSED, nullptr);
  } while (fetched == CS_SUCCEED || fetched == CS_ROW_FAIL);
  // A cancelled result has nothing more to deliver, so it counts as a normal end.
  if (fetched == CS_END_DATA || fetched == CS_CANCELED) return true;
  fail(file, line);
  return false;
}
