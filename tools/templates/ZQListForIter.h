// ZQListForIter: walks a ZQLinkList from head to tail.
#ifndef ZQ_TOOLS_TEMPLATES_ZQLISTFORITER_H_
#define ZQ_TOOLS_TEMPLATES_ZQLISTFORITER_H_

#include "tools/templates/ZQListIter.h"

class ZQListForIter : public ZQListIter {
 public:
  // Starts before the first node.
  explicit ZQListForIter(ZQLinkList* list);

  void* advance() override;
  void reset() override;
  // On the removed node: steps back to the previous one (before the first
  // node when none), so that advancing continues after the removed node.
  void nodeRemoved(ZQLinkNode* node) override;
};

#endif  // ZQ_TOOLS_TEMPLATES_ZQLISTFORITER_H_
