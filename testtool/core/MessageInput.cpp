/*
 * Gets a page's message from a queue, a file or the text typed on the screen. It keeps the raw
 * bytes in message_ and their rendering in messageField. getMessage drives a read: it opens the
 * source if needed, fetches by source type, renders the bytes and marks the message as loaded.
 * Changing the source type closes an open source and empties the message, while a changed name
 * drops the source and keeps the message. The options dialog and drag and drop exchange the same
 * state through plain structs.
 */
#include "testtool/core/MessageInput.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "testtool/core/ErrorReport.h"
#include "testtool/core/Prompt.h"
#include "testtool/core/SessionLogin.h"
#include "testtool/core/SettingsStore.h"
#include "testtool/core/ZQObjs.h"

namespace {

// The queue's error number when a get finds no message.
constexpr int kQueueEmpty = -29;

// Text without a leading number gives 0, and reading stops at the first character that is not a
// digit, so "12x" gives 12.
int decimal(const std::string& text) { return std::atoi(text.c_str()); }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // Any other character counts as 0 rather than as an error, so callers need text that has been
  // checked.
  return 0;
}

// The byte that one or two hexadecimal digits name, as the box's label
// "\x" reads them: "7" is 0x07, "7C" is 0x7C. The options dialog takes no
// other text.
unsigned char delimiterByte(const std::string& text) {
  int byte = 0;
  // Two digits at most keep the value within a byte: "7C" gives 7, then 7 * 16 + 12 = 124, which
  // is 0x7C. Empty text gives 0.
  for (char digit : text.substr(0, 2)) byte = byte * 16 + hexDigit(digit);
  return static_cast<unsigned char>(byte);
}

}  // namespace

MessageInput::MessageInput(ZQObjs& objs, const SessionHandles& handles, Prompt& prompt, SettingsStore& settings,
                           std::string settingsKey, ReadRules rules)
    : objs_(objs),
      handles_(handles),
      prompt_(prompt),
      settings_(settings),
      settingsKey_(std::move(settingsKey)),
      rules_(rules) {}

MessageInput::~MessageInput() {
  // Handle 0 means that no queue was made, so there is nothing to disconnect.
  if (queue_ != 0) objs_.queueDisconnect(queue_);
}

void MessageInput::start() {
  // When the call answers true, the queue choice is off and the page starts on a file.
  queueChoiceEnabled_ = !objs_.queueIsValidSessionType(3);
  setSource(queueChoiceEnabled_ ? kSourceQueue : kSourceFile);
}

void MessageInput::setSource(int type) {
  // Choosing the current type again must not close the source or clear the name.
  if (type == sourceType_) return;
  if (sourceOpen_) closeSource();
  sourceType_ = type;
  // Starts from the defaults, so each case below sets just what differs for its source.
  look_ = SourceLook{};
  switch (type) {
    case kSourceQueue:
      look_.readVisible = true;
      look_.nameGroup = "Input Queue";
      break;
    case kSourceFile:
      look_.browseVisible = look_.readVisible = true;
      look_.nameGroup = "Input File";
      break;
    default:
      look_.messageEditable = true;
      look_.nameEnabled = false;
      break;
  }
  nameField.clear();
}

bool MessageInput::openSource() {
  // Opening again goes through closeSource, so it also empties the message and clears
  // messageLoaded.
  if (sourceOpen_) closeSource();
  // Typed text has nothing to open and succeeds at once.
  bool opened = sourceType_ == kSourceQueue ? openQueue() : sourceType_ == kSourceFile ? openFile() : true;
  if (!opened) return false;
  sourceOpen_ = true;
  // Remembered after a successful open, so that nameFieldLeft can tell a new name from the one in
  // use.
  nameInUse_ = nameField;
  return true;
}

