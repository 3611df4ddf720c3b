// The second build reads format definitions from its database sessions
// (types 1 and 2) once their loader is part of it; none from queue-manager
// sessions.
#include "formatter/src/loader/FormatDbLoader.h"

const FormatDbLoader* FormatDbLoaderFor(int /*dbmsType*/) { return nullptr; }
