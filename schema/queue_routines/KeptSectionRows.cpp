#include "schema/queue_routines/KeptSectionRows.h"

#include <string>

namespace zqqschema {

KeptSectionRows& KeptSectionRows::claim(zqdb::DbConnection& connection) {
  static const std::string kPackage = "ZQQ_PAGE_ROWS";
  KeptSectionRows& kept = connection.packageState().get<KeptSectionRows>(kPackage);
  bool holds = kept.kept_ && connection.hasUncommittedChanges() && kept.events_ == connection.transactionEvents() &&
               kept.changes_ == connection.changedRows();
  if (!holds) kept.clear();
  kept.kept_ = false;
  kept.spoiled_ = false;
  kept.events_ = connection.transactionEvents();
  return kept;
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

void KeptSectionRows::readUnderLock(const zqdb::DbConnection& connection) {
  if (changes_ < 0) changes_ = connection.changedRows();
}

void KeptSectionRows::keepForNextCall(const zqdb::DbConnection& connection) {
  kept_ = !spoiled_ && changes_ >= 0 && connection.hasUncommittedChanges() && events_ == connection.transactionEvents() &&
          changes_ == connection.changedRows();
  if (!kept_) clear();
}

void KeptSectionRows::clear() {
  sections_.clear();
  lastPage_ = PageOrder();
  changes_ = -1;
}

}  // namespace zqqschema
