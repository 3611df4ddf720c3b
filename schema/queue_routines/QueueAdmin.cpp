#include "schema/queue_routines/QueueAdmin.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "schema/queue_routines/QueueLayout.h"
#include "schema/queue_routines/QueueSectionRows.h"

namespace zqqschema {

namespace {

bool isNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.' || c == '-';
}

zqdb::DbStatus refused(const std::string& why) { return zqdb::DbStatus::error(zqdb::kValueError, why); }

// The id of the queue of that name; kNoData when there is none.
zqdb::DbStatus queueId(zqdb::DbServer& server, const std::string& name, int64_t* id) {
  zqdb::DbStatus status = server.queryInteger("SELECT QUE_ID FROM ZQQ_CHARSTCS WHERE QUE_NAME = ?1", {name}, id);
  if (status.code == zqdb::kNoData) status.text = "no queue named " + name;
  return status;
}

zqdb::DbStatus checkSections(const std::vector<int>& sectionSizes) {
  if (sectionSizes.empty() || sectionSizes.size() > static_cast<size_t>(kMaxQueueSections))
    return refused("a queue has 1 to " + std::to_string(kMaxQueueSections) + " sections");
  for (int size : sectionSizes)
    if (size < kMinSectionSlots || size > kMaxSectionSlots)
      return refused("a section has " + std::to_string(kMinSectionSlots) + " to " + std::to_string(kMaxSectionSlots) +
                     " slots (N slots hold N-1 pages)");
  return zqdb::DbStatus::success();
}

// Under the caller's transaction: the name is free, and the queue takes the
// next id and slots beyond every slot row, the pool's included. Its slot
// rows are written kSlotsPerStep at a time, progress told after each.
zqdb::DbStatus writeNewQueue(zqdb::DbServer& server, const std::string& name, const std::vector<int>& sectionSizes,
                             const SlotProgress& progress) {
  int64_t id = 0;
  zqdb::DbStatus status = queueId(server, name, &id);
  if (status.ok()) return zqdb::DbStatus::error(zqdb::kUniqueViolated, "a queue named " + name + " exists");
  if (status.code != zqdb::kNoData) return status;
  QueueLayout layout;
  layout.name = name;
  layout.sectionSizes = sectionSizes;
  int64_t next = 0;
  status = server.queryInteger("SELECT COALESCE(MAX(QUE_ID), 0) + 1 FROM ZQQ_CHARSTCS", {}, &next);
  if (!status.ok()) return status;
  layout.queueId = static_cast<int>(next);
  status = server.queryInteger("SELECT COALESCE(MAX(SLOT), -1) + 1 FROM ZQQ_SLOT", {}, &next);
  if (!status.ok()) return status;
  layout.firstSlot = static_cast<int>(next);
  status = server.runSqlText(queueRowsSql(layout));
  const int total = totalSlots(layout);
  for (int made = 0; status.ok() && made < total;) {
    const int step = std::min(kSlotsPerStep, total - made);
    status = server.runSqlText(slotRowsSql(layout.firstSlot + made, step));
    made += step;
    if (status.ok() && progress) progress(made, total);
  }
  return status;
}

// Under the caller's transaction: the rows and slots of the queue found.
zqdb::DbStatus removeQueue(zqdb::DbServer& server, const std::string& name) {
  int64_t id = 0;
  zqdb::DbStatus status = queueId(server, name, &id);
  if (!status.ok()) return status;
  if (id == 0) return refused("the pool of free slots is not a queue");
  std::string queue = std::to_string(id);
  return server.runSqlText("DELETE FROM ZQQ_SLOT WHERE EXISTS (SELECT 1 FROM ZQQ_SEG WHERE ZQQ_SEG.QUE_ID = " + queue +
                           " AND ZQQ_SLOT.SLOT BETWEEN ZQQ_SEG.SLOT_PHY_LOW AND ZQQ_SEG.SLOT_PHY_HI);\n"
                           "DELETE FROM ZQQ_SEG WHERE QUE_ID = " +
                           queue +
                           ";\n"
                           "DELETE FROM ZQQ_CNTL WHERE QUE_ID = " +
                           queue +
                           ";\n"
                           "DELETE FROM ZQQ_OPT WHERE QUE_ID = " +
                           queue +
                           ";\n"
                           "DELETE FROM ZQQ_SECTN WHERE QUE_ID = " +
                           queue +
                           ";\n"
                           "DELETE FROM ZQQ_CHARSTCS WHERE QUE_ID = " +
                           queue + ";\n");
}

// A position row of a section (ZQQ_CNTL) as far as the head's work needs it.
struct Position {
  int64_t offset = 0, wrap = 0, size = 0, disabled = 0;
  int64_t linear() const { return wrap * size + offset; }
};

// Reads a section's rows with the admin connection, in its transaction.
class SectionReader {
 public:
  SectionReader(zqdb::DbServer& server, int64_t queueId, int64_t section)
      : server_(server),
        where_(" WHERE QUE_ID = " + std::to_string(queueId) + " AND SECTN_NUM = " + std::to_string(section)) {}

