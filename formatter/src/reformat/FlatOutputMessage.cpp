/*
 * Builds a flat output message by turning output field definitions into items and mapping those
 * items to bytes. build sends each definition through buildField in order and works out its return
 * code from the BuildState they share. The bytes then leave either through length followed by
 * write, or through buildAndSerialise, which maps and writes item by item. valid_ decides whether
 * there are bytes at all, and clearForReuse restores it before another build.
 */
#include "formatter/src/reformat/FlatOutputMessage.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "formatter/src/Formatter.h"
#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/controls/ZQFOutControlCollection.h"
#include "formatter/src/debug/OutputTrace.h"
#include "formatter/src/model/FlatOutputFormat.h"
#include "formatter/src/model/OutputFieldDef.h"
#include "formatter/src/parse/FieldCursorStack.h"
#include "formatter/src/parse/FieldInstance.h"
#include "formatter/src/reformat/OutputBuffer.h"
#include "formatter/src/reformat/OutputFieldItem.h"
#include "formatter/src/reformat/OutputFieldMapping.h"

namespace {

// Fields that have a value without input: fixed, computed and conditional.
bool needsNoInput(int fieldTypeId) {
  return fieldTypeId == OutputFieldItem::kFixed || fieldTypeId == OutputFieldItem::kComputed ||
         fieldTypeId == OutputFieldItem::kConditional;
}

bool producesData(const OutputFieldDef& d) { return d.controls.producesData() != 0; }

}  // namespace

FlatOutputMessage::FlatOutputMessage(Format* format, int occurrence) : OutputMessage(format), occurrence_(occurrence) {}

FlatOutputMessage::~FlatOutputMessage() = default;

int FlatOutputMessage::firstInputPosition() const {
  for (const OutputFieldItem& item : items()) {
    if (item.inputInstance() != nullptr) return item.inputNode();
  }
  return -1;
}

int FlatOutputMessage::sameAs(const OutputMessage& other) const {
  // The class names are compared first because the cast below is valid only for another flat
  // message.
  if (std::string(className()) != other.className()) return 0;
  const auto& flat = static_cast<const FlatOutputMessage&>(other);
  if (flat.itemCount() != itemCount()) return 0;
  for (int i = 0; i < itemCount(); ++i) {
    if (!item(i)->sameAs(*flat.item(i))) return 0;
  }
  return 1;
}

int FlatOutputMessage::write(char* buffer, int offset) {
  // Matches length(), which gives 0 for an invalid message, so the offset stays where it was.
  if (!valid_) return offset;
  for (const OutputFieldItem& item : items()) offset += item.write(buffer, offset);
  return offset;
}

int FlatOutputMessage::length() {
  if (cachedLength_ != 0) return cachedLength_;
  if (!valid_) return 0;
  // Errors of the build (optional fields left out, trial paths) do not
  // count against the bytes.
  FormatterErrorManager::clearCurrent();
  int sum = 0;
  for (size_t i = 0; i < items_.count() && addPartLength(sum, items_[i].length()); ++i) {
  }
  return cachedLength_ = sum;
}

int FlatOutputMessage::buildAndSerialise(Formatter* formatter, OutMsgGroup* group, FieldInstanceTree* tree,
                                         OutputBuffer& into) {
  if (!OutputTrace::format(format(), kFlat)) {
    errorCode_ = kFmtBadStream;
    return 0;
  }
  // A false boolean field lets build return a nonzero code while valid_ is 0, so both are tested.
  if (build(formatter, group, tree, 0, -1, -1, nullptr) == 0 || !valid_) return 0;
  // As length() maps, each item here is mapped and then written at once,
  // into a buffer that grows as the bytes come.
  // The error cleared is the one the loop reads: it is looked up once.
  FormatterError* current = &FormatterErrorManager::current();
  current->clear();
  int sum = 0;
  for (OutputFieldItem& item : items()) {
    const int part = item.length();
    // Controls may run the application's code (user exits), which may make
    // another error current: it is looked up again after them.
    if (item.ranControlObjects()) current = &FormatterErrorManager::current();
    if (!addPartLength(sum, part, *current)) break;
    // An item without bytes needs no room and must not end the loop, as later items may have some.
    if (part == 0) continue;
    char* bytes = into.room(sum);
    if (bytes == nullptr) return 0;
    // sum already includes this item, so its bytes start at sum - part. After parts of 3 and 4 the
    // sum is 7 and the second item is written at offset 3.
    item.writeAt(bytes + sum - part);
    into.setLength(sum);
  }
  cachedLength_ = sum;
  into.setLength(sum);
  return sum;
}

void FlatOutputMessage::clearForReuse() {
  items_.retireAll();
  valid_ = 1;
  cachedLength_ = 0;
  errorCode_ = 0;
  failedFieldIndex_ = -1;
}

void FlatOutputMessage::failOn(int code, int k) {
  // The index counts definitions, not items, as a definition may end up without an item.
  errorCode_ = code;
  failedFieldIndex_ = k;
  valid_ = 0;
}

