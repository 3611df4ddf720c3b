#include "schema/queue_routines/QueueAdmin.h"

#include <cctype>
#include <string>

#include "schema/queue_routines/QueueLayout.h"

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
    if (size < 1 || size > kMaxSectionSlots)
      return refused("a section has 1 to " + std::to_string(kMaxSectionSlots) + " slots");
  return zqdb::DbStatus::success();
}

// Under the caller's transaction: the name is free, and the queue takes the
// next id and slots beyond every slot row, the pool's included.
zqdb::DbStatus writeNewQueue(zqdb::DbServer& server, const std::string& name, const std::vector<int>& sectionSizes) {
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
  return server.runSqlText(queueLayoutSql(layout));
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

}  // namespace

bool isValidQueueName(std::string_view name) {
  if (name.empty() || name.size() > 32 || !std::isalnum(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!isNameCharacter(c)) return false;
  return true;
}

zqdb::DbStatus createTableQueue(zqdb::DbServer& server, const std::string& name, const std::vector<int>& sectionSizes) {
  if (!isValidQueueName(name)) return refused("not a valid queue name");
  zqdb::DbStatus status = checkSections(sectionSizes);
  if (!status.ok()) return status;
  // Another admin program making a queue meanwhile would otherwise take the
  // same id, slots or name.
  return server.inTransaction([&] { return writeNewQueue(server, name, sectionSizes); });
}

zqdb::DbStatus dropTableQueue(zqdb::DbServer& server, const std::string& name) {
  if (!isValidQueueName(name)) return refused("not a valid queue name");
  // The id found is the one whose rows go.
  return server.inTransaction([&] { return removeQueue(server, name); });
}

}  // namespace zqqschema
