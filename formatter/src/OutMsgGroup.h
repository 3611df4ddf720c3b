// OutMsgGroup: the handle of one output message group as the client holds
// it. Deleting the handle deletes the group.
#ifndef ZQ_FORMATTER_SRC_OUTMSGGROUP_H_
#define ZQ_FORMATTER_SRC_OUTMSGGROUP_H_

#include <memory>

#include "formatter/src/reformat/OutputMessageGroup.h"

class OutMsgGroup {
 public:
  explicit OutMsgGroup(const char* name) : group_(std::make_unique<OutputMessageGroup>(name)) {}

  OutputMessageGroup* group() const { return group_.get(); }

 private:
  std::unique_ptr<OutputMessageGroup> group_;
};

#endif  // ZQ_FORMATTER_SRC_OUTMSGGROUP_H_
