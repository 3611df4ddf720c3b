// CompoundInputMessage: the parse of a message of a compound input format,
// component by component, one child message per component instance found.
//
// A component may be optional and may repeat: a fixed number of times, as
// many times as an earlier field says, or until a terminator literal
// follows. The three kinds differ in how the components are placed:
// InputCompoundOrdinal expects them one after another in stored order,
// InputCompoundAlternative takes the first that parses, InputCompoundTagged
// finds them where their leading literals stand. All three share the
// component loop below, set by a few rules.
//
// The result is a tree of messages. A child that fails is deleted at once;
// a missing optional component gets an absent child whose fields exist
// without values.
//
// Every parse ends, whatever the definitions: a repeat instance that
// consumed nothing ends a counted run and stops an uncounted one with
// kFmtParseLoop (the next instance would stand at the same place); nesting is
// limited; kFmtParseLoop from a child ends the whole parse rather than the
// next alternative being tried; and all messages of one top-level parse
// share one ParseAllowance (children tried, memory kept, bytes searched),
// so that alternatives, absent content, nesting and searches
// from every position cannot multiply the work or the memory without
// bound. A parse that spends an allowance stops with kFmtParseLoop, its
// text naming the format, the allowance that ran out and how far the
// parse came, and what it built is deleted with it.
//
// An absent part holds nothing, and costs little: its message is the
// parse's one absent message of that definition (SharedParts), listed by
// every parent that lacks the part and owned by none of them, and the
// flat message of a try that failed is kept for the next try of its
// format. Built one by one instead (shareAbsentContent(false), for the
// tests that hold the two alike), every absent part is a message of its
// own and every try makes one.
#ifndef ZQ_FORMATTER_SRC_PARSE_COMPOUNDINPUTMESSAGE_H_
#define ZQ_FORMATTER_SRC_PARSE_COMPOUNDINPUTMESSAGE_H_

#include <cstdint>
#include <memory>

#include "formatter/src/parse/InputMessage.h"
#include "formatter/src/parse/MessageChildren.h"
#include "formatter/src/parse/ParseAllowance.h"
#include "formatter/src/parse/SharedParts.h"

class CompoundInputFormat;
class Format;
class FormatComponent;

// What every message of one top-level compound parse shares.
struct CompoundParse {
  ParseAllowance allowance;
  SharedParts parts;
};

class CompoundInputMessage : public InputMessage {
 public:
  // Compound messages nested deeper than this stop the parse with kFmtParseLoop: a
  // format that holds itself as its own first component would otherwise
  // recurse without consuming anything.
  static constexpr int kMaxDepth = 200;
  static_assert(kMaxDepth < UINT8_MAX, "a message's nesting is held in a byte");
  // The error code of a component whose message cannot be made.
  static constexpr int kNoMessage = 9;
  // parse: shared with the parent; null for a top-level message, which
  // has its own and starts its allowance at each parse.
  CompoundInputMessage(CompoundInputFormat* format, int depth, CompoundParse* parse);
  ~CompoundInputMessage() override;

  // The message that parses by the format: a field message by the flat
  // format's decomposition when compoundInd is 0, else a compound message
  // by the compound format's kind; null when the indicator, the format's
  // class or its kind does not fit. depth is the nesting of the new
  // message (0 at the top); parse as for the constructor.
  static std::unique_ptr<InputMessage> create(int compoundInd, Format* format, int depth,
                                              CompoundParse* parse = nullptr);
  // The memory a message of the format takes, found or absent: the
  // message object of its kind, its room for field instances, its place in
  // its parent's list and its entries in the field tree.
  static long long keptMemory(int compoundInd, Format* format);
  // Whether absent parts are the parse's shared absent messages and
  // failed tries are kept for the next (the default), or every absent
  // part and every try is a message of its own. Process-wide; for the
  // tests that hold the two alike.
  static void shareAbsentContent(bool share);
  // The work of the last top-level compound parse the calling thread ran
  // to its end or its stop: the child messages it tried and the message bytes its
  // searches compared. For the tests that hold a parse's work to its bytes
  // by counting it, whatever the machine's speed.
  struct Work {
    long long tries;
    long long searched;
  };
  static Work lastParseWork();

  void addToTree(FieldCursor& cursor) override;
  const InputFieldDef* firstFieldDefinition() const override;
  int kind() const override { return kCompound; }
  void dump(int indent, int hasIndex, int index) override;
  FieldInstance* findField(int fieldId) const override;
  int buildAbsent() override;
  // Deletes the children.
  void clearForReuse() override;

  int childCount() const { return children_.count(); }
  // Child i (a component instance, in the order found); null outside.
  InputMessage* child(int i) const { return children_.at(i); }

 protected:
  // How a member of the family runs the component loop.
  struct Rules {
    int positioned;      // inside a tagged message: parts end at tag positions
    int firstMatchWins;  // each component starts at the cursor; the first
                         // that parses an instance ends the loop
    int readsCounts;     // counts from children's count fields; a child's
                         // failure becomes the message's error code
  };

  // The component loop. tags and tagIndex serve positioned parses (tags is
  // null otherwise). 1 on success (the cursor and tagIndex moved on), 0 on
  // failure.
  int parseComponents(const Rules& rules, const char* messageStart, const char*& cursor, const char* end,
                      TagPositions* tags, int& tagIndex);
  // Whether the absent children of repeating components are marked as
  // repeat instances; the tagged message does not mark them.
  virtual int marksAbsentRepeats() const { return 1; }

