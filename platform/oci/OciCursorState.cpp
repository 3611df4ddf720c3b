#include "platform/oci/OciCursorState.h"

#include "platform/oci/OciLogonState.h"

using zqdb::DbStatus;
using zqdb::DbValue;

namespace {

// Keeps the first fault of several, but lets a real error win over a cut
// or a NULL without indicator (the data is there for those).
void keepWorst(DbStatus* kept, const DbStatus& status) {
  if (status.ok()) return;
  bool keptSoft = kept->code == zqdb::kTruncated || kept->code == zqdb::kNullFetched;
  bool soft = status.code == zqdb::kTruncated || status.code == zqdb::kNullFetched;
  if (kept->ok() || (keptSoft && !soft)) *kept = status;
}

// The rows an array bind sends: as many as its current count says, at most
// its maximum.
DbStatus readRows(const OciBind& bind, std::vector<DbValue>* rows) {
  uint32_t count = bind.currentElements != nullptr && *bind.currentElements < bind.maxElements ? *bind.currentElements
                                                                                               : bind.maxElements;
  rows->resize(count);
  for (uint32_t r = 0; r < count; ++r) {
    DbStatus status = readElement(bind.element(r), &(*rows)[r]);
    if (!status.ok()) return status;
  }
  return DbStatus::success();
}

bool endsTransaction(zqdb::StatementKind kind) {
  return kind == zqdb::StatementKind::Commit || kind == zqdb::StatementKind::Rollback;
}

}  // namespace

DbStatus OciCursorState::usable() const {
  if (logon == nullptr || logon->connection == nullptr) return DbStatus::error(zqdb::kNotLoggedOn);
  if (statement == nullptr) return DbStatus::error(zqdb::kNoStatement);
  return DbStatus::success();
}

void OciCursorState::releaseStatement() {
  if (statement != nullptr && logon != nullptr && logon->connection != nullptr) {
    logon->connection->keepStatement(statementText, std::move(statement), DbStatus::success());
  }
  statement.reset();
}

DbStatus OciCursorState::parse(std::string_view text, bool deferred) {
  // A session ends every transaction by parsing the same commit or rollback
  // again on its cursor: such a statement has no placeholders, columns or
  // anything read from the schema, so the one parsed last serves again.
  if (statement != nullptr && text == statementText && endsTransaction(statement->kind())) {
    rowsFetched = 0;
    return DbStatus::success();
  }
  releaseStatement();
  binds.clear();
  defines.clear();
  // The values stay, made again in place by the next execute: the rows of
  // an array bind keep their storage for the next statement's.
  rowsFetched = 0;
  nextBind = 0;
  deferredError = DbStatus::success();
  if (logon == nullptr || logon->connection == nullptr) return DbStatus::error(zqdb::kNotLoggedOn);
  DbStatus status = logon->connection->prepareForCursor(text, &statement);
  if (status.ok()) {
    statementText.assign(text);
    binds.resize(statement->placeholderCount());
    defines.resize(statement->columnCount());
  } else if (deferred) {
    deferredError = status;
    return DbStatus::success();
  }
  return status;
}

DbStatus OciCursorState::bind(std::string_view name, const OciBind& bind) {
  if (!deferredError.ok()) return DbStatus::success();  // the execute reports the parse fault
  DbStatus status = usable();
  if (!status.ok()) return status;
  int index = statement->findPlaceholder(name, nextBind);
  if (index < 0) return DbStatus::error(zqdb::kNoSuchPlaceholder, std::string(name));
  nextBind = static_cast<size_t>(index) + 1;
  if (bind.first.value == nullptr) return DbStatus::error(zqdb::kValueError, "no buffer for " + std::string(name));
  status = checkExternalType(bind.first.type, bind.first.width);
  if (!status.ok()) return status;
  OciBind& kept = binds[static_cast<size_t>(index)];
  kept = bind;
  kept.set = true;
  kept.read = statement->readsPlaceholder(static_cast<size_t>(index));
  kept.written = statement->writesPlaceholder(static_cast<size_t>(index));
  return status;
}