bool MessageInput::openQueue() {
  if (nameField.empty()) return refuse(kNameBox, "You must supply a Queue Name");
  objs_.queueCreate(queue_);
  // The input section is fixed at connect time, which is why applyOptions closes the queue when
  // the section changes.
  if (objs_.queueConnect(queue_, handles_.queueSession, nameField, decimal(options.inputSection))) return true;
  prompt_.error(connectFailure() + ConnectFailureReason(nameField, decimal(options.inputSection)));
  return false;
}

std::string MessageInput::connectFailure() {
  // The rules choose between the shared report layout and the bracketed one built below.
  if (!rules_.bracketedConnectReport) return QueueErrorReport(objs_, queue_, "Could not connect to queue", nameField);
  std::string text = "Could not connect to queue [" + nameField + "]\n";
  std::string message;
  if (int code = objs_.queueGetErrorNo(queue_); code != 0) {
    text += "Error Code [" + std::to_string(code);
    objs_.queueGetErrorMsg(queue_, message);
  }
  return text + "], Msg [" + ShownFileName(message) + "].";
}

bool MessageInput::openFile() {
  if (nameField.empty()) return refuse(kNameBox, "You must supply a File Name");
  std::string refusal;
  if (file_.open(nameField, refusal)) return true;
  const std::string report = FileErrorReport("Could not open the specified file", nameField);
  // A file that is there but cannot be read as one says why, and sends the
  // user back to the name.
  if (!refusal.empty()) return refuse(kNameBox, report + "\n\n" + refusal);
  prompt_.error(report);
  return false;
}

// For faults the user can mend in a box: it records the box at fault along with the message. It
// returns false so that callers can pass the result straight on.
bool MessageInput::refuse(const char* field, const std::string& text) {
  prompt_.error(text);
  fieldAtFault = field;
  return false;
}

// Releases the queue or file but leaves the message, its text and messageLoaded as they are.
// closeSource builds on it and clears those too.
void MessageInput::dropSource() {
  if (!sourceOpen_) return;
  if (queue_ != 0) objs_.queueDisconnect(queue_);
  queue_ = 0;
  file_.close();
  sourceOpen_ = false;
}

void MessageInput::closeSource() {
  if (!sourceOpen_) return;
  dropSource();
  message_.setMessageData({});
  messageField.clear();
  messageLoaded = false;
}

bool MessageInput::getMessage(bool interactive) {
  // Cleared before anything can fail, so a failure text always belongs to the latest read.
  readFailure_.clear();
  if (!sourceOpen_ && !openSource()) return false;
  // Typed text needs no fetch, because messageFieldLeft has already put it into message_.
  bool got = sourceType_ == kSourceQueue  ? getFromQueue(interactive)
             : sourceType_ == kSourceFile ? getFromFile(interactive)
                                          : true;
  if (!got) return false;
  show();
  messageLoaded = true;
  return true;
}

bool MessageInput::getFromQueue(bool interactive) {
  int32_t session = handles_.queueSession;
  // Under this rule each get runs in a transaction of its own, and every path below has to end it
  // by a rollback or a commit.
  if (rules_.ownUnitOfWork) objs_.dbmsBeginXact(session);
  std::string data;
  if (!objs_.queueGet(queue_, data)) {
    if (rules_.ownUnitOfWork) objs_.dbmsRollbackXact(session);
    // An empty queue is normal for a read the user did not ask for, so it leaves no failure text.
    // A user who pressed Read is told.
    if (!interactive && objs_.queueGetErrorNo(queue_) == kQueueEmpty) return false;
    std::string report = QueueErrorReport(objs_, queue_, "Could not get message from queue", nameField);
    if (interactive) {
      prompt_.error(report);
    } else {
      // Kept for the page to show in its own way instead of opening a prompt.
      readFailure_ = report;
    }
    return false;
  }
  // With auto rollback the message stays on the queue for the next Read.
  if (rules_.ownUnitOfWork) {
    if (options.autoRollback) {
      objs_.dbmsRollbackXact(session);
    } else {
      objs_.dbmsCommitXact(session);
    }
  }
  // Runs while the queue handle still refers to the message just read, since the options are asked
  // of the queue and not of the data.
  takeGroupAndType(rules_.optionsFillEmptyBoxesOnly);
  message_.setMessageData(data);
  return true;
}

