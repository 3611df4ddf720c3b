// Growth of a queue section: slots taken from the free pool become new
// segments of the section, placed where they split none of the messages not
// yet read, and the readers behind that place move up.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "queue/db/ZQQDBCharstcs.h"
#include "queue/db/ZQQDBControl.h"
#include "queue/db/ZQQDBOption.h"
#include "queue/db/ZQQDBSegment.h"
#include "queue/src/ZQQSection.h"
#include "sqlapi/DbmsSession.h"
#include "sqlobj/SQLobj.h"
#include "tools/misc/ZQTagValue.h"
#include "tools/templates/ZQLinkNode.h"

namespace {

constexpr const char kSource[] = "queue/src/ZQQSection";
constexpr const char kTimesGrown[] = "ZQQ_TIMES_GROWN";

// The segment rows a growth makes; they go with it.
struct OwnedSegments {
  ZQLinkList rows;
  // The list holds plain pointers, so the rows are deleted here. This covers each early return of
  // expand.
  ~OwnedSegments() {
    while (rows.entries() > 0) delete static_cast<ZQQDBSegment*>(rows.removeFirst());
  }
};

ZQQDBSegment& segmentOf(ZQLinkNode* node) { return *static_cast<ZQQDBSegment*>(node->item); }

// "ZQQ_EXPAND_BY_n".
void expandByTag(int n, char* tag, size_t size) { std::snprintf(tag, size, "ZQQ_EXPAND_BY_%d", n); }

// Copies the segment's number and its physical and logical bounds into a control row, but leaves
// the row's own offset and wrap count alone.
void takePositionOf(ZQQDBControl& row, const ZQQDBSegment& segment) {
  row.mySegNum = segment.mySegNum;
  row.mySlotPhyLow = segment.mySlotPhyLow;
  row.mySlotPhyHi = segment.mySlotPhyHi;
  row.mySlotLgclLow = segment.mySlotLgclLow;
  row.mySlotLgclHi = segment.mySlotLgclHi;
}

// Renumbers and shifts every new segment.
void moveSegments(ZQLinkList& segments, int segmentIncrement, int slotIncrement) {
  // takeFreeSlots numbers segments from 1 and logical slots from 0, so adding the last number
  // before them and the first free logical slot puts them in place.
  for (ZQLinkNode* node = segments.head(); node != nullptr; node = node->next) {
    ZQQDBSegment& s = segmentOf(node);
    s.mySegNum += segmentIncrement;
    s.mySlotLgclLow += slotIncrement;
    s.mySlotLgclHi += slotIncrement;
  }
}

}  // namespace

int ZQQSection::grow(int* slots) {
  SQLobj lock(mySession->dbmsType());
  char statement[160];
  // Sets the column to its own value: nothing changes, but the update locks the put row until the
  // transaction ends. It has to come before the selects below, so that another growth of this
  // section cannot move the positions once they have been read.
  std::snprintf(statement, sizeof statement,
                "update ZQQ_CNTL set QUE_DISBL = QUE_DISBL where QUE_ID = %d and SECTN_NUM = %d and CNTL_TYPE = %d",
                queID(), sectnNum(), ZQQ_CNTL_TYPE_PUT);
  if (lock.execute(mySession, statement) < 0) {
    mySession->setError(kSource, __LINE__);
    return 0;
  }
  ZQQDBControl put(mySession);
  ZQQDBControl get(mySession);
  ZQQDBControl archive(mySession);
  if (put.select(queID(), sectnNum(), ZQQ_CNTL_TYPE_PUT) == 0 ||
      get.select(queID(), sectnNum(), ZQQ_CNTL_TYPE_GET) == 0 ||
      archive.select(queID(), sectnNum(), ZQQ_CNTL_TYPE_ARCH) == 0) {
    return 0;
  }
  // No pointer and a pointer to 0 both ask for the configured amount.
  int n = slots != nullptr ? *slots : 0;
  if (n == 0) {
    n = configuredGrowth();
    if (n == 0) return 0;
  }
  int grown = expand(put, get, archive, &n);
  // Written back even when expand fails, so the number means slots added only together with a
  // result of 1.
  if (slots != nullptr) *slots = n;
  return grown;
}

