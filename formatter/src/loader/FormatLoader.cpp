/*
 * Hands each read of a format definition to the back-end loader for the session's DBMS type. An
 * fmtDb function wraps its arguments in a lambda and gives it to dispatch, which checks the
 * session, finds the loader, takes the mutex and runs the lambda; the lambda picks one entry of
 * the loader and runs it through call. The result comes back unchanged along the same path. The
 * two flat loads also write the format's loaded flag, while the compound loads leave that to the
 * loader. Nothing is kept here between calls.
 */
#include "formatter/src/loader/FormatLoader.h"

#include "formatter/src/loader/FormatDbLoader.h"
#include "formatter/src/model/FlatInputFormat.h"
#include "formatter/src/model/FlatOutputFormat.h"
#include "sqlapi/DbmsSession.h"
#include "tools/thread/ZQMutexLocker.h"

namespace {

// Runs `read` on the build's loader for the session's type with the
// session's mutex held; `otherDbms` is the result for a session of a type
// the build reads no formats from, 0 the result for an unusable session.
template <class Read>
int dispatch(DbmsSession* session, int otherDbms, Read read) {
  // An unusable session gives 0 even where otherDbms is -1, so a -1 chosen by dispatch has one
  // meaning: no loader for this type.
  if (session == nullptr) return 0;
  ZQMutex* mutex = session->mutex();
  if (mutex == nullptr || !mutex->isValid()) return 0;
  const FormatDbLoader* loader = FormatDbLoaderFor(session->dbmsType());
  // Looked up before locking, so a session of an unread type returns with its mutex untouched.
  if (loader == nullptr) return otherDbms;
  // Held until return, so the failure record below is written before another thread waiting on
  // this mutex gets the session.
  ZQMutexLocker lock(mutex);
  int result = read(*loader);
  // Exactly 0 counts as a failed read; another result is passed on without a record. __FILE__ and
  // __LINE__ expand here, so the recorded position is the same whichever read failed.
  if (result == 0 && loader->recordFailedCall != nullptr) loader->recordFailedCall(session, __FILE__, __LINE__);
  return result;
}

// Calls an entry of the build's loader; an entry the loader does not have
// reads nothing.
template <class Entry, class... Args>
int call(Entry entry, Args... args) {
  // Args are deduced by value, so pointers and numbers are copied and an object has to go by its
  // address, as fmtDbLoadOutFlat does with its fields. To dispatch, the 0 for a null entry looks
  // like a failed read, so recordFailedCall runs for it too.
  return entry != nullptr ? entry(args...) : 0;
}

}  // namespace

int fmtDbGetFormatId(DbmsSession* session, const char* name, int inputInd, int* formatId, int* compoundInd) {
  // Capturing by reference works because dispatch runs the lambda before it returns.
  return dispatch(session, -1, [&](const FormatDbLoader& loader) {
    return call(loader.getFormatId, session, name, inputInd, formatId, compoundInd);
  });
}

int fmtDbLoadInFlat(FlatInputFormat* format, DbmsSession* session) {
  // Tested before dispatch because the flag is written on the format afterwards.
  if (format == nullptr) return 0;
  int result =
      dispatch(session, 0, [&](const FormatDbLoader& loader) { return call(loader.loadInFlat, format, session); });
  // Written on every outcome, also when dispatch stopped before reading: a format loaded earlier
  // goes from 1 to 0 if it is loaded again through a session of an unread type.
  format->setLoaded(result == 1 ? 1 : 0);
  return result;
}

int fmtDbLoadOutFlat(Formatter* formatter, FlatOutputFormat* format, DbmsSession* session) {
  if (format == nullptr) return 0;
  int result = dispatch(session, 0, [&](const FormatDbLoader& loader) {
    // The entry gets the field array and the id instead of the format, so the loaded flag is set
    // here once it returns.
    return call(loader.loadOutputFields, formatter, &format->fields(), session, format->id());
  });
  format->setLoaded(result == 1 ? 1 : 0);
  return result;
}

int fmtDbGetOutMaster(DbmsSession* session, Formatter* formatter, const char* controlName, OutputFieldDef* definition) {
  return dispatch(session, 0, [&](const FormatDbLoader& loader) {
    return call(loader.getOutMaster, session, formatter, controlName, definition);
  });
}

// The format is passed on without a null test or setLoaded. loadInCompoundWith does both itself,
// and it has to set the flag before reading components so that a format containing itself ends the
// recursion.
int fmtDbLoadInCompound(CompoundInputFormat* format, DbmsSession* session, FormatList* formats) {
  return dispatch(session, 0,
                  [&](const FormatDbLoader& loader) { return call(loader.loadInCompound, format, session, formats); });
}