  // The first column of the one row a query of the section's rows gives.
  zqdb::DbStatus value(const std::string& sql, int64_t* out) const { return server_.queryInteger(sql, {}, out); }

  zqdb::DbStatus position(int type, Position* at, bool* found) const {
    const std::string from = " FROM ZQQ_CNTL" + where_ + " AND CNTL_TYPE = " + std::to_string(type);
    zqdb::DbStatus status = value("SELECT QUE_OFFSET" + from, &at->offset);
    *found = status.ok();
    if (status.code == zqdb::kNoData) return zqdb::DbStatus::success();
    if (status.ok()) status = value("SELECT WRAP_CNT" + from, &at->wrap);
    if (status.ok()) status = value("SELECT SECTN_SIZE" + from, &at->size);
    if (status.ok()) status = value("SELECT QUE_DISBL" + from, &at->disabled);
    return status;
  }

  // The physical slot of a logical one, through the section's segments.
  zqdb::DbStatus physicalSlot(int64_t offset, int64_t* slot) const {
    const std::string at = std::to_string(offset);
    zqdb::DbStatus status = value("SELECT SLOT_PHY_LOW + (" + at + " - SLOT_LGCL_LOW) FROM ZQQ_SEG" + where_ + " AND " +
                                      at + " BETWEEN SLOT_LGCL_LOW AND SLOT_LGCL_HI",
                                  slot);
    if (status.code == zqdb::kNoData) status.text = "no segment holds slot " + at;
    return status;
  }

  // Moves a position row to the slot after it (the next pass after the
  // section's last slot), with the segment it lies in; counts a message
  // when countMessage.
  zqdb::DbStatus moveTo(int type, const Position& at, bool countMessage) const {
    const std::string offset = std::to_string(at.offset);
    const std::string segment =
        "(SELECT %s FROM ZQQ_SEG" + where_ + " AND " + offset + " BETWEEN SLOT_LGCL_LOW AND SLOT_LGCL_HI)";
    auto of = [&](const char* column) {
      std::string text = segment;
      text.replace(text.find("%s"), 2, column);
      return text;
    };
    return server_.runSqlText("UPDATE ZQQ_CNTL SET QUE_OFFSET = " + offset + ", WRAP_CNT = " + std::to_string(at.wrap) +
                              ", SEG_NUM = " + of("SEG_NUM") + ", SLOT_PHY_LOW = " + of("SLOT_PHY_LOW") +
                              ", SLOT_PHY_HI = " + of("SLOT_PHY_HI") + ", SLOT_LGCL_LOW = " + of("SLOT_LGCL_LOW") +
                              ", SLOT_LGCL_HI = " + of("SLOT_LGCL_HI") + ", MSG_CNT = MSG_CNT + " +
                              (countMessage ? "1" : "0") + where_ + " AND CNTL_TYPE = " + std::to_string(type) + ";\n");
  }

