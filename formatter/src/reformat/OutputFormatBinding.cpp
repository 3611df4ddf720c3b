/*
 * Prepares the component tree of an output format for one reformat, walking compound formats depth
 * first down to the flat ones. Binding stores parent and format in each component, then lets a
 * flat format pick its component's controlling field by probing the parsed input with the
 * formatter's own cursor. Binding does not clear an earlier choice, so resetComponents has to run
 * first, or a component for which no field occurs keeps its old one.
 */
#include "formatter/src/reformat/OutputFormatBinding.h"

#include "formatter/src/Formatter.h"
#include "formatter/src/model/CompoundOutputFormat.h"
#include "formatter/src/model/FlatOutputFormat.h"
#include "formatter/src/model/FormatComponent.h"
#include "formatter/src/model/OutputFieldDef.h"
#include "formatter/src/parse/FieldCursorStack.h"
#include "formatter/src/reformat/OutputFieldMapping.h"

namespace {

// The format of component i: as bound before, else as loaded.
Format* componentFormatAt(CompoundOutputFormat* format, int i) {
  FormatComponent* record = format->components().at(i);
  if (record->componentFormat != nullptr) return record->componentFormat;
  std::vector<Format*>& formats = format->componentFormats();
  // The list may be shorter than the components; the null given then ends the recursion of both
  // callers.
  return i < static_cast<int>(formats.size()) ? formats[i] : nullptr;
}

bool drivesRepeats(int accessMode) {
  return accessMode == kAccessWithIncrement || accessMode == kAccessControlling || accessMode == kAccessRelative;
}

void chooseControllingField(Formatter* formatter, FlatOutputFormat* format, FormatComponent* record) {
  // A message at the top repeats nothing: it has no controlling field. The
  // own cursor's place is of no use afterwards, as every search of the
  // mapping sets it anew.
  if (record == nullptr) return;
  FieldCursorStack& cursors = formatter->cursors();
  const int own = formatter->ownCursor();
  const OutputFieldDef* optional = nullptr;
  for (int k = 0; k < format->fields().count(); ++k) {
    const OutputFieldDef* field = format->fields().at(k);
    if (!drivesRepeats(field->accessMode)) continue;
    cursors.moveToField(own, field->inputFieldId, 0);
    if (!cursors.found(own)) continue;
    if (field->optionalInd == 0) {
      record->setControllingField(cursors, field->inputFieldId, -1);
      return;
    }
    // Later optional fields overwrite earlier ones while the search for a mandatory field goes on:
    // with optional A and B both occurring, B is used, unless a mandatory C occurs too.
    optional = field;
  }
  if (optional != nullptr) record->setControllingField(cursors, optional->inputFieldId, -1);
}

}  // namespace

void resetComponents(OutputFormat* format) {
  if (format == nullptr || !format->isCompound()) return;
  auto* compound = static_cast<CompoundOutputFormat*>(format);
  for (int i = 0; i < compound->components().count(); ++i) {
    compound->components().at(i)->resetControllingField();
    resetComponents(static_cast<OutputFormat*>(componentFormatAt(compound, i)));
  }
}

void bindComponents(Formatter* formatter, OutputFormat* format, FormatComponent* record) {
  if (format == nullptr) return;
  if (!format->isCompound()) {
    chooseControllingField(formatter, static_cast<FlatOutputFormat*>(format), record);
    return;
  }
  auto* compound = static_cast<CompoundOutputFormat*>(format);
  for (int i = 0; i < compound->components().count(); ++i) {
    FormatComponent* component = compound->components().at(i);
    component->parentComponent = record;
    // Once stored, this format is what componentFormatAt answers on later walks.
    component->componentFormat = componentFormatAt(compound, i);
    bindComponents(formatter, static_cast<OutputFormat*>(component->componentFormat), component);
  }
}
