// ZQMgrs: the rule-manager control, as the Test Rule page calls it.
//
// Each method stands for one member of the rule-management library's
// ZQMgrRule; managers are handles of the process-wide HandleTable, and
// connect takes a session handle made through the object-library control.
// Results follow ZQMgrRule: non-zero for success, 0 for failure, except the
// three counts.
//
// This class itself is the control that could not be created (the
// rule-management library is not installed): every method makes no call and
// answers 0. A created control (ControlFactory) overrides them all.
#ifndef ZQ_TESTTOOL_CORE_ZQMGRS_H_
#define ZQ_TESTTOOL_CORE_ZQMGRS_H_

#include <cstdint>
#include <string>

inline constexpr const char* kMgrsProgId = "ZQMGRS.ZQMgrsCtrl.1";

class ZQMgrs {
 public:
  virtual ~ZQMgrs() = default;

  virtual void create(int32_t& manager) { manager = 0; }
  virtual int connect(int32_t /*manager*/, int32_t /*session*/) { return 0; }
  virtual void disconnect(int32_t /*manager*/) {}
  // Destroys the manager; its handle is not used again.
  virtual void release(int32_t /*manager*/) {}
  virtual int getError(int32_t /*manager*/, int32_t& code, std::string& /*text*/) {
    code = 0;
    return 0;
  }
  virtual int getRule(int32_t /*manager*/, const std::string& /*appGroup*/, const std::string& /*msgType*/,
                      const std::string& /*ruleName*/, int32_t /*reload*/) {
    return 0;
  }
  virtual int readExpression(int32_t /*manager*/, const std::string& /*appGroup*/, const std::string& /*msgType*/,
                             const std::string& /*ruleName*/, std::string& /*expression*/) {
    return 0;
  }
  virtual int getSubscriptionCount(int32_t /*manager*/) { return 0; }
  virtual int getActionCount(int32_t /*manager*/, int32_t /*subscription*/) { return 0; }
  virtual int getOptionCount(int32_t /*manager*/, int32_t /*subscription*/, int32_t /*action*/) { return 0; }
  virtual int getSubscription(int32_t /*manager*/, int32_t /*subscription*/, std::string& /*text*/,
                              const std::string& /*format*/) {
    return 0;
  }
  virtual int getAction(int32_t /*manager*/, int32_t /*subscription*/, int32_t /*action*/, std::string& /*text*/,
                        const std::string& /*format*/) {
    return 0;
  }
  virtual int getOption(int32_t /*manager*/, int32_t /*subscription*/, int32_t /*action*/, int32_t /*option*/,
                        std::string& /*text*/, const std::string& /*format*/) {
    return 0;
  }
};

#endif  // ZQ_TESTTOOL_CORE_ZQMGRS_H_