void MessageInput::takeGroupAndType(bool emptyBoxesOnly) {
  // The boxes are the starting values, and they stand when the options are not to be taken from
  // the message.
  appGroup = appGroupField;
  msgType = msgTypeField;
  if (!options.groupAndTypeFromMessage) return;
  // A text the message does not carry as an option reads as empty.
  auto fromMessage = [&](const char* option, std::string& value, std::string& field) {
    // With this rule a box the user filled in wins over the message.
    if (emptyBoxesOnly && !value.empty()) return;
    objs_.queueGetOpt(queue_, option, value);
    field = value;
  };
  fromMessage(kAppGroupOption, appGroup, appGroupField);
  fromMessage(kMsgTypeOption, msgType, msgTypeField);
}

// Returns false even after a reset, so the current read ends without a message and the next one
// reads from the reopened file.
bool MessageInput::askToResetFile() {
  if (prompt_.question("Error", "The end of the input file has been reached.\nDo you want to reset the file?"))
    openSource();
  return false;
}

bool MessageInput::getFromFile(bool interactive) {
  std::string record;
  // A fixed-length read takes the record length, a delimited one the buffer size less one: a size
  // of "1024" allows 1023 bytes.
  bool read = options.fixedLength ? file_.readFixed(decimal(options.recordLength), record)
                                  : file_.readDelimited(decimal(options.bufferSize) - 1, options.delimiter, record);
  // At the end of the file only the user is asked whether to start again.
  if (!read) return interactive ? askToResetFile() : false;
  // Fixed-length records have no delimiter, so the option has no effect on them.
  if (!options.fixedLength && options.appendDelimiter) record += static_cast<char>(options.delimiter);
  message_.setMessageData(record);
  return true;
}

// Always renders from the raw bytes, so switching between modes loses nothing.
void MessageInput::show() { messageField = message_.displayText(displayMode_); }

void MessageInput::nameFieldLeft() {
  // Leaving the box without a change must not drop an open source, or the next read would open it
  // again.
  if (!sourceOpen_ || nameField == nameInUse_) return;
  // The next Read opens the new name; the message shown stays.
  dropSource();
  nameInUse_ = nameField;
}

void MessageInput::messageFieldLeft(const std::string& text, bool edited) {
  // Only what the user typed becomes the message: a message shown in hex
  // or with escapes is not replaced by its own rendering.
  if (sourceType_ != kSourceScreen || !edited) return;
  message_.setMessageData(text);
  messageField = text;
}

void MessageInput::browse() {
  if (!settings_.openKey(settingsKey_)) prompt_.error("Error creating Key in Reg.");
  // On first use the current folder is stored as the starting point. The error code form keeps a
  // folder that cannot be read from throwing.
  if (!settings_.value(settingsKey_, "FilePath")) {
    std::error_code ignored;
    if (!settings_.setValue(settingsKey_, "FilePath", std::filesystem::current_path(ignored).string()))
      prompt_.error("Error setting string for Registry Key");
  }
  std::string preset = settings_.value(settingsKey_, "FilePath").value_or("");
  std::string chosen = prompt_.openFileName("File to Get Message Data From", "/", preset);
  // A cancel changes nothing: the box keeps what the user had there, rather
  // than the folder the dialog started in.
  if (chosen.empty()) return;
  nameField = chosen;
  if (!settings_.setValue(settingsKey_, "FilePath", nameField)) prompt_.error("Error setting string for Registry Key");
  // The choice counts as if the user had typed the name and left the box, so a source open under
  // the old name is dropped.
  nameFieldLeft();
}

void MessageInput::setDisplayMode(int mode) {
  displayMode_ = mode;
  show();
}

