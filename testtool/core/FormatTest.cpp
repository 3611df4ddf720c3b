/*
 * Parses the current message through the formatter and turns the result into a tree of messages
 * and a list of field rows. test() drops the old result, reads a message if needed and calls
 * parse(), which builds the roots while expand() descends into each. select() fills the rows,
 * which point back into the tree's field values, so rows and tree must be dropped together. The
 * formatter handle sits in the shared SessionHandles and is made on first need.
 */
#include "testtool/core/FormatTest.h"

#include "testtool/core/ErrorReport.h"
#include "testtool/core/MessageInput.h"
#include "testtool/core/Prompt.h"
#include "testtool/core/SessionLogin.h"
#include "testtool/core/ZQObjs.h"

void EnsureFormatter(ZQObjs& objs, SessionHandles& handles) {
  if (handles.formatter != 0) return;
  objs.formatterCreate(handles.formatter);
  objs.formatterConnect(handles.formatter, handles.dbSession);
}

// Disconnects and reconnects the same formatter, so its handle stays valid for other holders. With
// none made yet there is nothing to renew, as EnsureFormatter connects a new one.
void RecacheFormatter(ZQObjs& objs, const SessionHandles& handles) {
  if (handles.formatter == 0) return;
  objs.formatterDisconnect(handles.formatter);
  objs.formatterConnect(handles.formatter, handles.dbSession);
}

bool AddTypedMessage(ZQObjs& objs, SessionHandles& handles, MessageInput& input) {
  // The typed fields are taken over before the check, so a refused message type has still replaced
  // the previous one.
  input.appGroup = input.appGroupField;
  input.msgType = input.msgTypeField;
  if (input.msgType.empty()) return input.refuse(kMsgTypeBox, "You must supply a Message Type.");
  EnsureFormatter(objs, handles);
  objs.formatterAddInputMessage(handles.formatter, input.msgType, input.message().bytes());
  return true;
}

// Only a zero result together with a nonzero error number is a failure: result 0 with code 7 shows
// the box, result 0 with code 0 passes.
bool FormatterSucceeded(int result, ZQObjs& objs, int32_t formatter, Prompt& prompt, const char* head) {
  if (result != 0) return true;
  int code = objs.formatterGetErrorNo(formatter);
  if (code == 0) return true;
  std::string text;
  objs.formatterGetErrorMsg(formatter, text);
  prompt.error(ErrorReport(head, code, text));
  return false;
}

std::string FormatTest::ValueTitle(int mode) {
  static const char* const kTitles[] = {"Raw Value...", "Ascii Value...", "Ebcdic Value...", "Hex Value..."};
  // The mask keeps the index within the four titles: mode 5 gives 1, the Ascii title.
  return kTitles[mode & 3];
}

void FormatTest::clear() {
  selected_ = nullptr;
  rows_.clear();
  roots_.clear();
}

FormatTest::Result FormatTest::test() {
  clear();
  if (!input_.messageLoaded && input_.options.autoRead && !input_.getMessage()) return Result::kNoMessage;
  Result result = parse();
  // Only a parsed message counts as used up. After a failure it stays loaded, so the next test
  // tries it again instead of reading another.
  if (result == Result::kParsed) input_.messageLoaded = false;
  return result;
}

FormatTest::Result FormatTest::parse() {
  if (!AddTypedMessage(objs_, handles_, input_)) return Result::kNoMessageType;
  int32_t formatter = handles_.formatter;
  // A parse that fails without an error number still shows what parsed.
  if (!FormatterSucceeded(objs_.formatterParse(formatter), objs_, formatter, prompt_, "Could not parse message."))
    return Result::kFailed;
  listFilled_ = false;
  firstFlatComponent_ = nullptr;
  int32_t count = 0;
  objs_.formatterGetParsedMsgCount(formatter, count);
  for (int32_t i = 0; i < count; ++i) {
    // Each item has its own allocation, so pointers to it hold while roots_ grows.
    auto item = std::make_unique<FormatTreeItem>();
    objs_.formatterGetParsedMsg(formatter, i, item->parsedMessage);
    objs_.formatterGetParsedMsgInfo(formatter, item->parsedMessage, item->name, item->kind);
    expand(*item);
    roots_.push_back(std::move(item));
  }
  // The first flat message among the components of compound messages is
  // selected; with none, nothing is (the list keeps what it first got).
  if (firstFlatComponent_ != nullptr) select(firstFlatComponent_);
  return Result::kParsed;
}

// Goes depth first: a flat message gets its fields and ends the descent, any other gets its
// components as children.
void FormatTest::expand(FormatTreeItem& item) {
  int32_t formatter = handles_.formatter;
  int32_t count = 0;
  objs_.formatterGetParsedMsgCompCount(formatter, item.parsedMessage, count);
  if (item.kind == 1) {
    for (int32_t j = 0; j < count; ++j) {
      FieldInfo field;
      std::string value;
      int32_t dataType = 0;
      objs_.formatterGetParsedMsgFieldName(formatter, item.parsedMessage, j, field.name);
      objs_.formatterGetParsedMsgFieldRawValue(formatter, item.parsedMessage, j, value, dataType, field.typeName);
      field.value.setMessageData(value);
      item.fields.push_back(std::move(field));
    }
    // The list shows the first flat message met, even one without fields.
    if (!listFilled_) select(&item);
    // The list is filled but no item stays selected; only the end of parse() may select one. With
    // a flat root A and then a compound holding flat B, the list first gets A's rows, then B's.
    selected_ = nullptr;
    listFilled_ = true;
    return;
  }
  for (int32_t j = 0; j < count; ++j) {
    auto child = std::make_unique<FormatTreeItem>();
    objs_.formatterGetParsedMsgCompMsg(formatter, item.parsedMessage, j, child->parsedMessage);
    objs_.formatterGetParsedMsgInfo(formatter, child->parsedMessage, child->name, child->kind);
    // Checked before descending, so the first in tree order wins: a flat message inside the first
    // component comes before a flat second component.
    if (firstFlatComponent_ == nullptr && child->kind == 1) firstFlatComponent_ = child.get();
    expand(*child);
    item.children.push_back(std::move(child));
  }
}

// The offset is the sum of the lengths before it: fields of 3 and 5 bytes start at 0 and 3, and
// the next at 8.
void FormatTest::addRow(const FieldInfo& field, int& offset) {
  rows_.push_back({field.name, offset, field.value.length(), RenderMessage(field.value.bytes(), listValueMode_),
                   field.typeName, &field.value});
  offset += field.value.length();
}

// Null or a compound message changes the selection but leaves the rows as they are.
void FormatTest::select(const FormatTreeItem* item) {
  selected_ = item;
  if (item == nullptr || item->kind != 1) return;
  rows_.clear();
  int offset = 0;
  for (const FieldInfo& field : item->fields) addRow(field, offset);
}

// Steps the mode 0, 1, 2, 3 and back to 0, drawing each value anew from the field's bytes, not
// from the text shown. clear() leaves the mode alone, so the next parse uses it too.
void FormatTest::headerClicked(int column) {
  if (column != kValueColumn) return;
  listValueMode_ = (listValueMode_ + 1) % 4;
  for (FieldRow& row : rows_) row.value = RenderMessage(row.buffer->bytes(), listValueMode_);
}
