/*
 * Reformats the input message and passes the last message of the output group to a queue, a file
 * or just the display. test() sees to it that a message is loaded; reformat() then checks the
 * types, runs the formatter, shows the result and opens, writes and closes the destination for
 * that one message. openOutput(), deliver() and closeOutput() share the mode, the name and the
 * queue or file, and must run in that order. After a failed delivery the destination stays open
 * until the next openOutput(), a change of mode or the destructor closes it.
 */
#include "testtool/core/ReformatTest.h"

#include "testtool/core/ErrorReport.h"
#include "testtool/core/FormatTest.h"
#include "testtool/core/MessageInput.h"
#include "testtool/core/Prompt.h"
#include "testtool/core/SessionLogin.h"
#include "testtool/core/ZQObjs.h"

namespace {

constexpr const char* kOutputNameBox = "textb_outputName";

}  // namespace

ReformatTest::~ReformatTest() { closeOutput(); }

ReformatTest::Result ReformatTest::test() {
  // A failed read ends the test here. With auto read off, the test goes on with what the input
  // holds, even when nothing is marked as loaded.
  if (!input_.messageLoaded && input_.options.autoRead && !input_.getMessage()) return Result::kNoMessage;
  Result result = reformat();
  // A message counts as used only once it is delivered. After a failure it stays loaded, so the
  // next test tries the same message again.
  if (result == Result::kDelivered) input_.messageLoaded = false;
  return result;
}

ReformatTest::Result ReformatTest::reformat() {
  if (outputMsgTypeField.empty()) {
    input_.refuse("textb_outputMsgType", "You must supply an Output Message Type.");
    return Result::kMissingField;
  }
  if (!AddTypedMessage(objs_, handles_, input_)) return Result::kMissingField;
  int32_t formatter = handles_.formatter;
  objs_.formatterAddOutputFormat(formatter, outputMsgTypeField);
  if (!FormatterSucceeded(objs_.formatterReformat(formatter), objs_, formatter, prompt_,
                          "Could not reformat message.")) {
    return Result::kFailed;
  }
  // Only the last message of the output group goes on; no group, an empty
  // one or an unreadable message fails quietly.
  int32_t group = 0;
  int32_t count = 0;
  std::string message;
  // The group number is the test for success, not the return value: it stays 0 when the formatter
  // has no group for this type.
  objs_.formatterGetOutMsgGroup(formatter, outputMsgTypeField, group);
  if (group == 0) return Result::kFailed;
  objs_.formatterGetOutMsgGroupMsgCount(formatter, group, count);
  // Messages are numbered from 0, so a group of three has its last at index 2. The count is
  // checked first, which keeps the index from becoming -1.
  if (count == 0 || !objs_.formatterGetOutMsgGroupMsg(formatter, group, count - 1, message)) return Result::kFailed;
  // Buffer and text are filled before the destination is opened, so the reformatted message is
  // shown even when its delivery fails.
  output_.setMessageData(message);
  outputMessageField = output_.displayText(outputDisplayMode_);
  if (!openOutput() || !deliver()) return Result::kFailed;
  closeOutput();
  return Result::kDelivered;
}

// Starts by closing what an earlier failure left open. A mode that is neither queue nor file needs
// no destination and is simply marked open.
bool ReformatTest::openOutput() {
  closeOutput();
  if (outputMode_ == kOutputQueue) {
    if (outputNameField.empty()) return input_.refuse(kOutputNameBox, "You must supply an Output Queue Name");
    outputName_ = outputNameField;
    // The handle is set before the connect, so a failed connect leaves it non-zero with
    // outputOpen_ false. It is kept for the error report and let go by the next closeOutput(),
    // which goes by the handle and not by the flag.
    objs_.queueCreate(outputQueue_);
    if (!objs_.queueConnect(outputQueue_, handles_.queueSession, outputName_, 0)) {
      prompt_.error(QueueErrorReport(objs_, outputQueue_, "Could not connect to queue", outputName_) +
                    ConnectFailureReason(outputName_, 0));
      return false;
    }
  } else if (outputMode_ == kOutputFile) {
    if (outputNameField.empty()) return input_.refuse(kOutputNameBox, "You must supply an Output File Name");
    outputName_ = outputNameField;
    // Binary mode keeps the platform from translating line ends inside the message, and append
    // mode keeps what earlier tests wrote.
    outputFile_.open(outputName_, std::ios::out | std::ios::app | std::ios::binary);
    if (!outputFile_.is_open()) {
      prompt_.error(FileErrorReport("Could not open the specified file", outputName_));
      return false;
    }
  }
  outputOpen_ = true;
  return true;
}