DbStatus OciCursorState::define(int position, const OciDefine& define) {
  DbStatus status = usable();
  if (!status.ok()) return status;
  if (position < 1 || static_cast<size_t>(position) > defines.size()) {
    return DbStatus::error(zqdb::kNotInSelectList, "position " + std::to_string(position));
  }
  if (define.first.value == nullptr) return DbStatus::error(zqdb::kValueError, "no buffer");
  status = checkExternalType(define.first.type, define.first.width);
  if (!status.ok()) return status;
  defines[static_cast<size_t>(position - 1)] = define;
  defines[static_cast<size_t>(position - 1)].set = true;
  return status;
}

DbStatus OciCursorState::describe(int position, zqdb::DbColumn* column) const {
  DbStatus status = usable();
  return status.ok() ? statement->describe(position, column) : status;
}

DbStatus OciCursorState::readBinds() {
  if (values.size() < binds.size()) values.resize(binds.size());
  zqdb::DbBindValue* value = values.data();
  for (const OciBind& bind : binds) {
    // Nothing of the last execute stays: a value not read is NULL.
    value->bound = bind.set;
    value->isArray = bind.set && bind.isArray;
    value->maxRows = bind.set ? bind.maxElements : 0;
    value->value.setNull();
    if (!bind.read || !bind.isArray) value->rows.clear();
    if (bind.read && (bind.isArray || !readIntegerElement(bind.first, &value->value))) {
      DbStatus status = bind.isArray ? readRows(bind, &value->rows) : readElement(bind.first, &value->value);
      if (!status.ok()) {
        status.text += " (:" + statement->placeholderName(static_cast<size_t>(value - values.data())) + ")";
        return status;
      }
    }
    ++value;
  }
  return DbStatus::success();
}

DbStatus OciCursorState::writeBinds() const {
  DbStatus result;
  const zqdb::DbBindValue* value = values.data();
  for (const OciBind& bind : binds) {
    const zqdb::DbBindValue& written = *value++;
    if (!bind.written) continue;
    if (!bind.isArray) {
      if (!writeIntegerElement(written.value, bind.first)) keepWorst(&result, writeElement(written.value, bind.first));
      continue;
    }
    // The statement has checked that the rows fit the bind's maximum.
    const std::vector<DbValue>& rows = written.rows;
    for (uint32_t r = 0; r < rows.size() && r < bind.maxElements; ++r)
      keepWorst(&result, writeElement(rows[r], bind.element(r)));
    if (bind.currentElements != nullptr) *bind.currentElements = static_cast<uint32_t>(rows.size());
  }
  // A value cut to its bind is told through its indicator and return code.
  return result.code == zqdb::kTruncated ? DbStatus::success() : result;
}

DbStatus OciCursorState::execute(uint32_t* rowsProcessed) {
  *rowsProcessed = 0;
  rowsFetched = 0;
  if (!deferredError.ok()) return deferredError;
  DbStatus status = usable();
  if (!status.ok()) return status;
  status = readBinds();
  if (!status.ok()) {
    // The statement's last run read the values just made again: it ends.
    statement->cancel();
    return status;
  }
  int64_t processed = 0;
  status = statement->execute(values, &processed);
  if (!status.ok()) return status;
  *rowsProcessed = static_cast<uint32_t>(processed < 0 ? 0 : processed);
  return writeBinds();
}

DbStatus OciCursorState::writeRow(uint32_t element) const {
  DbStatus result;
  for (size_t p = 0; p < defines.size() && p < row.size(); ++p) {
    if (!defines[p].set) continue;
    OciElement target = defines[p].element(element);
    if (!writeIntegerElement(row[p], target)) keepWorst(&result, writeElement(row[p], target));
  }
  return result;
}

DbStatus OciCursorState::fetch(uint32_t rows, uint32_t* fetched) {
  *fetched = 0;
  DbStatus status = usable();
  if (!status.ok()) return status;
  DbStatus result;
  while (*fetched < rows) {
    status = statement->fetch(&row);
    if (status.code == zqdb::kNoData) break;
    if (!status.ok()) return status;
    keepWorst(&result, writeRow(*fetched));
    ++*fetched;
    ++rowsFetched;
  }
  if (*fetched == 0) return DbStatus::error(zqdb::kNoData);
  return result;
}
