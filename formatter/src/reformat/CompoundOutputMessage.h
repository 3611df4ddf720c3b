// CompoundOutputMessage: an output message built by a compound output
// format; its children are the messages of the format's components, in
// order, each component repeated as the parsed input demands.
//
// The two concrete kinds differ in how they pick components: an ordinal
// message builds every component in turn (OutputCompoundOrdinal), an
// alternative message builds the first component that finds input
// (OutputCompoundAlternative). This class holds what both share: the
// children, their serialisation and the placing of the cursors that walk
// a component's controlling input field.
#ifndef ZQ_FORMATTER_SRC_REFORMAT_COMPOUNDOUTPUTMESSAGE_H_
#define ZQ_FORMATTER_SRC_REFORMAT_COMPOUNDOUTPUTMESSAGE_H_

#include "formatter/src/base/PointerList.h"
#include "formatter/src/reformat/OutputMessage.h"

class FieldCursorStack;
class KeyedMessageCollection;

class CompoundOutputMessage : public OutputMessage {
 public:
  static constexpr int kChildCapacity = 20;
  // Every this many repeats of a component without a fixed count, the
  // newest repeat is compared with the one before: equal means the input
  // cursor no longer moves.
  static constexpr int kLoopCheckInterval = 1000;

  explicit CompoundOutputMessage(Format* format);

  int firstInputPosition() const override;
  const char* className() const override { return "CompoundOutputMessage"; }
  int write(char* buffer, int offset) override;
  int buildAndSerialise(Formatter* formatter, OutMsgGroup* group, FieldInstanceTree* tree, OutputBuffer& into) override;
  int length() override;
  int messageType() const override { return kCompound; }
  int isValid() const override;

  int childCount() const { return children_.count(); }
  OutputMessage* child(int i) const { return children_.at(i); }

  // The message that builds one occurrence of the component: flat for a
  // flat component, ordinal or alternative by the component format's kind;
  // null for any other kind.
  static OutputMessage* createChild(FormatComponent* record, int occurrence);

 protected:
  // Where the occurrences of one component read their input.
  struct ComponentCursors {
    int outer;          // the children's outer iterator
    int iter;           // the children's iterator
    int repeating;      // what the children take as inRepeat
    bool skip = false;  // a repeating component whose controlling field has no instance
    bool positioned = false;
  };
  static ComponentCursors placeCursors(FieldCursorStack& cursors, FormatComponent* record, int inRepeat,
                                       int outerIterator, int iterator);
  // Moves the children's iterator to the next instance of the controlling
  // field: false when there is none; true without an iterator.
  static bool advance(FieldCursorStack& cursors, FormatComponent* record, const ComponentCursors& c);
  // A keyed collection for a repeating alternative component; else null.
  static KeyedMessageCollection* keyedFor(FormatComponent* record);
  // Builds one occurrence of the component under its trace header; 0 also
  // when the trace failed (kFmtBadStream stored as this message's error code).
  int buildChild(OutputMessage* child, Formatter* formatter, OutMsgGroup* group, FieldInstanceTree* tree,
                 FormatComponent* record, const ComponentCursors& c);
  // Whether the newest occurrence repeats the previous one at a check
  // point; raises kFmtMappingLoop when it does.
  bool repeatsItself(const OutputMessage& child, const OutputMessage* previous, int count, int& checkAt) const;

  // Takes the child: 1, or 0 (child deleted) when the list cannot grow.
  int appendChild(OutputMessage* child);
  // Appends the collected occurrences in key order and deletes the
  // collection: 1, or 0 when an append failed (the rest are deleted).
  int appendKeyed(KeyedMessageCollection* keyed);
  // Keeps an occurrence in the collection when there is one, else as a
  // child: 1, or 0 when it could not be kept (it is deleted).
  int keep(KeyedMessageCollection* keyed, OutputMessage* child);

 private:
  PointerList<OutputMessage> children_;
};

#endif  // ZQ_FORMATTER_SRC_REFORMAT_COMPOUNDOUTPUTMESSAGE_H_
