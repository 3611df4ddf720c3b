// Making and dropping a table queue on a server, for the admin program: the
// queue's name is checked, the queue gets the next free id and fresh
// physical slots; what is read to decide that and the rows written or
// removed belong to one transaction.
#ifndef ZQ_SCHEMA_QUEUE_ROUTINES_QUEUEADMIN_H_
#define ZQ_SCHEMA_QUEUE_ROUTINES_QUEUEADMIN_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/HeadAction.h"
#include "platform/dbserver/DbServer.h"
#include "platform/dbserver/DbStatus.h"

namespace zqqschema {

// The limits of a queue made by the admin program. A section of N slots
// holds N-1 pages (a put never fills the slot before the get position), so
// it has at least 2.
constexpr int kMaxQueueSections = 100;
constexpr int kMinSectionSlots = 2;
constexpr int kMaxSectionSlots = 100000;

// A queue name the queue tables and readers take: 1 to 32 letters, digits,
// '_', '.' or '-', beginning with a letter or digit.
bool isValidQueueName(std::string_view name);

// The slot rows of a new queue written so far, of all it takes.
using SlotProgress = std::function<void(int64_t made, int64_t total)>;
// The slot rows one statement writes: a large queue says how far it is
// every kSlotsPerStep slots (some 19 MB of rows).
constexpr int kSlotsPerStep = 10000;

// A new queue of the given section sizes (slots of sections 0, 1, ...),
// progress told as its slot rows are written. Refused: an invalid name, a
// name already in use, no sections or a size outside kMinSectionSlots to
// kMaxSectionSlots, more than kMaxQueueSections sections.
zqdb::DbStatus createTableQueue(zqdb::DbServer& server, const std::string& name, const std::vector<int>& sectionSizes,
                                const SlotProgress& progress = nullptr);

// Removes a queue's characteristics, sections, positions, segments, options
// and the physical slots of its segments. The pool of free slots is no
// queue and cannot be dropped.
zqdb::DbStatus dropTableQueue(zqdb::DbServer& server, const std::string& name);

// The message a get takes next from a section of a table queue, for an
// operator clearing one that can never be delivered. Its pages are the
// page after the get position and the pages after it that continue a
// message (up to the put position); a page that begins a message ends them.
struct TableQueueHead {
  bool found = false;  // false: the section holds no page to get
  int64_t queueId = 0;
  int64_t offset = 0, wrap = 0;  // the head page's position: slot and pass
  int64_t physicalSlot = 0;      // where ZQQ_SLOT keeps the head page
  int64_t dataSize = 0, messageSegment = 0, messageTotal = 0;
  int64_t pages = 0;          // the pages taken as the head message's
  int64_t waitingPages = 0;   // every page a get could still read, the head's included
  std::string undeliverable;  // why a get refuses it; empty when it delivers
};

using HeadAction = zqplatform::HeadAction;

// Shows the head message of a section, or shows and deletes it (the get
// position moves past its pages), or shows and moves it (its pages are
// copied as they are after the put position of section 0 of queue target,
// then deleted here), all in one transaction. Refused: no such queue or
// section, a delete or move of nothing, a target without room.
zqdb::DbStatus tableQueueHead(zqdb::DbServer& server, const std::string& name, int section, HeadAction action,
                              const std::string& target, TableQueueHead* head);

}  // namespace zqqschema

#endif  // ZQ_SCHEMA_QUEUE_ROUTINES_QUEUEADMIN_H_
