// The format-definition store against a throw-away server with the format
// tables: definitions created, read back and deleted, and the failures the
// store reports with their codes.
#include "formatter/fmgr/ZQFMgrDbOra.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "formatter/fmgr/FMgrText.h"
#include "schema/ids/ControlTypeIds.h"
#include "schema/ids/DataTypeIds.h"
#include "schema/ids/FieldTypeIds.h"
#include "schema/routines/FormatTestServer.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"

namespace {

// Exposes the last error code for the error-text table.
class TestStore : public ZQFMgrDbOra {
 public:
  using ZQFMgrDbOra::ZQFMgrDbOra;
  // Writes the inherited code directly, so a text can be looked up without making an operation
  // fail first.
  void setErrorCode(int code) { lastError_ = code; }
};

// Value-initialises the record before stamping the marker, so a field that a test does not set is
// zero, null or an empty string. Several tests rely on this, for example on an unset name that
// makes the store generate one. Records that are only read into are mostly plain `{}` without the
// marker.
template <class T>
T record() {
  T value{};
  value.marker = kFMgrRecordMarker;
  return value;
}

// Allocates strlen + 1 bytes, because strcpy also writes the terminator. The caller owns the
// result, which has to be released with delete[].
char* heapText(const char* text) {
  char* copy = new char[std::strlen(text) + 1];
  std::strcpy(copy, text);
  return copy;
}

// Takes N from the array type, so the limit given to copyText is the size of the field itself. A
// plain char pointer does not match, which keeps a wrong size from being passed.
template <size_t N>
void set(char (&field)[N], const char* text) {
  copyText(field, N, text);
}

// googletest builds a new fixture object for each test, so each one starts with its own server,
// session and store. Expected names such as ZQDef_Trim_1 and ZQDef_Literal_2 depend on that fresh
// start.
class FMgrStoreTest : public ::testing::Test {
 protected:
  // A failed ASSERT here makes googletest skip the test body, so a test does not run with a null
  // store_.
  void SetUp() override {
    ASSERT_TRUE(server_.status().ok()) << server_.status().text;
    session_ = std::make_unique<DbmsSession>(server_.path().c_str(), zqschema::FormatTestServer::kUser,
                                             zqschema::FormatTestServer::password(), "db", kDbmsOracle);
    ASSERT_EQ(session_->ok(), 1);
    store_ = std::make_unique<TestStore>(session_.get());
  }

  // A flat format of the name, with no flat attributes.
  void createFlat(const char* name, int input) {
    // The ASSERT below returns from this helper only. The calling test is marked as failed but
    // continues, so its later checks may fail as a consequence.
    FormatInfo format = record<FormatInfo>();
    set(format.name, name);
    format.inputInd = static_cast<uint8_t>(input);
    ASSERT_EQ(store_->createFormat(&format, nullptr), 1) << store_->getErrorText();
  }

  void createField(const char* name) {
    FldInfo field = record<FldInfo>();
    set(field.name, name);
    ASSERT_EQ(store_->createField(&field), 1) << store_->getErrorText();
  }

