#include "formatter/src/base/FormatterErrorMessages.h"

#include <cstdio>

namespace {

constexpr int32_t kFirstCode = 1000;

// Texts of the codes 1000 to 1079, in order.
const char* const kMessages[] = {
    "Unknown code or no error",
    "Mandatory output field %s has no data due to either no associated input "
    "field OR using an access mode of Not Applicable with an input field OR "
    "using no data producing Output Operation (math expression, user exit or "
    "default value)",
    "Input format %s not in database",
    "%d trailing characters %b after message parse",
    "Output format %s not in database",
    "Mandatory input field %s (data type %s) has invalid data: %b",
    "Could not parse entire message into fields",
    "Tag field %s parsed with 0 length",
    "Not all fields found.  Missing field: %s",
    "Output message has zero length",
    "End of sibling sequence",  // 1010
    "Error creating rules engine",
    "Error evaluating rules",
    "Error reading output format control: %s from database",
    "%s",
    "Option not found after rules evaluation",
    "Action 'OutputFormatControl' not found after rules evaluation",
    "Multiple controls returned from rules for field: %s.  Control %s and "
    "control %s",
    "Invalid output format name %s returned from rules",
    "Invalid format control name %s returned from rules",
    "No mathematical expression to parse (NULL expression string)",  // 1020
    "Mathematical expression parse failed: %s",
    "Invalid mathematical expression precision value: %s",
    "%s",
    "%s",
    "%s",
    "Null DBMS session pointer",
    "Null input message buffer pointer",
    "Null input format name",
    "Null output format name",
    "Field %s not found",  // 1030
    "Field in domain %d not found",
    "Unable to load format %s",
    "Cannot find field group",
    "Sequence break occurred",
    "Infinite loop detected while parsing format: %s",
    "Negative message length is invalid: %d",
    "Repeat count field not found prior to repeating component",
    "Boolean control evaluated to FALSE",
    "Tarsk Field specified too wide",
    "Tarsk Field Decimal Location specified out of range",  // 1040
    "Parse or Reformat called without supplying an input message",
    "Reformat called without supplying an output format",
    "Syntax error in regular expression %s for input field %s : %s",
    "Fatal error encountered in thread library component",
    "Memory allocation attempt failed",
    "Initialization of thread-safe mechanism failed",
    "User Defined Type, Input Field Validation, no validation function found, "
    "validation name %s",
    "User Defined Type, Input Field Validation, Name/Value Pair and Runtime "
    "pointer callback returned failure, validation name %s",
    "User Defined Type, Input Field Validation, Name/Value Pair callback "
    "returned failure, validation name %s",
    "User Defined Type, Input Field Validation, Runtime pointer callback "
    "returned failure, validation name %s",  // 1050
    "User Defined Type, Input Field Validation, no-user-parameters callback "
    "returned failure, validation name %s",
    "Corrupt formatter DB data detected",
    "Conversion to output type failed for %s",
    "Repeat termination delimiter %b not found for repeating format %s",
    "Infinite loop detected mapping fields for format %s (possible cause: "
    "compound format using normal access mode controls)",
    "Mandatory input field %s not found",
    "Output format %s not found",
    "Access mode specified for field %s in format %s requires controlling "
    "field",
    "Zero length substring for output field %s invalid",
    "%s field (data type %s) has invalid data %b",  // 1060
    "Output field %s (data type %s) mapped to input field %s at byte offset "
    "%d has invalid data %b",
    "Failed to determine correct machine type endian of type Int4",
    "Conversion of (data type %s) %s %s (data type %s) failed for %s, of "
    "length %d",
    "Data Type (%d) invalid",
    "Data Overflow for data %s (datatype %s)",
    "Output Mandatory format %s contains no fields",
    "Data (%b) has odd length (%d) or cannot be converted to Binary",
    "Y2K-Conversion of (data type %s, base data type %s ) to Internal ISO "
    "AsciiString representation failed for %b, Format Attr Id %d, Century "
    "%d, Year Cut-off %d",
    "Invalid component (%s = %d) in %s data %b",
    "Invalid year cut-off (%d)",  // 1070
    "Cannot resolve datatype (%s) from supplied parameters. %s",
    "[Parse Debugger] Bad output stream",
    "[Parse Debugger] Debug mode is already on",
    "[Parse Debugger] Failed to assign debug object",
    "[Parse Debugger] Invalid debug category",
    "[Parse Debugger] Invalid verbose level",
    "Error loading %s",
    "Sub-control Error: %s",
    "Cannot create datatype %d in output field control %s",
};
constexpr int32_t kMessageCount = sizeof(kMessages) / sizeof(kMessages[0]);
static_assert(kMessageCount == 80, "codes 1000 to 1079");

// Texts of the field extraction codes -1 to -9, in order.
const char* const kExtractionMessages[] = {
    "Exact length %d is too large for input field %s",
    "Message length %d is too large",
    "Minimum length %d is too large for input field %s",
    "Delimiter %b not found for input field %s",
    "White space not found for input field %s",
    "Literal %b not found for input field %s",
    "Literal delimiter %b not found for input field %s",
    "No match for regular expression %b for input field %s",
    "Regular expression delimiter %b not found for input field %s",
};
constexpr int32_t kExtractionCount =
    sizeof(kExtractionMessages) / sizeof(kExtractionMessages[0]);

// A whole text made elsewhere (the user-exit control's own message).
constexpr int32_t kPassThroughCode = 1099;

const int32_t kWarningCodes[] = {1007, 1008, 1009, 1010, 1034,
                                 1038, 1039, 1040, 1041, 1042};

}  // namespace

const char* formatterErrorMessage(int32_t code) {
  if (code >= kFirstCode && code < kFirstCode + kMessageCount)
    return kMessages[code - kFirstCode];
  if (code == kPassThroughCode) return "%s";
  if (code < 0 && code >= -kExtractionCount)
    return kExtractionMessages[-code - 1];
  return kMessages[0];
}

const char* formatterErrorSkeleton(int32_t code) {
  for (int32_t warning : kWarningCodes) {
    if (code == warning) return "WarnSkel";
  }
  return "CritSkel";
}

void dumpIndent(int n) {
  for (int i = 0; i < n; ++i) fputs("  |", stderr);
}

void dumpTitle(const char* text, int hasIndex, int index) {
  if (text == nullptr) return;
  fprintf(stderr, "=====%s", text);
  if (hasIndex != 0) fprintf(stderr, "[%d]", index);
  fputs("=====\n", stderr);
  fflush(stderr);
}
