#include "formatter/src/loader/FormatLoader.h"

#include "formatter/src/model/FlatInputFormat.h"
#include "formatter/src/model/FlatOutputFormat.h"
#include "formatter/src/loader/OraCompoundLoader.h"
#include "formatter/src/loader/OraControlDetailLoader.h"
#include "formatter/src/loader/OraControlListLoader.h"
#include "formatter/src/loader/OraControlTypeLoader.h"
#include "formatter/src/loader/OraFormatLoader.h"
#include "formatter/src/loader/OraOutFieldLoader.h"
#include "formatter/src/loader/OraOutMasterLoader.h"
#include "oracle/OraErrorText.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"
#include "tools/thread/ZQMutexLocker.h"

namespace {

enum class SessionCheck { kRefused, kOtherDbms, kOracle };

SessionCheck checkSession(DbmsSession* session) {
  if (session == nullptr) return SessionCheck::kRefused;
  ZQMutex* mutex = session->mutex();
  if (mutex == nullptr || !mutex->isValid()) return SessionCheck::kRefused;
  return session->dbmsType() == kDbmsOracle ? SessionCheck::kOracle : SessionCheck::kOtherDbms;
}

// Runs the loader with the session's mutex held; `otherDbms` is the result
// for a session this build does not serve.
template <class Loader>
int dispatch(DbmsSession* session, int otherDbms, Loader loader) {
  switch (checkSession(session)) {
    case SessionCheck::kRefused:
      return 0;
    case SessionCheck::kOtherDbms:
      return otherDbms;
    case SessionCheck::kOracle:
      break;
  }
  ZQMutexLocker lock(session->mutex());
  int result = loader();
  if (result == 0) oraRecordFailedCall(session, __FILE__, __LINE__);
  return result;
}

}  // namespace

int fmtDbGetFormatId(DbmsSession* session, const char* name, int inputInd, int* formatId, int* compoundInd) {
  return dispatch(session, -1, [&] { return oraGetFormatId(session, name, inputInd, formatId, compoundInd); });
}

int fmtDbLoadInFlat(FlatInputFormat* format, DbmsSession* session) {
  if (format == nullptr) return 0;
  int result = dispatch(session, 0, [&] { return oraLoadFlatFormat(format, session); });
  format->setLoaded(result == 1 ? 1 : 0);
  return result;
}

int fmtDbLoadOutFlat(Formatter* formatter, FlatOutputFormat* format, DbmsSession* session) {
  if (format == nullptr) return 0;
  int result = dispatch(session, 0, [&] {
    return oraLoadOutputFields(formatter, &format->fields(), session, format->id());
  });
  format->setLoaded(result == 1 ? 1 : 0);
  return result;
}

int fmtDbGetOutMaster(DbmsSession* session, Formatter* formatter, const char* controlName,
                      OutputFieldDef* definition) {
  return dispatch(session, 0, [&] { return oraGetOutMaster(session, formatter, controlName, definition); });
}

int fmtDbLoadInCompound(CompoundInputFormat* format, DbmsSession* session, FormatList* formats) {
  return dispatch(session, 0, [&] { return oraLoadInCompound(format, session, formats); });
}

int fmtDbLoadOutCompound(Formatter* formatter, CompoundOutputFormat* format, DbmsSession* session,
                         FormatList* formats) {
  return dispatch(session, 0, [&] { return oraLoadOutCompound(formatter, format, session, formats); });
}

int fmtDbGetAllControlDescs(DbmsSession* session, ControlTypeTable* table) {
  return dispatch(session, 0, [&] { return oraGetAllControlDescs(session, table); });
}

int fmtDbGetControlType(DbmsSession* session, int controlId, int* controlType) {
  return dispatch(session, 0, [&] { return oraGetControlType(session, controlId, controlType); });
}

int fmtDbGetCollectionItems(DbmsSession* session, int controlId, ControlItemList* items,
                            char* controlName) {
  return dispatch(session, 0, [&] { return oraGetCollectionItems(session, controlId, items, controlName); });
}

int fmtDbGetExit(DbmsSession* session, int controlId, char* exitRoutine, char* controlName) {
  return dispatch(session, 0, [&] { return oraGetExit(session, controlId, exitRoutine, controlName); });
}

int fmtDbGetSubstitutions(DbmsSession* session, int controlId, SubstitutionPairList* pairs,
                          char* controlName) {
  return dispatch(session, 0, [&] { return oraGetSubstitutions(session, controlId, pairs, controlName); });
}

int fmtDbGetDefault(DbmsSession* session, int controlId, int* valueLength, char* value, char* controlName) {
  return dispatch(session, 0, [&] { return oraGetDefault(session, controlId, valueLength, value, controlName); });
}

int fmtDbGetSubstring(DbmsSession* session, int controlId, char* padCharacter, int* start, int* length,
                      char* controlName) {
  return dispatch(session, 0,
                  [&] { return oraGetSubstring(session, controlId, padCharacter, start, length, controlName); });
}

int fmtDbGetFix(DbmsSession* session, int controlId, int* valueLength, char* value, int* placeId,
                int* nullActionInd, char* controlName) {
  return dispatch(session, 0, [&] {
    return oraGetFix(session, controlId, valueLength, value, placeId, nullActionInd, controlName);
  });
}

int fmtDbGetLength(DbmsSession* session, int controlId, int* literalLength, char* literal, int* dataLength,
                   char* controlName) {
  return dispatch(session, 0, [&] {
    return oraGetLength(session, controlId, literalLength, literal, dataLength, controlName);
  });
}

int fmtDbGetCase(DbmsSession* session, int controlId, int* caseId, char* controlName) {
  return dispatch(session, 0, [&] { return oraGetCase(session, controlId, caseId, controlName); });
}

int fmtDbGetMathExp(DbmsSession* session, int controlId, int* precision, int* roundingMode, char* expression,
                    char* controlName) {
  return dispatch(session, 0, [&] {
    return oraGetMathExp(session, controlId, precision, roundingMode, expression, controlName);
  });
}

int fmtDbGetJustify(DbmsSession* session, int controlId, int* justifyId, char* controlName) {
  return dispatch(session, 0, [&] { return oraGetJustify(session, controlId, justifyId, controlName); });
}

int fmtDbGetTrim(DbmsSession* session, int controlId, char* trimCharacter, int* trimId, char* controlName) {
  return dispatch(session, 0, [&] { return oraGetTrim(session, controlId, trimCharacter, trimId, controlName); });
}
