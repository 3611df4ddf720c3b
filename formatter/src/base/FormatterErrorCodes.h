// Every error code of the formatter engine, named once beside its meaning.
// The texts are in FormatterErrorMessages.cpp, keyed by these names; raise,
// compare and test with the names, never with the numbers.
//
// 1000 to 1079 are the engine's errors; -1 to -9 are the results of cutting a
// field out of a message (FieldInstance), raised with the field's name; 1099
// carries a whole text made elsewhere.
#ifndef ZQ_FORMATTER_SRC_BASE_FORMATTERERRORCODES_H_
#define ZQ_FORMATTER_SRC_BASE_FORMATTERERRORCODES_H_

#include <cstdint>

enum FormatterErrorCode : int32_t {
  kFmtNoError = 1000,                   // no error, or a code without a text
  kFmtMandatoryOutputNoData = 1001,     // a mandatory output field got no data
  kFmtInputFormatNotInDb = 1002,        // input format name not in the database
  kFmtTrailingBytes = 1003,             // bytes left over after the parse
  kFmtOutputFormatNotInDb = 1004,       // output format name not in the database
  kFmtMandatoryInputInvalid = 1005,     // a mandatory input field's data fails its type
  kFmtMessageNotParsed = 1006,          // the message could not be cut into fields
  kFmtTagZeroLength = 1007,             // a tag field parsed with no bytes
  kFmtFieldMissing = 1008,              // a field of the format was not found
  kFmtOutputEmpty = 1009,               // the output message has no bytes
  kFmtEndOfSiblings = 1010,             // no further sibling in the field tree
  kFmtRulesNotCreated = 1011,           // the rules engine could not be made
  kFmtRulesNotEvaluated = 1012,         // the rules could not be evaluated
  kFmtControlNotRead = 1013,            // an output control could not be read
  kFmtRulesError = 1014,                // the rules engine's own error text
  kFmtRulesOptionMissing = 1015,        // an action lacks an option
  kFmtRulesActionMissing = 1016,        // no OutputFormatControl action
  kFmtRulesControlsConflict = 1017,     // two controls chosen for one field
  kFmtRulesBadOutputFormat = 1018,      // the rules named an unknown output format
  kFmtRulesBadControl = 1019,           // the rules named an unknown control
  kFmtMathNoExpression = 1020,          // a math expression control has no text
  kFmtMathParseFailed = 1021,           // a math expression does not evaluate
  kFmtMathBadPrecision = 1022,          // a math expression's precision is not > 0
  kFmtUserExitFailed = 1023,            // a user exit failed or answered nothing usable
  kFmtUserExitCleanupFailed = 1024,     // a user exit's clean-up routine failed
  kFmtUserExitNotFound = 1025,          // a user exit could not be found or loaded
  kFmtNullSession = 1026,               // no database session
  kFmtNullInputBuffer = 1027,           // no input message bytes
  kFmtNullInputFormatName = 1028,       // no input format name
  kFmtNullOutputFormatName = 1029,      // no output format name
  kFmtFieldNotFound = 1030,             // no field of that name
  kFmtDomainFieldNotFound = 1031,       // no field in that domain
  kFmtFormatNotLoaded = 1032,           // a format could not be loaded
  kFmtNoFieldGroup = 1033,              // the field group is not there
  kFmtSequenceBreak = 1034,             // a sequence of fields broke off
  kFmtParseLoop = 1035,                 // a repeat that consumes nothing
  kFmtNegativeLength = 1036,            // a message length below zero
  kFmtRepeatCountMissing = 1037,        // a repeat count field not found first
  kFmtBooleanFalse = 1038,              // a Boolean control evaluated to false
  kFmtFieldTooWide = 1039,              // a field specified too wide
  kFmtDecimalOutOfRange = 1040,         // a decimal location out of range
  kFmtNoInputMessage = 1041,            // parse or reformat without input
  kFmtNoOutputFormat = 1042,            // reformat without an output format
  kFmtBadRegex = 1043,                  // a field's regular expression does not compile
  kFmtThreadLibrary = 1044,             // no usable current error object
  kFmtNoMemory = 1045,                  // an allocation failed
  kFmtLockNotCreated = 1046,            // the engine's lock could not be made
  kFmtUserTypeNoCallbacks = 1047,       // no validation routine of that name
  kFmtUserTypeParamsAndContext = 1048,  // validation with parameters and context failed
  kFmtUserTypeParams = 1049,            // validation with parameters failed
  kFmtUserTypeContext = 1050,           // validation with context failed
  kFmtUserTypePlain = 1051,             // validation without parameters failed
  kFmtCorruptDefinition = 1052,         // format definitions that contradict each other
  kFmtOutputConversion = 1053,          // conversion to the output type failed
  kFmtRepeatTerminatorMissing = 1054,   // a repeat's closing delimiter not found
  kFmtMappingLoop = 1055,               // mapping goes round without progress
  kFmtMandatoryInputMissing = 1056,     // a mandatory input field not found
  kFmtOutputFormatNotFound = 1057,      // an output format not asked for
  kFmtControllingFieldRequired = 1058,  // the access mode needs a controlling field
  kFmtZeroSubstring = 1059,             // a zero-length substring
  kFmtInvalidData = 1060,               // a field's data fails its type
  kFmtMappedInputInvalid = 1061,        // mapped input data fails its type
  kFmtEndianUnknown = 1062,             // the machine's byte order is unknown
  kFmtConversionFailed = 1063,          // conversion between two types failed
  kFmtBadDataType = 1064,               // a data type id that does not exist
  kFmtDataOverflow = 1065,              // a value out of its type's range
  kFmtMandatoryFormatEmpty = 1066,      // a mandatory output format wrote nothing
  kFmtBadBinary = 1067,                 // hexadecimal text that is not binary data
  kFmtCenturyConversion = 1068,         // a two-digit year could not be expanded
  kFmtBadDateComponent = 1069,          // a date/time component out of range
  kFmtBadYearCutoff = 1070,             // a year cut-off outside 0 to 100
  kFmtUnresolvedDataType = 1071,        // a date/time type without its pattern
  kFmtBadStream = 1072,                 // the debug trace's stream is not good
  kFmtDebugAlreadyOn = 1073,            // the debug trace is already on
  kFmtDebugWriterNotStored = 1074,      // a debug writer could not be kept
  kFmtBadDebugCategory = 1075,          // a debug category that does not exist
  kFmtBadVerboseLevel = 1076,           // a verbose level that does not exist
  kFmtControlNotLoaded = 1077,          // an output control could not be loaded
  kFmtSubControlFailed = 1078,          // an output control failed on a value
  kFmtControlDataType = 1079,           // an output control's data type cannot be made
  kFmtPassThrough = 1099,               // a whole text made elsewhere

  // Results of cutting one field out of a message.
  kFmtExactLengthTooLarge = -1,       // the exact length runs past the message
  kFmtMessageLengthTooLarge = -2,     // the message length runs past the bytes
  kFmtMinimumLengthTooLarge = -3,     // the minimum length runs past the message
  kFmtDelimiterNotFound = -4,         // the field's delimiter is not there
  kFmtWhiteSpaceNotFound = -5,        // no white space ends the field
  kFmtLiteralNotFound = -6,           // the field's literal is not there
  kFmtLiteralDelimiterNotFound = -7,  // the literal delimiter is not there
  kFmtRegexNoMatch = -8,              // the regular expression does not match
  kFmtRegexDelimiterNotFound = -9,    // the regular-expression delimiter is not there
};

#endif  // ZQ_FORMATTER_SRC_BASE_FORMATTERERRORCODES_H_
