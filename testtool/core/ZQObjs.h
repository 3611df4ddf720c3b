// ZQObjs: the object-library control, as the tool's windows call it.
//
// Each method stands for one member of the object library's exported
// classes (ZQDbms, ZQFormatter, ZQQueue, ZQRule); library objects are known
// by the handles of the process-wide HandleTable. Results follow the
// exported classes: non-zero for success and 0 for failure, except the
// error-number getters (the number) and the two capability questions.
// Messages cross as bytes with their length; texts as 8-bit text.
//
// This class itself is the control that could not be created: every method
// makes no call and answers 0 (false for the capability questions). A
// created control (ControlFactory) overrides them all.
#ifndef ZQ_TESTTOOL_CORE_ZQOBJS_H_
#define ZQ_TESTTOOL_CORE_ZQOBJS_H_

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr const char* kObjsProgId = "ZQOBJS.ZQObjsCtrl.1";

class ZQObjs {
 public:
  virtual ~ZQObjs() = default;

  // Sessions (ZQDbms).
  virtual int dbmsCreate(int32_t& session) { return absent(session); }
  virtual int dbmsConnect(int32_t /*session*/, const std::string& /*server*/, const std::string& /*userId*/,
                          const std::string& /*password*/, const std::string& /*database*/) {
    return 0;
  }
  virtual int dbmsConnectSession(int32_t /*session*/, const std::string& /*sessionName*/, int16_t /*kind*/) {
    return 0;
  }
  virtual int dbmsBeginXact(int32_t /*session*/) { return 0; }
  virtual int dbmsCommitXact(int32_t /*session*/) { return 0; }
  virtual int dbmsRollbackXact(int32_t /*session*/) { return 0; }
  virtual bool dbmsIsVandb(int16_t /*kind*/) { return false; }
  // Why the session's last call failed, as the server or library told it.
  virtual int dbmsGetErrorMsg(int32_t /*session*/, std::string& /*text*/) { return 0; }

  // The shared formatter (ZQFormatter). Parsed messages and output groups
  // are handles too, valid until the formatter's next input message.
  virtual int formatterCreate(int32_t& formatter) { return absent(formatter); }
  virtual int formatterConnect(int32_t /*formatter*/, int32_t /*session*/) { return 0; }
  virtual int formatterDisconnect(int32_t /*formatter*/) { return 0; }
  virtual int formatterAddInputMessage(int32_t /*formatter*/, const std::string& /*inputFormat*/,
                                       std::string_view /*message*/) {
    return 0;
  }
  virtual int formatterAddOutputFormat(int32_t /*formatter*/, const std::string& /*outputFormat*/) { return 0; }
  virtual int formatterParse(int32_t /*formatter*/) { return 0; }
  virtual int formatterReformat(int32_t /*formatter*/) { return 0; }
  virtual int formatterGetErrorNo(int32_t /*formatter*/) { return 0; }
  virtual int formatterGetErrorMsg(int32_t /*formatter*/, std::string& /*text*/) { return 0; }
  virtual int formatterGetOutMsgGroup(int32_t /*formatter*/, const std::string& /*outputFormat*/, int32_t& group) {
    return absent(group);
  }
  virtual int formatterGetOutMsgGroupMsgCount(int32_t /*formatter*/, int32_t /*group*/, int32_t& count) {
    return absent(count);
  }
  virtual int formatterGetOutMsgGroupMsg(int32_t /*formatter*/, int32_t /*group*/, int32_t /*index*/,
                                         std::string& /*message*/) {
    return 0;
  }
  virtual int formatterGetParsedMsgCount(int32_t /*formatter*/, int32_t& count) { return absent(count); }
  virtual int formatterGetParsedMsg(int32_t /*formatter*/, int32_t /*index*/, int32_t& message) {
    return absent(message);
  }
  // kind: 1 flat, 2 compound.
  virtual int formatterGetParsedMsgInfo(int32_t /*formatter*/, int32_t /*message*/, std::string& /*formatName*/,
                                        int32_t& kind) {
    return absent(kind);
  }
  // Components of a compound message, fields of a flat one.
  virtual int formatterGetParsedMsgCompCount(int32_t /*formatter*/, int32_t /*message*/, int32_t& count) {
    return absent(count);
  }
  virtual int formatterGetParsedMsgCompMsg(int32_t /*formatter*/, int32_t /*message*/, int32_t /*index*/,
                                           int32_t& component) {
    return absent(component);
  }
  virtual int formatterGetParsedMsgFieldName(int32_t /*formatter*/, int32_t /*message*/, int32_t /*index*/,
                                             std::string& /*name*/) {
    return 0;
  }
  virtual int formatterGetParsedMsgFieldRawValue(int32_t /*formatter*/, int32_t /*message*/, int32_t /*index*/,
                                                 std::string& /*value*/, int32_t& dataType, std::string& /*typeName*/) {
    return absent(dataType);
  }

  // Queues (ZQQueue). A disconnected queue's handle is released.
  virtual int queueCreate(int32_t& queue) { return absent(queue); }
  virtual int queueConnect(int32_t /*queue*/, int32_t /*session*/, const std::string& /*queueName*/,
                           int32_t /*section*/) {
    return 0;
  }
  virtual int queueDisconnect(int32_t /*queue*/) { return 0; }
  virtual int queueGet(int32_t /*queue*/, std::string& /*message*/) { return 0; }
  virtual int queuePut(int32_t /*queue*/, std::string_view /*message*/) { return 0; }
  virtual int queueGetOpt(int32_t /*queue*/, const std::string& /*name*/, std::string& /*value*/) { return 0; }
  virtual int queueSetOpt(int32_t /*queue*/, const std::string& /*name*/, const std::string& /*value*/) { return 0; }
  virtual int queueGetErrorNo(int32_t /*queue*/) { return 0; }
  virtual int queueGetErrorMsg(int32_t /*queue*/, std::string& /*text*/) { return 0; }
  virtual bool queueIsValidSessionType(int16_t /*kind*/) { return false; }

  // Rule engines (ZQRule).
  virtual int ruleCreate(int32_t& rule) { return absent(rule); }
  virtual int ruleConnect(int32_t /*rule*/, int32_t /*session*/, int32_t /*number*/, const std::string& /*text*/) {
    return 0;
  }
  virtual int ruleDisconnect(int32_t /*rule*/) { return 0; }
  // Destroys the rule engine; its handle is not used again.
  virtual int ruleRelease(int32_t /*rule*/) { return 0; }
  virtual int ruleEval(int32_t /*rule*/, const std::string& /*appGroup*/, const std::string& /*msgType*/,
                       std::string_view /*message*/, int32_t /*logSwitch*/) {
    return 0;
  }
  virtual int ruleGetErrorNo(int32_t /*rule*/) { return 0; }
  virtual int ruleGetErrorMsg(int32_t /*rule*/, std::string& /*text*/) { return 0; }
  virtual int ruleGetHitRule(int32_t /*rule*/, int32_t& ruleId, std::string& /*ruleName*/) { return absent(ruleId); }
  virtual int ruleGetNoHitRule(int32_t /*rule*/, int32_t& ruleId, std::string& /*ruleName*/) { return absent(ruleId); }

 private:
  // An absent control leaves a number result at 0.
  static int absent(int32_t& result) {
    result = 0;
    return 0;
  }
};

#endif  // ZQ_TESTTOOL_CORE_ZQOBJS_H_
