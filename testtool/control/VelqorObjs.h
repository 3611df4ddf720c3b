// VelqorObjs: the object-library control over the exported classes of the
// object library it is linked with (either build; the sources are one).
#ifndef ZQ_TESTTOOL_CONTROL_VELQOROBJS_H_
#define ZQ_TESTTOOL_CONTROL_VELQOROBJS_H_

#include "testtool/core/HandleTable.h"
#include "testtool/core/ZQObjs.h"

// Callers work through the ZQObjs interface and name each session, formatter, queue or rule by an
// int32_t handle, not a pointer. A signature must change here and in ZQObjs together; override
// makes the compiler reject a mismatch.
class VelqorObjs : public ZQObjs {
 public:
  // Only a reference is kept, so the table must outlive this control. ControlFactory passes the
  // address of its own table to the entry functions.
  explicit VelqorObjs(HandleTable& handles) : handles_(handles) {}

  int dbmsCreate(int32_t& session) override;
  int dbmsConnect(int32_t session, const std::string& server, const std::string& userId, const std::string& password,
                  const std::string& database) override;
  int dbmsConnectSession(int32_t session, const std::string& sessionName, int16_t kind) override;
  int dbmsBeginXact(int32_t session) override;
  int dbmsCommitXact(int32_t session) override;
  int dbmsRollbackXact(int32_t session) override;
  bool dbmsIsVandb(int16_t kind) override;
  int dbmsGetErrorMsg(int32_t session, std::string& text) override;

  // The new handle comes back through the reference. EnsureFormatter takes 0 to mean that no
  // formatter exists yet, so a formatter given 0 would be created again at the next use.
  int formatterCreate(int32_t& formatter) override;
  int formatterConnect(int32_t formatter, int32_t session) override;
  int formatterDisconnect(int32_t formatter) override;
  // The view carries its own length, so a NUL byte inside the message does not end it.
  int formatterAddInputMessage(int32_t formatter, const std::string& inputFormat, std::string_view message) override;
  int formatterAddOutputFormat(int32_t formatter, const std::string& outputFormat) override;
  int formatterParse(int32_t formatter) override;
  int formatterReformat(int32_t formatter) override;
  // FormatterSucceeded asks for this after a zero result and lets the call pass when the number is
  // 0 as well.
  int formatterGetErrorNo(int32_t formatter) override;
  int formatterGetErrorMsg(int32_t formatter, std::string& text) override;
  int formatterGetOutMsgGroup(int32_t formatter, const std::string& outputFormat, int32_t& group) override;
  int formatterGetOutMsgGroupMsgCount(int32_t formatter, int32_t group, int32_t& count) override;
  int formatterGetOutMsgGroupMsg(int32_t formatter, int32_t group, int32_t index, std::string& message) override;
  int formatterGetParsedMsgCount(int32_t formatter, int32_t& count) override;
  // A position from 0 to count - 1 goes in; out comes the number that the calls below take as
  // `message`. The two are not interchangeable.
  int formatterGetParsedMsg(int32_t formatter, int32_t index, int32_t& message) override;
  // FormatTest reads kind 1 as a flat message with fields and walks every other kind as a compound
  // of further messages.
  int formatterGetParsedMsgInfo(int32_t formatter, int32_t message, std::string& formatName, int32_t& kind) override;
  // The count bounds the field indexes of a flat message and the component indexes of a compound
  // one.
  int formatterGetParsedMsgCompCount(int32_t formatter, int32_t message, int32_t& count) override;
  int formatterGetParsedMsgCompMsg(int32_t formatter, int32_t message, int32_t index, int32_t& component) override;
  int formatterGetParsedMsgFieldName(int32_t formatter, int32_t message, int32_t index, std::string& name) override;
  int formatterGetParsedMsgFieldRawValue(int32_t formatter, int32_t message, int32_t index, std::string& value,
                                         int32_t& dataType, std::string& typeName) override;

  int queueCreate(int32_t& queue) override;
  int queueConnect(int32_t queue, int32_t session, const std::string& queueName, int32_t section) override;
  int queueDisconnect(int32_t queue) override;
  int queueGet(int32_t queue, std::string& message) override;
  int queuePut(int32_t queue, std::string_view message) override;
  int queueGetOpt(int32_t queue, const std::string& name, std::string& value) override;
  int queueSetOpt(int32_t queue, const std::string& name, const std::string& value) override;
  // QueueErrorReport fetches the text before this number, so reading the text must leave the
  // number in place.
  int queueGetErrorNo(int32_t queue) override;
  int queueGetErrorMsg(int32_t queue, std::string& text) override;
  bool queueIsValidSessionType(int16_t kind) override;

  int ruleCreate(int32_t& rule) override;
  int ruleConnect(int32_t rule, int32_t session, int32_t number, const std::string& text) override;
  int ruleDisconnect(int32_t rule) override;
  int ruleRelease(int32_t rule) override;
  int ruleEval(int32_t rule, const std::string& appGroup, const std::string& msgType, std::string_view message,
               int32_t logSwitch) override;
  int ruleGetErrorNo(int32_t rule) override;
  int ruleGetErrorMsg(int32_t rule, std::string& text) override;
  int ruleGetHitRule(int32_t rule, int32_t& ruleId, std::string& ruleName) override;
  int ruleGetNoHitRule(int32_t rule, int32_t& ruleId, std::string& ruleName) override;

 private:
  // Not owned.
  HandleTable& handles_;
};

#endif  // ZQ_TESTTOOL_CONTROL_VELQOROBJS_H_
