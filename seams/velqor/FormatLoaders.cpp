// The database build reads format definitions from Oracle sessions.
#include "formatter/src/loader/FormatDbLoader.h"
#include "formatter/src/loader/OraCompoundLoader.h"
#include "formatter/src/loader/OraControlDetailLoader.h"
#include "formatter/src/loader/OraControlListLoader.h"
#include "formatter/src/loader/OraControlTypeLoader.h"
#include "formatter/src/loader/OraFormatLoader.h"
#include "formatter/src/loader/OraOutFieldLoader.h"
#include "formatter/src/loader/OraOutMasterLoader.h"
#include "oracle/OraErrorText.h"
#include "sqlapi/DbmsType.h"

namespace {

// The initializers must keep the order in which FormatDbLoader declares its fields, or the table
// does not compile. recordFailedCall is set here but null in the velqor_syb table, so code that
// serves both builds cannot count on it.
constexpr FormatDbLoader kOracleLoader = {
    .getFormatId = oraGetFormatId,
    .loadInFlat = oraLoadFlatFormat,
    .loadOutputFields = oraLoadOutputFields,
    .getOutMaster = oraGetOutMaster,
    .loadInCompound = oraLoadInCompound,
    .loadOutCompound = oraLoadOutCompound,
    .getAllControlDescs = oraGetAllControlDescs,
    .getControlType = oraGetControlType,
    .getCollectionItems = oraGetCollectionItems,
    .getExit = oraGetExit,
    .getSubstitutions = oraGetSubstitutions,
    .getDefault = oraGetDefault,
    .getSubstring = oraGetSubstring,
    .getFix = oraGetFix,
    .getLength = oraGetLength,
    .getCase = oraGetCase,
    .getMathExp = oraGetMathExp,
    .getJustify = oraGetJustify,
    .getTrim = oraGetTrim,
    .recordFailedCall = oraRecordFailedCall,
};

}  // namespace

// The table has static storage: the pointer stays valid for the whole run and is not the caller's
// to delete. Callers need a null test for types other than Oracle.
const FormatDbLoader* FormatDbLoaderFor(int dbmsType) { return dbmsType == kDbmsOracle ? &kOracleLoader : nullptr; }
