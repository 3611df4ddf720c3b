// FormatTest: the Test Format page's work: parse the page's message by the
// input format named as its message type, and hold the result as a tree of
// parsed messages with, for a flat message, the list of its fields (offset,
// length, value in the list's own display mode, type name).
#ifndef ZQ_TESTTOOL_CORE_FORMATTEST_H_
#define ZQ_TESTTOOL_CORE_FORMATTEST_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testtool/core/MessageBuffer.h"

class MessageInput;
class Prompt;
class ZQObjs;
struct SessionHandles;

struct FieldInfo {
  std::string name;
  std::string typeName;
  MessageBuffer value;  // the field's raw bytes
};

// One parsed (sub)message: kind 1 is flat (it has fields), any other kind
// compound (it has components).
struct FormatTreeItem {
  int kind = 0;
  int32_t parsedMessage = 0;
  std::string name;
  std::vector<FieldInfo> fields;
  std::vector<std::unique_ptr<FormatTreeItem>> children;
};

struct FieldRow {
  std::string name;
  int offset = 0;
  int length = 0;
  std::string value;
  std::string typeName;
  const MessageBuffer* buffer = nullptr;
};

// The formatter shared by the Test Format and Test Reformat pages: made
// when first needed, reconnected to empty its format cache.
void EnsureFormatter(ZQObjs& objs, SessionHandles& handles);
void RecacheFormatter(ZQObjs& objs, const SessionHandles& handles);
// Takes the page's group and type from their boxes and adds the page's
// message to the shared formatter under its type (the input format); false,
// after saying so, when no type is given.
bool AddTypedMessage(ZQObjs& objs, SessionHandles& handles, MessageInput& input);
// The outcome of a parse or reformat: a failure counts only with an error
// number, which is reported under `head`.
bool FormatterSucceeded(int result, ZQObjs& objs, int32_t formatter, Prompt& prompt, const char* head);

class FormatTest {
 public:
  FormatTest(ZQObjs& objs, SessionHandles& handles, Prompt& prompt, MessageInput& input)
      : objs_(objs), handles_(handles), prompt_(prompt), input_(input) {}

  enum class Result { kParsed, kNoMessage, kNoMessageType, kFailed };

  // Reads a message first when none is loaded and auto read is on, then
  // parses it. The results are cleared first in every case.
  Result test();
  void recache() { RecacheFormatter(objs_, handles_); }

  // The tree's selection changed: a flat message lists its fields; any
  // other selection leaves the list as it is.
  void select(const FormatTreeItem* item);
  // A click on a column header of the list; only the value column acts.
  void headerClicked(int column);

  static constexpr int kValueColumn = 3;
  static std::string ValueTitle(int mode);

  const std::vector<std::unique_ptr<FormatTreeItem>>& roots() const { return roots_; }
  const std::vector<FieldRow>& rows() const { return rows_; }
  const FormatTreeItem* selected() const { return selected_; }
  int listValueMode() const { return listValueMode_; }

 private:
  Result parse();
  void expand(FormatTreeItem& item);
  void addRow(const FieldInfo& field, int& offset);
  void clear();

  ZQObjs& objs_;
  SessionHandles& handles_;
  Prompt& prompt_;
  MessageInput& input_;
  std::vector<std::unique_ptr<FormatTreeItem>> roots_;
  std::vector<FieldRow> rows_;
  const FormatTreeItem* selected_ = nullptr;
  const FormatTreeItem* firstFlatComponent_ = nullptr;
  bool listFilled_ = false;
  int listValueMode_ = kDisplayRaw;
};

#endif  // ZQ_TESTTOOL_CORE_FORMATTEST_H_