// The growth after t earlier ones uses the option numbered t + 1. With ZQQ_TIMES_GROWN at 2 it
// reads ZQQ_EXPAND_BY_3; a missing counter row counts as 0.
int ZQQSection::configuredGrowth() {
  ZQQDBOption count(mySession);
  count.myQueID = queID();
  count.mySectnNum = sectnNum();
  bool counted = count.select(kTimesGrown) != 0;
  int t = counted ? std::atoi(count.value()) : 0;
  ZQQDBOption amount(mySession);
  amount.myQueID = queID();
  amount.mySectnNum = sectnNum();
  char tag[32];
  expandByTag(t + 1, tag, sizeof tag);
  if (amount.select(tag) == 0) return 0;
  ZQString v(amount.value());
  v.toUpper();
  int newCount = t + 1;
  // REPEAT uses the amount before it again. If ZQQ_EXPAND_BY_3 says REPEAT, the value of
  // ZQQ_EXPAND_BY_2 applies and the counter stays at 2, so the next growth meets the same REPEAT.
  // With no earlier growth there is nothing to repeat.
  if (v == "REPEAT") {
    if (t <= 0) return 0;
    expandByTag(t, tag, sizeof tag);
    if (amount.select(tag) == 0) return 0;
    v = amount.value();
    newCount = t;
  }
  if (v.length() == 0) return 0;
  char* end = nullptr;
  double number = std::strtod(v.data(), &end);
  // A percentage is taken of the current section size: "10%" of 500 slots gives 50.
  if (*end == '%') number = number * 0.01 * mySectnSize;
  // Amounts beyond an int are no amount at all.
  if (!(number > -2147483648.0 && number < 2147483648.0)) return 0;
  int n = static_cast<int>(number);
  char text[16];
  std::snprintf(text, sizeof text, "%d", newCount);
  // The counter row is updated if it was found and inserted otherwise.
  if (counted) {
    count.myTagValue->value = text;
    if (count.updateRow() == 0) return 0;
  } else if (count.init(queID(), sectnNum(), kTimesGrown, text) == 0 || count.insertRow() == 0) {
    return 0;
  }
  return n;
}

// Walks the pool's segments, stored under queue 0 and section 0, and takes whole ones until the
// last needed is cut. For 10 slots from free segments 100-105 and 200-207, the first new segment
// gets physical 100-105 and logical 0-5, the second 200-203 and 6-9, and 204-207 stays free.
int ZQQSection::takeFreeSlots(int* n, ZQLinkList& newSegments) {
  ZQQDBSegment free(mySession);
  if (free.select(0, 0) == 0 || free.myRowList.entries() == 0) return 0;
  int wanted = *n;
  int remaining = wanted;
  int count = 0;
  for (ZQLinkNode* node = free.myRowList.head(); node != nullptr && remaining > 0; node = node->next) {
    ZQQDBSegment& f = segmentOf(node);
    int size = f.mySlotPhyHi - f.mySlotPhyLow + 1;
    auto* s = new (std::nothrow) ZQQDBSegment(mySession);
    if (s == nullptr) return 0;
    // Appended before its fields are set, so the caller's list owns it if a later step fails.
    newSegments.append(s);
    s->myQueID = queID();
    s->mySectnNum = sectnNum();
    s->mySegNum = ++count;
    s->mySlotPhyLow = f.mySlotPhyLow;
    // Slots already taken equal wanted - remaining, which makes that the next free logical number.
    s->mySlotLgclLow = wanted - remaining;
    if (size <= remaining) {
      s->mySlotPhyHi = f.mySlotPhyHi;
      if (f.deleteRow() == 0) return 0;
      remaining -= size;
    } else {
      // The new segment takes the low end and the free row keeps the rest, so the free row is
      // updated rather than deleted.
      s->mySlotPhyHi = f.mySlotPhyLow + remaining - 1;
      f.mySlotPhyLow += remaining;
      if (f.updateRow() == 0) return 0;
      remaining = 0;
    }
    s->mySlotLgclHi = wanted - remaining - 1;
  }
  *n = wanted - remaining;
  return 1;
}

