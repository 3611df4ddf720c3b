/*
 * Keeps one code slot per kind of failure and turns a numeric code into its fixed English text.
 * set() stores a code in the slot its kind selects, and code() reads the slot of the kind set
 * last, so a database code and an application code can be held side by side. rmgrCodeText() needs
 * no record: it turns the distance from the top of a code range into an index into one of two
 * tables, so the order of the texts is part of the code numbering. The record's own text is a
 * separate heap copy, which setting a code neither writes nor clears.
 */
#include "rules/rmgr/records/ZQRMgrError.h"

#include <cstring>
#include <new>

namespace {

// Database failures, -2501 to -2564, in order.
const char* const kDatabaseTexts[] = {
    "DB error",
    "DB error Counter Insert",
    "DB error Counter Update",
    "DB error Counter Instance Insert",
    "DB error Counter Instance Update",
    "DB error Application Group Insert",
    "DB error message type insert (format)",
    "DB error message type insert",
    "DB error rule insert",
    "DB error rule update",
    "DB error argument op insert",
    "DB error argument insert (Arg)",
    "DB error argument op update",
    "DB error subscription list insert",
    "DB error subscription master insert",
    "DB error action insert",
    "DB error application group read",
    "DB error message type read",
    "DB error rule read",
    "DB error subscription list read",
    "DB error subscription master read",
    "DB error subscription action read",
    "DB error message type read (message id)",
    "DB error operator read",
    "DB error operator type read",
    "DB error argument read",
    "DB error counter read",
    "DB error counter instance read",
    "DB error operation read",
    "DB error unreferenced operations",
    "DB error argument update",
    "DB error subscription multi-read",
    "DB error options not found",
    "DB error option delete",
    "DB error action resequence",
    "DB error option resequence",
    "DB error delete all arguments failed",
    "DB error delete all list subscriptions failed",
    "DB error delete all subscription masters failed",
    "DB error delete all actions failed",
    "DB error operation decrement",
    "DB error delete rule",
    "DB error delete arguments",
    "DB error delete operation",
    "DB error delete actions",
    "DB error delete subscriptions",
    "DB error resequence multiple options",
    "DB error option insert",
    "DB error get max action",
    "DB error get max option",
    "DB error move action",
    "DB error move option",
    "DB error resequence multiple actions",
    "DB error update action",
    "DB error update option",
    "DB error update subscription",
    "DB error option read",
    "DB error get max argument",
    "DB error application group update",
    "DB error get version failed",
    "DB error update field name failed",
    "DB error get max boolean operator",
    "DB error boolean operator add failed",
    "DB error boolean operator update failed",
};

// Application failures, -2600 to -2698, in order. Several texts end in a
// blank: the caller appends the place in the expression.
const char* const kApplicationTexts[] = {
    "Invalid application group parameters",
    "Error application group already exists",
    "Error application group does not exist",
    "Invalid message type parameters",
    "Error message type already exists",
    "Error message type does not exist",
    "Error format name does not exist",
    "Invalid rule parameters",
    "Error rule name already exists",
    "Error rule name does not exist",
    "Invalid operator parameters",
    "Invalid argument parameters",
    "Invalid subscription parameters",
    "Error subscription name already exists",
    "Error subscription name does not exist",
    "Invalid action parameters",
    "Error action does not exist",
    "Invalid option parameters",
    "Error during conversion",
    "No more actions",
    "No more operators",
    "No more arguments",
    "Invalid rules management object passed in",
    "Feature not implemented",
    "Argument does not exist",
    "Operation does not exist",
    "Unknown operator type",
    "No more subscriptions",
    "No more rules",
    "Action does not exist",
    "Option does not exist",
    "App id corrupted",
    "Msg id corrupted",
    "No more options",
    "Export app name failed",
    "Export message name failed",
    "Export rule failed",
    "Export argument failed",
    "Export subscription failed",
    "Export action failed",
    "Export option failed",
    "No more messages",
    "No more applications",
    "Error reading import file",
    "Error importing application",
    "Invalid import / export type",
    "Error importing message type",
    "Error importing rule",
    "Memory allocation failure",
    "Error importing argument",
    "Error importing subscription",
    "Error importing action",
    "Error importing option",
    "Unsupported version",
    "Decoding failure",
    "Cannot add permission to owner",
    "No permission to read",
    "No permission to update",
    "Permission list read failure",
    "No more permissions",
    "Error exporting version",
    "Error exporting permissions",
    "Subscription already exists in the rule-set",
    "Failed to add to the import inventory",
    "Failed to add to an action list",
    "Invalid field name parameter",
    "Invalid date/time format in argument",
    "Invalid non-numeric date/time value in argument",
    "Invalid year in argument",
    "Invalid month in argument",
    "Invalid day in argument",
    "Invalid hour in argument",
    "Invalid minute in argument",
    "Invalid second in argument",
    "Unbalanced quotes in expression after ",
    "Invalid Rules Operator in expression in ",
    "Expression missing Rules Operator after ",
    "Rules Operator missing comparison value or field name in expression after ",
    "Unbalanced parentheses in expression in ",
    "Expected terminal in expression after ",
    "Arguments must be active for Kestrix 4.0+",
    "Must Use ZQRMgrUpdateExpression to perform desired update",
    "Trailing characters found in expression in/after ",
    "Missing operand in boolean expression before/after ",
    "Cannot delete item if not owner",
    "Subscription is used by a rule - cannot delete",
    "Invalid component type as parameter",
    "Invalid or missing component parameter",
    "Invalid or missing change owner parameter",
    "Invalid or missing component owner parameter",
    "Subscription list read failure",
    "Rule list read failure",
    "Error importing permission",
    "Cannot compare against empty strings - use existence operator ",
    "Invalid option value for putqueue QLV_FORMAT option",
    "Invalid option value for putqueue QLV_PROPAGATE option",
    "Invalid option value for putqueue QLV_PERSIST option",
    "Invalid option value for putqueue QLV_EXPIRY option",
    "Invalid option value for reformat option",
};

// -2501 down to -2564 is 64 codes, one text each. The check catches an entry left out or added,
// and also a lost comma, which would join two literals into one; it can't catch two texts that
// changed places.
static_assert(sizeof kDatabaseTexts / sizeof kDatabaseTexts[0] == 64);
// -2600 down to -2698 is 99 codes. A further code needs its text at the end of the table, a new
// count here and a new lower bound in rmgrCodeText, all together.
static_assert(sizeof kApplicationTexts / sizeof kApplicationTexts[0] == 99);

}  // namespace

