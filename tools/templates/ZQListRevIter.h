// ZQListRevIter: walks a ZQLinkList from tail to head.
#ifndef ZQ_TOOLS_TEMPLATES_ZQLISTREVITER_H_
#define ZQ_TOOLS_TEMPLATES_ZQLISTREVITER_H_

#include "tools/templates/ZQListIter.h"

class ZQListRevIter : public ZQListIter {
 public:
  // Starts past the last node.
  explicit ZQListRevIter(ZQLinkList* list);

  void* advance() override;
  void reset() override;
  // On the removed node: steps on to the next one (past the last node when
  // none), so that advancing continues before the removed node.
  void nodeRemoved(ZQLinkNode* node) override;
};

#endif  // ZQ_TOOLS_TEMPLATES_ZQLISTREVITER_H_