// Takes slots from the pool, makes room among the existing segments where needed, then writes the
// new segments, the three control rows, the queue row and the section row. *slots comes in as the
// number wanted and becomes the number taken. Rows already written stay changed when a later step
// returns 0.
int ZQQSection::expand(ZQQDBControl& put, ZQQDBControl& get, ZQQDBControl& archive, int* slots) {
  if (*slots < 1) return 0;
  ZQQDBCharstcs queue(mySession);
  if (queue.select(queID()) == 0) return 0;
  bool archiveOldest =
      archive.myQueDisbl == 0 && (archive.myWrapCnt < get.myWrapCnt ||
                                  (archive.myWrapCnt == get.myWrapCnt && archive.myQueOffset <= get.myQueOffset));
  // Positions compare by wrap count first and offset second. The archive reader counts only while
  // it is enabled, and it wins a tie with get.
  ZQQDBControl& oldest = archiveOldest ? archive : get;
  ZQQDBCharstcs pool(mySession);
  if (pool.select(0) == 0 || pool.myTotSlots == 0) return 0;
  OwnedSegments added;
  if (takeFreeSlots(slots, added.rows) == 0) return 0;
  const int n = *slots;
  const int count = static_cast<int>(added.rows.entries());
  pool.myTotSlots -= n;
  if (pool.updateRow() == 0) return 0;
  ZQQDBSegment current(mySession);
  if (current.select(queID(), sectnNum()) == 0 || current.myRowList.entries() == 0) return 0;
  // Relies on the rows standing in ascending segment order, as renumberSegments does too.
  const int last = segmentOf(current.myRowList.tail()).mySegNum;

  // With 500 slots and a last segment 3, the first new segment becomes number 4 and starts at
  // logical slot 500. No stored segment or reader has to move.
  if (put.myWrapCnt == oldest.myWrapCnt) {
    // The unread messages do not pass the end: the slots go after it.
    moveSegments(added.rows, last, mySectnSize);
  } else {
    // The put position has wrapped while the oldest reader is on another pass, so the room has to
    // open between them. If both are in one segment, that segment must be cut; otherwise the new
    // slots can follow the whole put segment.
    bool split = oldest.mySegNum == put.mySegNum;
    ZQQDBSegment* p = nullptr;
    // A cut makes one more segment, hence count + 1. With put segment 2 and two new segments,
    // those become 3 and 4, the cut-off part 5, and the old segment 3 moves to 6.
    if (renumberSegments(current.myRowList, split ? count + 1 : count, n, put.mySegNum, &p) == 0) return 0;
    if (split) {
      // The put segment is cut after the put position; its tail follows
      // the new slots.
      int k = put.myQueOffset - p->mySlotLgclLow + 1;
      ZQQDBSegment tail(*p);
      tail.mySegNum = p->mySegNum + count + 1;
      tail.mySlotPhyLow = p->mySlotPhyLow + k;
      tail.mySlotLgclLow = p->mySlotLgclLow + k + n;
      p->mySlotLgclHi = p->mySlotLgclLow + k - 1;
      p->mySlotPhyHi = p->mySlotPhyLow + k - 1;
      if (p->updateRow() == 0 || tail.insertRow() == 0) return 0;
      moveSegments(added.rows, p->mySegNum, put.myQueOffset + 1);
      takePositionOf(put, segmentOf(added.rows.head()));
    } else {
      // The put segment keeps its range: if it ends at logical slot 199, the new slots start at
      // 200.
      moveSegments(added.rows, p->mySegNum, p->mySlotLgclHi + 1);
    }
    // Comes after renumberSegments, because each shifted reader looks up its segment by the new
    // offset.
    if (shiftReaders(put, n, get, archive) == 0) return 0;
    // oldest refers to the get or archive row itself, so after the shift this takes the moved
    // offset.
    put.myRefreshOffset = oldest.myQueOffset;
    put.myRefreshWrap = oldest.myWrapCnt;
  }

  for (ZQLinkNode* node = added.rows.head(); node != nullptr; node = node->next) {
    if (segmentOf(node).insertRow() == 0) return 0;
  }
  for (ZQQDBControl* row : {&put, &get, &archive}) {
    // mySectnSize still holds the old size here and is raised only after the control and queue
    // rows are written.
    row->mySectnSize = mySectnSize + n;
    if (row->updateRow() == 0) return 0;
  }
  queue.myTotSlots += n;
  if (queue.updateRow() == 0) return 0;
  mySectnSize += n;
  return updateRow();
}

int ZQQSection::renumberSegments(ZQLinkList& segments, int segmentIncrement, int slotIncrement, int putSegment,
                                 ZQQDBSegment** putSegmentRow) {
  *putSegmentRow = nullptr;
  // Going from the top avoids two rows with one number: with an increment of 2, segment 5 becomes
  // 7 before 3 becomes 5. The list must be in ascending order for this.
  for (ZQLinkNode* node = segments.tail(); node != nullptr; node = node->previous) {
    ZQQDBSegment& s = segmentOf(node);
    if (s.mySegNum == putSegment) {
      *putSegmentRow = &s;
    } else if (s.mySegNum > putSegment) {
      if (s.deleteRow() == 0) return 0;
      s.mySegNum += segmentIncrement;
      s.mySlotLgclLow += slotIncrement;
      s.mySlotLgclHi += slotIncrement;
      if (s.insertRow() == 0) return 0;
    }
  }
  return *putSegmentRow != nullptr ? 1 : 0;
}

int ZQQSection::shiftReader(ZQQDBControl& reader, int n, int refreshOffset, int refreshWrap) {
  reader.myQueOffset += n;
  ZQQDBSegment segment(mySession);
  segment.myQueID = queID();
  segment.mySectnNum = sectnNum();
  if (segment.selectByOffset(reader.myQueOffset) == 0) return 0;
  takePositionOf(reader, segment);
  reader.myRefreshOffset = refreshOffset;
  reader.myRefreshWrap = refreshWrap;
  return 1;
}

int ZQQSection::shiftReaders(ZQQDBControl& put, int n, ZQQDBControl& get, ZQQDBControl& archive) {
  // An offset above the put position means that the reader is still on the earlier pass, beyond
  // the place where the slots go in. A reader at or below it keeps its position.
  if (get.myQueOffset > put.myQueOffset && shiftReader(get, n, put.myQueOffset, put.myWrapCnt) == 0) {
    return 0;
  }
  if (archive.myQueDisbl == 0 && archive.myQueOffset > put.myQueOffset) {
    // get has been shifted by now, so an archive reader that follows get receives its new offset
    // as the refresh point.
    const ZQQDBControl& from = archive.myCntlStyle == 1 ? put : get;
    if (shiftReader(archive, n, from.myQueOffset, from.myWrapCnt) == 0) return 0;
  }
  return 1;
}
