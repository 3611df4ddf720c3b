// ControlTypeTable: the control type of every output control id, one table
// for the process.
//
// Slot i holds the type of control id i. The table is filled in one piece
// from every stored control description the first time a control type is
// needed, and afterwards id by id for controls added to the database later.
// The loaded count remembers how many entries the full load gave; 0 means
// the full load has not succeeded yet, so the next need runs it again.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_CONTROLTYPETABLE_H_
#define ZQ_FORMATTER_SRC_CONTROLS_CONTROLTYPETABLE_H_

#include <vector>

class ControlTypeTable {
 public:
  ControlTypeTable() = default;
  ControlTypeTable(const ControlTypeTable&) = delete;
  ControlTypeTable& operator=(const ControlTypeTable&) = delete;

  // Records the type of the id in its slot, growing the table to id + 2
  // slots when the id is beyond it; an entry already there is replaced and
  // the count still grows by one. 1, or 0 for a negative id.
  int place(int controlId, int controlType);
  // -1 when the id is outside the table or its slot is empty; otherwise
  // type = the recorded type and the result is 0, or 3 when that type is 0.
  int lookup(int controlId, int& type) const;

  // Entries placed since the last clear (a repeated id counts again).
  int count() const { return count_; }
  int capacity() const { return static_cast<int>(slots_.size()); }

  int loadedCount() const { return loadedCount_; }
  void setLoadedCount(int count) { loadedCount_ = count; }

  // Empties every slot and forgets the full load.
  void clear();

 private:
  struct Slot {
    bool set = false;
    int controlType = 0;
  };
  std::vector<Slot> slots_{1};
  int count_ = 0;
  int loadedCount_ = 0;
};

// The process-wide table.
ControlTypeTable& controlTypeTable();

#endif  // ZQ_FORMATTER_SRC_CONTROLS_CONTROLTYPETABLE_H_
