/*
 * Exercises field definitions from storing a row to checking data, then the array that holds them
 * and the name-value pairs used as parameters. Most definitions come from makeFieldDef with just
 * the values under test named; two tests fill InputFieldValues themselves to control raw lengths
 * and pointers. The array test depends on one thread giving a block back and taking it again, so
 * the order of its scopes is part of the test.
 */
#include "formatter/src/model/InputFieldDef.h"

#include <gtest/gtest.h>

#include <string>

#include "formatter/src/model/FieldTestSupport.h"
#include "formatter/src/model/InputFieldArray.h"
#include "formatter/src/types/NameValuePair.h"
#include "schema/ids/FieldTypeIds.h"
#include "schema/ids/TerminatorIds.h"

namespace {

TEST(InputFieldDef, OneBlankLiteralCountsAsNone) {
  CurrentErrorScope error;
  auto blank = makeFieldDef({.literal = " "});
  EXPECT_EQ(blank->literalLength(), 0);
  EXPECT_EQ(blank->literalValue(), nullptr);
  // The stored length still tells the blank from an empty literal, which a regular expression of
  // one blank relies on.
  EXPECT_EQ(blank->storedLiteralLength(), 1);

  auto tag = makeFieldDef({.literal = "ID="});
  EXPECT_EQ(tag->literalLength(), 3);
  EXPECT_EQ(std::string(tag->literalValue(), 3), "ID=");
}

TEST(InputFieldDef, StoredLengthsAreBoundByTheBuffers) {
  CurrentErrorScope error;
  std::string literal(InputFieldDef::kBytesSize, 'x');
  // The 0 inside the 128 bytes marks where the literal must end when the stored length of 500
  // cannot be used.
  literal[40] = '\0';
  // The delimiter really has 300 bytes, so the results come from the clamping and not from a short
  // source: 300 and 129 become 128, and -4 becomes 0.
  std::string delimiter(300, ';');
  InputFieldDef def;
  const std::string longName(50, 'N');
  const std::string longParameterName(40, 'P');
  InputFieldValues values;
  values.fieldId = 1;
  values.fieldName = longName.c_str();
  values.fieldTypeId = kInputData;
  values.dataTypeId = kAsciiString;
  values.dataTermId = kTermDelimiter;
  values.dataDelimLength = 300;
  values.dataDelim = delimiter.data();
  values.tagTypeId = kAsciiString;
  values.tagTermId = kTermDelimiter;
  values.tagDelimLength = -4;
  values.tagDelim = delimiter.data();
  values.lenTypeId = kAsciiNumeric;
  values.lenTermId = kTermFixedLength;
  values.lenDelimLength = 129;
  values.lenDelim = delimiter.data();
  values.storedLiteralLength = 500;
  values.literal = literal.data();
  values.userParmName = longParameterName.c_str();
  def.set(values);
  EXPECT_EQ(def.storedLiteralLength(), 40);  // a stored length of 128 or more: up to the first 0
  EXPECT_EQ(def.dataDelimLength, InputFieldDef::kBytesSize);
  EXPECT_EQ(def.tagDelimLength, 0);
  EXPECT_EQ(def.lenDelimLength, InputFieldDef::kBytesSize);
  // The 50 characters are cut to 35 in the buffer of 36, and the 40 of the parameter name to 32 in
  // the buffer of 33; the last byte is the closing 0.
  EXPECT_EQ(std::string(def.fieldName).size(), 35u);
  EXPECT_EQ(std::string(def.userParmName).size(), 32u);
  // The routine name was left null in the values and is stored as an empty text.
  EXPECT_STREQ(def.validationRoutine, "");
  EXPECT_EQ(def.parameters(), nullptr);
}

TEST(InputFieldDef, PatternIsAnchoredAtThePosition) {
  CurrentErrorScope error;
  auto def = makeFieldDef({.fieldType = kInputPattern, .literal = "B+"});
  ASSERT_NE(def->pattern(), nullptr);
  regmatch_t match[1];
  // regexec returns 0 for a match. The expression is \"^B+\", so \"BBA\" matches with its first
  // two bytes, while the B's of \"ABB\" start too late.
  EXPECT_EQ(regexec(def->pattern(), "BBA", 1, match, 0), 0);
  EXPECT_NE(regexec(def->pattern(), "ABB", 1, match, 0), 0);
  // Other field types compile nothing.
  EXPECT_EQ(makeFieldDef({.fieldType = kInputLiteral, .literal = "B+"})->pattern(), nullptr);
}

TEST(InputFieldDef, BadPatternRaises1043WhenDefined) {
  CurrentErrorScope error;
  InputFieldDef def;
  // The open parenthesis is never closed, which extended syntax rejects.
  char literal[InputFieldDef::kBytesSize] = "(AB";
  InputFieldValues values;
  values.fieldId = 3;
  values.fieldName = "CODE";
  values.fieldTypeId = kInputPattern;
  values.dataTypeId = kAsciiString;
  values.tagTypeId = kAsciiString;
  values.lenTypeId = kAsciiNumeric;
  values.lenTermId = kTermFixedLength;
  values.storedLiteralLength = 3;
  values.literal = literal;
  values.userParmName = "";
  values.validationRoutine = " ";
  int rc = def.set(values);
  EXPECT_EQ(rc, kFmtBadRegex);
  EXPECT_EQ(def.pattern(), nullptr);
  EXPECT_EQ(error.number(), kFmtBadRegex);
  // rfind from position 0 tests only whether the text starts this way; the reason after it comes
  // from regerror, whose wording depends on the C library.
  EXPECT_EQ(std::string(error.text()).rfind("Syntax error in regular expression '(AB' for input field 'CODE' : '", 0),
            0u)
      << error.text();
}

TEST(InputFieldDef, ValidationCacheAndTypeName) {
  CurrentErrorScope error;
  auto def = makeFieldDef({.dataType = kAsciiNumeric});
  EXPECT_STREQ(def->dataTypeName(), "Ascii_Numeric");
  EXPECT_EQ(def->isValidData("12", 2), 1);
  EXPECT_EQ(def->isValidData("1a", 2), 0);

  // Starting at -1 shows that validationInputs really writes the 0 expected below.
  int userType = -1;
  UserTypeCallbacks* entry = nullptr;
  void* context = nullptr;
  const char* parmName = nullptr;
  NameValuePair* parms = nullptr;
  int token = 0;
  // The address of a local variable serves as entry and context alike, as both are only stored and
  // compared here, never followed.
  def->cacheValidation(reinterpret_cast<UserTypeCallbacks*>(&token), &token);
  def->validationInputs(userType, entry, context, parmName, parms);
  EXPECT_EQ(userType, 0);
  EXPECT_EQ(entry, reinterpret_cast<UserTypeCallbacks*>(&token));
  EXPECT_EQ(context, &token);
  EXPECT_STREQ(parmName, "");
  ASSERT_NE(parms, nullptr);
  EXPECT_STREQ(parms[0].name(), "");

  // No type can be made for id 99, so there is no name and even one byte of data is invalid.
  auto unknown = makeFieldDef({.dataType = 99});
  EXPECT_EQ(unknown->dataTypeName(), nullptr);
  EXPECT_EQ(unknown->isValidData("x", 1), 0);
}

// The definitions of a wide format are kept for the next format's: an array
// made again takes the block back with every definition empty.
TEST(InputFieldArray, ABlockGivenBackHoldsFreshDefinitionsWhenTakenAgain) {
  // Declared outside the inner block because the address is compared after the first array is
  // gone; it is not followed then.
  const InputFieldDef* first = nullptr;
  {
    InputFieldArray fields;
    ASSERT_EQ(50, fields.allocate(50));
    FieldShape shape{.dataTerm = kTermDelimiter, .dataDelim = ",", .literal = "TAG", .fieldId = 9, .name = "KEPT"};
    std::string literal;
    // One string can serve all 50 definitions, since set copies the literal before the next round
    // changes it.
    for (int i = 0; i < fields.count(); ++i) fields.at(i)->set(fieldValues(shape, literal));
    first = fields.at(0);
    EXPECT_EQ(2, fields.allocate(2));  // replacing the definitions gives the block back too
    EXPECT_EQ(nullptr, fields.at(2));
  }
  InputFieldArray again;
  ASSERT_EQ(50, again.allocate(50));
  // Equal addresses show that the second array got the block the first one gave back, although
  // that array last held only 2 definitions.
  EXPECT_EQ(first, again.at(0));
  for (int i = 0; i < again.count(); ++i) {
    SCOPED_TRACE(i);
    // The block held id 9, the name KEPT and a delimiter of one byte, so empty values prove that
    // the definitions were constructed anew.
    EXPECT_EQ(0, again.at(i)->fieldId);
    EXPECT_STREQ("", again.at(i)->fieldName);
    EXPECT_EQ(0, again.at(i)->dataDelimLength);
  }
  // A count of 0 still drops the 50 definitions, so index 0 is now outside the array.
  EXPECT_EQ(0, again.allocate(0));
  EXPECT_EQ(nullptr, again.at(0));
}

TEST(NameValuePair, KeepsAtMost32CharactersAndEndsListsWhenReleased) {
  NameValuePair pair;
  EXPECT_STREQ(pair.name(), "");
  EXPECT_EQ(pair.maxLength(), 32);
  pair.set(std::string(40, 'n').c_str(), "v");
  EXPECT_EQ(std::string(pair.name()), std::string(32, 'n'));
  EXPECT_STREQ(pair.value(), "v");
  // A null name leaves the earlier one of 32 characters in place.
  pair.set(nullptr, "w");
  EXPECT_EQ(std::string(pair.name()).size(), 32u);
  pair.release();
  pair.set("a", "b");
  // After release the pair ignores set and gives null for name and value, which is how it can end
  // a list.
  EXPECT_EQ(pair.name(), nullptr);
  EXPECT_EQ(pair.value(), nullptr);
}

}  // namespace
