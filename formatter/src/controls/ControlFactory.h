// Builds output controls by control type, reading their settings through
// the load dispatch, and keeps what loaded in the LoadedControlRegistry so
// that each control id is read once per process.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_CONTROLFACTORY_H_
#define ZQ_FORMATTER_SRC_CONTROLS_CONTROLFACTORY_H_

class DbmsSession;
class ZQFControlCollectionPart;

// The registry's control of the id when there is one (no database read);
// otherwise a new control of the type, read from the database, registered
// under the id. 0 and the control, or non-zero (out null) when the type
// names no control or the control could not be loaded (error kFmtControlNotLoaded raised
// with the control's class name and id).
int createControl(DbmsSession* session, int controlId, int controlType, ZQFControlCollectionPart*& out);

// Nested collection loads count their depth in one process-wide counter;
// each field's load starts it again at 0.
int enterCollectionNesting();
void leaveCollectionNesting();
void resetCollectionNesting();

#endif  // ZQ_FORMATTER_SRC_CONTROLS_CONTROLFACTORY_H_
