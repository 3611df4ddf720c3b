/*
 * Turns an error code into its message text and into one of two skeleton names, and writes the
 * title and indent pieces of diagnostic dumps to standard error. Two constant tables are the
 * source of both lookups. The first lookup builds an index from them, arrays addressed by code
 * number, and later lookups read that index. A code outside the index's range is searched for in
 * the tables instead, with the same result. The texts handed out are string literals, so callers
 * may keep the pointers and must not free them. The dump functions share no state with the
 * lookups.
 */
#include "formatter/src/base/FormatterErrorMessages.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <iterator>

#include "formatter/src/base/FormatterErrorCodes.h"

namespace {

// The text of every code, beside its name; codes without a text here read
// as kFmtNoError's.
struct CodeText {
  int32_t code;
  // A format with its own conversions, not printf's: formatRaisedText replaces "%s", "%d" and "%b"
  // in order with the arguments of the raise. It puts texts in single quotes, so a bare "%s" entry
  // raised with abc reads 'abc'.
  const char* text;
};

// The first entry must stay the kFmtNoError one, because its text is the default for every code
// not listed. The order of the others matters only if a code is listed twice, when the earlier
// entry wins. Conversions must match the raise's arguments in order and kind: kFmtTrailingBytes
// takes a number and then an ErrorBytes, and an argument of another kind is shown as empty or 0.
const CodeText kMessages[] = {
    {kFmtNoError, "Unknown code or no error"},
    {kFmtMandatoryOutputNoData,
     "Mandatory output field %s has no data due to either no associated input "
     "field OR using an access mode of Not Applicable with an input field OR "
     "using no data producing Output Operation (math expression, user exit or "
     "default value)"},
    {kFmtInputFormatNotInDb, "Input format %s not in database"},
    {kFmtTrailingBytes, "%d trailing characters %b after message parse"},
    {kFmtOutputFormatNotInDb, "Output format %s not in database"},
    {kFmtMandatoryInputInvalid, "Mandatory input field %s (data type %s) has invalid data: %b"},
    {kFmtMessageNotParsed, "Could not parse entire message into fields"},
    {kFmtTagZeroLength, "Tag field %s parsed with 0 length"},
    {kFmtFieldMissing, "Not all fields found.  Missing field: %s"},
    {kFmtOutputEmpty, "Output message has zero length"},
    {kFmtEndOfSiblings, "End of sibling sequence"},
    {kFmtRulesNotCreated, "Error creating rules engine"},
    {kFmtRulesNotEvaluated, "Error evaluating rules"},
    {kFmtControlNotRead, "Error reading output format control: %s from database"},
    {kFmtRulesError, "%s"},
    {kFmtRulesOptionMissing, "Option not found after rules evaluation"},
    {kFmtRulesActionMissing, "Action 'OutputFormatControl' not found after rules evaluation"},
    {kFmtRulesControlsConflict,
     "Multiple controls returned from rules for field: %s.  Control %s and "
     "control %s"},
    {kFmtRulesBadOutputFormat, "Invalid output format name %s returned from rules"},
    {kFmtRulesBadControl, "Invalid format control name %s returned from rules"},
    {kFmtMathNoExpression, "No mathematical expression to parse (NULL expression string)"},
    {kFmtMathParseFailed, "Mathematical expression parse failed: %s"},
    {kFmtMathBadPrecision, "Invalid mathematical expression precision value: %s"},
    {kFmtUserExitFailed, "%s"},
    {kFmtUserExitCleanupFailed, "%s"},
    {kFmtUserExitNotFound, "%s"},
    {kFmtNullSession, "Null DBMS session pointer"},
    {kFmtNullInputBuffer, "Null input message buffer pointer"},
    {kFmtNullInputFormatName, "Null input format name"},
    {kFmtNullOutputFormatName, "Null output format name"},
    {kFmtFieldNotFound, "Field %s not found"},
    {kFmtDomainFieldNotFound, "Field in domain %d not found"},
    {kFmtFormatNotLoaded, "Unable to load format %s"},
    {kFmtNoFieldGroup, "Cannot find field group"},
    {kFmtSequenceBreak, "Sequence break occurred"},
    {kFmtParseLoop, "Infinite loop detected while parsing format: %s"},
    {kFmtNegativeLength, "Negative message length is invalid: %d"},
    {kFmtRepeatCountMissing, "Repeat count field not found prior to repeating component"},
    {kFmtBooleanFalse, "Boolean control evaluated to FALSE"},
    {kFmtFieldTooWide, "Tarsk Field specified too wide"},
    {kFmtDecimalOutOfRange, "Tarsk Field Decimal Location specified out of range"},
    {kFmtNoInputMessage, "Parse or Reformat called without supplying an input message"},
    {kFmtNoOutputFormat, "Reformat called without supplying an output format"},
    {kFmtBadRegex, "Syntax error in regular expression %s for input field %s : %s"},
    {kFmtThreadLibrary, "Fatal error encountered in thread library component"},
    {kFmtNoMemory, "Memory allocation attempt failed"},
    {kFmtLockNotCreated, "Initialization of thread-safe mechanism failed"},
    {kFmtUserTypeNoCallbacks,
     "User Defined Type, Input Field Validation, no validation function found, "
     "validation name %s"},
    {kFmtUserTypeParamsAndContext,
     "User Defined Type, Input Field Validation, Name/Value Pair and Runtime "
     "pointer callback returned failure, validation name %s"},
    {kFmtUserTypeParams,
     "User Defined Type, Input Field Validation, Name/Value Pair callback "
     "returned failure, validation name %s"},
    {kFmtUserTypeContext,
     "User Defined Type, Input Field Validation, Runtime pointer callback "
     "returned failure, validation name %s"},
    {kFmtUserTypePlain,
     "User Defined Type, Input Field Validation, no-user-parameters callback "
     "returned failure, validation name %s"},
    {kFmtCorruptDefinition, "Corrupt formatter DB data detected"},
    {kFmtOutputConversion, "Conversion to output type failed for %s"},
    {kFmtRepeatTerminatorMissing, "Repeat termination delimiter %b not found for repeating format %s"},
    {kFmtMappingLoop,
     "Infinite loop detected mapping fields for format %s (possible cause: "
     "compound format using normal access mode controls)"},
    {kFmtMandatoryInputMissing, "Mandatory input field %s not found"},
    {kFmtOutputFormatNotFound, "Output format %s not found"},
    {kFmtControllingFieldRequired,
     "Access mode specified for field %s in format %s requires controlling "
     "field"},
    {kFmtZeroSubstring, "Zero length substring for output field %s invalid"},
    {kFmtInvalidData, "%s field (data type %s) has invalid data %b"},
    {kFmtMappedInputInvalid,
     "Output field %s (data type %s) mapped to input field %s at byte offset "
     "%d has invalid data %b"},
    {kFmtEndianUnknown, "Failed to determine correct machine type endian of type Int4"},
    {kFmtConversionFailed,
     "Conversion of (data type %s) %s %s (data type %s) failed for %s, of "
     "length %d"},
    {kFmtBadDataType, "Data Type (%d) invalid"},
    {kFmtDataOverflow, "Data Overflow for data %s (datatype %s)"},
    {kFmtMandatoryFormatEmpty, "Output Mandatory format %s contains no fields"},
    {kFmtBadBinary, "Data (%b) has odd length (%d) or cannot be converted to Binary"},
    {kFmtCenturyConversion,
     "Y2K-Conversion of (data type %s, base data type %s ) to Internal ISO "
     "AsciiString representation failed for %b, Format Attr Id %d, Century "
     "%d, Year Cut-off %d"},
    {kFmtBadDateComponent, "Invalid component (%s = %d) in %s data %b"},
    {kFmtBadYearCutoff, "Invalid year cut-off (%d)"},
    {kFmtUnresolvedDataType, "Cannot resolve datatype (%s) from supplied parameters. %s"},
    {kFmtBadStream, "[Parse Debugger] Bad output stream"},
    {kFmtDebugAlreadyOn, "[Parse Debugger] Debug mode is already on"},
    {kFmtDebugWriterNotStored, "[Parse Debugger] Failed to assign debug object"},
    {kFmtBadDebugCategory, "[Parse Debugger] Invalid debug category"},
    {kFmtBadVerboseLevel, "[Parse Debugger] Invalid verbose level"},
    {kFmtControlNotLoaded, "Error loading %s"},
    {kFmtSubControlFailed, "Sub-control Error: %s"},
    {kFmtControlDataType, "Cannot create datatype %d in output field control %s"},
    {kFmtPassThrough, "%s"},
    {kFmtExactLengthTooLarge, "Exact length %d is too large for input field %s"},
    {kFmtMessageLengthTooLarge, "Message length %d is too large"},
    {kFmtMinimumLengthTooLarge, "Minimum length %d is too large for input field %s"},
    {kFmtDelimiterNotFound, "Delimiter %b not found for input field %s"},
    {kFmtWhiteSpaceNotFound, "White space not found for input field %s"},
    {kFmtLiteralNotFound, "Literal %b not found for input field %s"},
    {kFmtLiteralDelimiterNotFound, "Literal delimiter %b not found for input field %s"},
    {kFmtRegexNoMatch, "No match for regular expression %b for input field %s"},
    {kFmtRegexDelimiterNotFound, "Regular expression delimiter %b not found for input field %s"},
};

// Codes that get the "WarnSkel" skeleton. A code left out, unknown ones and kFmtNoError included,
// gets "CritSkel", so a new warning has to be added here as well as to the message table.
const int32_t kWarningCodes[] = {kFmtTagZeroLength,  kFmtFieldMissing,  kFmtOutputEmpty,  kFmtEndOfSiblings,
                                 kFmtSequenceBreak,  kFmtBooleanFalse,  kFmtFieldTooWide, kFmtDecimalOutOfRange,
                                 kFmtNoInputMessage, kFmtNoOutputFormat};

}  // namespace

