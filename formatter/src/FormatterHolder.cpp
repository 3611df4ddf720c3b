/*
 * Brackets the life of one formatter with retains and releases of the process-wide objects it
 * shares with others.
 */
#include "formatter/src/FormatterHolder.h"

#include <new>

#include "formatter/src/Formatter.h"
#include "formatter/src/controls/LoadedControlRegistry.h"
#include "formatter/src/types/DataTypeRegistry.h"
#include "formatter/src/types/DateTimePatternCache.h"

FormatterHolder::FormatterHolder(DbmsSession* session) : FormatterHolder(session, nullptr) {}

FormatterHolder::FormatterHolder(DbmsSession* session, ZQFunctionKeyPairCollection* callbacks) {
  retainDataTypes();
  retainDateTimeDescriptions();
  retainLoadedControls();
  formatter_ = createFormatter(session, this, callbacks);
}

FormatterHolder::~FormatterHolder() {
  // The formatter goes first, while everything it uses is still retained; the releases then undo
  // the constructor's retains in reverse order.
  delete formatter_;
  releaseLoadedControls();
  releaseDateTimeDescriptions();
  releaseDataTypes();
}

Formatter* FormatterHolder::createFormatter(DbmsSession* session, FormatterHolder* owner,
                                            ZQFunctionKeyPairCollection* callbacks) {
  return new (std::nothrow) Formatter(session, owner, callbacks);
}