inline OutputFieldItem& FlatOutputMessage::nextItem(OutputFieldDef* d, FieldInstance* instance, int inputNode,
                                                    FieldInstanceTree* tree, Formatter* formatter) {
  // The arguments after the lambda are the ones reset takes, so a change to one list must be made
  // in the other.
  return items_.reuse([](OutputFieldItem& item, auto&&... args) { item.reset(args...); }, d, instance, inputNode, tree,
                      formatter->session(), formatter->exitRegistry(), occurrence_);
}

int FlatOutputMessage::build(Formatter* formatter, OutMsgGroup* group, FieldInstanceTree* tree, int, int, int iterator,
                             FormatComponent*) {
  auto* flat = static_cast<FlatOutputFormat*>(format());
  BuildState state;
  const int count = flat->fields().count();
  items_.reserve(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) {
    if (!buildField(formatter, group, tree, iterator, k, state)) return 0;
  }
  // The order of these tests matters. One mandatory field without input whose controls produce
  // data clears allAbsent and sets expectsData, so the result is kNoData; a false boolean is
  // reported only once some field had input.
  if (state.allAbsent) return kAllAbsent;
  if (!state.someInstance) return state.expectsData ? kNoData : 0;
  return state.booleanFalse ? kBooleanFalse : 1;
}

int FlatOutputMessage::buildField(Formatter* formatter, OutMsgGroup* group, FieldInstanceTree* tree, int iterator,
                                  int k, BuildState& state) {
  OutputFieldDef* own = static_cast<FlatOutputFormat*>(format())->fields().at(k);
  OutputFieldDef* d = own;
  if (own->fieldTypeId == OutputFieldItem::kRuleControlled) {
    // The rules give back either the field's own definition or another one, and the comparison
    // with own below tells which.
    d = applyRuleOutputControl(formatter, group, own, format()->name());
    if (d == nullptr) {
      valid_ = 0;
      return 0;
    }
  }
  // A replacement definition is the item's, or goes when no item is made.
  std::unique_ptr<OutputFieldDef> replacement(d != own ? d : nullptr);
  FieldInstance* instance = locateInputInstance(formatter, iterator, d);
  // The own cursor stands where the input was found: an absent instance
  // is one for many places, so the place is told by the node.
  const int inputNode = instance != nullptr ? formatter->cursors().cursor(formatter->ownCursor())->node() : -1;
  const bool mandatory = d->optionalInd == 0;
  // Fixed fields are left out of account, since they have a value whether or not any input
  // arrived.
  if (d->fieldTypeId != OutputFieldItem::kFixed && (instance != nullptr || mandatory)) state.allAbsent = false;
  // For a mandatory field an instance of length 0 counts as no value. The optional case below
  // tests only for a missing instance, so an empty optional field still becomes an item.
  const bool valueLess = instance == nullptr || instance->valueLength() == 0;
  if (mandatory && valueLess && !producesData(*d) && !needsNoInput(d->fieldTypeId)) {
    failOn(kFmtMandatoryOutputNoData, k);
    FormatterErrorManager::raise(kFmtMandatoryOutputNoData, d->fieldName);
    return 0;
  }
  if (!mandatory && instance == nullptr && !producesData(*d) && !needsNoInput(d->fieldTypeId)) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "No input field, and no data producing behavior specified.\nInput Field: %s, Output Field: %s",
                  "none", d->fieldName);
    FormatterErrorManager::raise(kFmtSubControlFailed, text);
    // The field is left out but the build goes on, which is why there can be fewer items than
    // definitions.
    return 1;
  }
  if (instance != nullptr) {
    state.someInstance = true;
    if (!OutputTrace::mapField(d, instance)) {
      failOn(kFmtBadStream, k);
      return 0;
    }
  }
  if ((d->fieldTypeId == OutputFieldItem::kBooleanPresent || d->fieldTypeId == OutputFieldItem::kBooleanEquals) &&
      !booleanFieldIsTrue(d, instance)) {
    // Unlike failOn, this neither records a field index nor stops the build. The item is still
    // made and later fields are still processed, but valid_ at 0 keeps the message from being
    // written.
    errorCode_ = kFmtBooleanFalse;
    FormatterErrorManager::raise(kFmtBooleanFalse);
    valid_ = 0;
    state.booleanFalse = true;
  }
  OutputFieldItem& item = nextItem(d, instance, inputNode, tree, formatter);
  // The item was set up with a pointer to this definition, so ownership has to move to it before
  // replacement would delete the definition on return.
  if (replacement != nullptr) item.adoptDefinition(std::move(replacement));
  // Matters only until the first input is found. An optional field that gets this far without
  // input has a value of its own or controls that produce data, so it counts as expecting data.
  if (!state.someInstance && !state.expectsData) state.expectsData = producesData(*d) || !mandatory;
  return 1;
}
