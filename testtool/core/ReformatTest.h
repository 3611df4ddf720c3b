// ReformatTest: the Test Reformat page's work: reformat the page's input
// message from its input format into one output format, show the last
// message of the output group, and deliver it to the output destination:
// a queue (in a unit of work of its own), a file (appended) or the screen.
#ifndef ZQ_TESTTOOL_CORE_REFORMATTEST_H_
#define ZQ_TESTTOOL_CORE_REFORMATTEST_H_

#include <fstream>
#include <string>

#include "testtool/core/MessageBuffer.h"
#include "testtool/core/MessageDragData.h"

class MessageInput;
class Prompt;
class ZQObjs;
struct SessionHandles;

enum OutputMode { kOutputQueue = 1, kOutputFile = 2, kOutputScreen = 3 };

class ReformatTest {
 public:
  ReformatTest(ZQObjs& objs, SessionHandles& handles, Prompt& prompt, MessageInput& input)
      : objs_(objs), handles_(handles), prompt_(prompt), input_(input) {}
  ~ReformatTest();
  ReformatTest(const ReformatTest&) = delete;
  ReformatTest& operator=(const ReformatTest&) = delete;

  enum class Result { kDelivered, kNoMessage, kMissingField, kFailed };

  // Reads a message first when none is loaded and auto read is on.
  Result test();
  void setOutputMode(int mode);
  void setOutputDisplayMode(int mode);
  // The output file dialog's answer goes into the output name.
  void browseOutput();

  MessageDragData outputDragData() const;

  // What the page shows on its output side.
  std::string outputNameField;
  std::string outputAppGroupField;
  std::string outputMsgTypeField;
  std::string outputMessageField;  // ISO 8859-1 text
  int outputMode() const { return outputMode_; }
  int outputDisplayMode() const { return outputDisplayMode_; }
  bool outputOpen() const { return outputOpen_; }
  const MessageBuffer& output() const { return output_; }
  // The name box: "Output Queue" or "Output File"; empty: unchanged.
  std::string outputNameGroup() const;

 private:
  Result reformat();
  bool openOutput();
  void closeOutput();
  bool deliver();
  bool putOnQueue();

  ZQObjs& objs_;
  SessionHandles& handles_;
  Prompt& prompt_;
  MessageInput& input_;

  int outputMode_ = 0;
  bool outputOpen_ = false;
  int32_t outputQueue_ = 0;
  std::ofstream outputFile_;
  std::string outputName_;
  int outputDisplayMode_ = kDisplayRaw;
  MessageBuffer output_;
};

#endif  // ZQ_TESTTOOL_CORE_REFORMATTEST_H_