 private:
  zqdb::DbServer& server_;
  std::string where_;
};

constexpr int kPutPosition = 1;
constexpr int kGetPosition = 2;
constexpr int kArchivePosition = 3;

Position after(const Position& at) {
  Position next = at;
  if (++next.offset == at.size) {
    next.offset = 0;
    ++next.wrap;
  }
  return next;
}

// One page of ZQQ_SLOT as the head's work reads it.
struct PageHead {
  int64_t wrap = 0, dataSize = 0, segment = 0, total = 0, held = 0;
};

zqdb::DbStatus readPageHead(const SectionReader& rows, int64_t slot, PageHead* page) {
  const std::string from = " FROM ZQQ_SLOT WHERE SLOT = " + std::to_string(slot);
  zqdb::DbStatus status = rows.value("SELECT WRAP_CNT" + from, &page->wrap);
  if (status.code == zqdb::kNoData) status.text = "no page row for slot " + std::to_string(slot);
  if (status.ok()) status = rows.value("SELECT DATA_SIZE" + from, &page->dataSize);
  if (status.ok()) status = rows.value("SELECT MSG_SEG" + from, &page->segment);
  if (status.ok()) status = rows.value("SELECT MSG_TOT" + from, &page->total);
  std::string held = "0";
  for (int i = 1; i <= kBlocksPerPage; ++i) held += " + COALESCE(LENGTH(DATA_BLK" + std::to_string(i) + "), 0)";
  if (status.ok()) status = rows.value("SELECT " + held + from, &page->held);
  return status;
}

// Why a get refuses a message whose first page is first, whose pages are
// those found; empty when it delivers it.
std::string refusal(const PageHead& first, int64_t sectionSize, int64_t pagesFound, bool laterPagesFollow,
                    int64_t heldBytes) {
  if (first.total <= 0) return "its page count is " + std::to_string(first.total);
  if (first.segment != 1) return "its first page says it is page " + std::to_string(first.segment);
  if (sectionSize < first.total) return "it claims more pages than the section has slots";
  if (first.dataSize <= 0 || first.total != (first.dataSize + kPageSize - 1) / kPageSize)
    return "its " + std::to_string(first.total) + " pages do not match its size of " + std::to_string(first.dataSize) +
           " bytes";
  if (pagesFound < first.total || !laterPagesFollow) return "its pages are not all there in order";
  if (heldBytes < first.dataSize) return "its pages hold fewer bytes than its size";
  return std::string();
}

// Under the caller's transaction: the head of the section, and what the
// action does with it.
zqdb::DbStatus workOnHead(zqdb::DbServer& server, const std::string& name, int section, HeadAction action,
                          const std::string& target, TableQueueHead* head) {
  zqdb::DbStatus status = queueId(server, name, &head->queueId);
  if (!status.ok()) return status;
  SectionReader rows(server, head->queueId, section);
  Position get, put;
  bool found = false;
  status = rows.position(kGetPosition, &get, &found);
  if (status.ok() && found) status = rows.position(kPutPosition, &put, &found);
  if (!status.ok()) return status;
  if (!found || get.size < 1) return refused("queue " + name + " has no section " + std::to_string(section));
  put.size = get.size;
  head->waitingPages = put.linear() - get.linear();
  if (head->waitingPages <= 0) {
    head->waitingPages = 0;
    return action == HeadAction::kShow
               ? status
               : refused("queue " + name + " section " + std::to_string(section) + " has no message a get could take");
  }

  // The head page, then the pages that continue it.
  Position at = after(get);
  std::vector<int64_t> slots;
  PageHead first;
  bool laterPagesFollow = true;
  int64_t heldBytes = 0;
  for (Position page = at; page.linear() <= put.linear(); page = after(page)) {
    int64_t slot = 0;
    PageHead read;
    status = rows.physicalSlot(page.offset, &slot);
    if (status.ok()) status = readPageHead(rows, slot, &read);
    if (!status.ok()) return status;
    if (!slots.empty() && read.segment == 1 && read.wrap == page.wrap) break;
    if (slots.empty()) first = read;
    laterPagesFollow =
        laterPagesFollow && read.wrap == page.wrap && read.segment == static_cast<int64_t>(slots.size()) + 1;
    heldBytes += read.held;
    slots.push_back(slot);
  }
  head->found = true;
  head->offset = at.offset;
  head->wrap = at.wrap;
  head->physicalSlot = slots.front();
  head->dataSize = first.dataSize;
  head->messageSegment = first.segment;
  head->messageTotal = first.total;
  head->pages = static_cast<int64_t>(slots.size());
  head->undeliverable = refusal(first, get.size, head->pages, laterPagesFollow, heldBytes);
  if (action == HeadAction::kShow) return status;

  if (action == HeadAction::kMove) {
    int64_t targetId = 0;
    status = queueId(server, target, &targetId);
    if (!status.ok()) return status;
    if (targetId == head->queueId) return refused("a message is moved to another queue");
    SectionReader to(server, targetId, 0);
    Position toPut, toGet, toArchive;
    bool hasArchive = false;
    status = to.position(kPutPosition, &toPut, &found);
    if (status.ok() && found) status = to.position(kGetPosition, &toGet, &found);
    if (status.ok() && found) status = to.position(kArchivePosition, &toArchive, &hasArchive);
    if (!status.ok()) return status;
    if (!found || toPut.size < 1) return refused("queue " + target + " has no section 0");
    toGet.size = toPut.size;
    toArchive.size = toPut.size;
    int64_t oldest =
        hasArchive && toArchive.disabled == 0 ? std::min(toGet.linear(), toArchive.linear()) : toGet.linear();
    if (toPut.disabled != 0) return refused("queue " + target + " takes no puts");
    if (toPut.linear() + head->pages - oldest > toPut.size - 1)
      return refused("queue " + target + " section 0 has no room for " + std::to_string(head->pages) + " pages");
    Position written = toPut;
    for (int64_t slot : slots) {
      written = after(written);
      int64_t into = 0;
      status = to.physicalSlot(written.offset, &into);
      if (!status.ok()) return status;
      std::string columns;
      const std::string source = " FROM ZQQ_SLOT WHERE SLOT = " + std::to_string(slot) + ")";
      for (const char* column :
           {"SLOT_SKIP", "DATA_SIZE", "MSG_SEG", "MSG_TOT", "LUW_IND", "LUW_SEG", "LUW_TOT", "DT_TM", "DATA_BLK1",
            "DATA_BLK2", "DATA_BLK3", "DATA_BLK4", "DATA_BLK5", "DATA_BLK6", "DATA_BLK7", "DATA_BLK8"}) {
        columns += std::string(column) + " = (SELECT " + column + source + ", ";
      }
      status = server.runSqlText("UPDATE ZQQ_SLOT SET " + columns + "WRAP_CNT = " + std::to_string(written.wrap) +
                                 " WHERE SLOT = " + std::to_string(into) + ";\n");
      if (!status.ok()) return status;
    }
    status = to.moveTo(kPutPosition, written, true);
    if (!status.ok()) return status;
  }
  Position last = get;
  for (size_t i = 0; i < slots.size(); ++i) last = after(last);
  return rows.moveTo(kGetPosition, last, true);
}

}  // namespace

