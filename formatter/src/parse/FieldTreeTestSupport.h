// Test helper: the field instance tree as text, to compare a tree with
// another built from the same messages.
#ifndef ZQ_FORMATTER_SRC_PARSE_FIELDTREETESTSUPPORT_H_
#define ZQ_FORMATTER_SRC_PARSE_FIELDTREETESTSUPPORT_H_

#include <initializer_list>
#include <string>

#include "formatter/src/model/InputFieldDef.h"
#include "formatter/src/parse/FieldInstance.h"
#include "formatter/src/parse/FieldInstanceTree.h"
#include "formatter/src/parse/FieldTreeNode.h"

// Each node (id, parent, name, flags, next sibling, and for a leaf its
// instance's field), then for each of the field ids its leaves
// with their values in order and what a search from the root finds.
inline std::string treeShape(FieldInstanceTree& tree, std::initializer_list<int> fieldIds) {
  std::string out;
  for (int id = 1; id <= tree.highestId(); ++id) {
    const FieldTreeNode* node = tree.node(id);
    const FieldTreeNode* next = node->nextSibling();
    out += std::to_string(id) + ":" + std::to_string(node->parentId()) + ":" + node->name() + ":" +
           std::to_string(node->flags()) + ":" + std::to_string(next != nullptr ? next->id() : -1);
    if (node->isLeaf()) out += ":" + std::to_string(node->instance()->definition()->fieldId);
    out += " ";
  }
  for (int fieldId : fieldIds) {
    out += "| " + std::to_string(fieldId) + ": first " + std::to_string(tree.node(0)->findInSubtree(fieldId, 0, 0));
    for (int n = 0, id = 0; (id = tree.findById(fieldId, n, 0)) != -1; ++n) {
      const char* text = tree.getFieldAscii(fieldId, n);
      out += " " + std::to_string(id) + "=" + (text != nullptr ? text : "(none)");
    }
  }
  return out;
}

#endif  // ZQ_FORMATTER_SRC_PARSE_FIELDTREETESTSUPPORT_H_
