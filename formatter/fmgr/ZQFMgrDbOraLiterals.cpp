// Literals: named byte values kept as hexadecimal text.
#include <cstring>

#include "formatter/fmgr/FMgrRow.h"
#include "formatter/fmgr/FMgrText.h"
#include "formatter/fmgr/ZQFMgrDbOra.h"

namespace {
// Name, length, value is the order columnLiteral reads from its start column. The readers append
// their own where clause, so the text must end without one.
const char kLiteralColumns[] = "select LITRL_NAME, LITRL_LEN, LITRL_VAL from ZQF_LITRL";

void literalFromRow(SQLrow* row, LiteralInfo* out) {
  columnLiteral(row, 0, out->name, out->value, sizeof out->value, &out->length);
}
}  // namespace

// A name is mandatory here, unlike in createLiteralValue, which makes one up when it is empty.
FMgrStatus ZQFMgrDbOra::createLiteral(LiteralInfo* literal) {
  if (literal == nullptr || literal->marker != kFMgrRecordMarker || literal->name[0] == '\0')
    return fail(kFMgrIncompleteArgs);
  // The record holds at most 17 value bytes; a longer length would read past it.
  if (literal->length > sizeof literal->value) return fail(kFMgrInvalidData);
  uint32_t id = nextId("ZQF_LITRL");
  if (id == 0) return 0;
  // LITRL_LEN counts bytes while LITRL_VAL holds two hexadecimal digits for each byte: the bytes
  // 41 42 43 are stored as length 3 and the text 414243.
  if (exec(sqlf("insert into ZQF_LITRL (LITRL_ID, LITRL_NAME, LITRL_LEN, LITRL_VAL) values (%u, '%s', %d, '%s')", id,
                sqlEscape(literal->name, sizeof literal->name).c_str(), literal->length,
                hexOf(literal->value, literal->length).c_str())) != 1)
    return dbFailure();
  return succeed();
}

FMgrStatus ZQFMgrDbOra::readLiteral(const char* name, LiteralInfo* literal) {
  if (name == nullptr || name[0] == '\0' || literal == nullptr) return fail(kFMgrIncompleteArgs);
  // Exactly one row is accepted, so a missing name, a failed statement and a duplicate name are
  // all reported as kFMgrNoData.
  if (exec(sqlf("%s where LITRL_NAME = '%s'", kLiteralColumns, sqlEscape(name).c_str())) != 1) return fail(kFMgrNoData);
  literalFromRow(sql_->GetRow(0), literal);
  return 1;
}

FMgrStatus ZQFMgrDbOra::readFirstLiteral(LiteralInfo* literal) {
  if (literal == nullptr) return fail(kFMgrIncompleteArgs);
  literals_.reset();
  int rows = exec(kLiteralColumns);
  if (rows < 1) return fail(kFMgrNoData);
  // All rows are copied out at once, because the rows belong to the shared statement object sql_
  // and another statement run between two readNextLiteral calls would replace them.
  for (int i = 0; i < rows; ++i) {
    LiteralInfo info{};
    literalFromRow(sql_->GetRow(i), &info);
    literals_.items.push_back(info);
  }
  // This list is walked with next() from 0, so the first literal is handed out by the same path as
  // the later ones.
  literals_.cursor = 0;
  return readNextLiteral(literal);
}

FMgrStatus ZQFMgrDbOra::readNextLiteral(LiteralInfo* literal) {
  if (literal == nullptr) return fail(kFMgrIncompleteArgs);
  LiteralInfo* entry = literals_.next();
  // Code 0 marks the normal end of the list, so a caller can tell it from a real error by looking
  // at the error code.
  if (entry == nullptr) return fail(0);
  *literal = *entry;
  return succeed();
}

// Searches only among literals with generated names, so an unnamed value does not pick up a
// literal that somebody named for another purpose. The doubled percent sign leaves one wildcard
// after formatting.
uint32_t ZQFMgrDbOra::findDefaultLiteral(const std::string& hex, uint16_t length) {
  int rows =
      exec(sqlf("select LITRL_ID from ZQF_LITRL where LITRL_NAME like 'ZQDef_Literal_%%' and LITRL_VAL = '%s' "
                "and LITRL_LEN = %d",
                sqlEscape(hex.c_str()).c_str(), length));
  if (rows < 1) return fail(kFMgrNoData);
  lastError_ = 0;
  return static_cast<uint32_t>(columnInt(sql_->GetRow(0), 0));
}

// A result of 0 has two meanings. With lastError_ at 0 no literal is wanted: the name is null or
// NONE, or both name and value are empty. With lastError_ set the lookup or creation failed, so
// callers must test lastError_ and not the id.
uint32_t ZQFMgrDbOra::literalIdFor(const char* name, const unsigned char* value, uint16_t length) {
  lastError_ = 0;
  if (name == nullptr || std::strcmp(name, "NONE") == 0 || (name[0] == '\0' && length < 1)) return 0;
  if (length > kFMgrLiteralMaxLength) return fail(kFMgrInvalidData);
  // Runs once before and once after the creation, since createLiteralValue returns a status and
  // not the new id.
  auto lookUp = [&]() {
    return name[0] != '\0' ? literalIdByName(name) : findDefaultLiteral(hexOf(value, length), length);
  };
  uint32_t id = lookUp();
  if (id != 0) return id;
  if (lastError_ == 0) return fail(kFMgrInternal);
  // Only a literal that was not found and comes with at least one byte is created. An unknown name
  // without a value stays an error, with kFMgrNoData left in lastError_.
  if (lastError_ != kFMgrNoData || length < 1) return 0;
  LiteralValueInfo created{};
  copyText(created.name, sizeof created.name, name);
  std::memcpy(created.value, value, length);
  created.length = length;
  created.marker = kFMgrRecordMarker;
  if (!createLiteralValue(&created)) return 0;
  return requireId(lookUp());
}

FMgrStatus ZQFMgrDbOra::createLiteralValue(LiteralValueInfo* literal) {
  if (literal == nullptr || literal->marker != kFMgrRecordMarker) return fail(kFMgrIncompleteArgs);
  if (literal->length > kFMgrLiteralMaxLength) return fail(kFMgrInvalidData);
  uint32_t id = nextId("ZQF_LITRL");
  if (id == 0) return 0;
  // The generated name carries the new id, for example ZQDef_Literal_57 for id 57, and has the
  // prefix that findDefaultLiteral searches for. It is written into the caller's record.
  if (literal->name[0] == '\0') copyText(literal->name, sizeof literal->name, sqlf("ZQDef_Literal_%u", id).c_str());
  if (exec(sqlf("insert into ZQF_LITRL (LITRL_ID, LITRL_NAME, LITRL_LEN, LITRL_VAL) values (%u, '%s', %d, '%s')", id,
                sqlEscape(literal->name, sizeof literal->name).c_str(), literal->length,
                hexOf(literal->value, literal->length).c_str())) != 1)
    return dbFailure();
  return succeed();
}

FMgrStatus ZQFMgrDbOra::readLiteralValue(int32_t mode, LiteralValueInfo* literal) {
  ModeQuery query{
      kLiteralColumns,
      literal ? sqlf(" where LITRL_NAME = '%s'", sqlEscape(literal->name, sizeof literal->name).c_str()) : "", ""};
  return readByMode<LiteralValueInfo>(mode, literal, literalValues_, query, [](SQLrow* row, LiteralValueInfo* out) {
    columnLiteral(row, 0, out->name, out->value, sizeof out->value, &out->length);
    return 1;
  });
}
