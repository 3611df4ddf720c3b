/*
 * Resolves a control id to one shared object: createControl asks the registry first, and only on a
 * miss has buildControl construct the class for the type, then stores the loaded result for later
 * calls. The nesting functions are separate and share one file-level counter, which callers must
 * reset, enter and leave in balance.
 */
#include "formatter/src/controls/ControlFactory.h"

#include <string>

#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/controls/LoadedControlRegistry.h"
#include "formatter/src/controls/ZQFOutControlCollection.h"
#include "formatter/src/controls/ZQFOutCtrlCase.h"
#include "formatter/src/controls/ZQFOutCtrlDefault.h"
#include "formatter/src/controls/ZQFOutCtrlFix.h"
#include "formatter/src/controls/ZQFOutCtrlJustify.h"
#include "formatter/src/controls/ZQFOutCtrlLength.h"
#include "formatter/src/controls/ZQFOutCtrlMathExpression.h"
#include "formatter/src/controls/ZQFOutCtrlSubstitute.h"
#include "formatter/src/controls/ZQFOutCtrlSubstring.h"
#include "formatter/src/controls/ZQFOutCtrlTrim.h"
#include "formatter/src/controls/ZQFOutCtrlUserExit.h"

namespace {

int nestingCounter = 0;

// A new control of the type read from the database (loaded or not), or
// null when the type names no control.
ZQFControlCollectionPart* buildControl(DbmsSession* session, int controlId, int controlType) {
  using Collection = ZQFOutControlCollection;
  switch (controlType) {
    case Collection::kSubstitute:
      return new ZQFOutCtrlSubstitute(session, controlId);
    case Collection::kFix:
      return new ZQFOutCtrlFix(session, controlId);
    case Collection::kDefault:
      return new ZQFOutCtrlDefault(session, controlId);
    case Collection::kLength:
      return new ZQFOutCtrlLength(session, controlId);
    case Collection::kSubstring:
      return new ZQFOutCtrlSubstring(session, controlId);
    case Collection::kCase:
      return new ZQFOutCtrlCase(session, controlId);
    case Collection::kUserExit:
      return new ZQFOutCtrlUserExit(session, controlId);
    case Collection::kMathExpression:
      return new ZQFOutCtrlMathExpression(session, controlId);
    case Collection::kJustify:
      return new ZQFOutCtrlJustify(session, controlId);
    case Collection::kCollection:
      return new ZQFOutControlCollection(session, controlId);
    case Collection::kTrim:
      return new ZQFOutCtrlTrim(session, controlId);
    default:
      return nullptr;
  }
}

}  // namespace

int createControl(DbmsSession* session, int controlId, int controlType, ZQFControlCollectionPart*& out) {
  // Here 0 means found. A hit returns the registered control by id alone, so controlType is not
  // compared with it.
  if (lookupLoadedControl(controlId, out) == 0) return 0;
  ZQFControlCollectionPart* control = buildControl(session, controlId, controlType);
  // An unknown type fails without raising an error here, unlike a failed load.
  if (control == nullptr) return 1;
  if (!control->isLoaded()) {
    // The message text comes from the control, so it is raised before the delete.
    FormatterErrorManager::raise(kFmtControlNotLoaded, control->loadFailureText().c_str());
    delete control;
    return 1;
  }
  // Unlike the lookup, store answers 0 for failure; out is set only once the control is
  // registered.
  if (loadedControlRegistry().store(controlId, control) == 0) return 1;
  out = control;
  return 0;
}

// Tests the depth before adding one, so from 0 a limit of 2 would admit three entries and refuse
// the fourth. A refused entry is counted too and needs its own leave to keep the balance.
int enterCollectionNesting() { return nestingCounter++ <= kMaxCollectionNesting ? 1 : 0; }

void leaveCollectionNesting() { --nestingCounter; }

void resetCollectionNesting() { nestingCounter = 0; }
