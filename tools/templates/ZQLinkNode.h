// ZQLinkNode: one node of a ZQLinkList. The list creates and frees nodes;
// the item is only pointed to.
#ifndef ZQ_TOOLS_TEMPLATES_ZQLINKNODE_H_
#define ZQ_TOOLS_TEMPLATES_ZQLINKNODE_H_

struct ZQLinkNode {
  explicit ZQLinkNode(void* item) : next(nullptr), previous(nullptr), item(item) {}

  ZQLinkNode* next;
  ZQLinkNode* previous;
  void* item;
};

#endif  // ZQ_TOOLS_TEMPLATES_ZQLINKNODE_H_
