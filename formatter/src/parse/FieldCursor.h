// FieldCursor: a position in the field instance tree.
//
// The output mapping walks the tree with cursors: each move asks the tree
// for a node and records the answer. A move that finds nothing clears the
// found flag and keeps the old position, so the next move continues from
// there. The input messages also build the tree through a cursor, which
// then stands on the group or leaf just added.
#ifndef ZQ_FORMATTER_SRC_PARSE_FIELDCURSOR_H_
#define ZQ_FORMATTER_SRC_PARSE_FIELDCURSOR_H_

#include <span>

#include "formatter/src/parse/FieldInstanceTree.h"

class FieldInstance;

class FieldCursor {
 public:
  // A cursor at the root with nothing found.
  explicit FieldCursor(FieldInstanceTree* tree) : tree_(tree) {}

  int node() const { return node_; }
  int found() const { return found_; }
  void reset() {
    node_ = -1;
    found_ = 0;
  }
  // Takes the other cursor's position and found flag.
  void copyFrom(const FieldCursor& other);

  // Building.
  void openGroup(const char* name, int repeatFlag);
  // Adds a leaf only while the cursor stands on something found.
  void addField(FieldInstance* instance);
  // Adds a leaf for each instance in turn, as addField would.
  void addFields(std::span<FieldInstance> instances);
  void closeGroup();
  // openGroup, addFields and closeGroup in one call: a flat message adds
  // its fields so for every parse.
  void addGroup(const char* name, int repeatFlag, std::span<FieldInstance> instances);

  // The instance under the cursor (now its field's last-taken one); null
  // when the last move found nothing.
  FieldInstance* instance();

  void moveToField(int fieldId, int n);
  // moveToField, then instance: the output mapping finds most fields'
  // input so.
  FieldInstance* takeField(int fieldId, int n) {
    const int nodeId = tree_->findById(fieldId, n, 0);
    record(nodeId);
    return nodeId == -1 ? nullptr : tree_->takeFoundLeaf(fieldId, nodeId);
  }
  void moveToTag(const char* tag);
  void moveToCurrent(int fieldId);
  int wasTaken(int fieldId) const;
  void moveToNext(int fieldId);
  void moveInGroupOf(int fieldId, const FieldCursor& anchor);
  void moveToEnclosing(int fieldId);
  void moveInRepeatGroup(int fieldId);
  void markGroupUsed();

 private:
  void record(int answer) {
    if (answer == -1) {
      found_ = 0;
      return;
    }
    node_ = answer;
    found_ = 1;
  }

  FieldInstanceTree* tree_;  // not owned
  int node_ = -1;
  int found_ = 0;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_FIELDCURSOR_H_