namespace {

// The text and skeleton of every code by its number, made once from the
// tables above: a parse that tries many parts which are not there raises
// an error for each, and looking the code up must not cost a walk of the
// whole table every time.
class CodeIndex {
 public:
  // Both bounds are inclusive. They decide only which codes are answered from the arrays and how
  // large those are; moving them changes no result, since codes outside are still found by a walk.
  static constexpr int32_t kLowest = -16;
  static constexpr int32_t kHighest = 1199;

  CodeIndex() {
    // Defaults go in before the tables are applied, so each slot whose code has no entry already
    // holds the kFmtNoError text and counts as no warning.
    texts_.fill(kMessages[0].text);
    warnings_.fill(false);
    // Backwards, so that a code listed twice reads as its first entry, as
    // a walk of the table finds it.
    for (auto entry = std::rbegin(kMessages); entry != std::rend(kMessages); ++entry) {
      // An entry outside the range is skipped here, as it has no slot; text() finds it by walking
      // the table.
      if (inRange(entry->code)) texts_[slot(entry->code)] = entry->text;
    }
    for (int32_t warning : kWarningCodes) {
      if (inRange(warning)) warnings_[slot(warning)] = true;
    }
  }
  // A code beyond the index is looked for in the tables themselves.
  const char* text(int32_t code) const {
    if (inRange(code)) return texts_[slot(code)];
    // Walks forwards and stops at the first match, which agrees with the backward fill of the
    // index when a code is listed twice.
    for (const CodeText& entry : kMessages) {
      if (entry.code == code) return entry.text;
    }
    return kMessages[0].text;
  }
  bool warning(int32_t code) const {
    if (inRange(code)) return warnings_[slot(code)];
    // The same membership test that filled warnings_, made directly on the list for a code that
    // has no slot.
    return std::find(std::begin(kWarningCodes), std::end(kWarningCodes), code) != std::end(kWarningCodes);
  }