int fmtDbLoadOutCompound(Formatter* formatter, CompoundOutputFormat* format, DbmsSession* session,
                         FormatList* formats) {
  return dispatch(session, 0, [&](const FormatDbLoader& loader) {
    return call(loader.loadOutCompound, formatter, format, session, formats);
  });
}

int fmtDbGetAllControlDescs(DbmsSession* session, ControlTypeTable* table) {
  return dispatch(session, 0,
                  [&](const FormatDbLoader& loader) { return call(loader.getAllControlDescs, session, table); });
}

// Like the readers below, passes its out pointers straight through. When dispatch stops before the
// read, the caller's variables keep their old values, so test the result before using them.
int fmtDbGetControlType(DbmsSession* session, int controlId, int* controlType) {
  return dispatch(session, 0, [&](const FormatDbLoader& loader) {
    return call(loader.getControlType, session, controlId, controlType);
  });
}

int fmtDbGetCollectionItems(DbmsSession* session, int controlId, ControlItemList* items, char* controlName) {
  return dispatch(session, 0, [&](const FormatDbLoader& loader) {
    return call(loader.getCollectionItems, session, controlId, items, controlName);
  });
}

int fmtDbGetExit(DbmsSession* session, int controlId, char* exitRoutine, char* controlName) {
  return dispatch(session, 0, [&](const FormatDbLoader& loader) {
    return call(loader.getExit, session, controlId, exitRoutine, controlName);
  });
}

int fmtDbGetSubstitutions(DbmsSession* session, int controlId, SubstitutionPairList* pairs, char* controlName) {
  return dispatch(session, 0, [&](const FormatDbLoader& loader) {
    return call(loader.getSubstitutions, session, controlId, pairs, controlName);
  });
}

// No buffer size goes with value or controlName, so the caller must supply buffers as large as the
// loader writes.
int fmtDbGetDefault(DbmsSession* session, int controlId, int* valueLength, char* value, char* controlName) {
  return dispatch(session, 0, [&](const FormatDbLoader& loader) {
    return call(loader.getDefault, session, controlId, valueLength, value, controlName);
  });
}

int fmtDbGetSubstring(DbmsSession* session, int controlId, char* padCharacter, int* start, int* length,
                      char* controlName) {
  return dispatch(session, 0, [&](const FormatDbLoader& loader) {
    return call(loader.getSubstring, session, controlId, padCharacter, start, length, controlName);
  });
}

int fmtDbGetFix(DbmsSession* session, int controlId, int* valueLength, char* value, int* placeId, int* nullActionInd,
                char* controlName) {
  return dispatch(session, 0, [&](const FormatDbLoader& loader) {
    return call(loader.getFix, session, controlId, valueLength, value, placeId, nullActionInd, controlName);
  });
}

int fmtDbGetLength(DbmsSession* session, int controlId, int* literalLength, char* literal, int* dataLength,
                   char* controlName) {
  return dispatch(session, 0, [&](const FormatDbLoader& loader) {
    return call(loader.getLength, session, controlId, literalLength, literal, dataLength, controlName);
  });
}

int fmtDbGetCase(DbmsSession* session, int controlId, int* caseId, char* controlName) {
  return dispatch(session, 0, [&](const FormatDbLoader& loader) {
    return call(loader.getCase, session, controlId, caseId, controlName);
  });
}

// expression needs kMathExpressionSize bytes: 512 leaves room for 511 characters of joined lines
// and the NUL.
int fmtDbGetMathExp(DbmsSession* session, int controlId, int* precision, int* roundingMode, char* expression,
                    char* controlName) {
  return dispatch(session, 0, [&](const FormatDbLoader& loader) {
    return call(loader.getMathExp, session, controlId, precision, roundingMode, expression, controlName);
  });
}

int fmtDbGetJustify(DbmsSession* session, int controlId, int* justifyId, char* controlName) {
  return dispatch(session, 0, [&](const FormatDbLoader& loader) {
    return call(loader.getJustify, session, controlId, justifyId, controlName);
  });
}

int fmtDbGetTrim(DbmsSession* session, int controlId, char* trimCharacter, int* trimId, char* controlName) {
  return dispatch(session, 0, [&](const FormatDbLoader& loader) {
    return call(loader.getTrim, session, controlId, trimCharacter, trimId, controlName);
  });
}
