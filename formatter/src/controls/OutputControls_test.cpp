// The output control kinds applied to values held in memory.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formatter/src/controls/ControlInputValue.h"
#include "formatter/src/controls/ControlOutputValue.h"
#include "formatter/src/controls/ZQFOutControlCollection.h"
#include "formatter/src/controls/ZQFOutCtrlCase.h"
#include "formatter/src/controls/ZQFOutCtrlDefault.h"
#include "formatter/src/controls/ZQFOutCtrlFix.h"
#include "formatter/src/controls/ZQFOutCtrlJustify.h"
#include "formatter/src/controls/ZQFOutCtrlLength.h"
#include "formatter/src/controls/ZQFOutCtrlMathExpression.h"
#include "formatter/src/controls/ZQFOutCtrlSubstitute.h"
#include "formatter/src/controls/ZQFOutCtrlSubstring.h"
#include "formatter/src/controls/ZQFOutCtrlTrim.h"
#include "formatter/src/model/FieldTestSupport.h"
#include "formatter/src/parse/FieldInstanceTree.h"
#include "formatter/src/types/DataType.h"
#include "formatter/src/types/DataTypeRegistry.h"

namespace {

using Controls = std::vector<std::shared_ptr<ZQFControlCollectionPart>>;

// One field: its mapped value, data type and whether its input had data.
struct Field {
  // The tables often give only the value; the defaults below then make it ASCII text that came
  // with input.
  std::string value;
  int dataTypeId = kAsciiString;
  // Tells a missing input from an empty one: false hands the output value a null input pointer,
  // while an empty value with true hands it a pointer to "".
  bool inputHadData = true;
};

// What is left after the last control: the collection's result (0, or 2 once a control fails), the
// output bytes and the hasData mark.
struct Outcome {
  int result;
  std::string value;
  int hasData;
};

// Applies the controls in order, as a field's collection does.
Outcome applyTo(const Field& field, const Controls& controls) {
  DataType* type = nullptr;
  getDataType(field.dataTypeId, type);
  ZQFOutControlCollection collection;
  // The collection receives raw pointers, so the shared pointers in controls must outlive it; they
  // do, as the caller holds them until applyTo returns.
  for (const auto& control : controls) collection.append(control.get());
  // Input and output start from the same bytes. Controls rewrite the output, while the input keeps
  // the mapped value for those that key on it.
  ControlInputValue input(field.value.data(), static_cast<int>(field.value.size()));
  // A parsed input without fields, for the math expressions.
  static FieldInstanceTree noFields;
  ControlContext context;
  context.fieldTree = &noFields;
  ControlOutputValue output(field.value.data(), static_cast<int>(field.value.size()), type, field.dataTypeId, 0,
                            field.inputHadData ? field.value.c_str() : nullptr, context);
  const int result = collection.apply(input, output);
  // The length is passed explicitly, so the result does not depend on a terminating NUL in the
  // output's bytes.
  return {result, std::string(output.data(), output.length()), output.hasData()};
}

// An empty literal leaves padding to the data type: blanks behind ASCII text, blanks in front of
// ASCII numerics and F0 bytes in front of zoned decimals.
std::shared_ptr<ZQFControlCollectionPart> length(int width, const char* literal = "") {
  return std::make_shared<ZQFOutCtrlLength>(1, "LEN", literal, static_cast<int>(std::string(literal).size()), width);
}
// The expected values below show id 2 as right-justified and id 3 as centred.
std::shared_ptr<ZQFControlCollectionPart> justify(int id) { return std::make_shared<ZQFOutCtrlJustify>(2, "J", id); }
// The pad is a full stop rather than a blank, so that padded positions stand out in the expected
// values. The start counts from 1.
std::shared_ptr<ZQFControlCollectionPart> substring(int start, int count) {
  return std::make_shared<ZQFOutCtrlSubstring>(3, "SUB", '.', start, count);
}
// Place 1 adds the literal in front and 2 behind. A nullAction of 1 adds it even when the field
// had no input; 0 leaves such a field alone.
std::shared_ptr<ZQFControlCollectionPart> fix(const char* value, int place, int nullAction) {
  return std::make_shared<ZQFOutCtrlFix>(4, "FIX", value, static_cast<int>(std::string(value).size()), place,
                                         nullAction);
}
std::shared_ptr<ZQFControlCollectionPart> defaults(const char* value) {
  return std::make_shared<ZQFOutCtrlDefault>(5, "DEF", value, static_cast<int>(std::string(value).size()));
}
// Mode 1 trims the front, 2 the end and 3 both. The cast keeps bytes above 0x7F from turning into
// negative ints where char is signed.
std::shared_ptr<ZQFControlCollectionPart> trim(char c, int mode) {
  return std::make_shared<ZQFOutCtrlTrim>(6, "TRIM", static_cast<unsigned char>(c), mode);
}
// Id 1 gives lower case and 2 upper case; 3 is used further down as an id that does not load.
std::shared_ptr<ZQFControlCollectionPart> toCase(int id) { return std::make_shared<ZQFOutCtrlCase>(7, "CASE", id); }
std::shared_ptr<ZQFControlCollectionPart> math(const char* expression, int precision) {
  return std::make_shared<ZQFOutCtrlMathExpression>(8, "MATH", precision, 0, expression);
}
// "AB" is added before "A", the reverse of the order compare defines, so the table is unsorted
// when the control takes it and a binary search needs it sorted first.
std::shared_ptr<ZQFControlCollectionPart> substitute() {
  SubstitutionPairList pairs;
  pairs.append(std::make_unique<SubstitutionPair>(2, 0, "AB", 1, kAsciiString, "2"));
  pairs.append(std::make_unique<SubstitutionPair>(1, 0, "A", 1, kAsciiString, "1"));
  return std::make_shared<ZQFOutCtrlSubstitute>(9, "SUBST", std::move(pairs));
}

class OutputControlsTest : public testing::Test {
 protected:
  CurrentErrorScope error_;
};

// Each row runs a whole chain of controls through applyTo, so it also checks what one control
// leaves behind for the next.
TEST_F(OutputControlsTest, EachKindRewritesTheValue) {
  struct Case {
    const char* what;
    Field field;
    Controls controls;
    std::string expected;
  };
  // Three zoned zeros: the value "12" needs them to fill a width of 5.
  const std::string zonedPad("\xF0\xF0\xF0", 3);
  // Several rows depend on the order of controls. Justify only matters if room is made or known:
  // before length it steers the padding, after length "AB   " is already full. In the centring row
  // length sets the width to 6, trim cuts back to "AB", and justify spreads the 4 free positions
  // as 2 and 2. Substring 3,4 of "ABC" takes "C" and pads three. Substitute after lower case still
  // finds "A", since it looks up the input and not the output "a". Default leaves "AB" emptied by
  // substring alone, because the field had input.
  const Case cases[] = {
      {"length pads text", {"AB"}, {length(5)}, "AB   "},
      {"length aligns numbers right", {"AB", kAsciiNumeric}, {length(5)}, "   AB"},
      {"length pads zoned decimal with F0", {"12", kZonedDecimal}, {length(5)}, zonedPad + "12"},
      {"length cuts", {"ABCDEFG"}, {length(5)}, "ABCDE"},
      {"length with literal pads with it", {"AB"}, {length(4, "*")}, "AB**"},
      {"length pads an empty value", {""}, {length(3)}, "   "},
      {"justify before length", {"AB"}, {justify(2), length(5)}, "   AB"},
      {"justify after length", {"AB"}, {length(5), justify(2)}, "AB   "},
      {"justify centres into a later cut", {"AB"}, {length(6), trim(' ', 2), justify(3)}, "  AB  "},
      {"substring inside", {"ABCDEFGH"}, {substring(3, 4)}, "CDEF"},
      {"substring past the end pads", {"ABC"}, {substring(3, 4)}, "C..."},
      {"substring beyond the value", {"ABC"}, {substring(9, 4)}, "...."},
      {"substring of an empty value", {""}, {substring(1, 4)}, ""},
      {"substring leaves packed decimal", {"AB", kPackedDecimal}, {substring(2, 1)}, "AB"},
      {"fix in front", {"AB"}, {fix("<<", 1, 0)}, "<<AB"},
      {"fix behind", {"AB"}, {fix(">>", 2, 0)}, "AB>>"},
      {"fix skips an empty value", {"", kAsciiString, false}, {fix("<<", 1, 0)}, ""},
      {"fix with null action adds anyway", {"", kAsciiString, false}, {fix("<<", 1, 1)}, "<<"},
      {"default without input", {"", kAsciiString, false}, {defaults("DEF")}, "DEF"},
      {"default keeps input even when emptied", {"AB"}, {substring(1, 0), defaults("DEF")}, ""},
      {"substitute matches the whole value", {"AB"}, {substitute()}, "2"},
      {"substitute without match keeps it", {"B"}, {substitute()}, "B"},
      {"substitute keys on the mapped value", {"A"}, {toCase(1), substitute()}, "1"},
      {"trim both ends", {"**A*B**"}, {trim('*', 3)}, "A*B"},
      {"trim leading", {"**A*B**"}, {trim('*', 1)}, "A*B**"},
      {"trim trailing", {"**A*B**"}, {trim('*', 2)}, "**A*B"},
      {"trim other mode", {"**A*B**"}, {trim('*', 4)}, "**A*B**"},
      {"upper case ascii letters only", {"abc-1\xE9"}, {toCase(2)}, "ABC-1\xE9"},
      {"lower case", {"AbC"}, {toCase(1)}, "abc"},
      {"upper case stops at the letters' ends", {"az@[`{AZ"}, {toCase(2)}, "AZ@[`{AZ"},
      {"lower case stops at the letters' ends", {"AZ@[`{az"}, {toCase(1)}, "az@[`{az"},
      {"math with decimals", {"X"}, {math("2*(3+4)", 2)}, "14.00"},
      {"math missing field keeps value", {"X"}, {math("NOFIELD*2", 0)}, "X"},
  };
  // The trace adds the row's description to a failure message, as the expectations are the same
  // lines for all rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = applyTo(c.field, c.controls);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.value, c.expected);
  }
}

