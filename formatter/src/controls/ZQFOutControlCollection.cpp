/*
 * Runs a list of controls over one output value and builds that list from the database. Loading
 * goes from resolveControl, which takes an already loaded control or finds the type of a new one,
 * to addItem, which creates it, and to append, which links it in. The loading constructor uses
 * addItem for its stored items. While applying, the output value carries the nesting depth and the
 * error trail, so nested collections share both.
 */
#include "formatter/src/controls/ZQFOutControlCollection.h"

#include <ostream>
#include <string>

#include "formatter/src/controls/ControlFactory.h"
#include "formatter/src/controls/ControlItemList.h"
#include "formatter/src/controls/ControlTypeTable.h"
#include "formatter/src/controls/ControlValue.h"
#include "formatter/src/controls/LoadedControlRegistry.h"
#include "formatter/src/loader/FormatLoader.h"
#include "schema/ids/ControlTypeIds.h"

ZQFOutControlCollection::ZQFOutControlCollection() : ZQFOutControlCollection(0) {}

ZQFOutControlCollection::ZQFOutControlCollection(int controlId) : ZQFControlCollectionPart(controlId) {}

ZQFOutControlCollection::ZQFOutControlCollection(DbmsSession* session, int controlId)
    : ZQFControlCollectionPart(controlId) {
  ControlItemList items;
  // An early return here or in the loop leaves the collection not loaded, even if some items were
  // already appended.
  if (fmtDbGetCollectionItems(session, controlId, &items, nameBuffer()) != 1) return;
  for (int i = 0; i < items.count(); ++i) {
    if (addItem(session, items.at(i).childId, items.at(i).controlType) != 0) return;
  }
  markLoaded();
}

ZQFOutControlCollection::ZQFOutControlCollection(const ZQFOutControlCollection& other)
    : ZQFControlCollectionPart(other), producesData_(other.producesData_), controls_(other.controls_) {}

ZQFOutControlCollection& ZQFOutControlCollection::operator=(const ZQFOutControlCollection& other) {
  ZQFControlCollectionPart::operator=(other);
  producesData_ = other.producesData_;
  controls_ = other.controls_;
  return *this;
}

ZQFOutControlCollection::~ZQFOutControlCollection() = default;

// A collection with id 0 has an empty class name, so its own line in a trail starts with "->"
// after the plus signs.
const char* ZQFOutControlCollection::className() const { return controlId() != 0 ? "ZQFOutControlCollection" : ""; }

// The nodes are walked directly rather than through a list iterator, which
// would be made and registered with the list for every field of every
// message; applying controls never changes the list.
int ZQFOutControlCollection::apply(ControlValue& input, ControlValue& output) {
  // The depth sets the number of plus signs in the trail and must be taken back on failure too,
  // which is why the loop breaks instead of returning.
  output.setDepth(output.depth() + 1);
  int result = 0;
  for (ZQLinkNode* node = controls_.head(); node != nullptr; node = node->next) {
    auto* control = static_cast<ZQFControlCollectionPart*>(node->item);
    if (control->apply(input, output) != 0) {
      // A nested collection has already written its own trail by now, so the innermost level comes
      // first.
      writeTrail(output, control);
      result = 2;
      break;
    }
  }
  output.setDepth(output.depth() - 1);
  return result;
}

void ZQFOutControlCollection::writeTrail(ControlValue& output, const ZQFControlCollectionPart* failing) const {
  const std::string depth(output.depth() > 0 ? static_cast<size_t>(output.depth()) : 0, '+');
  // Goes from last to first and lists controls that never ran as well: if B of A, B, C fails, the
  // lines are C, B with the error mark, then A.
  for (ZQLinkNode* node = controls_.tail(); node != nullptr; node = node->previous) {
    auto* control = static_cast<const ZQFControlCollectionPart*>(node->item);
    output.trail() << depth << control->className() << "->" << control->name();
    if (control == failing) output.trail() << " <<===== ERROR";
    output.trail() << "\n";
  }
}

void ZQFOutControlCollection::dump(std::ostream& stream, int indent) const {
  ZQFControlCollectionPart::dump(stream, indent);
  for (ZQLinkNode* node = controls_.head(); node != nullptr; node = node->next) {
    static_cast<const ZQFControlCollectionPart*>(node->item)->dump(stream, indent + 2);
  }
}

// Returns 0 on success. A 1 means that creating or appending the control failed; other codes come
// straight from resolveControl.
int ZQFOutControlCollection::load(DbmsSession* session, int controlId) {
  resetCollectionNesting();
  int controlType = 0;
  const int resolved = resolveControl(session, controlId, controlType);
  if (resolved != 1) return resolved;
  return addItem(session, controlId, controlType) == 0 ? 0 : 1;
}

// Here 0 means a loaded control was appended and nothing is left to do, while 1 means the type is
// known and the control must still be created. Higher values are failures.
int ZQFOutControlCollection::resolveControl(DbmsSession* session, int controlId, int& controlType) {
  ZQFControlCollectionPart* loaded = nullptr;
  if (lookupLoadedControl(controlId, loaded) == 0) {
    if (controls_.append(loaded) == 0) return 2;
    producesData_ = loaded->producesData();
    return 0;
  }
  ControlTypeTable& table = controlTypeTable();
  // A loaded count of 0 means the type table has not been filled yet, so the bulk read is repeated
  // until one yields entries.
  if (table.loadedCount() == 0) {
    if (fmtDbGetAllControlDescs(session, &table) != 1) return 3;
    table.setLoadedCount(table.count());
    if (table.loadedCount() == 0) return 4;
  }
  const int known = table.lookup(controlId, controlType);
  if (known == 0) return 1;
  if (known == 3) return 8;
  int stored = 0;
  // The table does not know the id, so its type is asked for singly and then placed in the table
  // for later lookups.
  if (fmtDbGetControlType(session, controlId, &stored) != 1 || stored == kControlNone) return 6;
  table.place(controlId, stored);
  controlType = stored;
  return 1;
}

int ZQFOutControlCollection::addItem(DbmsSession* session, int controlId, int controlType) {
  ZQFControlCollectionPart* control = nullptr;
  if (controlType == kCollection) {
    if (enterCollectionNesting() == 0) return 1;
    const int created = createControl(session, controlId, controlType, control);
    // The level is given back before the result is checked, so a failed creation does not use up
    // nesting depth for later items.
    leaveCollectionNesting();
    if (created != 0) return created;
  } else if (createControl(session, controlId, controlType, control) != 0) {
    return 1;
  }
  // append answers 1 for success, the opposite of this method, so its answer is turned round.
  return append(control) == 1 ? 0 : 1;
}

int ZQFOutControlCollection::append(ZQFControlCollectionPart* control) {
  if (controls_.append(control) == 0) return 0;
  // One producing control is enough for the whole collection, and later ones that produce nothing
  // do not clear it.
  if (control->producesData()) producesData_ = 1;
  return 1;
}

void ZQFOutControlCollection::setLoaded(const char* name) {
  // The name has to be set first, because markLoaded trims what is in the buffer.
  setName(name);
  markLoaded();
}
