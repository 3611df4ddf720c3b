// MessageInput: a page's input block: where its messages come from (a
// queue, a file or the screen), how they are read, and the fields the page
// shows for them.
//
// The page's window mirrors the fields below (the name, application group,
// message type and message fields, and how the source makes them look) and
// tells the block when the user leaves a field or presses a button. Every
// queue call goes through the page's object-library control on the
// process-wide queue session.
#ifndef ZQ_TESTTOOL_CORE_MESSAGEINPUT_H_
#define ZQ_TESTTOOL_CORE_MESSAGEINPUT_H_

#include <cstdint>
#include <string>

#include "testtool/core/FileRecordReader.h"
#include "testtool/core/MessageBuffer.h"
#include "testtool/core/MessageDragData.h"

class Prompt;
class SettingsStore;
class ZQObjs;
struct SessionHandles;

enum SourceType { kSourceQueue = 1, kSourceFile = 2, kSourceScreen = 3 };

// The queue options that carry a message's application group and type.
inline constexpr const char* kAppGroupOption = "OPT_APP_GRP";
inline constexpr const char* kMsgTypeOption = "OPT_MSG_TYPE";

// The control names of the boxes an action may send the user back to.
inline constexpr const char* kNameBox = "textb_queueName";
inline constexpr const char* kAppGroupBox = "textb_appGroup";
inline constexpr const char* kMsgTypeBox = "textb_msgType";

// The page's input options; they last while the program runs.
struct InputOptions {
  bool autoRead = true;
  bool groupAndTypeFromMessage = true;
  bool autoRollback = false;
  std::string inputSection = "0";
  std::string bufferSize = "2048";
  bool textMode = true;
  std::string specialDelimiter;
  unsigned char delimiter = 0x0A;
  bool appendDelimiter = false;
  std::string recordLength = "100";
  bool fixedLength = false;
};

// The record exchanged with the options dialog.
struct FormOptionsFDXStruct {
  enum RecordMode { kNewLine = 0, kSpecialDelimiter = 1, kFixedLength = 2 };

  bool recache = false;
  bool autoReadQueue = false;
  bool groupAndTypeFromMessage = false;
  bool autoRollback = false;
  std::string inputSection;
  std::string bufferSize;
  int openMode = 1;  // 1 text, 0 binary
  int recordMode = kNewLine;
  std::string specialDelimiter;
  bool appendDelimiter = false;
  bool autoReadFile = false;
  std::string recordLength;
};

// How a page reads. The test pages read each queue message in a unit of
// work of their own and take the group and type of every message; the Load
// Q page reads inside the units of work of its load, fills only the group
// and type boxes left empty, and words a failed connect its own way.
struct ReadRules {
  bool ownUnitOfWork = true;
  bool optionsFillEmptyBoxesOnly = false;
  bool bracketedConnectReport = false;

  static ReadRules ForLoading() { return {false, true, true}; }
};

// How the source makes the block look.
struct SourceLook {
  bool browseVisible = false;
  bool readVisible = false;
  bool messageEditable = false;
  bool nameEnabled = true;
  std::string nameGroup;  // "Input Queue" or "Input File"; empty: unchanged
};

class MessageInput {
 public:
  // settingsKey: the page's own key, where Browse keeps its last path.
  MessageInput(ZQObjs& objs, const SessionHandles& handles, Prompt& prompt, SettingsStore& settings,
               std::string settingsKey, ReadRules rules = {});
  ~MessageInput();
  MessageInput(const MessageInput&) = delete;
  MessageInput& operator=(const MessageInput&) = delete;

  // The source a new page starts with: File when the library has no queue
  // sessions (the Queue choice is then off), else Queue.
  void start();
  bool queueChoiceEnabled() const { return queueChoiceEnabled_; }

  void setSource(int type);
  bool openSource();
  void closeSource();
  // Reads the next message (opening the source first when needed) and
  // shows it; false when no message came. A read that is not interactive
  // asks nothing: the end of the input (an empty queue, the end of a file)
  // ends it quietly, and a failure is kept in readFailure() instead of
  // being shown.
  bool getMessage(bool interactive = true);
  // Why the last read that was not interactive failed; empty when it
  // succeeded or met the end of the input.
  const std::string& readFailure() const { return readFailure_; }
  // The connected input queue; 0 when none.
  int32_t queueHandle() const { return queue_; }

  // The user left the name field, or the message field (with `edited` when
  // they changed its text).
  void nameFieldLeft();
  void messageFieldLeft(const std::string& text, bool edited);
  void browse();
  void setDisplayMode(int mode);

  FormOptionsFDXStruct optionsRecord() const;
  // Applies what the options dialog's OK handed back; true when the record
  // asks for a recache, which the page does.
  bool applyOptions(const FormOptionsFDXStruct& record);

  MessageDragData dragData() const;
  // A message dropped on the page's tab becomes its screen input.
  void takeOver(const MessageDragData& payload);

  // What the page shows.
  std::string nameField;
  std::string appGroupField;
  std::string msgTypeField;
  std::string messageField;  // ISO 8859-1 text
  int sourceType() const { return sourceType_; }
  int displayMode() const { return displayMode_; }
  SourceLook look() const { return look_; }
  bool sourceOpen() const { return sourceOpen_; }

  // The message and what the page took with it.
  MessageBuffer& message() { return message_; }
  std::string appGroup;
  std::string msgType;
  bool messageLoaded = false;
  InputOptions options;

  // The control name of the box the last action asked the user to fill in
  // (or to look at again); empty when none.
  std::string fieldAtFault;
  // Shows `text` as an error about the box `field`; false, for returning.
  bool refuse(const char* field, const std::string& text);

  // The group and type become the boxes' texts; then, when the options say
  // so, the options of the input queue's message, each shown in its box
  // (with emptyBoxesOnly, only in a box that was empty).
  void takeGroupAndType(bool emptyBoxesOnly);

 private:
  bool openQueue();
  bool openFile();
  void dropSource();
  bool getFromQueue(bool interactive);
  bool getFromFile(bool interactive);
  bool askToResetFile();
  std::string connectFailure();
  void show();

  ZQObjs& objs_;
  const SessionHandles& handles_;
  Prompt& prompt_;
  SettingsStore& settings_;
  std::string settingsKey_;
  ReadRules rules_;
  std::string readFailure_;

  int sourceType_ = 0;
  bool sourceOpen_ = false;
  bool queueChoiceEnabled_ = true;
  std::string nameInUse_;
  int32_t queue_ = 0;
  FileRecordReader file_;
  int displayMode_ = kDisplayRaw;
  SourceLook look_;
  MessageBuffer message_;
};

#endif  // ZQ_TESTTOOL_CORE_MESSAGEINPUT_H_