// The mark tells that a control made data by itself, not that the field had input: length on "AB"
// leaves it 0, while default sets it even though "AB" is kept. Fix sets it only with a nullAction
// of 1.
TEST_F(OutputControlsTest, DataProducingControlsMarkTheValue) {
  EXPECT_EQ(applyTo({"", kAsciiString, false}, {fix("<<", 1, 0)}).hasData, 0);
  EXPECT_EQ(applyTo({"", kAsciiString, false}, {fix("<<", 1, 1)}).hasData, 1);
  EXPECT_EQ(applyTo({"AB"}, {defaults("D")}).hasData, 1);
  EXPECT_EQ(applyTo({"AB"}, {length(2)}).hasData, 0);
}

// The controls are applied directly, since a collection would report their refusals 1 and 2 alike
// as 2. The count adds up over controls: 2 bytes in front and 3 behind give 5, without the 2 bytes
// of the value itself.
TEST_F(OutputControlsTest, FixCountsTheBytesItAdds) {
  DataType* type = nullptr;
  getDataType(kAsciiString, type);
  ControlInputValue input("AB", 2);
  ControlOutputValue output("AB", 2, type, kAsciiString, 0, "AB", ControlContext{});
  ZQFOutCtrlFix prefix(4, "FIX", "12", 2, 1, 0);
  ZQFOutCtrlFix suffix(4, "FIX", "345", 3, 2, 0);
  EXPECT_EQ(prefix.apply(input, output), 0);
  EXPECT_EQ(suffix.apply(input, output), 0);
  EXPECT_EQ(std::string(output.data(), output.length()), "12AB345");
  EXPECT_EQ(output.fixBytes(), 5);
  // Without an input value Fix refuses; every kind refuses an output that
  // is not one.
  EXPECT_EQ(prefix.apply(output, output), 2);
  EXPECT_EQ(prefix.apply(input, input), 1);
  EXPECT_EQ(toCase(1)->apply(input, input), 1);
}

