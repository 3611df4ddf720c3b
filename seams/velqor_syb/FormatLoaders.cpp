// The second build reads format definitions from its database sessions
// (types 1 and 2) through their stored procedures; none from queue-manager
// sessions.
#include "formatter/src/loader/FormatDbLoader.h"
#include "sqlapi/DbmsType.h"
#include "sqlsvr/loaders/SybFormatLoader.h"

namespace {

constexpr FormatDbLoader kDatabaseLoader = {
    .getFormatId = sybGetFormatId,
    .loadInFlat = sybLoadFlatFormat,
    .loadOutputFields = sybLoadOutputFields,
    .getOutMaster = sybGetOutMaster,
    .loadInCompound = sybLoadInCompound,
    .loadOutCompound = sybLoadOutCompound,
    .getAllControlDescs = sybGetAllControlDescs,
    .getControlType = sybGetControlType,
    .getCollectionItems = sybGetCollectionItems,
    .getExit = sybGetExit,
    .getSubstitutions = sybGetSubstitutions,
    .getDefault = sybGetDefault,
    .getSubstring = sybGetSubstring,
    .getFix = sybGetFix,
    .getLength = sybGetLength,
    .getCase = sybGetCase,
    .getMathExp = sybGetMathExp,
    .getJustify = sybGetJustify,
    .getTrim = sybGetTrim,
    // The server's messages behind a failed call are already the session's
    // error records.
    .recordFailedCall = nullptr,
};

}  // namespace

const FormatDbLoader* FormatDbLoaderFor(int dbmsType) {
  return dbmsType == kDbmsSybase || dbmsType == kDbmsSybase2 ? &kDatabaseLoader : nullptr;
}
