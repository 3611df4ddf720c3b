// What a session's page calls have read of its queue sections while it holds
// the database's write lock: each section's three position rows and its
// segments, and the place in its message of the last page written. A
// message of many pages makes one call per page, and a put and a get in one
// unit of work each make theirs; every call after the first of a
// transaction takes these rows from here instead of reading them again.
//
// The engine lets one session at a time write, to the whole file: from the
// session's first write until its transaction ends no other session can
// change a row, so what the session read after that stays true until the
// session changes it itself. The rows are kept only as long as that holds
// and nothing else could have changed them:
// - the session is still in a write transaction;
// - no transaction event since the call that kept them (begin, commit,
//   rollback, rollback to a savepoint, a failure: all drop them);
// - the session changed no row since, but those the page calls wrote and
//   wrote here as well (another statement of the session's own, on any
//   table, drops them);
// - that call succeeded (a call that fails or refuses keeps nothing).
// A new log-on is a new session and starts with nothing kept.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/PackageState.h"
#include "schema/queue_routines/QueueSectionRows.h"

namespace zqqschema {

class KeptSectionRows : public zqdb::PackageState {
 public:
  // A section's rows as read: the controls in the order of their types.
  struct Section {
    int64_t queueId = 0, section = 0;
    bool controlsKept = false;
    bool controlFound[3] = {};
    ControlRow controls[3];
    bool segmentsKept = false;
    std::vector<SegmentRow> segments;
  };

  // The session's kept rows for the call that begins, emptied unless they
  // still hold. Until keepForNextCall they hold for this call alone.
  static KeptSectionRows& claim(zqdb::DbConnection& connection);

  // The section's entry, made empty when it has none.
  Section& section(int64_t queueId, int64_t section);
  // A page this call wrote, or -1 as the slot when none is kept.
  const PageOrder& lastPage() const { return lastPage_; }

  // The call's own writes, each of one row, written here as well.
  void wroteControl(Section& section, ControlType type, const ControlRow& row);
  void wrotePage(const PageOrder& page);
  // What the call is about to read was read under the session's write lock
  // now held; the rows it changed so far are its own.
  void readUnderLock(const zqdb::DbConnection& connection);
  // A write of the call that did not change exactly one row: nothing is
  // kept past the call.
  void forgetAfterCall() { spoiled_ = true; }
  // After a call that succeeded: what is kept holds for the next call.
  void keepForNextCall(const zqdb::DbConnection& connection);

 private:
  void clear();

  std::vector<Section> sections_;
  PageOrder lastPage_;
  bool kept_ = false;      // kept for the next call
  bool spoiled_ = false;   // not to be kept past this call
  uint64_t events_ = 0;    // the session's transaction events when claimed
  int64_t changes_ = -1;   // the session's changed rows the kept rows allow for
};

}  // namespace zqqschema
