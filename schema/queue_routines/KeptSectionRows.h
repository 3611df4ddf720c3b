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
// - that call did not fail (a call that fails keeps nothing; one that
//   refuses changed nothing, and what it read holds as a success's would).
// A new log-on is a new session and starts with nothing kept.
//
// The rows also outlast the session's commit, for the first call of its
// next write transaction (takeCarried), when nothing can have changed them
// since: no row was pending at the end of the call that kept them, and the
// session's write transaction, asked with its mark from the end of that
// call, answers that nothing has been written since its commit
// (zqplatform::StoreWrite::unwrittenSinceCommit: the commit came right
// after the call, and neither the session nor any other connection, in
// this process or another, has changed the store since). A producer
// committing message after message then reads its section's rows once,
// not at every message.
//
// A call's new position row is held here too, pending, rather than written
// to ZQQ_CNTL: every page moves a position, and only the transaction's last
// value of each row need reach the table. The session writes what is
// pending before any other statement of its own reaches the engine, after a
// failed page call has been undone and before it commits; a rollback or
// log-off discards it (zqdb::DbConnection::holdWrites). Whatever statement
// the session runs, the table then holds what it would have held had each
// call written its row at once; other sessions see none of it before the
// commit either way. A row is held only while the rows kept hold, and only
// where its write can neither fail nor do more than change that row (see
// catalogueAllowsHolding).
#ifndef ZQ_SCHEMA_QUEUE_ROUTINES_KEPTSECTIONROWS_H_
#define ZQ_SCHEMA_QUEUE_ROUTINES_KEPTSECTIONROWS_H_

#include <cstdint>
#include <vector>

#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/PackageState.h"
#include "platform/dbserver/PendingWrites.h"
#include "schema/queue_routines/QueueSectionRows.h"

namespace zqqschema {

class KeptSectionRows : public zqdb::PackageState, private zqdb::PendingWrites {
 public:
  // A section's rows as read: the controls in the order of their types.
  struct Section {
    int64_t queueId = 0, section = 0;
    bool controlsKept = false;
    bool controlFound[3] = {};
    ControlRow controls[3];
    // A row held here and not yet written to the table, with its value.
    // The value is apart from controls, which a call may change before it
    // fails: the row written after that call is undone is the one held.
    bool controlPending[3] = {};
    ControlRow pendingControls[3];
    // Written to the table by the call now running, which replaces any row
    // pending for it once the call ends without failing.
    bool controlWrittenAtOnce[3] = {};
    bool segmentsKept = false;
    std::vector<SegmentRow> segments;
  };

  // The session's kept rows for the call that begins, emptied unless they
  // still hold. Until endCall they hold for this call alone. Every call
  // that claims them ends with endCall.
  static KeptSectionRows& claim(zqdb::DbConnection& connection);

  // The section's entry, made empty when it has none.
  Section& section(int64_t queueId, int64_t section);
  // A page this call wrote, or -1 as the slot when none is kept.
  const PageOrder& lastPage() const { return lastPage_; }

  // The call's own writes, each of one row, written here as well.
  void wroteControl(Section& section, ControlType type, const ControlRow& row);
  // The call wrote the row to the table itself rather than hold it.
  void wroteControlAtOnce(Section& section, ControlType type) { section.controlWrittenAtOnce[type - 1] = true; }
  void wrotePage(const PageOrder& page);
  // Takes the call's new position row of a kept section instead of its
  // write, when the rows kept still hold and the write may wait; false when
  // the caller must write it. The row becomes pending once the call ends
  // in success; a call that fails or refuses drops it.
  bool holdControl(zqdb::DbConnection& connection, const Section& section, ControlType type, const ControlRow& row);
  // True when the catalogue is known, since the session's schema last
  // changed, to be as catalogueAllowsHolding wants it: no trigger anywhere,
  // so a statement of a page call does nothing but what it says.
  bool catalogueKnownPlain(zqdb::DbConnection& connection) {
    return catalogueRead_ && catalogueAllows_ && connection.schemaGeneration() == catalogueGeneration_;
  }
  // What the call is about to read was read under the session's write lock
  // now held; the rows it changed so far are its own.
  void readUnderLock(const zqdb::DbConnection& connection);
  // In the first call after the session's commit, inside its next write
  // transaction: takes the rows kept before the commit back as this call's,
  // when they still hold (see above); false when they are gone.
  bool takeCarried(const zqdb::DbConnection& connection);
  // Whether rows are kept past a commit (on unless turned off): a test
  // turns it off to hold the answers of calls that take them against those
  // of calls that read every row afresh.
  static void carryPastCommits(zqdb::DbConnection& connection, bool carry);
  // How many of the session's calls took rows kept past a commit.
  static uint64_t carriedCalls(zqdb::DbConnection& connection) { return of(connection).carriedCalls_; }
  // A write of the call that did not change exactly one row: nothing is
  // kept past the call.
  void forgetAfterCall() { spoiled_ = true; }
  // Ends the call. After one that did not fail, what is kept holds for the
  // next call, with a successful call's held row pending; when it no longer
  // holds, what is pending and that row are written now and nothing is kept
  // (a failed write rolls the transaction back, and fails the call, as with
  // DbConnection::writePending). After a failed call
  // the pending rows stay for the session to write once the call is undone.
  zqdb::DbStatus endCall(zqdb::DbConnection& connection, CallEnd end);

 private:
  // The session's rows, as they are.
  static KeptSectionRows& of(zqdb::DbConnection& connection);
  // The pending rows, written by the session.
  zqdb::DbStatus write(zqdb::DbConnection& connection) override;
  void discard() override { clear(); }

  // True while what is kept holds: nothing has happened since it was read
  // but the call's own writes.
  bool holds(const zqdb::DbConnection& connection) const;
  // True when a position row's write may wait: no trigger anywhere (one
  // could read or change any table, and would see the row late), no index
  // on ZQQ_CNTL but its key's and no constraint or computed column beyond
  // the two checks it was made with (either could refuse the write, later
  // than the call). Found once for each of the session's schema generations.
  bool catalogueAllowsHolding(zqdb::DbConnection& connection);
  // Forgets which rows the call wrote at once; after a call that did not
  // fail, a row it wrote replaces the one pending.
  void settleRowsWrittenAtOnce(bool failed);
  void clear();

  // A call's new position row, held until the call ends.
  struct HeldControl {
    bool held = false;
    int64_t queueId = 0, section = 0;
    ControlType type = kPutControl;
    ControlRow row;
  };

  std::vector<Section> sections_;
  // The sections kept at the end of the session's last call that kept any,
  // for this call's takeCarried, and where the session stood then.
  std::vector<Section> carried_;
  zqplatform::StoreWrite::Mark carriedPast_;
  bool carryPastCommits_ = true;
  uint64_t carriedCalls_ = 0;
  PageOrder lastPage_;
  HeldControl held_;
  bool pending_ = false;  // some section has a pending row
  bool kept_ = false;     // kept for the next call
  bool spoiled_ = false;  // not to be kept past this call
  uint64_t events_ = 0;   // the session's transaction events when claimed
  int64_t changes_ = -1;  // the session's changed rows the kept rows allow for
  // What catalogueAllowsHolding found, and the schema generation it is for.
  bool catalogueRead_ = false;
  bool catalogueAllows_ = false;
  uint64_t catalogueGeneration_ = 0;
};

}  // namespace zqqschema

#endif  // ZQ_SCHEMA_QUEUE_ROUTINES_KEPTSECTIONROWS_H_