 private:
  // Both ends count, hence the + 1: 1199 - (-16) + 1 = 1216 slots.
  static constexpr std::size_t kSize = kHighest - kLowest + 1;
  static bool inRange(int32_t code) { return code >= kLowest && code <= kHighest; }
  // Shifts the code so that kLowest lands on slot 0: -16 gives 0, 0 gives 16 and 1199 gives 1215.
  // Call it only after inRange has accepted the code; a lower code would give a negative
  // difference, which the cast turns into a huge index.
  static std::size_t slot(int32_t code) { return static_cast<std::size_t>(code - kLowest); }

  std::array<const char*, kSize> texts_;
  std::array<bool, kSize> warnings_;
};

// Built on the first call; the language makes threads that arrive meanwhile wait until it is
// complete. It is only read afterwards, so lookups need no lock. Its arrays need no destruction,
// so it can still be read while the process exits.
const CodeIndex& codeIndex() {
  static const CodeIndex index;
  return index;
}

}  // namespace

// The result is not null even for an unknown code, which lets raiseArgs pass it on as a format
// without a check.
const char* formatterErrorMessage(int32_t code) { return codeIndex().text(code); }

const char* formatterErrorSkeleton(int32_t code) { return codeIndex().warning(code) ? "WarnSkel" : "CritSkel"; }

// Writes no line end, so that the caller's text can follow on the same line: 2 gives "  |  |".
// Zero or a negative count writes nothing.
void dumpIndent(int n) {
  for (int i = 0; i < n; ++i) fputs("  |", stderr);
}

// The index is ignored when hasIndex is 0. For example, the text "items" with hasIndex 1 and index
// 3 gives "=====items[3]=====".
void dumpTitle(const char* text, int hasIndex, int index) {
  if (text == nullptr) return;
  fprintf(stderr, "=====%s", text);
  if (hasIndex != 0) fprintf(stderr, "[%d]", index);
  fputs("=====\n", stderr);
  // Pushes the title out at once, even if standard error has been given a buffer.
  fflush(stderr);
}