  // The format the message was made with.
  CompoundInputFormat* compoundFormat() const;
  // Where the parse's searches count the bytes they compare.
  SearchCount* searches() const { return parse_->allowance.searches(); }
  // The tag positions the parse has found.
  TagScans& tagScans() const { return parse_->allowance.tagScans(); }
  // A top-level parse, from its start to its end: the message gives the
  // parse its allowance for the bytes from `from` to `end`, and lets go of
  // the tag positions the parse found (they point into the message) and of
  // its spare tries when the scope ends. A nested message's scope does
  // neither.
  class [[nodiscard]] ParseScope {
   public:
    explicit ParseScope(CompoundParse* owned) : owned_(owned) {}
    ~ParseScope() {
      if (owned_ == nullptr) return;
      recordWork(owned_->allowance);
      owned_->allowance.tagScans().clear();
      owned_->parts.dropSpares();
    }
    ParseScope(const ParseScope&) = delete;
    ParseScope& operator=(const ParseScope&) = delete;

   private:
    CompoundParse* owned_;
  };
  ParseScope startParse(const char* from, const char* end);
  // Keeps the work of a top-level parse that has ended for lastParseWork().
  static void recordWork(const ParseAllowance& allowance);
  // Whether the searches so far stay within the allowance; when not, the
  // parse stops with kFmtParseLoop (raised).
  int withinScanAllowance();
  // The end of a parse that stopped: 0, after a top-level message stopped
  // by kFmtParseLoop has deleted its children.
  int stopped();

 private:
  // Where the component loop stands.
  struct Walk {
    const char* messageStart;
    const char* end;
    const char* position;
    TagPositions* tags;
    int tagIndex;
    int count;
    int countKnown;
  };
  enum Outcome { kGoOn, kFailed, kAbort };

  // The child for component i, or null with the error code set to 9, or to
  // kFmtParseLoop (raised) when the allowance of tries or of kept memory is
  // spent.
  std::unique_ptr<InputMessage> createInputMessage(const FormatComponent& component, Format* format);
  // Ends the run of repeats after an instance that consumed nothing: a
  // counted run keeps what it has (kGoOn), an uncounted one would never
  // end and stops the parse with kFmtParseLoop (kAbort).
  Outcome endEmptyRepeat(const Walk& walk, const FormatComponent& component);
  // Parses the instances of component i; instances receives their number.
  Outcome parseInstances(const Rules& rules, Walk& walk, int i, int& instances);
  // One instance of the child at the walk's position.
  int parseChild(const Rules& rules, Walk& walk, InputMessage& child, int mandatory);
  // After an instance of a repeating component: kGoOn for another one,
  // kFailed when the run of repeats is over, kAbort on an error.
  Outcome nextRepeat(const Rules& rules, Walk& walk, const FormatComponent& component, int& first, int& remaining);
  // An optional component without instances: an absent child.
  Outcome addAbsent(const Rules& rules, Walk& walk, int i);
  // Checks the room for a repeat terminator: 1, or 0 after raising kFmtRepeatTerminatorMissing.
  int roomForTerminator(const Walk& walk, const FormatComponent& component);
  // Clears the current error and keeps code as the message's code; it
  // raises nothing: a caller that reports the error raises it after.
  Outcome abort(int code);
  // abort, then raises code with the error's arguments.
  template <class... Args>
  Outcome stop(int code, const Args&... args);
  // A component whose message cannot be made (the error code is 9 already):
  // kFmtCorruptDefinition is raised; a positioned parse lets the component
  // fail (kFailed), the others stop (kAbort) with that code.
  Outcome noMessage(const Rules& rules);
  // A child stopped by kFmtParseLoop (raised below, and kept current): the
  // same code here, kAbort.
  Outcome loopFound();
  // Stops the parse on the allowance that ran out: kFmtParseLoop, its text
  // naming the format, the allowance, what it came to and the bytes
  // reached.
  Outcome allowanceSpent();
  // Appends the child: 1, or 0 (child deleted) when the list cannot grow.
  int adopt(std::unique_ptr<InputMessage> child);
  // Appends absent content for the component, marked a repeat instance
  // when asked: kGoOn; kFailed when its message cannot be made (the error
  // code is 9); kAbort with kFmtParseLoop raised when an allowance ran
  // out, or with kNoMessage when the list cannot grow. tree adds what
  // its place takes in the field tree.
  Outcome placeAbsent(const FormatComponent& component, Format* format, int repeat, long long& tree);
  // The parse's absent message of the definition, made when it is not
  // there yet; null as placeAbsent fails.
  const SharedParts::Absent* sharedAbsent(const FormatComponent& component, Format* format, int repeat);
  // buildAbsent, adding up what the children's places take in the field tree.
  int buildAbsentChildren(long long& tree);
  // A child whose try failed goes: kept as its format's spare when the
  // parse keeps spares, else deleted.
  void dropTried(std::unique_ptr<InputMessage> child);
  // Deletes the children this message owns, and forgets the others.
  void dropChildren();
  // The first field instance of that id among the children parsed so far.
  FieldInstance* findChildField(int fieldId) const;

  // A long run of repeats holds one message for each instance: the nesting
  // and the flag fit in the room the base class leaves after its own.
  std::uint8_t depth_;
  bool ownsParse_;        // a top-level message's own
  CompoundParse* parse_;  // its own or the parent's
  // Owned but for the shared absent messages: dropChildren() tells them.
  MessageChildren children_;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_COMPOUNDINPUTMESSAGE_H_
