// Formatter: the formatter engine's working object.
//
// It takes input messages with the names of their input formats, parses
// them into the field instance tree and hands out the parsed fields. Formats
// are read from the database on first use through the formatter's format
// caches and kept for its lifetime.
//
//   formatter->addInputMessage("ORDER_IN", bytes, length);
//   if (formatter->parse()) text = formatter->getFieldAscii("CUST", 0);
//   else report(formatter->getErrorNo(), formatter->getErrorMsg());
//
// For output, the caller names the output formats it wants and reformats;
// each output format has an output message group that collects one output
// message per reformat:
//
//   formatter->addInputMessage("ORDER_IN", bytes, length);
//   formatter->addOutputFormat("ORDER_OUT");
//   if (formatter->reformat()) {
//     OutMsgGroup* group = formatter->getOutMsgGroup("ORDER_OUT");
//     formatter->getOutMsgGroupMsg(group, 0, data, dataLength);
//   }
//
// A formatter is empty (no input message), loaded (messages added, not
// parsed) or parsed. Adding a message to a parsed formatter resets it first:
// the input messages, the output groups and everything parsed from them go,
// the format caches stay; output formats are named again for each new
// input. Every operation that can fail starts by making the formatter's own
// error object current and clearing it, so each call reports its own first
// error. Callers reach a formatter through its FormatterHolder.
#ifndef ZQ_FORMATTER_SRC_FORMATTER_H_
#define ZQ_FORMATTER_SRC_FORMATTER_H_

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <vector>

#include "formatter/src/InputMessageCopy.h"
#include "formatter/src/base/FormatterError.h"
#include "formatter/src/base/PointerList.h"
#include "formatter/src/base/RecycledList.h"
#include "formatter/src/controls/UserExitRegistry.h"
#include "formatter/src/model/OutputControlDefList.h"
#include "formatter/src/parse/FieldInstanceTree.h"
#include "formatter/src/parse/SpareMessages.h"
#include "formatter/src/reformat/ReformatErrorKeeper.h"

class DbmsSession;
class DebugEventSink;
class FieldCursorStack;
class FormatContainer;
class FormatterHolder;
class InputFormat;
class InputMessage;
class OutMsgGroup;
class OutputFieldDef;
class ParsedMessage;
class VRule;
class ZQFunctionKeyPairCollection;

class Formatter {
 public:
  // Initial capacity of the formatter's lists.
  static constexpr int kListCapacity = 20;

  // On a null session the formatter still exists, with kFmtNullSession raised; its
  // parse then fails where it needs the database. The owner is the handle
  // the formatter names itself by to its rules engine; callbacks are the
  // caller's user-type validation routines (may be null; not owned).
  Formatter(DbmsSession* session, FormatterHolder* owner, ZQFunctionKeyPairCollection* callbacks);
  ~Formatter();

  Formatter(const Formatter&) = delete;
  Formatter& operator=(const Formatter&) = delete;

  void setUserTypeValidationOn() { validation_ = 1; }
  void setUserTypeValidationOff() { validation_ = 0; }
  int userTypeValidationIsOn() const { return validation_; }

  // Keeps a copy of the message for the next parse. A negative length
  // (kFmtNegativeLength), a null name (kFmtNullInputFormatName) or null data (kFmtNullInputBuffer) add nothing.
  void addInputMessage(const char* formatName, const char* data, int length);
  // Loads a format into the input (isInput 1) or output cache ahead of
  // use: 1, or 0 with kFmtNullInputFormatName/kFmtNullOutputFormatName for a null name, kFmtFormatNotLoaded when it
  // cannot load.
  int preloadFormat(const char* name, int isInput);
  // Parses every input message in order into the field instance tree; stops
  // at the first that fails, keeping what was parsed until then. 1 or 0.
  int parse();
  // Asks for output in the format: its group is made, or made active again
  // with the messages it holds. A null name raises kFmtNullOutputFormatName.
  void addOutputFormat(const char* name);
  // Makes the format's group inactive; its messages stay. A null name
  // raises kFmtNullOutputFormatName, a format that was not asked for kFmtOutputFormatNotFound.
  void removeOutputFormat(const char* name);
  // Parses when not yet parsed, then builds one output message for every
  // active group and appends it to the group. Goes on after a group that
  // fails (kFmtOutputFormatNotInDb format not loadable, kFmtCorruptDefinition kind out of range, or the build's
  // own error) and then returns 0; 1 when every group got its message.
  int reformat();
  // The number of active groups.
  int getOutMsgCount();
  // The active group of that name; null when none (nothing is raised).
  OutMsgGroup* getOutMsgGroup(const char* name);
  // The number of messages in the group; 0 for a null group.
  static int getOutMsgGroupMsgCount(const OutMsgGroup* group);
  // Message i of the group (the bytes stay the group's): 1, or 0 when there
  // is no such message.
  static int getOutMsgGroupMsg(const OutMsgGroup* group, int i, const char*& data, int& length);