// The text has to start as null, because setText and the destructor both delete whatever the
// pointer holds.
ZQRMgrError::ZQRMgrError()
    : kind(kRMgrApplicationError),
      source(kRMgrFromRuleManager),
      databaseCode(kRMgrNoError),
      applicationCode(kRMgrNoError),
      text(nullptr) {}

// The array form of delete matches the new char[] in setText, and deleting null does nothing. The
// class can't be copied, so no second record frees the same text.
ZQRMgrError::~ZQRMgrError() { delete[] text; }

// Kind and source are overwritten on each call, so leaving out the source puts it back to the rule
// manager. The code isn't compared with the ranges of the tables: a permission code such as -5021
// is stored as it comes.
void ZQRMgrError::set(int newKind, int code, int newSource) {
  kind = newKind;
  source = newSource;
  // code() makes the same test, so a kind that is neither 1 nor 2 is written to and read from the
  // application slot alike.
  if (newKind == kRMgrDatabaseError) {
    databaseCode = code;
  } else {
    applicationCode = code;
  }
}

// The argument must not point into the record's present text, since that is freed before the new
// one is read. The source is left as it was; a caller that wants source 4 passes it to set().
void ZQRMgrError::setText(const char* newText) {
  delete[] text;
  // Cleared before the early return, so that a null argument leaves no pointer to freed memory
  // behind.
  text = nullptr;
  if (newText == nullptr) return;
  size_t length = std::strlen(newText);
  // When memory runs out the record ends up with a null text instead of throwing, so readers have
  // to expect null. The extra byte is for the NUL, which the copy below brings along; an empty
  // text therefore still gets a block of its own and differs from null.
  text = new (std::nothrow) char[length + 1];
  if (text != nullptr) std::memcpy(text, newText, length + 1);
}

// The codes run downwards, so the upper bound of a range is its first code and index 0 of its
// table.
const char* rmgrCodeText(int code) {
  // For -2509 the index is -2501 + 2509 = 8, the ninth text, "DB error rule insert".
  if (code <= -2501 && code >= -2564) return kDatabaseTexts[-2501 - code];
  // This range begins at the round number: -2600 is index 0 and -2674 is index 74.
  if (code <= -2600 && code >= -2698) return kApplicationTexts[-2600 - code];
  // Reached by -2500, by the gap from -2565 to -2599 and by the permission codes around -5000, so
  // callers must handle null before printing.
  return nullptr;
}
