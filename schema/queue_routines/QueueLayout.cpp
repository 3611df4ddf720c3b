/*
 * Builds SQL text that creates queues and free pool ranges, and runs none of it: the caller
 * executes the returned statements. Each statement ends in a semicolon and newline, so the pieces
 * can be joined into one script. The queue rows and the slot rows are built separately but rest on
 * the same first slot and section sizes, so both must come from one unchanged layout for every
 * segment to have its slots.
 */
#include "schema/queue_routines/QueueLayout.h"

#include <string>

namespace zqqschema {

namespace {

// For example, O'HARA becomes 'O''HARA', so a quote in a name cannot end the literal.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

std::string numbers(std::initializer_list<long> values) {
  std::string out;
  for (long value : values) out += (out.empty() ? "" : ", ") + std::to_string(value);
  return out;
}

// Both bounds are inclusive, hence size - 1: 3 slots from physical slot 4 give physical 4 to 6 and
// logical 0 to 2.
std::string segmentSql(int queueId, int section, int segNum, int phyLow, int size) {
  return "INSERT INTO ZQQ_SEG (QUE_ID, SECTN_NUM, SEG_NUM, SLOT_PHY_LOW, SLOT_PHY_HI, SLOT_LGCL_LOW, SLOT_LGCL_HI,"
         " FILLER1, FILLER2, FILLER3, FILLER4, FILLER5, FILLER6, FILLER7) VALUES (" +
         numbers({queueId, section, segNum, phyLow, phyLow + size - 1, 0, size - 1}) +
         ", ' ', ' ', ' ', ' ', ' ', ' ', ' ');\n";
}

// Style and the disabled flag vary only for type 3, the archive row; the other types get 0 for
// both. The row repeats the bounds of segment 1, so they must match what segmentSql writes for the
// section.
std::string controlSql(const QueueLayout& layout, int section, int type, int phyLow, int size) {
  bool archive = type == 3;
  int style = archive ? layout.archiveStyle : 0;
  int disabled = archive && !layout.archiveEnabled ? 1 : 0;
  return "INSERT INTO ZQQ_CNTL (QUE_ID, SECTN_NUM, CNTL_TYPE, CNTL_STYLE, QUE_DISBL, QUE_OFFSET, WRAP_CNT, LUW_CNT,"
         " LUW_LOCK, SEG_NUM, SLOT_PHY_LOW, SLOT_PHY_HI, SLOT_LGCL_LOW, SLOT_LGCL_HI, REFRESH_OFFSET, REFRESH_WRAP,"
         " SECTN_SIZE, MSG_CNT, FILLER1, FILLER2, FILLER3, FILLER4, FILLER5, FILLER6) VALUES (" +
         numbers({layout.queueId, section, type, style, disabled, 0, 0, 0, 0, 1, phyLow, phyLow + size - 1, 0, size - 1,
                  0, 0, size, 0}) +
         ", ' ', ' ', ' ', ' ', ' ', ' ');\n";
}

}  // namespace

// One statement for the whole range: the engine makes the rows from a
// counting query instead of parsing a statement per slot. Each block is 235
// zero bytes, as a written page holds it, so two rows share a database page.
std::string slotRowsSql(int firstSlot, int count) {
  // Two hex digits make one byte, so 470 digits give 235 bytes.
  const std::string zeros = ", HEXTORAW(RPAD('00', 470, '00'))";
  std::string blocks;
  for (int block = 0; block < 8; ++block) blocks += zeros;
  // The first slot is produced before the bound is tested, so count must be at least 1. With
  // firstSlot 4 and count 5, N runs from 4 to 8.
  return "INSERT INTO ZQQ_SLOT (SLOT, SLOT_SKIP, DATA_SIZE, WRAP_CNT, MSG_SEG, MSG_TOT, LUW_IND, LUW_SEG, LUW_TOT,"
         " DT_TM, DATA_BLK1, DATA_BLK2, DATA_BLK3, DATA_BLK4, DATA_BLK5, DATA_BLK6, DATA_BLK7, DATA_BLK8)"
         " WITH RECURSIVE NEW_SLOT(N) AS (SELECT " +
         std::to_string(firstSlot) + " UNION ALL SELECT N + 1 FROM NEW_SLOT WHERE N < " +
         std::to_string(firstSlot + count - 1) + ") SELECT N, 0, 0, 0, 0, 0, 0, 0, 0, 'Jan 15 1999 17:24:57'" + blocks +
         " FROM NEW_SLOT;\n";
}

int totalSlots(const QueueLayout& layout) {
  int total = 0;
  for (int size : layout.sectionSizes) total += size;
  return total;
}

std::string queueRowsSql(const QueueLayout& layout) {
  std::string sql =
      "INSERT INTO ZQQ_CHARSTCS (QUE_ID, QUE_NAME, VER_INFO, TOT_SLOTS, FILLER1, FILLER2, FILLER3, FILLER4, FILLER5,"
      " FILLER6) VALUES (" +
      std::to_string(layout.queueId) + ", " + quoted(layout.name) + ", ' Kestrix Version 4.01 ', " +
      std::to_string(totalSlots(layout)) + ", ' ', ' ', ' ', ' ', ' ', ' ');\n";
  int phyLow = layout.firstSlot;
  for (int section = 0; section < static_cast<int>(layout.sectionSizes.size()); ++section) {
    int size = layout.sectionSizes[section];
    sql += "INSERT INTO ZQQ_SECTN (QUE_ID, SECTN_NUM, SECTN_SIZE, ALT_QUE, ALT_SECTN_NUM, ALT_FLAG) VALUES (" +
           numbers({layout.queueId, section, size}) + ", ' ', 0, 0);\n";
    sql += segmentSql(layout.queueId, section, 1, phyLow, size);
    for (int type = 1; type <= 3; ++type) sql += controlSql(layout, section, type, phyLow, size);
    // Sections of 3 and 2 slots from slot 4 take 4 to 6 and 7 to 8.
    phyLow += size;
  }
  return sql;
}

std::string queueLayoutSql(const QueueLayout& layout) {
  return queueRowsSql(layout) + slotRowsSql(layout.firstSlot, totalSlots(layout));
}

// The pool's row for queue 0 must already exist, since the UPDATE only adds to its total.
std::string freeSlotsSql(int firstSlot, int count, int segNum) {
  return slotRowsSql(firstSlot, count) + segmentSql(0, 0, segNum, firstSlot, count) +
         "UPDATE ZQQ_CHARSTCS SET TOT_SLOTS = TOT_SLOTS + " + std::to_string(count) + " WHERE QUE_ID = 0;\n";
}

}  // namespace zqqschema