  // The value text of instance n (from 0) of the parsed field of that name
  // or domain id, or null: kFmtFieldNotFound or kFmtDomainFieldNotFound when nothing was parsed or no such
  // instance exists. The tag look-up raises nothing.
  const char* getFieldAscii(const char* fieldName, int n);
  const char* getFieldAscii(int domainId, int n);
  const char* getFieldAsciiByTag(const char* tag, int n);
  // For a reader of the same fields message after message, which looks a
  // field's id up by name once and reads the field by id from then on.
  // The format of the one message parsed when that format is flat, else
  // null (nothing parsed, several messages, or a compound format): every
  // message of a flat format holds fields of its one set of definitions,
  // so the id a name found in one message stands for the same field in the
  // next. Formats stay in the caches for the formatter's life, and serial()
  // tells formatters apart, so that a format at an address a later
  // formatter reuses is never taken for the one before.
  const InputFormat* parsedFlatFormat() const;
  uint64_t serial() const { return serial_; }
  // The id the reads by name find the field by; -1 for a name never parsed.
  int fieldIdOf(const char* fieldName) const { return tree_.fieldIdByName(fieldName); }

  int getParsedMsgCount() const { return static_cast<int>(parsed_.count()); }
  // Handle i; null when i is out of range.
  ParsedMessage* getParsedMsg(int i) const;

  // Later loads by the formatter itself use this session; the format caches
  // keep the session they were made with.
  void resetDbmsSession(DbmsSession* session);

  int getErrorNo() const { return error_->number(); }
  const char* getErrorMsg() const { return error_->text(); }

  // Switch the process-wide debug trace (parseDebugger) on for the
  // categories (PARSE 1, MAP 2, OUTPUT 4), to the application's object or
  // to the stream: 1, or 0 (kFmtBadStream bad stream, kFmtDebugWriterNotStored). Categories already on
  // keep their target. They do not clear the formatter's error.
  int debugOn(int categories, int verboseLevel, DebugEventSink* target);
  int debugOn(int categories, int verboseLevel, std::ostream& stream);
  // Switches every category off.
  void debugOff();

  // Drops the input messages, the output groups and everything parsed.
  // The memory of the groups is kept for the next input (see
  // OutputMessageGroup), as are copies of the input messages and the parsed
  // messages, emptied (see SpareMessages).
  void reset();
  // Frees what reset() keeps to fill again (the copies of earlier input
  // messages, the parsed messages, the groups); for a caller that ran out
  // of memory.
  void dropSpares();
  // Takes a parsed message and gives it a handle.
  void addParsedMessage(std::unique_ptr<InputMessage> message);

  // Runs the formatter rules for the output fields under run-time control:
  // for every input message the rules of its format name choose controls
  // for (output format, output field) pairs, which the active groups
  // record. 0 on success; 1 after raising kFmtRulesNotCreated (no rules engine), kFmtRulesError,
  // kFmtRulesOptionMissing, kFmtRulesActionMissing or kFmtRulesControlsConflict.
  int evaluateOutputControlRules();
  // Takes a rules engine made elsewhere in place of one from
  // CreateRuleEngine (deleting any engine held before); the formatter
  // destroys it with DestroyRuleEngine.
  void adoptRuleEngine(VRule* engine);
  // Once per reformat: set when the rules have been evaluated.
  int rulesEvaluated() const { return rulesEvaluated_; }
  void setRulesEvaluated() { rulesEvaluated_ = 1; }

  // The input (isInput 1) or output format cache.
  FormatContainer& formatCache(int isInput) { return isInput ? *inputFormats_ : *outputFormats_; }
  DbmsSession* session() const { return session_; }
  UserExitRegistry* exitRegistry() { return &exits_; }

