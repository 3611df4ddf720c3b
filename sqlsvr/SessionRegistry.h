// The process-wide list of the second back-end's sessions, and the session
// most recently constructed. The client library's message callbacks are
// given only a connection: this is how they find the session it belongs to.
// Not owning; unguarded (the libraries are single-threaded).
#ifndef ZQ_SQLSVR_SESSIONREGISTRY_H_
#define ZQ_SQLSVR_SESSIONREGISTRY_H_

#include "platform/ctlib/ctlib.h"

class SybaseSession;

// Null -> 0; otherwise appends the session, makes it the current one; 1.
int registerSession(SybaseSession* session);
// Removes the session's first entry; 1 found, 0 not. The current session
// pointer is cleared when it is this session.
int unregisterSession(SybaseSession* session);
// The first registered session whose command handle belongs to the
// connection, or null.
SybaseSession* findSessionByConnection(CtConnection* connection);
// The session most recently constructed (null once it is gone).
SybaseSession* currentSession();

#endif  // ZQ_SQLSVR_SESSIONREGISTRY_H_