void ReformatTest::closeOutput() {
  // A queue whose connect failed is still let go.
  if (outputQueue_ != 0) objs_.queueDisconnect(outputQueue_);
  outputQueue_ = 0;
  if (outputFile_.is_open()) outputFile_.close();
  outputName_.clear();
  outputOpen_ = false;
}

bool ReformatTest::deliver() {
  if (outputMode_ == kOutputQueue) return putOnQueue();
  if (outputMode_ == kOutputFile) {
    // Raw output is one line per message; any other display writes its
    // rendering as it is, with no line end.
    if (outputDisplayMode_ == kDisplayRaw) {
      outputFile_ << output_.bytes() << '\n';
    } else {
      outputFile_ << RenderMessage(output_.bytes(), outputDisplayMode_);
    }
    // A write may only fill the stream's buffer; the flush brings a failure, such as a full disk,
    // to light before the check below.
    outputFile_.flush();
    if (!outputFile_) {
      prompt_.error(FileErrorReport("Could not write to the specified file", outputName_));
      return false;
    }
  }
  return true;
}

// The put is a unit of work of its own: begun, put and committed here, and
// rolled back when anything fails, so nothing waits uncommitted on the
// queue session for another page's commit.
bool ReformatTest::putOnQueue() {
  int32_t session = handles_.queueSession;
  objs_.dbmsBeginXact(session);
  // The caller builds the report as the argument, so the queue's error number and text are fetched
  // before the rollback can change them.
  auto fail = [&](const std::string& report) {
    objs_.dbmsRollbackXact(session);
    prompt_.error(report);
    return false;
  };
  // The group is optional and skipped when empty. The type is always set, since reformat() has
  // already refused an empty one.
  if (!outputAppGroupField.empty() && !objs_.queueSetOpt(outputQueue_, kAppGroupOption, outputAppGroupField))
    return fail(QueueErrorReport(objs_, outputQueue_, kSetOptionFailed, "OPT_APP_GROUP"));
  if (!objs_.queueSetOpt(outputQueue_, kMsgTypeOption, outputMsgTypeField))
    return fail(QueueErrorReport(objs_, outputQueue_, kSetOptionFailed, kMsgTypeOption));
  // A failed put skips the commit. Either failure is rolled back and reported as a failed put.
  if (!objs_.queuePut(outputQueue_, output_.bytes()) || !objs_.dbmsCommitXact(session))
    return fail(QueueErrorReport(objs_, outputQueue_, "Could not put message to queue", outputName_));
  return true;
}

// Choosing the current mode again keeps the name. A real change clears it, so that a queue's name
// isn't taken for a file's.
void ReformatTest::setOutputMode(int mode) {
  if (mode == outputMode_) return;
  closeOutput();
  outputMode_ = mode;
  outputNameField.clear();
}

std::string ReformatTest::outputNameGroup() const {
  if (outputMode_ == kOutputQueue) return "Output Queue";
  if (outputMode_ == kOutputFile) return "Output File";
  return "";
}

// Renders from the stored bytes and not from the text shown, so switching between displays loses
// nothing. With no output yet, only the mode changes.
void ReformatTest::setOutputDisplayMode(int mode) {
  if (!output_.empty()) outputMessageField = RenderMessage(output_.bytes(), mode);
  outputDisplayMode_ = mode;
}

void ReformatTest::browseOutput() { outputNameField = prompt_.saveFileName("File to Store Message Data In"); }

MessageDragData ReformatTest::outputDragData() const {
  return MessageDragData{outputDisplayMode_, outputAppGroupField, outputMsgTypeField, output_.bytes(),
                         reinterpret_cast<uintptr_t>(&output_)};
}