zqdb::DbStatus tableQueueHead(zqdb::DbServer& server, const std::string& name, int section, HeadAction action,
                              const std::string& target, TableQueueHead* head) {
  *head = TableQueueHead{};
  if (!isValidQueueName(name)) return refused("not a valid queue name");
  if (action == HeadAction::kMove && !isValidQueueName(target)) return refused("not a valid queue name: " + target);
  auto work = [&] { return workOnHead(server, name, section, action, target, head); };
  // Only shown, it is read as one state, by a user who may only read too.
  if (action == HeadAction::kShow) return server.inReadTransaction(work);
  // What is shown is what the action changes: nothing moves in between. A
  // head moved or deleted adds nothing: an operator clears it on a full
  // disk too, with the room the reserve keeps.
  return server.inTransaction(work, zqplatform::StoreRoom::Use::kFrees);
}

bool isValidQueueName(std::string_view name) {
  if (name.empty() || name.size() > 32 || !std::isalnum(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!isNameCharacter(c)) return false;
  return true;
}

zqdb::DbStatus createTableQueue(zqdb::DbServer& server, const std::string& name, const std::vector<int>& sectionSizes,
                                const SlotProgress& progress) {
  if (!isValidQueueName(name)) return refused("not a valid queue name");
  zqdb::DbStatus status = checkSections(sectionSizes);
  if (!status.ok()) return status;
  // Another admin program making a queue meanwhile would otherwise take the
  // same id, slots or name.
  return server.inTransaction([&] { return writeNewQueue(server, name, sectionSizes, progress); });
}

zqdb::DbStatus dropTableQueue(zqdb::DbServer& server, const std::string& name) {
  if (!isValidQueueName(name)) return refused("not a valid queue name");
  // The id found is the one whose rows go. It frees room, and so runs on a
  // full disk too, with the room the reserve keeps.
  return server.inTransaction([&] { return removeQueue(server, name); }, zqplatform::StoreRoom::Use::kFrees);
}

}  // namespace zqqschema
