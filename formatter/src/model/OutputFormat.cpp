/*
 * Prints an output format to standard error as an indented listing. The format's own lines come
 * first, then those that depend on the component record it is used by, then its components through
 * a virtual call one level deeper. A null record marks a top-level format, which has no
 * controlling field or component kind to show.
 */
#include "formatter/src/model/OutputFormat.h"

#include <cstdio>

#include "formatter/src/base/FormatterErrorMessages.h"
#include "formatter/src/model/FormatComponent.h"
#include "formatter/src/parse/FieldCursorStack.h"

namespace {

// One line of the listing at the given indent.
void dumpLine(int indent, const char* text) {
  dumpIndent(indent);
  std::fprintf(stderr, "%s\n", text);
}

}  // namespace

void OutputFormat::dump(const FieldCursorStack& cursors, const FormatComponent* record, int indent, int hasIndex,
                        int index) const {
  dumpIndent(indent);
  dumpTitle(isCompound() ? "CompoundOutputFormat" : "FlatOutputFormat", hasIndex, index);
  dumpIndent(indent);
  std::fprintf(stderr, "Name: %s\n", name());
  dumpControllingField(cursors, record, indent);
  if (record != nullptr) {
    if (record->repeatInd != 0) dumpLine(indent, "REPEATING");
    if (record->optionalInd != 0) dumpLine(indent, "OPTIONAL");
    // The kinds are told apart by number; a value other than 3 or 1 adds no line.
    if (record->compoundInd == 3) dumpLine(indent, "COMPOUND ALTERNATIVE");
    if (record->compoundInd == 1) dumpLine(indent, "COMPOUND ORDINAL");
  }
  dumpComponents(cursors, indent + 1);
  std::fflush(stderr);
}

void OutputFormat::dumpControllingField(const FieldCursorStack& cursors, const FormatComponent* record,
                                        int indent) const {
  if (record == nullptr) {
    dumpLine(indent, "NO controlling field because not a component.");
    return;
  }
  // An iterator of -1 means that no field controls the component, so no name is looked up.
  if (record->controllingIterator == -1) {
    dumpLine(indent, "No controlling field!");
    return;
  }
  dumpIndent(indent);
  std::fprintf(stderr, "Controlling field iterator ID: %d\n", record->controllingIterator);
  const char* field = cursors.fieldName(record->controllingFieldId);
  dumpIndent(indent);
  // Passing a null pointer to %s is undefined, so an unknown field id prints an empty name.
  std::fprintf(stderr, "Controlling field: %s\n", field != nullptr ? field : "");
}

// Prints nothing by default; a format with components overrides it.
void OutputFormat::dumpComponents(const FieldCursorStack&, int) const {}
