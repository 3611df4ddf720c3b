// The second build reads rules from its database sessions (types 1 and 2)
// once their loader is part of it; none from queue-manager sessions.
#include "rules/include/RulesDbLoader.h"

const RulesDbLoader* RulesDbLoaderFor(int /*dbmsType*/) { return nullptr; }
