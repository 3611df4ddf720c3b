/*
 * Builds the queue schema's stored routines and adds them to the caller's registry. The four
 * readers are plain data: each spec gives a routine name, its inputs, its output columns and one
 * SELECT, which singleRowRoutine turns into a routine. The three page routines come ready-made
 * from their own functions and are added after the readers.
 */
#include "schema/queue_routines/QueueSchemaRoutines.h"

#include "schema/queue_routines/QueuePageRoutines.h"
#include "schema/routines/SingleRowRoutine.h"

namespace zqqschema {

namespace {

using zqschema::ColumnKind;
using zqschema::InputKind;
using zqschema::SingleRowSpec;

// The pool of free slots (queue id 0) is no queue a client can open.
SingleRowSpec queueIdSpec() {
  // The last field holds the output for a name with no row: the caller gets -1 as the id. The
  // other readers leave that list empty.
  return SingleRowSpec{"ZQQ_GET_ID",
                       {{"LI_QUE_NAME", InputKind::Name}},
                       {{"LO_QUE_ID", ColumnKind::Integer}},
                       "SELECT QUE_ID FROM ZQQ_CHARSTCS WHERE QUE_NAME = :name AND QUE_ID > 0",
                       {zqdb::DbValue::integer(-1)}};
}

SingleRowSpec characteristicsSpec() {
  return SingleRowSpec{
      "ZQQ_GET_CHARSTCS",
      {{"LI_QUE_ID", InputKind::Id}},
      {{"LO_QUE_NAME", ColumnKind::Text}, {"LO_VER_INFO", ColumnKind::Text}, {"LO_TOT_SLOTS", ColumnKind::Integer}},
      "SELECT QUE_NAME, VER_INFO, TOT_SLOTS FROM ZQQ_CHARSTCS WHERE QUE_ID = :id",
      {}};
}

SingleRowSpec sectionCountSpec() {
  // An aggregate without GROUP BY yields one row even when nothing matches, so an unknown queue id
  // gives a count of 0, not a missing row.
  return SingleRowSpec{"ZQQ_CNT_SECTN",
                       {{"LI_QUE_ID", InputKind::Id}},
                       {{"LO_SECTN_CNT", ColumnKind::Integer}},
                       "SELECT count(*) FROM ZQQ_SECTN WHERE QUE_ID = :id",
                       {}};
}

SingleRowSpec sectionSpec() {
  return SingleRowSpec{"ZQQ_GET_SECTN",
                       {{"LI_QUE_ID", InputKind::Id}, {"LI_SECTN_NUM", InputKind::Id}},
                       {{"LO_SECTN_SIZE", ColumnKind::Integer},
                        {"LO_ALT_QUE", ColumnKind::Text},
                        {"LO_ALT_SECTN_NUM", ColumnKind::Integer},
                        {"LO_ALT_FLAG", ColumnKind::Integer}},
                       "SELECT SECTN_SIZE, ALT_QUE, ALT_SECTN_NUM, ALT_FLAG FROM ZQQ_SECTN"
                       " WHERE QUE_ID = :id AND SECTN_NUM = :sectn",
                       {}};
}

}  // namespace

bool registerQueueSchemaRoutines(zqdb::RoutineRegistry& registry) {
  bool added = true;
  for (const SingleRowSpec& spec : {queueIdSpec(), characteristicsSpec(), sectionCountSpec(), sectionSpec()}) {
    // add() stands left of && so that it still runs after an earlier refusal; swapped, the first
    // false would skip the remaining routines.
    added = registry.add(zqschema::singleRowRoutine(spec)) && added;
  }
  for (zqdb::RoutineDef routine : {putPageRoutine(), getPageRoutine(), archiveGetPageRoutine()}) {
    added = registry.add(std::move(routine)) && added;
  }
  return added;
}

}  // namespace zqqschema