  // The order of these members matters. They are destroyed in reverse, so the store goes before
  // the session whose raw pointer it was given, and the session goes before the server it is
  // connected to.
  zqschema::FormatTestServer server_;
  std::unique_ptr<DbmsSession> session_;
  std::unique_ptr<TestStore> store_;
};

// A plain TEST without the fixture, as nothing here needs a server.
TEST(FMgrStoreBasics, FactoryTextsAndHelpers) {
  EXPECT_EQ(createFMgrDb(nullptr), nullptr);
  deleteFMgrDb(nullptr);

  // No terminator is present. The expected "AB" shows that the last byte, 'x', counts as the place
  // of the terminator and not as text; the two blanks before it are then trimmed.
  char buffer[5] = {'A', 'B', ' ', ' ', 'x'};
  trimBlanks(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "AB");
  // With nothing but blanks the trim has to stop at the start of the buffer and leave an empty
  // string.
  char blanks[5] = {' ', ' ', ' ', ' ', ' '};
  trimBlanks(blanks, sizeof blanks);
  EXPECT_STREQ(blanks, "");
  EXPECT_FALSE(isValidOperation(14, 1));
  EXPECT_FALSE(isValidOperation(-1, 2));
  // The same field type is refused with 2 and accepted with 1, so the second argument takes part
  // in the decision.
  EXPECT_FALSE(isValidFieldType(kOutputSubstitute32, 2));
  EXPECT_TRUE(isValidFieldType(kOutputSubstitute32, 1));
  // Two effects in one value: the trailing blanks are dropped and the quote is doubled, as an SQL
  // string literal needs.
  EXPECT_EQ(sqlEscape("O'Brien  "), "O''Brien");
  // Empty input gives one zero byte in hex, not an empty string.
  EXPECT_EQ(hexOf(nullptr, 0), "00");
  unsigned char bytes[3];
  // The result is the number of bytes decoded: six digits in mixed case give 0x0A, 0x1F and 0xFF.
  // In the last call below the text holds two digits, so one byte comes back although three were
  // asked for.
  EXPECT_EQ(hexDecode("0A1fFF", 3, bytes, 3), 3);
  EXPECT_EQ(bytes[2], 0xFF);
  EXPECT_EQ(hexDecode("0A", 3, bytes, 3), 1);  // never past the text
}

TEST_F(FMgrStoreTest, ErrorTexts) {
  // Codes without a text of their own are covered too: 5 is positive and -2630 lies just past
  // -2629, the lowest code in the table. Both fall back to "unknown error".
  struct {
    int code;
    const char* text;
  } cases[] = {
      {0, "no error"},
      {5, "unknown error"},
      {-2630, "unknown error"},
      {-2601, "function called with incomplete arguments"},
      {-2604, "database error(s) detected\n"},
      {-2613, "child control with given name/type was not found"},
      {-2627, "output master control does not have a collection as its child, and cannot accept sub-controls."},
      {-2629, "date/time fields with 2 digit years MUST be given a yearCutoff value between 0 and 100 inclusive"},
  };
  // The text for -2604 is followed by the session's database errors if there are some. Clearing
  // them first lets the loop compare that text exactly.
  session_->clearErrors();
  for (const auto& entry : cases) {
    store_->setErrorCode(entry.code);
    EXPECT_STREQ(store_->getErrorText(), entry.text) << entry.code;
  }
  // A failed statement's database error follows the first line.
  LiteralInfo literal = record<LiteralInfo>();
  set(literal.name, std::string(32, 'x').c_str());
  // The name is 32 characters long and must be accepted, so that the refusal on the next line
  // comes from the duplicate and not from the length.
  ASSERT_EQ(store_->createLiteral(&literal), 1);
  ASSERT_EQ(store_->createLiteral(&literal), 0);  // same name: refused by the table
  EXPECT_EQ(store_->getErrorCode(), -2604);
  std::string text = store_->getErrorText();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // size check after it proves that something follows the fixed first line.
  EXPECT_EQ(text.rfind("database error(s) detected\n", 0), 0u);
  EXPECT_GT(text.size(), std::strlen("database error(s) detected\n"));
}

TEST_F(FMgrStoreTest, FlatInputFormatRoundTrip) {
  // The definitions are built from the bottom up: the delimiter literal, the format that names it,
  // the fields, the input control, and then the format's entries that join field and control. The
  // apostrophes in names and in a pair check that quotes survive both storing and looking up.
  LiteralInfo delim = record<LiteralInfo>();
  set(delim.name, "Pipe's");
  // These bytes include a line feed and 0xFF, so the value has to be kept as binary with its own
  // length. It is compared below with memcmp, not as a string.
  const unsigned char bytes[] = {0x0A, 0x1F, 0xFF};
  std::memcpy(delim.value, bytes, 3);
  delim.length = 3;
  ASSERT_EQ(store_->createLiteral(&delim), 1);

  FormatInfo format = record<FormatInfo>();
  set(format.name, "Cust'In");
  format.inputInd = 1;
  FlatFormatInfo flat = record<FlatFormatInfo>();
  flat.decomposition = 2;
  flat.msgLen = 80;
  set(flat.delimName, "Pipe's");
  ASSERT_EQ(store_->createFormat(&format, &flat), 1) << store_->getErrorText();
  createField("ACCOUNT");
  createField("NAME");

  ParseControlInfo control = record<ParseControlInfo>();
  set(control.name, "AcctCntl");
  control.fieldType = kInputData;
  control.dataType = kAsciiString;
  // The tag is given as raw bytes without a literal name, which is what makes the store create a
  // literal for it.
  control.tagLength = 2;
  control.tagValue[0] = 'A';
  control.tagValue[1] = '=';
  // For a string control a cutoff outside 0 to 100 is not refused: the create succeeds and the
  // value reads back as 101.
  control.yearCutoff = 150;
  // Two pairs are filled and no count is set; the third element is left without a name to end the
  // list.
  FMgrNameValuePair pairs[3];
  pairs[0].name = heapText("min");
  pairs[0].value = heapText("1");
  pairs[1].name = heapText("max'");
  pairs[1].value = heapText("9");
  control.pairs = pairs;
  ASSERT_EQ(store_->createInputControl(&control), 1) << store_->getErrorText();

  InputFmtFldInfo field = record<InputFmtFldInfo>();
  set(field.fieldName, "ACCOUNT");
  set(field.controlName, "AcctCntl");
  ASSERT_EQ(store_->addInputField("Cust'In", &field), 1) << store_->getErrorText();
  set(field.fieldName, "NAME");
  set(field.controlName, "None");
  // The control name is given here as "None" in mixed case. It is taken as the reserved name and
  // reads back in capitals.
  ASSERT_EQ(store_->addInputField("Cust'In", &field), 1) << store_->getErrorText();

  FormatInfo readBack{};
  FlatFormatInfo flatBack{};
  ASSERT_EQ(store_->readFormat("Cust'In", &readBack, &flatBack), 1);
  EXPECT_STREQ(readBack.name, "Cust'In");
  EXPECT_EQ(readBack.inputInd, 1);
  EXPECT_EQ(flatBack.decomposition, 2);
  EXPECT_EQ(flatBack.msgLen, 80);
  EXPECT_STREQ(flatBack.delimName, "Pipe's");

  InputFmtFldInfo fieldBack{};
  // The first call fixes the format and starts the list. The next calls take no format name, so
  // the store itself keeps the position between them. The entries come back in the order in which
  // they were added.
  ASSERT_EQ(store_->readFirstInputField("Cust'In", &fieldBack), 1);
  EXPECT_STREQ(fieldBack.fieldName, "ACCOUNT");
  EXPECT_STREQ(fieldBack.controlName, "AcctCntl");
  ASSERT_EQ(store_->readNextInputField(&fieldBack), 1);
  EXPECT_STREQ(fieldBack.fieldName, "NAME");
  EXPECT_STREQ(fieldBack.controlName, "NONE");  // the reserved control 0
  // The end of a list and a failure both return 0. The error code tells them apart: it is 0 at the
  // end.
  EXPECT_EQ(store_->readNextInputField(&fieldBack), 0);
  EXPECT_EQ(store_->getErrorCode(), 0);

  ParseControlInfo controlBack{};
  ASSERT_EQ(store_->readInputControl("AcctCntl", &controlBack), 1) << store_->getErrorText();
  EXPECT_EQ(controlBack.tagLength, 2u);
  EXPECT_EQ(std::memcmp(controlBack.tagValue, "A=", 2), 0);
  EXPECT_EQ(controlBack.yearCutoff, 101);  // 150 is out of range
  ASSERT_NE(controlBack.pairs, nullptr);
  // No order is stated: both pairs, in any order, then the end mark.
  std::string names = std::string(controlBack.pairs[0].name) + "," + controlBack.pairs[1].name;
  EXPECT_TRUE(names == "min,max'" || names == "max',min") << names;
  EXPECT_EQ(controlBack.pairs[2].name, nullptr);  // the end mark
  // The array of pairs returned by the read belongs to the caller and is released here.
  delete[] controlBack.pairs;
  // The delimiter literal was created first, so the literal generated for the tag gets number 2.
  EXPECT_STREQ(controlBack.tagLiteralName, "ZQDef_Literal_2");  // the unnamed tag got a generated literal

  LiteralInfo literalBack{};
  ASSERT_EQ(store_->readLiteral("Pipe's", &literalBack), 1);
  EXPECT_EQ(literalBack.length, 3);
  EXPECT_EQ(std::memcmp(literalBack.value, bytes, 3), 0);

  // The format is deleted before the input control, because its ACCOUNT entry names that control.
  ASSERT_EQ(store_->deleteFormat("Cust'In"), 1) << store_->getErrorText();
  // Passing null for the flat record is allowed when only the format itself is wanted.
  EXPECT_EQ(store_->readFormat("Cust'In", &readBack, nullptr), 0);
  EXPECT_EQ(store_->getErrorCode(), -2605);
  EXPECT_EQ(store_->deleteInputControl("AcctCntl"), 1) << store_->getErrorText();
  // The refusal carries -2605, the same code as a name that does not exist.
  EXPECT_EQ(store_->deleteLiteral("NONE"), 0);  // never the reserved literal
  EXPECT_EQ(store_->getErrorCode(), -2605);
}

// The older record describes a whole master in one structure. The store splits it into separate
// controls and joins them in a collection under the master's name, so the test reads both the
// collection's items and the record put together again from them.
TEST_F(FMgrStoreTest, OutputMasterIn32FormRoundTrip) {
  OutMstrCntl32Info control = record<OutMstrCntl32Info>();
  set(control.name, "Amount");
  control.fieldType = kOutputData;
  control.dataType = kAsciiString;
  control.dataAttr = 5;  // left justified
  control.outputLength = 10;
  set(control.prefixName, "NONE");
  // Only a length, an attribute and a prefix are given, yet three items result. The Trim and
  // Length controls get generated names, while the Justify item refers to LEFT_JUSTIFY, which this
  // test never creates.
  ASSERT_EQ(store_->createOutMstrCntl(&control), 1) << store_->getErrorText();

  // Trim, Justify and Length items, in that order.
  CollItemInfo item{};
  struct {
    const char* name;
    int type;
  } expected[] = {
      {"ZQDef_Trim_1", kControlTrim}, {"LEFT_JUSTIFY", kControlJustify}, {"ZQDef_Length_1", kControlLength}};
  for (int i = 0; i < 3; ++i) {
    // Mode 1 reads the first item and mode 2 the one after the last read, so the loop uses 1 once
    // and then 2 for the rest.
    ASSERT_EQ(store_->readCollectionItem("Amount", i == 0 ? 1 : 2, &item), 1) << store_->getErrorText();
    EXPECT_STREQ(item.name, expected[i].name);
    EXPECT_EQ(item.type, expected[i].type);
  }
  // A third read in mode 2 has nothing left: 0 with error code 0 means the end of the items, not a
  // failure.
  EXPECT_EQ(store_->readCollectionItem("Amount", 2, &item), 0);
  EXPECT_EQ(store_->getErrorCode(), 0);

  OutMstrCntl32Info back{};
  // The values return from the items: the length 10 from the Length control and the attribute 5
  // from the Justify control.
  ASSERT_EQ(store_->readOutMstrCntl("Amount", &back), 1) << store_->getErrorText();
  EXPECT_EQ(back.fieldType, kOutputData);
  EXPECT_EQ(back.outputLength, 10);
  EXPECT_EQ(back.dataAttr, 5);  // the Justify item comes after the Trim

  // An output format field naming the master; an empty input field name
  // stands for the output field itself.
  createFlat("Out", 0);
  createField("AMT");
  OutFmtFldInfo field = record<OutFmtFldInfo>();
  set(field.fieldName, "AMT");
  set(field.controlName, "Amount");
  ASSERT_EQ(store_->addOutputField("Out", &field), 1) << store_->getErrorText();
  // A position of 0 is refused with -2600, even though the same record was accepted by the plain
  // add just before.
  EXPECT_EQ(store_->addOutputFieldAt("Out", 0, &field), 0);
  EXPECT_EQ(store_->getErrorCode(), -2600);
  OutFmtFldInfo fieldBack{};
  ASSERT_EQ(store_->readFirstOutputField("Out", &fieldBack), 1);
  EXPECT_STREQ(fieldBack.controlName, "Amount");
  EXPECT_STREQ(fieldBack.inputFieldName, "AMT");

  // Deleting the master takes its collection along. The read that follows fails with -2605, the
  // code for something not found, and not with the 0 that marks the end of a list.
  ASSERT_EQ(store_->deleteOutputMaster("Amount"), 1) << store_->getErrorText();
  EXPECT_EQ(store_->readCollectionItem("Amount", 1, &item), 0);
  EXPECT_EQ(store_->getErrorCode(), -2605);
}

TEST_F(FMgrStoreTest, FailuresAndTheirCodes) {
  // Gives the row "components of a flat format" a format that exists but is not a compound, so its
  // -2605 does not come from a missing name.
  createFlat("Flat", 1);
  FormatInfo compound = record<FormatInfo>();
  set(compound.name, "Loop");
  compound.compoundInd = 1;
  ASSERT_EQ(store_->createFormat(&compound, nullptr), 1);
  ComponentInfo component = record<ComponentInfo>();
  set(component.componentName, "Loop");
  // The compound is added as its own component. The add accepts this; the cycle is reported by
  // formatHasCycle.
  ASSERT_EQ(store_->addComponent("Loop", &component), 1) << store_->getErrorText();
  // The return value says whether the check ran, and the answer comes through the flag. It starts
  // at 0, so a 1 must have been written by the call.
  uint16_t flag = 0;
  ASSERT_EQ(store_->formatHasCycle("Loop", &flag), 1);
  EXPECT_EQ(flag, 1);

  FlatFormatInfo flat = record<FlatFormatInfo>();
  // The round trip test stores decomposition 2; 3 is refused with -2607.
  flat.decomposition = 3;
  FormatInfo format = record<FormatInfo>();
  set(format.name, "Bad");
  ParseControlInfo dateControl = record<ParseControlInfo>();
  set(dateControl.name, "Date");
  // The field type is acceptable at first, so the first row that uses this control fails on its
  // unregistered pattern. A later row changes the field type.
  dateControl.fieldType = kInputData;
  dateControl.dataType = kCustomDateTime;
  set(dateControl.dataAttr, "YYMMDD");
  FixCntlInfo fix = record<FixCntlInfo>();
  // The place is checked before the value: 3 gives -2615 although the literal is empty too. Once
  // the row "fix value" sets the place to 1, the empty literal is what gives -2623.
  fix.place = 3;
  SubstringCntlInfo substring = record<SubstringCntlInfo>();
  // The start stays 0, which is what the row "substring start" expects to be refused.
  substring.length = 2;
  OutMstrCntlInfo master = record<OutMstrCntlInfo>();
  set(master.name, "M");
  master.fieldType = kOutputTagData;
  OutMstrCntlInfo child = record<OutMstrCntlInfo>();
  set(child.name, "C");
  child.fieldType = kOutputData;
  // The child is looked up by type and name together. No Default control called "missing" exists,
  // hence -2613.
  child.childType = kControlDefault;
  set(child.childName, "missing");
  int32_t further;

  // The rows run from top to bottom and share the records above by reference, and some of them
  // change those records for the rows that follow. Moving, adding or removing a row can therefore
  // change the code that a later one gets.
  struct {
    const char* what;
    std::function<int()> call;
    int code;
  } cases[] = {
      {"null record", [&] { return store_->createFormat(nullptr, nullptr); }, -2601},
      {"unknown format", [&] { return store_->readFormat("nowhere", &format, nullptr); }, -2605},
      {"decomposition 3", [&] { return store_->createFormat(&format, &flat); }, -2607},
      {"flat record of a compound",
       [&] {
         set(compound.name, "Loop2");
         // The new name is needed. A name that is already taken can also give -2602, and the row
         // would then pass without reaching the check on the flat record.
         return store_->createFormat(&compound, &flat);
       },
       -2602},
      {"unknown component",
       [&] {
         set(component.componentName, "x");
         // The name "x" stays in the record for the next row. There the answer is -2600 and not
         // -2605, so the position is refused before the component is looked up.
         return store_->addComponent("Loop", &component);
       },
       -2605},
      {"insert at a position", [&] { return store_->addComponentAt("Loop", 1, &component); }, -2600},
      {"components of a flat format", [&] { return store_->readFirstComponent("Flat", &component); }, -2605},
      {"unknown pattern", [&] { return store_->createInputControl(&dateControl); }, -2610},
      {"two-digit year",
       [&] { return store_->addCustomDateTime("YYMMDD") && store_->createInputControl(&dateControl); }, -2629},
      {"date field type",
       [&] {
         // The row before has registered YYMMDD, so the pattern no longer fails. The cutoff is
         // unchanged, yet the code is now -2628 instead of -2629: the field type is checked before
         // the year.
         dateControl.fieldType = kInputTagLengthData;
         return store_->createInputControl(&dateControl);
       },
       -2628},
      {"place", [&] { return store_->createFix(&fix); }, -2615},
      {"fix value",
       [&] {
         fix.place = 1;
         return store_->createFix(&fix);
       },
       -2623},
      {"substring start", [&] { return store_->createSubstring(&substring); }, -2626},
      {"tag of field type 2", [&] { return store_->createOutputMaster(&master); }, -2619},
      {"child not found", [&] { return store_->createOutputMaster(&child); }, -2613},
      {"read mode", [&] { return store_->readOutputMaster(5, &master); }, -2602},
      {"next before first", [&] { return store_->readCollection(2, nullptr) || store_->readFix(2, &fix); }, -2602},
      {"substitute mode", [&] { return store_->readSubstitute(3, nullptr, &further); }, -2601},
      {"math lines in mode 0",
       [&] {
         // Mode 0, which other readers use for a lookup by name, is refused for math lines.
         MathExpSeqInfo line{};
         return store_->readMathExpSeq("m", 0, &line);
       },
       -2602},
      {"reserved description", [&] { return store_->deleteControlDescription(3); }, -2604},
      {"no counter row", [&] { return static_cast<int>(store_->nextId("NO_SUCH_TABLE")); }, -2604},
  };
  // The code is read directly after its call, because the next operation replaces it. In the row
  // that joins two reads with ||, both must return 0 and the code is that of the second. In the
  // row with &&, the pattern must be registered first, or another code would show.
  for (const auto& entry : cases) {
    EXPECT_EQ(entry.call(), 0) << entry.what;
    EXPECT_EQ(store_->getErrorCode(), entry.code) << entry.what;
  }
}
// After a generated control is deleted, the count of the kind's rows names
// a control that still exists; the next unnamed control gets a free name.
TEST_F(FMgrStoreTest, GeneratedControlNamesAreFreeAfterADelete) {
  // The name is left empty, so the store chooses one and writes it back into the record, from
  // where it is returned. The differing characters make it possible to tell the controls apart
  // when one is read back.
  auto createTrim = [&](char trimChar) {
    TrimCntlInfo trim = record<TrimCntlInfo>();
    trim.trimId = 1;
    trim.literal.value[0] = static_cast<unsigned char>(trimChar);
    trim.literal.length = 1;
    EXPECT_EQ(store_->createTrim(&trim), 1) << store_->getErrorText();
    return std::string(trim.name);
  };
  EXPECT_EQ(createTrim('a'), "ZQDef_Trim_1");
  EXPECT_EQ(createTrim('b'), "ZQDef_Trim_2");
  ASSERT_EQ(store_->deleteTrim("ZQDef_Trim_1"), 1) << store_->getErrorText();
  // One of two controls is gone and ZQDef_Trim_2 remains. A number built as the rows left plus one
  // would be 2 and would collide, so the expected name is the next free one, 3.
  EXPECT_EQ(createTrim('c'), "ZQDef_Trim_3");
  EXPECT_EQ(createTrim('d'), "ZQDef_Trim_4");
  TrimCntlInfo back{};
  set(back.name, "ZQDef_Trim_3");
  // Mode 0 finds the control by the name already in the record. The 'c' proves that this row is
  // the one made after the delete.
  ASSERT_EQ(store_->readTrim(0, &back), 1) << store_->getErrorText();
  EXPECT_EQ(back.literal.value[0], 'c');
}

// A format name is the key of every operation: an output format may not take
// the name of an input format, and the one format stays readable and deletable.
TEST_F(FMgrStoreTest, AFormatNameServesOneDirectionOnly) {
  createFlat("Orders", 1);
  createField("ORDER_NO");
  InputFmtFldInfo field = record<InputFmtFldInfo>();
  set(field.fieldName, "ORDER_NO");
  set(field.controlName, "NONE");
  ASSERT_EQ(store_->addInputField("Orders", &field), 1) << store_->getErrorText();
  // The input flag stays 0 from record(), so this is an output format under the name of an
  // existing input format.
  FormatInfo output = record<FormatInfo>();
  set(output.name, "Orders");
  EXPECT_EQ(store_->createFormat(&output, nullptr), 0);
  EXPECT_EQ(store_->getErrorCode(), -2602);
  FormatInfo back{};
  // The refused create must have left the stored row alone: the format is still there and still an
  // input format.
  ASSERT_EQ(store_->readFormat("Orders", &back, nullptr), 1) << store_->getErrorText();
  EXPECT_EQ(back.inputInd, 1);
  ASSERT_EQ(store_->deleteFormat("Orders"), 1) << store_->getErrorText();
  ASSERT_EQ(store_->createFormat(&output, nullptr), 1) << store_->getErrorText();  // the name is free again
}

// A literal longer than the loaders hold is refused with -2607 before any
// statement runs: no id is drawn and no row written.
TEST_F(FMgrStoreTest, LiteralsLongerThanTheLoadersHoldAreRefusedFirst) {
  LiteralValueInfo value = record<LiteralValueInfo>();
  // One more than the 127 bytes that the end of this test shows to fit.
  value.length = 128;
  DefaultCntlInfo defaultControl = record<DefaultCntlInfo>();
  defaultControl.literal.length = 128;
  SubstituteCntlInfo substitute = record<SubstituteCntlInfo>();
  // The input side has a valid length, so the refusal can only come from the output side.
  substitute.in.length = 1;
  substitute.out.length = 128;
  ParseControlInfo input = record<ParseControlInfo>();
  set(input.name, "LongTag");
  input.fieldType = kInputTagData;
  input.tagLength = 128;
  input.tagValue[0] = 'T';
  OutMstrCntlInfo master = record<OutMstrCntlInfo>();
  set(master.name, "LongValue");
  master.fieldType = kOutputBooleanEquals;
  master.fldValueLength = 128;
  OutMstrCntl32Info master32 = record<OutMstrCntl32Info>();
  set(master32.name, "LongValue32");
  master32.fieldType = kOutputData;
  master32.valueLength = 128;
  // Each row reaches the length check through a different create call, so a check missing from one
  // of them would show under its own name.
  struct {
    const char* what;
    std::function<int()> call;
  } cases[] = {
      {"literal value", [&] { return store_->createLiteralValue(&value); }},
      {"default control", [&] { return store_->createDefault(&defaultControl); }},
      {"substitute's output", [&] { return store_->createSubstitute(&substitute); }},
      {"input control's tag", [&] { return store_->createInputControl(&input); }},
      {"output master's field value", [&] { return store_->createOutputMaster(&master); }},
      {"older output master form", [&] { return store_->createOutMstrCntl(&master32); }},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(entry.call(), 0) << entry.what;
    EXPECT_EQ(store_->getErrorCode(), -2607) << entry.what;
  }
  ParseControlInfo controlBack{};
  EXPECT_EQ(store_->readInputControl("LongTag", &controlBack), 0);
  DefaultCntlInfo defaultBack{};
  // Mode 1 asks for the first Default control without a name. With none stored the answer is
  // -2605, which shows that the refused create wrote no row.
  EXPECT_EQ(store_->readDefault(1, &defaultBack), 0);
  EXPECT_EQ(store_->getErrorCode(), -2605);
  // 127 bytes fit, and take the first literal id.
  value.length = 127;
  // The number 1 in the generated name is the proof that none of the refused calls drew an id; one
  // drawn earlier would have made it 2 or more.
  ASSERT_EQ(store_->createLiteralValue(&value), 1) << store_->getErrorText();
  EXPECT_STREQ(value.name, "ZQDef_Literal_1");
}
// Values of a literal record as text, for comparing what was read back.
std::string valueOf(const FMgrLiteral& literal) {
  return std::string(reinterpret_cast<const char*>(literal.value), literal.length);
}

template <class T>
T control(const char* name) {
  // Serves both directions: as the start of a record to be created, and as the key for a read in
  // mode 0.
  T value = record<T>();
  set(value.name, name);
  return value;
}

// Copies the text without its terminator, as the length alone marks the end. The text must fit
// into the literal's value array.
void setValue(FMgrLiteral& literal, const char* text) {
  literal.length = static_cast<uint16_t>(std::strlen(text));
  std::memcpy(literal.value, text, literal.length);
}

// The entries of a list read that `show` gives a text, joined by commas; ""
// when the first read fails.
template <class T>
std::string listOf(const std::function<int(T*)>& first, const std::function<int(T*)>& next,
                   const std::function<std::string(const T&)>& show) {
  // One entry is reused for all reads, so `show` has to return its text as a copy. A read that
  // fails midway ends the loop just as the normal end does, and shows up as a missing name in the
  // result.
  T entry{};
  std::string joined;
  for (int ok = first(&entry); ok; ok = next(&entry)) {
    std::string text = show(entry);
    // Entries with an empty text are left out together with their comma: "NONE" followed by
    // "IN_FLD" gives "IN_FLD".
    if (!text.empty()) joined += (joined.empty() ? "" : ",") + text;
  }
  return joined;
}

// A name, or "" for the reserved rows that every list holds.
std::string unlessReserved(const char* name) { return std::string(name) == "NONE" ? "" : name; }

// The operations that only a management client calls, one row each: what
// was stored reads back the same, and after the delete it reads back no more.
TEST_F(FMgrStoreTest, StoredDefinitionsReadBackAndDelete) {
  // This pointer is what the lambdas below call. The member `store` of Row is something else: the
  // function that creates the row's definitions.
  ZQFMgrDbOra* store = store_.get();
  // A format with one field, so that it can be deleted again.
  auto createFormatWithField = [&](const char* name, int input, const char* field) {
    createFlat(name, input);
    createField(field);
    // Input and output formats take different field records and different add calls, so the
    // direction decides which pair is used. Only the result of that last add is returned; the two
    // helpers above report their own failures.
    if (input) {
      InputFmtFldInfo entry = record<InputFmtFldInfo>();
      set(entry.fieldName, field);
      set(entry.controlName, "NONE");
      return static_cast<int>(store->addInputField(name, &entry));
    }
    OutFmtFldInfo entry = record<OutFmtFldInfo>();
    set(entry.fieldName, field);
    set(entry.controlName, "NONE");
    return static_cast<int>(store->addOutputField(name, &entry));
  };
  // `read` is called twice, once after `store` and once after `remove`, so it must be repeatable
  // and must return "" when the definition is gone.
  struct Row {
    const char* what;
    std::function<int()> store;
    std::function<std::string()> read;  // "" when the read fails
    std::string expected;
    std::function<int()> remove;
  } rows[] = {
      // First: later rows leave generated literals, which stay for reuse.
      {"format, field, literal and input control lists",
       [&] {
         LiteralInfo literal = record<LiteralInfo>();
         set(literal.name, "LIST_LIT");
         literal.length = 1;
         literal.value[0] = ',';
         ParseControlInfo input = control<ParseControlInfo>("ListCntl");
         input.fieldType = kInputData;
         input.dataType = kAsciiString;
         // The chain stops at the first call that fails, so the error text printed by the loop
         // belongs to that call.
         return static_cast<int>(createFormatWithField("ListIn", 1, "IN_FLD") &&
                                 createFormatWithField("ListOut", 0, "OUT_FLD") && store->createLiteral(&literal) &&
                                 store->createInputControl(&input));
       },
       [&] {
         // The direction is appended to each format name: "<" for input and ">" for output. The
         // formats are listed without the filter for reserved names that the other three lists
         // use.
         std::string formats =
             listOf<FormatInfo>([&](FormatInfo* f) { return store->readFirstFormat(f, nullptr); },
                                [&](FormatInfo* f) { return store->readNextFormat(f, nullptr); },
                                [](const FormatInfo& f) { return std::string(f.name) + (f.inputInd ? "<" : ">"); });
         std::string fields = listOf<FldInfo>([&](FldInfo* f) { return store->readFirstField(f); },
                                              [&](FldInfo* f) { return store->readNextField(f); },
                                              [](const FldInfo& f) { return unlessReserved(f.name); });
         std::string literals = listOf<LiteralInfo>([&](LiteralInfo* l) { return store->readFirstLiteral(l); },
                                                    [&](LiteralInfo* l) { return store->readNextLiteral(l); },
                                                    [](const LiteralInfo& l) { return unlessReserved(l.name); });
         std::string controls =
             listOf<ParseControlInfo>([&](ParseControlInfo* c) { return store->readFirstInputControl(c); },
                                      [&](ParseControlInfo* c) { return store->readNextInputControl(c); },
                                      [](const ParseControlInfo& c) {
                                        // Each entry read hands over its array of pairs, and it is
                                        // released here before the next read overwrites the
                                        // pointer. Deleting a null pointer does nothing.
                                        delete[] c.pairs;
                                        return unlessReserved(c.name);
                                      });
         std::string all = formats + " " + fields + " " + literals + " " + controls;
         // When all four lists are empty, the three separating blanks remain. They are turned into
         // "", the value the loop expects after the delete.
         return all == "   " ? "" : all;
       },
       "ListIn<,ListOut> IN_FLD,OUT_FLD LIST_LIT ListCntl",
       [&] {
         // The formats go first, because their entries name the fields.
         return static_cast<int>(store->deleteFormat("ListIn") && store->deleteFormat("ListOut") &&
                                 store->deleteField("IN_FLD") && store->deleteField("OUT_FLD") &&
                                 store->deleteLiteral("LIST_LIT") && store->deleteInputControl("ListCntl"));
       }},
      {"substitution pairs of an older-form master",
       [&] {
         OutMstrCntl32Info master = control<OutMstrCntl32Info>("SubMaster");
         master.fieldType = kOutputSubstitute32;
         master.dataType = kAsciiString;
         SubstitutionInfo pair = record<SubstitutionInfo>();
         set(pair.masterName, "SubMaster");
         pair.outDataType = kAsciiString;
         pair.inLength = pair.outLength = 1;
         pair.inValue[0] = 'a', pair.outValue[0] = 'A';
         // Creating the master also creates a Substitute control with a generated name. The pairs
         // are added under the master's name, but the delete further down uses ZQDef_Substitute_1;
         // after it the master has no pairs to list.
         if (!store->createOutMstrCntl(&master) || !store->addSubstitution("SubMaster", &pair)) return 0;
         pair.inValue[0] = 'b', pair.outValue[0] = 'B';
         // Position -1 appends: the second pair is expected after the first, as "a>A,b>B".
         return static_cast<int>(store->addSubstitutionAt("SubMaster", -1, &pair));
       },
       [&] {
         return listOf<SubstitutionInfo>(
             [&](SubstitutionInfo* p) { return store->readFirstSubstitution("SubMaster", p); },
             [&](SubstitutionInfo* p) { return store->readNextSubstitution(p); },
             [](const SubstitutionInfo& p) {
               return std::string(reinterpret_cast<const char*>(p.inValue), p.inLength) + ">" +
                      std::string(reinterpret_cast<const char*>(p.outValue), p.outLength);
             });
       },
       "a>A,b>B", [&] { return static_cast<int>(store->deleteSubstitute("ZQDef_Substitute_1")); }},
      {"math lines of an older-form master",
       [&] {
         OutMstrCntl32Info master = control<OutMstrCntl32Info>("MathMaster");
         master.fieldType = kOutputMathExp32;
         master.dataType = kAsciiString;
         MathExpLineInfo line = record<MathExpLineInfo>();
         line.precision = 2;
         line.roundingMode = 1;
         set(line.expression, "QTY * 2");
         if (!store->createOutMstrCntl(&master) || !store->addMathExpLine("MathMaster", &line)) return 0;
         set(line.expression, "+ 1");
         // The same record is reused with a new expression, so both lines carry precision 2 and
         // rounding mode 1. Appended with -1, they read back as "2/1 QTY * 2" and "2/1 + 1".
         return static_cast<int>(store->addMathExpLineAt("MathMaster", -1, &line));
       },
       [&] {
         return listOf<MathExpLineInfo>(
             [&](MathExpLineInfo* l) { return store->readFirstMathExpLine("MathMaster", l); },
             [&](MathExpLineInfo* l) { return store->readNextMathExpLine(l); },
             [](const MathExpLineInfo& l) {
               return std::to_string(l.precision) + "/" + std::to_string(l.roundingMode) + " " + l.expression;
             });
       },
       "2/1 QTY * 2,2/1 + 1", [&] { return static_cast<int>(store->deleteMathExp("ZQDef_MathExp_1")); }},
      {"user type",
       [&] {
         UserTypeInfo type = record<UserTypeInfo>();
         set(type.name, "MyType");
         set(type.nativeName, "Ascii String");
         set(type.routine, "CHK_MY");
         return static_cast<int>(store->createUserType(&type));
       },
       [&] {
         UserTypeInfo type{};
         char name[kFMgrNameSize] = {};
         int size = sizeof name;
         // Goes from name to id and from that id back to the name, so the two lookups check each
         // other. After the delete readUserType fails, and the row reads as "".
         int16_t id = store->getDataTypeId("MyType");
         if (!store->readUserType("MyType", &type) || !store->readDataTypeName(id, name, &size)) return std::string();
         // The list is expected to hold MyType alone, so types that the test did not define must
         // not appear in it.
         std::string listed = listOf<UserTypeInfo>([&](UserTypeInfo* t) { return store->readFirstUserType(t); },
                                                   [&](UserTypeInfo* t) { return store->readNextUserType(t); },
                                                   [](const UserTypeInfo& t) { return std::string(t.name); });
         return std::string(type.nativeName) + " " + type.routine + " " + name + " [" + listed + "]";
       },
       "Ascii String CHK_MY MyType [MyType]", [&] { return static_cast<int>(store->deleteUserType("MyType")); }},
      {"Fix control",
       [&] {
         FixCntlInfo fix = control<FixCntlInfo>("Pre");
         setValue(fix.literal, "<<");
         fix.place = 1;
         return static_cast<int>(store->createFix(&fix));
       },
       [&] {
         FixCntlInfo fix = control<FixCntlInfo>("Pre");
         return store->readFix(0, &fix) ? valueOf(fix.literal) + " " + std::to_string(fix.place) : "";
       },
       "<< 1", [&] { return static_cast<int>(store->deleteFix("Pre")); }},
      {"Default control",
       [&] {
         // This local variable hides the function template `control` from its own declaration
         // onwards, so the name is set by hand here.
         DefaultCntlInfo control = record<DefaultCntlInfo>();
         set(control.name, "Dflt");
         setValue(control.literal, "n/a");
         return static_cast<int>(store->createDefault(&control));
       },
       [&] {
         DefaultCntlInfo back = control<DefaultCntlInfo>("Dflt");
         return store->readDefault(0, &back) ? valueOf(back.literal) : "";
       },
       "n/a", [&] { return static_cast<int>(store->deleteDefault("Dflt")); }},
      {"Length control",
       [&] {
         LengthCntlInfo length = control<LengthCntlInfo>("Len8");
         setValue(length.pad, "0");
         length.dataLength = 8;
         return static_cast<int>(store->createLength(&length));
       },
       [&] {
         LengthCntlInfo back = control<LengthCntlInfo>("Len8");
         return store->readLength(0, &back) ? valueOf(back.pad) + " " + std::to_string(back.dataLength) : "";
       },
       "0 8", [&] { return static_cast<int>(store->deleteLength("Len8")); }},
      {"SubString control",
       [&] {
         SubstringCntlInfo substring = control<SubstringCntlInfo>("Mid");
         // The start must not be 0; the failures test shows that being refused with -2626.
         substring.start = 2;
         substring.length = 3;
         return static_cast<int>(store->createSubstring(&substring));
       },
       [&] {
         SubstringCntlInfo back = control<SubstringCntlInfo>("Mid");
         return store->readSubstring(0, &back) ? std::to_string(back.start) + "+" + std::to_string(back.length) : "";
       },
       "2+3", [&] { return static_cast<int>(store->deleteSubstring("Mid")); }},
      {"UserExit control",
       [&] {
         ExitCntlInfo exit = control<ExitCntlInfo>("Exit");
         set(exit.routine, "MY_EXIT");
         return static_cast<int>(store->createUserExit(&exit));
       },
       [&] {
         ExitCntlInfo back = control<ExitCntlInfo>("Exit");
         return store->readUserExit(0, &back) ? std::string(back.routine) : "";
       },
       "MY_EXIT", [&] { return static_cast<int>(store->deleteUserExit("Exit")); }},
      {"Trim control",
       [&] {
         TrimCntlInfo trim = control<TrimCntlInfo>("TrimX");
         setValue(trim.literal, "x");
         trim.trimId = 2;
         return static_cast<int>(store->createTrim(&trim));
       },
       [&] {
         TrimCntlInfo back = control<TrimCntlInfo>("TrimX");
         return store->readTrim(0, &back) ? valueOf(back.literal) + " " + std::to_string(back.trimId) : "";
       },
       "x 2", [&] { return static_cast<int>(store->deleteTrim("TrimX")); }},
      {"Substitute control with a second pair",
       [&] {
         SubstituteCntlInfo substitute = control<SubstituteCntlInfo>("Swap");
         setValue(substitute.in, "Y");
         setValue(substitute.out, "yes");
         substitute.outDataType = kAsciiString;
         if (!store->createSubstitute(&substitute)) return 0;
         setValue(substitute.in, "N");
         setValue(substitute.out, "no");
         // The record still names "Swap", which is how the second pair finds its control.
         return static_cast<int>(store->addSubstitutePair(&substitute));
       },
       [&] {
         SubstituteCntlInfo back = control<SubstituteCntlInfo>("Swap");
         // The read returns the first pair and the number of those still to come. Here that is 1,
         // so the loop below reads "N>no" once and stops when the count reaches 0.
         int32_t further = -1;
         if (!store->readSubstitute(0, &back, &further)) return std::string();
         std::string pairs = valueOf(back.in) + ">" + valueOf(back.out);
         while (further-- > 0 && store->readSubstitutePair(&back))
           pairs += "," + valueOf(back.in) + ">" + valueOf(back.out);
         return pairs;
       },
       "Y>yes,N>no", [&] { return static_cast<int>(store->deleteSubstitute("Swap")); }},
      {"MathExp control with its lines",
       [&] {
         MathExpCntlInfo math = control<MathExpCntlInfo>("Calc");
         math.precision = 3;
         MathExpSeqInfo line = record<MathExpSeqInfo>();
         set(line.line, "A / 3");
         // The control has to exist before a line can be added to it, and && keeps that order.
         return static_cast<int>(store->createMathExp(&math) && store->addMathExpSeq("Calc", &line));
       },
       [&] {
         MathExpCntlInfo back = control<MathExpCntlInfo>("Calc");
         MathExpSeqInfo line{};
         // Mode 0 finds the control by name and mode 1 reads the first of its lines. Both must
         // succeed, so a deleted control gives "".
         if (!store->readMathExp(0, &back) || !store->readMathExpSeq("Calc", 1, &line)) return std::string();
         return std::to_string(back.precision) + " " + line.line;
       },
       "3 A / 3", [&] { return static_cast<int>(store->deleteMathExp("Calc")); }},
      {"Collection with an item",
       [&] {
         CollectionCntlInfo collection = control<CollectionCntlInfo>("Coll");
         CollItemInfo item = control<CollItemInfo>("UPPER_CASE");
         item.type = kControlCase;
         // The item refers to UPPER_CASE by name and type, a control this test does not create.
         // Position -1 appends it.
         return static_cast<int>(store->createCollection(&collection) && store->addCollectionItem("Coll", -1, &item));
       },
       [&] {
         CollectionCntlInfo back = control<CollectionCntlInfo>("Coll");
         CollItemInfo item{};
         if (!store->readCollection(0, &back) || !store->readCollectionItem("Coll", 1, &item)) return std::string();
         return std::string(item.name) + " " + std::to_string(item.type);
       },
       "UPPER_CASE " + std::to_string(kControlCase), [&] { return static_cast<int>(store->deleteCollection("Coll")); }},
  };
  // A failed store or remove ends the test, since what it leaves behind could disturb the rows
  // after it. A wrong value from `read` is only recorded, so the remove still runs. The trace adds
  // the row's name to each failure message.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_EQ(row.store(), 1) << store_->getErrorText();
    EXPECT_EQ(row.read(), row.expected);
    ASSERT_EQ(row.remove(), 1) << store_->getErrorText();
    EXPECT_EQ(row.read(), "");
  }
}
}  // namespace