  // The output-master controls by name (see OutputControlDefList): the
  // output-side loaders add every definition they read, the output mapping
  // looks up the controls the rules name.
  void addOutputControlDef(const char* name, OutputFieldDef* definition) { outputControls_.add(name, definition); }
  void sortOutputControlDefs() { outputControls_.sort(); }
  int findOutputControlDef(const char* name) const { return outputControls_.find(name); }
  OutputFieldDef* getOutputControlDef(int i) const { return outputControls_.get(i); }
  void flagOutputControlDef(int i) { outputControls_.flag(i); }
  FormatterHolder* owner() const { return owner_; }
  FieldInstanceTree& fieldTree() { return tree_; }
  FieldCursorStack& cursors() { return *cursors_; }
  int ownCursor() const { return ownCursor_; }
  // Code and index of the input message of the last parse that failed
  // (index -1 when none failed).
  int lastFailureCode() const { return failureCode_; }
  int failingIndex() const { return failingIndex_; }

 private:
  void makeCurrent();
  // Empties the copies of the input messages where they stand, for the
  // next messages; drops those too large or too many to keep.
  void keepInputCopies();
  // A serial no formatter of the process had before.
  static uint64_t nextSerial();
  // Parses input message i: 1, or 0 with the failure recorded.
  int parseMessage(int i);
  // The message object that parses by the format: one emptied after an
  // earlier message of the format, or a new one; null for a kind this
  // formatter cannot parse.
  std::unique_ptr<InputMessage> makeMessage(InputFormat* format);
  void fail(int code, int index);
  // Tells the PARSE trace which message comes next: 1, or 0 when the trace
  // failed with kFmtBadStream (the parse then stops).
  int announceMessage(const InputFormat& format, const InputMessage& message) const;
  // Runs the application's user-type validation over the parsed fields when
  // it is on: 1, or 0 with the failure raised and recorded.
  int validateParsedFields();
  // Builds the output message of active group i and appends it: 1, or 0
  // on failure. resultSoFar is 0 once an earlier group failed; compound
  // formats are then not built.
  int reformatGroup(int i, int resultSoFar);
  int activeGroupCount() const;
  std::span<const std::unique_ptr<OutMsgGroup>> liveGroups() const { return groups_.live(); }
  // Records the rules' pairs in the first active group of the format name.
  void recordPair(const char* formatName, const char* fieldName, const char* controlName);
  // 0 when no active group has two controls for one field; else 1 after
  // raising kFmtRulesControlsConflict.
  int checkPairs();

  int parsedFlag_ = 0;
  int failureCode_ = 0;
  int failingIndex_ = -1;
  int validation_ = 1;
  ZQFunctionKeyPairCollection* callbacks_;  // not owned
  FormatterHolder* owner_;
  VRule* rules_ = nullptr;
  std::unique_ptr<FormatContainer> inputFormats_;
  std::unique_ptr<FormatContainer> outputFormats_;
  // The copies of the input messages: the live ones hold the messages
  // added since the last reset; the spares are copies of earlier messages
  // kept to be filled again. A caller adds, parses and resets message after
  // message, and a copy filled again in its place allocates nothing once it
  // is large enough.
  RecycledList<InputMessageCopy> inputs_;
  // The output groups: the live ones are those asked for since the last
  // reset; the spares are groups of earlier inputs, recycled, for the
  // output formats asked for next: a caller reformats message after message
  // into the same formats.
  RecycledList<std::unique_ptr<OutMsgGroup>> groups_;
  // The handles of the parsed messages: the live ones hold the messages
  // parsed since the last reset; the spares are handles of earlier ones,
  // holding none, kept for the next.
  RecycledList<std::unique_ptr<ParsedMessage>> parsed_;
  // The earlier parsed messages themselves, emptied, for the next messages
  // of their formats.
  SpareMessages spareMessages_;
  DbmsSession* session_;  // not owned
  FieldInstanceTree tree_;
  std::unique_ptr<ReformatErrorKeeper> error_;
  int rulesEvaluated_ = 0;
  UserExitRegistry exits_;
  std::unique_ptr<FieldCursorStack> cursors_;
  OutputControlDefList outputControls_;
  int ownCursor_ = -1;
  uint64_t serial_ = nextSerial();
};

#endif  // ZQ_FORMATTER_SRC_FORMATTER_H_
