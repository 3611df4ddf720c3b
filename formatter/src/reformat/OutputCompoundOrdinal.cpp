/*
 * Builds the components of a compound format one after another into children of this message and
 * notes whether any of them bore data. For each component, build() places the cursors, has
 * buildOccurrences() gather the run and lets finishComponent() move it in and close it. buildOne()
 * supplies the single occurrences and steps past instances whose boolean field tested false. A
 * failure in any run gives up the whole message, not just the component.
 */
#include "formatter/src/reformat/OutputCompoundOrdinal.h"

#include <algorithm>
#include <new>

#include "formatter/src/Formatter.h"
#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/model/CompoundOutputFormat.h"
#include "formatter/src/model/FormatComponent.h"
#include "formatter/src/reformat/FlatOutputMessage.h"
#include "formatter/src/reformat/KeyedMessageCollection.h"
#include "formatter/src/reformat/LiteralOutputMessage.h"
#include "schema/ids/TerminatorIds.h"

int OutputCompoundOrdinal::build(Formatter* formatter, OutMsgGroup* group, FieldInstanceTree* tree, int inRepeat,
                                 int outerIterator, int iterator, FormatComponent*) {
  auto* compound = static_cast<CompoundOutputFormat*>(format());
  FormatComponentArray& components = compound->components();
  bool dataFound = false;
  for (int k = 0; k < components.count(); ++k) {
    FormatComponent* record = components.at(k);
    const ComponentCursors c = placeCursors(formatter->cursors(), record, inRepeat, outerIterator, iterator);
    // Skipped before the check for empty runs, so a mandatory component raises no error here.
    if (c.skip) continue;
    KeyedMessageCollection* keyed = keyedFor(record);
    const Occurrences run = buildOccurrences(formatter, group, tree, record, c, keyed);
    dataFound = dataFound || run.dataFound;
    if (run.failed) {
      // The message is given up; the occurrences go with it.
      if (keyed != nullptr) appendKeyed(keyed);
      return 0;
    }
    if (run.count == 0) {
      delete keyed;
      if (record->optionalInd) continue;
      FormatterErrorManager::raise(kFmtMandatoryFormatEmpty, record->formatName);
      return 0;
    }
    if (!finishComponent(record, keyed)) return 0;
  }
  // Reached without children when each component was skipped, or was optional and came out empty.
  if (childCount() == 0) return 0;
  return dataFound ? 1 : kNoData;
}

OutputCompoundOrdinal::Occurrences OutputCompoundOrdinal::buildOccurrences(Formatter* formatter, OutMsgGroup* group,
                                                                           FieldInstanceTree* tree,
                                                                           FormatComponent* record,
                                                                           const ComponentCursors& c,
                                                                           KeyedMessageCollection* keyed) {
  Occurrences run;
  const int rep = record->repeatInd;
  int checkAt = kLoopCheckInterval;
  const OutputMessage* previous = nullptr;
  for (int occurrence = 0;; ++occurrence) {
    OutputMessage* child = nullptr;
    const int built = buildOne(formatter, group, tree, record, c, occurrence, child);
    if (built == 0) {
      // buildOne() can return 0 and still hand back a child, which has to be freed here.
      delete child;
      break;
    }
    if ((built == kNoData || built == kAllAbsent) && rep && record->repeatCount == 0) {
      // A repeat without a fixed count ends at the first occurrence without
      // input; one that found no input at all still stands for the run.
      if (built == kNoData) {
        // If this was the first occurrence the count stays 0, and build() then raises the error
        // for a mandatory component.
        delete child;
        break;
      }
      // Set rather than incremented, even after earlier occurrences: build() only tests the count
      // for 0.
      run.count = 1;
      if (!keep(keyed, child)) run.failed = true;
      break;
    }
    // Results without data are negative. With a fixed count, or without repeats, such an
    // occurrence is kept too but does not mark the run as bearing data.
    if (built > 0) run.dataFound = true;
    // The cursor never moves without a controlling field, so such a run is
    // checked as well as one without a fixed count.
    if ((record->repeatCount == 0 || c.iter == -1) && repeatsItself(*child, previous, run.count, checkAt)) {
      delete child;
      // A loop fails the run, and with it the message, although earlier occurrences were kept.
      run.failed = true;
      break;
    }
    previous = child;
    if (!keep(keyed, child)) {
      run.failed = true;
      break;
    }
    ++run.count;
    if (!rep || !advance(formatter->cursors(), record, c)) break;
  }
  return run;
}

int OutputCompoundOrdinal::buildOne(Formatter* formatter, OutMsgGroup* group, FieldInstanceTree* tree,
                                    FormatComponent* record, const ComponentCursors& c, int occurrence,
                                    OutputMessage*& child) {
  child = createChild(record, occurrence);
  if (child == nullptr) return 0;
  int built = buildChild(child, formatter, group, tree, record, c);
  if (built != kBooleanFalse) return built;
  // With no further instance to try, a false boolean field counts as no occurrence, which build()
  // accepts for an optional component.
  if (!record->repeatInd) return 0;
  while (built == kBooleanFalse) {
    delete child;
    // The occurrence number is used again, so dropped instances leave no gap: if the first two
    // instances test false, the third becomes occurrence 0.
    child = new (std::nothrow) FlatOutputMessage(record->componentFormat, occurrence);
    if (child == nullptr) return 0;
    // Without a controlling field the cursor cannot move and the same input would test false again
    // without end, so the result is 0 and the loop stops.
    built = c.iter != -1 && advance(formatter->cursors(), record, c)
                ? child->build(formatter, group, tree, c.repeating, c.outer, c.iter, record)
                : 0;
  }
  return built;
}

int OutputCompoundOrdinal::finishComponent(FormatComponent* record, KeyedMessageCollection* keyed) {
  // The collected occurrences go in first, because the literal has to follow the whole run.
  if (keyed != nullptr && !appendKeyed(keyed)) return 0;
  if (record->repeatTermId != kTermDelimiter) return 1;
  auto* literal = new (std::nothrow) LiteralOutputMessage(record->componentFormat);
  if (literal == nullptr) return 0;
  // Capped so that a larger stated length does not read beyond the literal's array; a length of 0
  // or less still appends an empty literal.
  literal->setLiteral(std::min(record->literalLength, FormatComponent::kLiteralSize), record->literal);
  return appendChild(literal);
}
