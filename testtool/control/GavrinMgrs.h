// GavrinMgrs: the rule-manager control over the rule manager (ZQMgrRule) of
// the rule-management library. Managers connect to sessions made through
// the object-library control, found in the same handle table.
#ifndef ZQ_TESTTOOL_CONTROL_GAVRINMGRS_H_
#define ZQ_TESTTOOL_CONTROL_GAVRINMGRS_H_

#include "testtool/core/HandleTable.h"
#include "testtool/core/ZQMgrs.h"

// Keeps no managers of its own: the handle table owns them, and a method reaches one only by its
// number. The methods that return an int give 0 for a number that names no rule manager.
class GavrinMgrs : public ZQMgrs {
 public:
  explicit GavrinMgrs(HandleTable& handles) : handles_(handles) {}

  void create(int32_t& manager) override;
  int connect(int32_t manager, int32_t session) override;
  void disconnect(int32_t manager) override;
  void release(int32_t manager) override;
  int getError(int32_t manager, int32_t& code, std::string& text) override;
  int getRule(int32_t manager, const std::string& appGroup, const std::string& msgType, const std::string& ruleName,
              int32_t reload) override;
  int readExpression(int32_t manager, const std::string& appGroup, const std::string& msgType,
                     const std::string& ruleName, std::string& expression) override;
  int getSubscriptionCount(int32_t manager) override;
  int getActionCount(int32_t manager, int32_t subscription) override;
  int getOptionCount(int32_t manager, int32_t subscription, int32_t action) override;
  // The text is replaced, not added to, and is empty for an unknown handle; the same holds for
  // getAction, getOption and the expression of readExpression.
  int getSubscription(int32_t manager, int32_t subscription, std::string& text, const std::string& format) override;
  int getAction(int32_t manager, int32_t subscription, int32_t action, std::string& text,
                const std::string& format) override;
  int getOption(int32_t manager, int32_t subscription, int32_t action, int32_t option, std::string& text,
                const std::string& format) override;

 private:
  // Borrowed, not owned, so the table must outlive this object. It has to be the table that holds
  // the sessions, or connect finds none.
  HandleTable& handles_;
};

#endif  // ZQ_TESTTOOL_CONTROL_GAVRINMGRS_H_
