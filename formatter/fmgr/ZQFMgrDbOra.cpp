// Construction, the id counter, the id look-ups by name and readFormat.
#include "formatter/fmgr/ZQFMgrDbOra.h"

#include <new>

#include "formatter/fmgr/FMgrRow.h"
#include "formatter/fmgr/FMgrText.h"
#include "sqlapi/DbmsSession.h"

// Makes and destroys stores, and holds the look-ups that turn names into ids for the other
// operations. A look-up sends its name through sqlEscape and sqlf to selectId, which runs the text
// on sql_ and returns the id, or 0 with lastError_ set. A null session is turned away here because
// the constructor calls session->dbmsType() at once. Null also comes back when there is no memory
// for the store object, so test the result before use.
ZQFMgrDbAbs* createFMgrDb(DbmsSession* session) {
  if (session == nullptr) return nullptr;
  return new (std::nothrow) ZQFMgrDbOra(session);
}

void deleteFMgrDb(ZQFMgrDbAbs* store) { delete store; }

ZQFMgrDbOra::ZQFMgrDbOra(DbmsSession* session)
    : ZQFMgrDbAbs(session), sql_(std::make_unique<SQLobj>(session->dbmsType())) {}

ZQFMgrDbOra::~ZQFMgrDbOra() = default;

int ZQFMgrDbOra::exec(const std::string& sql) { return sql_->execute(session_, sql.c_str()); }

// With the counter at 41 the update makes it 42, and the select in the same transaction sees and
// returns 42. A rollback by the caller takes the increment back too. An id type without a counter
// row fails at the update.
uint32_t ZQFMgrDbOra::nextId(const char* idType) {
  // The update first: it locks the counter row until the caller's
  // transaction ends, so concurrent sessions draw ids one after the other.
  if (exec(sqlf("update ZQF_ID_CNTR set SEQ_NUM = SEQ_NUM + 1 where ID_TYPE = '%s'", sqlEscape(idType).c_str())) != 1)
    return dbFailure();
  if (exec(sqlf("select SEQ_NUM from ZQF_ID_CNTR where ID_TYPE = '%s'", sqlEscape(idType).c_str())) != 1)
    return dbFailure();
  lastError_ = 0;
  return static_cast<uint32_t>(columnInt(sql_->GetRow(0), 0));
}

// Wants exactly one row: none and several alike give 0 with kFMgrNoData. Success clears
// lastError_, which requireId and optionalId need to tell a completed look-up from a failed one.
uint32_t ZQFMgrDbOra::selectId(const std::string& sql) {
  if (exec(sql) != 1) return fail(kFMgrNoData);
  lastError_ = 0;
  return static_cast<uint32_t>(columnInt(sql_->GetRow(0), 0));
}

uint32_t ZQFMgrDbOra::requireId(uint32_t id) {
  if (id == 0 && lastError_ == 0) lastError_ = kFMgrInternal;
  return id;
}

uint32_t ZQFMgrDbOra::formatIdByName(const char* name) {
  return selectId(sqlf("select FMT_ID from ZQF_FMT where FMT_NAME = '%s'", sqlEscape(name).c_str()));
}

uint32_t ZQFMgrDbOra::fieldIdByName(const char* name) {
  return selectId(sqlf("select FLD_ID from ZQF_FLD where FLD_NAME = '%s'", sqlEscape(name).c_str()));
}

uint32_t ZQFMgrDbOra::literalIdByName(const char* name) {
  return selectId(sqlf("select LITRL_ID from ZQF_LITRL where LITRL_NAME = '%s'", sqlEscape(name).c_str()));
}

uint32_t ZQFMgrDbOra::inputControlIdByName(const char* name) {
  return selectId(sqlf("select INPUT_CNTL_ID from ZQF_INPUT_CNTL where CNTL_NAME = '%s'", sqlEscape(name).c_str()));
}

uint32_t ZQFMgrDbOra::outputControlIdByName(const char* name) {
  return selectId(sqlf("select OUTPUT_CNTL_ID from ZQF_OUT_MSTR where CNTL_NAME = '%s'", sqlEscape(name).c_str()));
}

uint32_t ZQFMgrDbOra::controlIdByNameType(const char* name, int type) {
  return selectId(sqlf("select CNTL_ID from ZQF_CNTL_DSCR where CNTL_NAME = '%s' and CNTL_TYPE = %d",
                       sqlEscape(name).c_str(), type));
}

// Leaves lastError_ alone, so a caller that gets -1 has to set the error. A query result of 5 is
// returned as it is; 0 becomes 1, the first place.
int ZQFMgrDbOra::nextSequence(const std::string& sql, bool exactlyOne) {
  int rows = exec(sql);
  if (exactlyOne && rows != 1) return -1;
  int next = rows >= 1 ? columnInt(sql_->GetRow(0), 0) : 0;
  return next < 1 ? 1 : next;
}

uint32_t ZQFMgrDbOra::delimiterId(const char* name, bool& ok) {
  ok = true;
  if (!isNamed(name)) return 0;
  uint32_t id = requireId(literalIdByName(name));
  ok = id != 0;
  return id;
}

// The name must not be null, as its first character is read untested. Success is judged by
// lastError_, which selectId sets on both outcomes.
bool ZQFMgrDbOra::optionalId(const char* name, uint32_t (ZQFMgrDbOra::*lookUp)(const char*), uint32_t& id) {
  id = 0;
  if (name[0] == '\0' || std::string(name) == "NONE" || std::string(name) == "None") return true;
  id = (this->*lookUp)(name);
  return lastError_ == 0;
}

FMgrStatus ZQFMgrDbOra::readFormat(const char* name, FormatInfo* format, FlatFormatInfo* flat) {
  if (name == nullptr || name[0] == '\0' || format == nullptr) return fail(kFMgrIncompleteArgs);
  std::string escaped = sqlEscape(name);
  if (exec(sqlf("select FMT_NAME, INPUT_IND, COMPOUND_IND from ZQF_FMT where FMT_NAME = '%s'", escaped.c_str())) != 1)
    return fail(kFMgrNoData);
  SQLrow* row = sql_->GetRow(0);
  columnText(row, 0, format->name, sizeof format->name);
  format->inputInd = static_cast<uint8_t>(columnInt(row, 1));
  format->compoundInd = static_cast<uint8_t>(columnInt(row, 2));
  if (flat == nullptr) return 1;
  if (format->compoundInd != 0) {
    *flat = FlatFormatInfo{};
    return 1;
  }
  // An inner join: a format without its ZQF_FLAT_FMT row, or whose DELIM_ID has no literal, gives
  // no row and ends in dbFailure, with *format already filled.
  if (exec(sqlf("select ff.DECOMPOSITION_ID, ff.MSG_LEN, ff.TERM_ID, lit.LITRL_NAME from ZQF_FMT f, ZQF_FLAT_FMT ff, "
                "ZQF_LITRL lit where f.FMT_ID = ff.FMT_ID and ff.DELIM_ID = lit.LITRL_ID and f.FMT_NAME = '%s'",
                escaped.c_str())) != 1)
    return dbFailure();
  row = sql_->GetRow(0);
  flat->decomposition = columnInt(row, 0);
  flat->msgLen = columnInt(row, 1);
  flat->termId = columnInt(row, 2);
  columnText(row, 3, flat->delimName, sizeof flat->delimName);
  return 1;
}
