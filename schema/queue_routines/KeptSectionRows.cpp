#include "schema/queue_routines/KeptSectionRows.h"

#include <string>

#include "platform/dbserver/SqlTokenizer.h"

namespace zqqschema {

namespace {

using zqdb::DbStatus;
using Rows = std::vector<std::vector<zqdb::DbValue>>;

// What the catalogue, the session's temporary one included, says of
// ZQQ_CNTL and of triggers: a row for each, type and definition.
constexpr const char kControlCatalogue[] =
    "SELECT type, sql FROM sqlite_schema WHERE type = 'trigger' OR tbl_name = 'ZQQ_CNTL' COLLATE NOCASE"
    " UNION ALL SELECT type, sql FROM sqlite_temp_schema WHERE type = 'trigger' OR tbl_name = 'ZQQ_CNTL' COLLATE "
    "NOCASE";

// True for a definition of ZQQ_CNTL with no constraint or computed column
// beyond the two checks (of the control's type and style, which a position
// row's write leaves as they are) it was made with.
bool plainDefinition(const std::string& sql) {
  zqdb::TokenizeResult tokenized = zqdb::tokenizeSql(sql);
  if (!tokenized.ok) return false;
  int checks = 0;
  for (const zqdb::SqlToken& token : tokenized.tokens) {
    if (token.isWord("CHECK")) ++checks;
    if (token.isWord("AS") || token.isWord("GENERATED") || token.isWord("REFERENCES") || token.isWord("UNIQUE")) {
      return false;
    }
  }
  return checks <= 2;
}

// True when the catalogue rows of kControlCatalogue show no trigger and
// ZQQ_CNTL as one plain table whose only index is its key's (the engine's
// own, without a definition of its own).
bool plainControlTable(const Rows& rows) {
  int tables = 0;
  for (const std::vector<zqdb::DbValue>& row : rows) {
    std::string type = row[0].toText();
    if (type == "table") {
      ++tables;
      if (row[1].isNull() || !plainDefinition(row[1].toText())) return false;
    } else if (type != "index" || !row[1].isNull()) {
      return false;
    }
  }
  return tables == 1;
}

}  // namespace

KeptSectionRows& KeptSectionRows::of(zqdb::DbConnection& connection) {
  static const std::string kPackage = "ZQQ_PAGE_ROWS";
  return connection.packageState().get<KeptSectionRows>(kPackage);
}

KeptSectionRows& KeptSectionRows::claim(zqdb::DbConnection& connection) {
  KeptSectionRows& kept = of(connection);
  // Rows are pending only while they hold: every event that ends that
  // writes or discards them first.
  if (!kept.kept_ || !kept.holds(connection)) {
    // What the last call kept, with no row pending, may still be true past
    // a commit: takeCarried asks.
    std::vector<Section> carried;
    if (kept.carryPastCommits_ && kept.kept_ && !kept.pending_) {
      carried = std::move(kept.sections_);
      kept.carriedPast_ = zqplatform::StoreWrite::Mark{kept.events_, kept.changes_};
    }
    kept.clear();
    kept.carried_ = std::move(carried);
  }
  kept.kept_ = false;
  kept.spoiled_ = false;
  kept.events_ = connection.transactionEvents();
  return kept;
}

void KeptSectionRows::carryPastCommits(zqdb::DbConnection& connection, bool carry) {
  of(connection).carryPastCommits_ = carry;
}

KeptSectionRows::Section& KeptSectionRows::section(int64_t queueId, int64_t section) {
  for (Section& kept : sections_) {
    if (kept.queueId == queueId && kept.section == section) return kept;
  }
  sections_.emplace_back();
  sections_.back().queueId = queueId;
  sections_.back().section = section;
  return sections_.back();
}

void KeptSectionRows::wroteControl(Section& section, ControlType type, const ControlRow& row) {
  if (changes_ >= 0) ++changes_;
  if (!section.controlsKept) return;
  section.controlFound[type - 1] = true;
  section.controls[type - 1] = row;
}

void KeptSectionRows::wrotePage(const PageOrder& page) {
  if (changes_ >= 0) ++changes_;
  lastPage_ = page;
}

bool KeptSectionRows::holdControl(zqdb::DbConnection& connection, const Section& section, ControlType type,
                                  const ControlRow& row) {
  // Only a row read under the lock, whose engine row number the write needs.
  if (!section.controlsKept || !section.controlFound[type - 1]) return false;
  if (!catalogueAllowsHolding(connection) || !holds(connection) || !connection.holdWrites(this)) return false;
  held_ = HeldControl{true, section.queueId, section.section, type, row};
  return true;
}

void KeptSectionRows::readUnderLock(const zqdb::DbConnection& connection) {
  if (changes_ < 0) changes_ = connection.changedRows();
}

bool KeptSectionRows::takeCarried(const zqdb::DbConnection& connection) {
  std::vector<Section> carried = std::move(carried_);
  carried_.clear();
  if (carried.empty() || !connection.write().unwrittenSinceCommit(carriedPast_)) return false;
  sections_ = std::move(carried);
  changes_ = carriedPast_.changes;
  ++carriedCalls_;
  return true;
}

DbStatus KeptSectionRows::endCall(zqdb::DbConnection& connection, CallEnd end) {
  carried_.clear();  // for the call that claimed them alone
  bool pendingNow = held_.held && end == CallEnd::kSucceeded;
  held_.held = false;
  kept_ = false;
  settleRowsWrittenAtOnce(end == CallEnd::kFailed);
  if (end == CallEnd::kFailed) return DbStatus::success();
  if (pendingNow) {
    Section& entry = section(held_.queueId, held_.section);
    entry.controls[held_.type - 1] = held_.row;
    entry.pendingControls[held_.type - 1] = held_.row;
    entry.controlPending[held_.type - 1] = true;
    pending_ = true;
  }
  kept_ = holds(connection);
  if (kept_) return DbStatus::success();
  // Nothing is kept past the call: what is pending is written now, as a
  // pending write (a failure rolls the transaction back, as the call may
  // have made its other write without a savepoint).
  DbStatus status = connection.writePending();
  clear();
  return status;
}

DbStatus KeptSectionRows::write(zqdb::DbConnection& connection) {
  if (!pending_) return DbStatus::success();
  pending_ = false;
  for (Section& entry : sections_) {
    for (int type = kPutControl; type <= kArchiveControl; ++type) {
      if (!entry.controlPending[type - 1]) continue;
      entry.controlPending[type - 1] = false;
      int64_t changed = 0;
      DbStatus status = writeControlRow(connection, entry.queueId, entry.section, static_cast<ControlType>(type),
                                        entry.pendingControls[type - 1], &changed);
      if (!status.ok()) {
        clear();
        return status;
      }
      // Counted as the call's own write would have been; the next call
      // finds whether anything else changed since.
      if (changes_ >= 0) ++changes_;
      if (changed != 1) kept_ = false;
    }
  }
  return DbStatus::success();
}

bool KeptSectionRows::holds(const zqdb::DbConnection& connection) const {
  return !spoiled_ && changes_ >= 0 && connection.hasUncommittedChanges() &&
         events_ == connection.transactionEvents() && changes_ == connection.changedRows();
}

bool KeptSectionRows::catalogueAllowsHolding(zqdb::DbConnection& connection) {
  uint64_t generation = connection.schemaGeneration();
  if (catalogueRead_ && generation == catalogueGeneration_) return catalogueAllows_;
  Rows rows;
  DbStatus status = connection.execute(kControlCatalogue, {}, &rows);
  catalogueRead_ = status.ok();
  catalogueAllows_ = status.ok() && plainControlTable(rows);
  catalogueGeneration_ = generation;
  return catalogueAllows_;
}

void KeptSectionRows::settleRowsWrittenAtOnce(bool failed) {
  for (Section& entry : sections_) {
    for (int index = 0; index < 3; ++index) {
      if (!entry.controlWrittenAtOnce[index]) continue;
      entry.controlWrittenAtOnce[index] = false;
      if (!failed) entry.controlPending[index] = false;
    }
  }
}

void KeptSectionRows::clear() {
  sections_.clear();
  carried_.clear();
  lastPage_ = PageOrder();
  held_.held = false;
  pending_ = false;
  changes_ = -1;
}

}  // namespace zqqschema
