/*
 * Keeps the children of a compound output message and derives its validity, length and bytes from
 * them. buildAndSerialise has the derived class build the children, adds up the valid ones, asks
 * the buffer for that total and then writes. The remaining helpers create child messages, place
 * and advance the input cursors, and decide who owns a finished child; they leave the choice of
 * components to the derived class.
 */
#include "formatter/src/reformat/CompoundOutputMessage.h"

#include <new>

#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/debug/OutputTrace.h"
#include "formatter/src/model/CompoundOutputFormat.h"
#include "formatter/src/model/FormatComponent.h"
#include "formatter/src/parse/FieldCursorStack.h"
#include "formatter/src/reformat/FlatOutputMessage.h"
#include "formatter/src/reformat/KeyedMessageCollection.h"
#include "formatter/src/reformat/OutputBuffer.h"
#include "formatter/src/reformat/OutputCompoundAlternative.h"
#include "formatter/src/reformat/OutputCompoundOrdinal.h"

CompoundOutputMessage::CompoundOutputMessage(Format* format)
    : OutputMessage(format), children_(kChildCapacity, PointerList<OutputMessage>::kDoubled, 1) {}

int CompoundOutputMessage::firstInputPosition() const {
  // Only the first child is asked, even if a later one has an input position.
  return children_.count() > 0 ? children_.at(0)->firstInputPosition() : -1;
}

int CompoundOutputMessage::write(char* buffer, int offset) {
  // Each child returns the offset after its own bytes, which is where the next one starts.
  for (int i = 0; i < children_.count(); ++i) offset = children_.at(i)->write(buffer, offset);
  return offset;
}

int CompoundOutputMessage::isValid() const {
  for (int i = 0; i < children_.count(); ++i) {
    if (children_.at(i)->isValid()) return 1;
  }
  return 0;
}

int CompoundOutputMessage::length() {
  // Zero stands for "not measured yet", so a message whose length is 0 is measured again on each
  // call.
  if (cachedLength_ != 0) return cachedLength_;
  int sum = 0;
  for (int i = 0; i < children_.count() && addPartLength(sum, children_.at(i)->length()); ++i) {
  }
  return cachedLength_ = sum;
}

int CompoundOutputMessage::buildAndSerialise(Formatter* formatter, OutMsgGroup* group, FieldInstanceTree* tree,
                                             OutputBuffer& into) {
  if (!OutputTrace::format(format(), kCompound)) {
    errorCode_ = kFmtBadStream;
    return 0;
  }
  // A top-level message has no enclosing repeat, no iterators (-1) and no component record.
  if (build(formatter, group, tree, 0, -1, -1, nullptr) == 0) return 0;
  int sum = 0;
  for (int i = 0; i < children_.count(); ++i) {
    OutputMessage* child = children_.at(i);
    // The write loop below applies the same isValid test. The two must agree, or the bytes written
    // would not match the room requested.
    if (child->isValid() && !addPartLength(sum, child->length())) break;
  }
  if (sum == 0) return 0;
  char* data = into.room(sum);
  if (data == nullptr) return 0;
  int offset = 0;
  for (int i = 0; i < children_.count(); ++i) {
    OutputMessage* child = children_.at(i);
    if (child->isValid()) offset = child->write(data, offset);
  }
  into.setLength(sum);
  return sum;
}

int CompoundOutputMessage::buildChild(OutputMessage* child, Formatter* formatter, OutMsgGroup* group,
                                      FieldInstanceTree* tree, FormatComponent* record, const ComponentCursors& c) {
  if (!OutputTrace::component(record, child->messageType())) {
    errorCode_ = kFmtBadStream;
    return 0;
  }
  const int built = child->build(formatter, group, tree, c.repeating, c.outer, c.iter, record);
  // Runs whatever build returned, so that each component header opened in the trace is closed
  // again.
  OutputTrace::closeComponent();
  return built;
}

