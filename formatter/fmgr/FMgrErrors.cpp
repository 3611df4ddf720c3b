/*
 * Turns the store's error codes into text: a linear search of one constant table serves single
 * codes, and the database error is extended with what the session recorded. That longer text
 * starts from the table's own entry, whose trailing newline puts the first recorded error on a new
 * line. A plain text points into static storage and must not be freed; the longer one is returned
 * by value.
 */
#include "formatter/fmgr/FMgrErrors.h"

#include "sqlapi/DbmsSession.h"

namespace {
struct ErrorText {
  int code;
  const char* text;
};

constexpr ErrorText kTexts[] = {
    {0, "no error"},
    {-2600, "functionality not implemented"},
    {-2601, "function called with incomplete arguments"},
    {-2602, "function called with inconsistent arguments"},
    {-2603, "internal inconsistency detected"},
    {-2604, "database error(s) detected\n"},
    {-2605, "database reports no data found"},
    {-2606, "database inconsistency detected"},
    {-2607, "data provided was invalid"},
    {-2608, "data type requested was invalid"},
    {-2609, "operation requested was invalid"},
    {-2610, "dataAttr field of ParseControlInfo or OutMstrCntlInfo was invalid"},
    {-2611, "fieldType field of ParseControlInfo or OutMstrCntlInfo was invalid"},
    {-2612, "control type provided was invalid"},
    {-2613, "child control with given name/type was not found"},
    {-2614, "trim must be LEFT_TRIM, RIGHT_TRIM, or LEFT_RIGHT_TRIM"},
    {-2615, "place must be PREFIX or POSTFIX"},
    {-2616, "case must be UPPER_CASE or LOWER_CASE"},
    {-2617, "justify must be LEFT_JUSTIFY, RIGHT_JUSTIFY, or CENTER_JUSTIFY"},
    {-2618, "null action must be NOT_APPLICABLE or PREFIX_AND_POSTFIX"},
    {-2619, "tagValue required for Data Field (Tag Search) field type"},
    {-2620, "fldValue required for Input Field Equals, and Literal field type"},
    {-2621, "input and output value required for Substitute control"},
    {-2622, "trim character required for Trim control"},
    {-2623, "prefix or suffix value required for PrePostFix control"},
    {-2624, "default value required for Default control"},
    {-2625, "cannot convert 4.0 features into 3.2 object"},
    {-2626, "substring must start >= 0 and have length > 0"},
    {-2627, "output master control does not have a collection as its child, and cannot accept sub-controls."},
    {-2628, "date/time fields require data only or tag/data and exact length termination"},
    {-2629, "date/time fields with 2 digit years MUST be given a yearCutoff value between 0 and 100 inclusive"},
};

// The first line takes 27 characters with its newline, which leaves 1974 for the recorded errors.
constexpr size_t kDbErrorTextLimit = 2001;

}  // namespace

const char* fmgrErrorText(int code) {
  for (const ErrorText& entry : kTexts)
    if (entry.code == code) return entry.text;
  return "unknown error";
}

std::string fmgrDbErrorText(DbmsSession* session) {
  std::string text = fmgrErrorText(kFMgrDbError);
  // A null session counts as one without errors, so the result is then the first line alone.
  int count = session ? session->errorCount() : 0;
  for (int i = 0; i < count; ++i) {
    const char* state = session->errorText(i);
    const char* dump = session->errorDump(i);
    // A null dump ends the list, while a null state only leaves the part before the colon empty.
    if (dump == nullptr) break;
    std::string line = std::string(state ? state : "") + ": " + dump + "\n";
    // Lines go in whole or not at all: at 1990 characters a line of 11 still fits, but one of 12
    // ends the loop.
    if (text.size() + line.size() > kDbErrorTextLimit) break;
    text += line;
  }
  return text;
}