// A failing expression returns its error number and also leaves number and text in the current
// error. The control is applied without a collection, which would turn that number into 2.
TEST_F(OutputControlsTest, MathFailuresRaiseTheirErrors) {
  struct Case {
    const char* expression;
    int precision;
    int result;
    const char* text;
  };
  // Each row breaks one thing only: the precision row uses the valid expression 1+1, and the two
  // expression rows use the valid precision 0.
  const Case cases[] = {
      {"", 0, kFmtMathNoExpression, "No mathematical expression to parse (NULL expression string)"},
      {"*2", 0, kFmtMathParseFailed, "Mathematical expression parse failed: 'MEparse mask = 00000002'"},
      {"1+1", -1, kFmtMathBadPrecision,
       "Invalid mathematical expression precision value: 'Precision must be > 0 (-1)'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    // Without this the error of the previous row would still be set, and a control that raised
    // nothing could be compared with it.
    error_.clear();
    ZQFOutCtrlMathExpression control(8, "MATH", c.precision, 0, c.expression);
    DataType* type = nullptr;
    getDataType(kAsciiString, type);
    ControlInputValue input("X", 1);
    ControlOutputValue output("X", 1, type, kAsciiString, 0, "X", ControlContext{});
    EXPECT_EQ(control.apply(input, output), c.result);
    EXPECT_EQ(error_.number(), c.result);
    EXPECT_STREQ(error_.text(), c.text);
  }
}

// A control with unusable settings is still constructed; isLoaded and loadFailureText tell the
// caller. Start 0 is refused and 1 accepted, as starts count from 1. Substring adds its reason to
// the common text, while case uses the common text alone.
TEST_F(OutputControlsTest, SettingsThatCannotBeUsedDoNotLoad) {
  EXPECT_FALSE(ZQFOutCtrlSubstring(3, "SUB", ' ', 0, 4).isLoaded());
  EXPECT_EQ(ZQFOutCtrlSubstring(3, "SUB", ' ', 0, 4).loadFailureText(),
            "ZQFOutCtrlSubstring Behavior, DB ID: 3, bad substring start, = 0");
  EXPECT_TRUE(ZQFOutCtrlSubstring(3, "SUB", ' ', 1, 4).isLoaded());
  EXPECT_FALSE(ZQFOutCtrlCase(7, "CASE", 3).isLoaded());
  EXPECT_EQ(ZQFOutCtrlCase(7, "CASE", 3).loadFailureText(), "ZQFOutCtrlCase Behavior, DB ID: 7");
  // Stored lengths beyond the settings' buffers are bounded.
  const std::string big(600, 'x');
  // The field has no input, so the value is exactly what default kept of its literal: 512 of the
  // 600 bytes.
  EXPECT_EQ(applyTo({"", kAsciiString, false}, {std::make_shared<ZQFOutCtrlDefault>(5, "DEF", big.c_str(), 600)})
                .value.size(),
            512u);
}

// The indent of 2 must show on each line, and the first two lines come in the form the base class
// writes. The literal appears twice, as the byte itself and as its hexadecimal code 2a.
TEST_F(OutputControlsTest, DumpWritesEverySetting) {
  ZQFOutCtrlLength control(12, "LEN12", "*", 1, 6);
  std::ostringstream text;
  control.dump(text, 2);
  EXPECT_EQ(text.str(),
            "  > ZQFOutCtrlLength->LEN12\n"
            "  Control ID: 12\n"
            "  Length Literal Length: 1\n"
            "  Length Literal Value: *\n"
            "  Length Literal Value, HEX: 2a\n"
            "  Data Length: 6\n");
}

}  // namespace