OutputMessage* CompoundOutputMessage::createChild(FormatComponent* record, int occurrence) {
  Format* format = record->componentFormat;
  if (format == nullptr) return nullptr;
  // Only flat messages receive the occurrence number. Because of nothrow, null can also mean that
  // memory ran out.
  if (record->compoundInd == 0) return new (std::nothrow) FlatOutputMessage(format, occurrence);
  if (!format->isCompound()) return nullptr;
  switch (static_cast<CompoundOutputFormat*>(format)->compoundKind()) {
    case CompoundParts::kOrdinal:
      return new (std::nothrow) OutputCompoundOrdinal(format);
    case CompoundParts::kAlternative:
      return new (std::nothrow) OutputCompoundAlternative(format);
    default:
      return nullptr;
  }
}

CompoundOutputMessage::ComponentCursors CompoundOutputMessage::placeCursors(FieldCursorStack& cursors,
                                                                            FormatComponent* record, int inRepeat,
                                                                            int outerIterator, int iterator) {
  const int rep = record->repeatInd;
  // The values passed in are the starting point. With no repeat outside and none here, they are
  // returned unchanged.
  ComponentCursors c{outerIterator, iterator, inRepeat != 0 ? inRepeat : rep};
  // A non-repeating component inside a repeat, reached without a cursor of
  // its own, reads from the cursor of its nearest controlled ancestor.
  if (iterator == -1 && c.repeating && !rep) {
    c.iter = record->getControllingIterator();
    c.positioned = record->positionOnControllingField(cursors, outerIterator, c.iter) == 0;
  }
  if (!rep) return c;
  // The incoming iterator moves one level out to make room for the component's own. With
  // outerIterator 2, iterator 5 and a controlling iterator of 7, the children get outer 5 and iter
  // 7.
  c.outer = c.iter;
  c.iter = record->getControllingIterator();
  if (c.iter != -1) {
    // Only -1 means that there is no instance to read. Without a controlling iterator, skip and
    // positioned both stay false.
    c.skip = record->positionOnControllingField(cursors, c.outer, c.iter) == -1;
    c.positioned = !c.skip;
  }
  return c;
}

bool CompoundOutputMessage::advance(FieldCursorStack& cursors, FormatComponent* record, const ComponentCursors& c) {
  // Without a controlling field the next occurrence reads from where the
  // last one left the cursors (fields taken by "next instance" move on).
  return c.iter == -1 || record->positionOnControllingField(cursors, c.outer, c.iter) != -1;
}

KeyedMessageCollection* CompoundOutputMessage::keyedFor(FormatComponent* record) {
  // Other components keep their occurrences in build order, which keep() does when it gets a null
  // collection.
  if (!record->repeatInd || record->compoundInd != FormatComponent::kAlternative) return nullptr;
  return new (std::nothrow) KeyedMessageCollection();
}

bool CompoundOutputMessage::repeatsItself(const OutputMessage& child, const OutputMessage* previous, int count,
                                          int& checkAt) const {
  if (count < checkAt) return false;
  // Moves the check point on before comparing. If checkAt starts at 1000, counts up to 999 return
  // at once, 1000 is compared and the next comparison is due at 2000.
  checkAt += kLoopCheckInterval;
  if (previous == nullptr || !child.sameAs(*previous)) return false;
  FormatterErrorManager::raise(kFmtMappingLoop, format()->name());
  return true;
}

int CompoundOutputMessage::appendChild(OutputMessage* child) {
  if (children_.append(child)) return 1;
  delete child;
  return 0;
}

int CompoundOutputMessage::appendKeyed(KeyedMessageCollection* keyed) {
  keyed->sort();
  int result = 1;
  for (int i = 0; i < keyed->count(); ++i) {
    // After a failed append the loop goes on only to delete the later messages; appendChild has
    // already deleted the one that failed.
    if (result)
      result = appendChild(keyed->at(i));
    else
      delete keyed->at(i);
  }
  delete keyed;
  return result;
}

int CompoundOutputMessage::keep(KeyedMessageCollection* keyed, OutputMessage* child) {
  if (keyed == nullptr) return appendChild(child);
  if (keyed->add(child)) return 1;
  delete child;
  return 0;
}