FormOptionsFDXStruct MessageInput::optionsRecord() const {
  FormOptionsFDXStruct record;
  // The page keeps one auto read setting and shows it for both sources; applyOptions takes back
  // the one that fits the current source type.
  record.autoReadQueue = record.autoReadFile = options.autoRead;
  record.groupAndTypeFromMessage = options.groupAndTypeFromMessage;
  record.autoRollback = options.autoRollback;
  record.inputSection = options.inputSection;
  record.bufferSize = options.bufferSize;
  record.recordLength = options.recordLength;
  record.openMode = options.textMode ? 1 : 0;
  record.appendDelimiter = options.appendDelimiter;
  // Fixed length is tested first, since the delimiter means nothing then. A special delimiter
  // typed as "0A" has the byte 0x0A, so it comes back as the new line mode.
  if (options.fixedLength) {
    record.recordMode = FormOptionsFDXStruct::kFixedLength;
  } else if (options.delimiter == 0x0A) {
    record.recordMode = FormOptionsFDXStruct::kNewLine;
  } else {
    record.recordMode = FormOptionsFDXStruct::kSpecialDelimiter;
    record.specialDelimiter = options.specialDelimiter;
  }
  return record;
}

// Compares the section and file mode with the current options before storing them, since a change
// in either can affect an open source. The returned recache flag is left for the caller to act on.
bool MessageInput::applyOptions(const FormOptionsFDXStruct& record) {
  options.autoRead = sourceType_ == kSourceQueue ? record.autoReadQueue : record.autoReadFile;
  options.groupAndTypeFromMessage = record.groupAndTypeFromMessage;
  options.autoRollback = record.autoRollback;
  if (record.inputSection != options.inputSection) {
    // The open connection was made with the old section, so the next read has to connect again.
    // This also empties the message.
    if (sourceType_ == kSourceQueue) closeSource();
    options.inputSection = record.inputSection;
  }
  options.bufferSize = record.bufferSize;
  bool textMode = record.openMode == 1;
  if (textMode != options.textMode) {
    options.textMode = textMode;
    // Asked just when a file is open; the new mode is stored whatever the answer. Reopening
    // empties the message shown.
    if (sourceType_ == kSourceFile && sourceOpen_ &&
        prompt_.question("File Mode Changed",
                         "You have specified a different file mode than\nthat used for the current input file.  "
                         "Do you\nwant to reopen the current file?")) {
      openSource();
    }
  }
  options.fixedLength = record.recordMode == FormOptionsFDXStruct::kFixedLength;
  switch (record.recordMode) {
    case FormOptionsFDXStruct::kSpecialDelimiter:
      options.specialDelimiter = record.specialDelimiter;
      options.delimiter = delimiterByte(record.specialDelimiter);
      break;
    case FormOptionsFDXStruct::kFixedLength:
      // Taken over in this mode alone, so a length set earlier survives a change to a delimiter
      // mode.
      options.recordLength = record.recordLength;
      options.specialDelimiter.clear();
      options.delimiter = 0;
      break;
    default:
      options.specialDelimiter.clear();
      options.delimiter = 0x0A;
      break;
  }
  options.appendDelimiter = record.appendDelimiter;
  return record.recache;
}

MessageDragData MessageInput::dragData() const {
  // Group and type come from the boxes as they stand now, not from the values kept at the last
  // read.
  return MessageDragData{displayMode_, appGroupField, msgTypeField, message_.bytes(),
                         reinterpret_cast<uintptr_t>(&message_)};
}

void MessageInput::takeOver(const MessageDragData& payload) {
  // Has to come first: closing an open source empties the message, which would wipe out bytes
  // copied in before it.
  setSource(kSourceScreen);
  displayMode_ = payload.displayMode;
  appGroupField = payload.appGroup;
  msgTypeField = payload.msgType;
  if (payload.source != reinterpret_cast<uintptr_t>(&message_)) message_.setMessageData(payload.message);
  show();
}
