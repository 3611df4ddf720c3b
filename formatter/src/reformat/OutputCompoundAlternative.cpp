/*
 * Tries the components of a compound format in order and keeps the occurrences of the first that
 * yields any. Each try runs on its own pushed cursor level, which is popped when the component is
 * skipped or yields nothing. A keyed collection, where the component has one, gathers the run and
 * is handed over once the run has ended.
 */
#include "formatter/src/reformat/OutputCompoundAlternative.h"

#include "formatter/src/Formatter.h"
#include "formatter/src/model/CompoundOutputFormat.h"
#include "formatter/src/model/FormatComponent.h"
#include "formatter/src/parse/FieldCursorStack.h"
#include "formatter/src/reformat/KeyedMessageCollection.h"

int OutputCompoundAlternative::build(Formatter* formatter, OutMsgGroup* group, FieldInstanceTree* tree, int inRepeat,
                                     int outerIterator, int iterator, FormatComponent*) {
  auto* compound = static_cast<CompoundOutputFormat*>(format());
  FormatComponentArray& components = compound->components();
  FieldCursorStack& cursors = formatter->cursors();
  for (int k = 0; k < components.count(); ++k) {
    FormatComponent* record = components.at(k);
    cursors.push();
    const ComponentCursors c = placeCursors(cursors, record, inRepeat, outerIterator, iterator);
    if (c.skip) {
      cursors.pop();
      continue;
    }
    KeyedMessageCollection* keyed = keyedFor(record);
    const int count = buildOccurrences(formatter, group, tree, record, c, keyed);
    if (count < 0) {
      if (keyed != nullptr) appendKeyed(keyed);
      return 0;
    }
    if (count == 0) {
      // No occurrence was kept, so the collection is empty, and the pop undoes the cursor moves of
      // this try.
      delete keyed;
      cursors.pop();
      continue;
    }
    if (keyed != nullptr && !appendKeyed(keyed)) return 0;
    // The chosen input group is spent: later searches skip it. The cursor
    // level stays, so the enclosing message continues from here.
    if (c.positioned) cursors.markGroupUsed(c.iter);
    return count;
  }
  return 0;
}

int OutputCompoundAlternative::buildOccurrences(Formatter* formatter, OutMsgGroup* group, FieldInstanceTree* tree,
                                                FormatComponent* record, const ComponentCursors& c,
                                                KeyedMessageCollection* keyed) {
  const int rep = record->repeatInd;
  int count = 0;
  int checkAt = kLoopCheckInterval;
  const OutputMessage* previous = nullptr;
  for (int occurrence = 0;;) {
    OutputMessage* child = createChild(record, occurrence);
    const int built = child != nullptr ? buildChild(child, formatter, group, tree, record, c) : 0;
    if (built == 0) {
      delete child;
      break;
    }
    // A false boolean field drops the occurrence but not the run. The number is not used up: if
    // the second of three instances tests false, the others become occurrences 0 and 1.
    if (built == kBooleanFalse) {
      delete child;
    } else {
      // Repeats end when the controlling field has no further instance;
      // the loop check ends a run whose cursor does not move.
      if ((record->repeatCount == 0 || c.iter == -1) && repeatsItself(*child, previous, count, checkAt)) {
        // The earlier occurrences stand, so a loop ends the run without failing it.
        delete child;
        break;
      }
      previous = child;
      // Not 0, which would send build() on to the next component.
      if (!keep(keyed, child)) return -1;
      ++count;
      ++occurrence;
    }
    // Without repeats the run ends here even when its one occurrence was dropped, which leaves the
    // count at 0.
    if (!rep || !advance(formatter->cursors(), record, c)) break;
  }
  return count;
}
