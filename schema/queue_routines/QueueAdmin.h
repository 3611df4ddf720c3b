// Making and dropping a table queue on a server, for the admin program: the
// queue's name is checked, the queue gets the next free id and fresh
// physical slots; what is read to decide that and the rows written or
// removed belong to one transaction.
#ifndef ZQ_SCHEMA_QUEUE_ROUTINES_QUEUEADMIN_H_
#define ZQ_SCHEMA_QUEUE_ROUTINES_QUEUEADMIN_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/dbserver/DbServer.h"
#include "platform/dbserver/DbStatus.h"

namespace zqqschema {

// The limits of a queue made by the admin program.
constexpr int kMaxQueueSections = 100;
constexpr int kMaxSectionSlots = 100000;

// A queue name the queue tables and readers take: 1 to 32 letters, digits,
// '_', '.' or '-', beginning with a letter or digit.
bool isValidQueueName(std::string_view name);

// A new queue of the given section sizes (slots of sections 0, 1, ...).
// Refused: an invalid name, a name already in use, no sections or a size
// outside 1 to kMaxSectionSlots, more than kMaxQueueSections sections.
zqdb::DbStatus createTableQueue(zqdb::DbServer& server, const std::string& name, const std::vector<int>& sectionSizes);

// Removes a queue's characteristics, sections, positions, segments, options
// and the physical slots of its segments. The pool of free slots is no
// queue and cannot be dropped.
zqdb::DbStatus dropTableQueue(zqdb::DbServer& server, const std::string& name);

}  // namespace zqqschema

#endif  // ZQ_SCHEMA_QUEUE_ROUTINES_QUEUEADMIN_H_
