#include "formatter/src/reformat/OutputFieldItem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formatter/src/Formatter.h"
#include "formatter/src/FormatterHolder.h"
#include "formatter/src/MessageView.h"
#include "formatter/src/OutMsgGroup.h"
#include "formatter/src/controls/ZQFOutCtrlCase.h"
#include "formatter/src/model/CompoundOutputFormat.h"
#include "formatter/src/model/FormatContainer.h"
#include "formatter/src/model/FormatTestSupport.h"
#include "schema/ids/FieldTypeIds.h"
#include "schema/ids/TerminatorIds.h"

namespace {

FieldShape comma(const char* name, int optional = 0) {
  return {.optional = optional, .dataTerm = kTermDelimiter, .dataDelim = ",", .name = name};
}

// CUST_IN: "id,name,amount," (field ids 1 to 3). TAG_IN: a tag field "T1"
// whose data ends at ";" (field id 1).
const FlatShape kCustomer{.fields = {comma("CUST_ID"), comma("NAME"), comma("AMOUNT", 1)}};
const FlatShape kTagged{
    .fields = {
        {.fieldType = kInputTagData, .dataTerm = kTermDelimiter, .dataDelim = ";", .literal = "T1", .name = "TAGGED"}}};

OutFieldShape out(const char* name, int inputFieldId) { return {.name = name, .inputFieldId = inputFieldId}; }

OutFieldShape typed(int fieldType, int inputFieldId, int optional = 0) {
  return {.name = "TYPED", .inputFieldId = inputFieldId, .optional = optional, .fieldType = fieldType};
}

// What one reformat into one output format gave.
struct Outcome {
  int result;
  std::string bytes;  // the group's first message, "<none>" without one
  int error;
  std::string text;
  std::string group;  // the output format's name
};

// A formatter without a database whose formats are held in memory.
class MappingTest : public ::testing::Test {
 protected:
  MappingTest() {
    formatter_.formatCache(1).adopt(makeFlatFormat(kCustomer, "CUST_IN").release());
    formatter_.formatCache(1).adopt(makeFlatFormat(kTagged, "TAG_IN").release());
  }

  Outcome reformat(const std::vector<std::string>& messages, const std::vector<OutFieldShape>& fields,
                   const char* inputFormat = "CUST_IN") {
    static int serial = 0;
    const std::string name = "OUT" + std::to_string(++serial);
    return reformat(messages, makeFlatOutputFormat(fields, name.c_str()), inputFormat);
  }

  // The same into an output format made by the test.
  Outcome reformat(const std::vector<std::string>& messages, std::unique_ptr<FlatOutputFormat> format,
                   const char* inputFormat = "CUST_IN") {
    const std::string name = format->name();
    formatter_.formatCache(0).adopt(format.release());
    for (const std::string& m : messages) {
      formatter_.addInputMessage(inputFormat, m.data(), static_cast<int>(m.size()));
    }
    formatter_.addOutputFormat(name.c_str());
    Outcome outcome{formatter_.reformat(), "<none>", 0, "", name};
    outcome.error = formatter_.getErrorNo();
    outcome.text = formatter_.getErrorMsg();
    const char* data = nullptr;
    int length = 0;
    if (Formatter::getOutMsgGroupMsg(formatter_.getOutMsgGroup(name.c_str()), 0, data, length)) {
      outcome.bytes.assign(data, length);
    }
    return outcome;
  }

  FormatterHolder holder_{nullptr};
  Formatter& formatter_ = *holder_.formatter();
};

struct MappingCase {
  const char* what;
  std::vector<std::string> input;
  std::vector<OutFieldShape> fields;
  std::string bytes;
  int error;  // after the reformat
};

OutFieldShape computed(int operation) {
  OutFieldShape shape = typed(OutputFieldItem::kComputed, 0);
  shape.operationId = operation;
  return shape;
}

OutFieldShape nth(int subscript) {
  OutFieldShape shape = out("NTH", 2);
  shape.accessMode = 5;
  shape.subscript = subscript;
  shape.optional = 1;
  return shape;
}

OutFieldShape padded(int width, int operation) {
  OutFieldShape shape = out("PADDED", 2);
  shape.tagLength = width;
  shape.operationId = operation;
  return shape;
}

TEST_F(MappingTest, FieldTypesValuesAndAccessModes) {
  OutFieldShape fixed = typed(OutputFieldItem::kFixed, 0);
  fixed.compareLiteral = "ABC";
  OutFieldShape numeric = out("NUM", 2);
  numeric.dataType = kAsciiNumeric;
  const MappingCase cases[] = {
      {"fixed value without input", {"C1,Smith,,"}, {fixed}, "ABC", 0},
      {"operands then difference",
       {"7,3,,"},
       {typed(kOutputOperandA, 1), typed(kOutputOperandB, 2), computed(kOperationSubtract)},
       "4",
       0},
      {"operands then sum and product",
       {"7,3,,"},
       {typed(kOutputOperandA, 1), typed(kOutputOperandB, 2), computed(kOperationAdd), computed(kOperationMultiply)},
       "1021",
       0},
      {"quotient by zero",
       {"7,0,,"},
       {typed(kOutputOperandA, 1), typed(kOutputOperandB, 2), computed(kOperationDivide)},
       "0",
       0},
      {"flag unset: conditional writes nothing",
       {"C1,Smith,,"},
       {typed(kOutputFlag, 3, 1), typed(kOutputConditional, 2, 1), out("ID", 1)},
       "C1",
       0},
      {"flag set: conditional copies its input",
       {"C1,Smith,5,"},
       {typed(kOutputFlag, 3, 1), typed(kOutputConditional, 2, 1), out("ID", 1)},
       "SmithC1",
       0},
      {"mandatory conditional without the flag",
       {"C1,Smith,,"},
       {typed(kOutputFlag, 3, 1), typed(kOutputConditional, 2)},
       "<none>",
       kFmtSubControlFailed},
      {"third instance by subscript", {"A,n0,,", "B,n1,,", "C,n2,,"}, {nth(2), out("ID", 1)}, "n2A", 0},
      {"subscript past the last instance", {"A,n0,,", "B,n1,,"}, {nth(5), out("ID", 1)}, "A", 0},
      {"optional field without input is left out", {"C1,Smith,,"}, {out("ID", 1), typed(kOutputData, 9, 1)}, "C1", 0},
      {"pad at the end", {"C1,Smith,,"}, {padded(7, kPlaceAtEnd)}, "  Smith", 0},
      {"pad centred after stripping", {"C1, Ab ,,"}, {padded(6, kPlaceInMiddle)}, "  Ab  ", 0},
      {"pad keeps the start of a longer value", {"C1,Smith,,"}, {padded(3, kPlaceAtStart)}, "Smi", 0},
      {"ascii numeric refuses letters", {"C1,12a,,"}, {numeric}, "<none>", kFmtOutputConversion},
      {"ascii numeric takes digits", {"C1,123,,"}, {numeric}, "123", 0},
      {"mandatory field without input", {"C1,Smith,,"}, {out("AMOUNT", 3)}, "<none>", kFmtMandatoryOutputNoData},
      {"present boolean false",
       {"C1,Smith,,"},
       {typed(kOutputBooleanPresent, 3, 1), out("ID", 1)},
       "<none>",
       kFmtBooleanFalse},
      {"mandatory boolean without a value",
       {"C1,Smith,,"},
       {typed(kOutputBooleanPresent, 3), out("ID", 1)},
       "<none>",
       kFmtMandatoryOutputNoData},
      {"present boolean true", {"C1,Smith,9,"}, {typed(kOutputBooleanPresent, 3), out("ID", 1)}, "C1", 0},
  };
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = reformat(c.input, c.fields);
    EXPECT_EQ(c.bytes, outcome.bytes);
    EXPECT_EQ(c.error, outcome.error) << outcome.text;
    EXPECT_EQ(c.error == 0 ? 1 : 0, outcome.result);
  }
}

TEST_F(MappingTest, ErrorTextsNameTheFields) {
  OutFieldShape numeric = out("NUM", 2);
  numeric.dataType = kAsciiNumeric;
  EXPECT_NE(std::string::npos, reformat({"C1,12a,,"}, {numeric}).text.find("data"));
  EXPECT_NE(std::string::npos, reformat({"C1,x,,"}, {out("AMOUNT", 3)}).text.find("AMOUNT"));
}

TEST_F(MappingTest, TagAndLengthPartsInEitherOrder) {
  OutFieldShape field = out("TAGGED", 1);
  field.tagType = kAsciiString;
  field.lenType = kAsciiString;
  field.tagBeforeLength = 1;
  EXPECT_EQ("T13XYZ", reformat({"T1XYZ;"}, {field}, "TAG_IN").bytes);
  field.tagBeforeLength = 0;
  EXPECT_EQ("3T1XYZ", reformat({"T1XYZ;"}, {field}, "TAG_IN").bytes);
  field.tagType = 0;
  EXPECT_EQ("3XYZ", reformat({"T1XYZ;"}, {field}, "TAG_IN").bytes);
}

TEST_F(MappingTest, OutputViewsShowValuesBeforeAndAfterConversion) {
  OutFieldShape packed = out("PACKED", 2);
  packed.dataType = kPackedDecimal;
  const Outcome outcome = reformat({"C1,123,,"}, {packed});
  ASSERT_EQ(1, outcome.result);
  MessageView* view = formatter_.getOutMsgGroup(outcome.group.c_str())->group()->viewAt(0);
  ASSERT_NE(nullptr, view);
  FieldView* field = view->fieldAt(0);
  ASSERT_NE(nullptr, field);
  int length = 0;
  const char* ascii = field->asciiValue(length);
  EXPECT_EQ("123", std::string(ascii, length));
  int type = 0;
  const char* raw = field->rawValue(type, length);
  EXPECT_EQ(kPackedDecimal, type);
  EXPECT_EQ(std::string("\x12\x3F", 2), std::string(raw, length));
  EXPECT_EQ(3, field->offset());
  EXPECT_EQ(2, view->rawLength());
}

// Numeric text converts to its digits before any point. A field's view
// shows the text as mapped and the converted digits, also when padding or a
// control changed the bytes written after the conversion.
TEST_F(MappingTest, NumericOutputViewsShowValuesBeforeAndAfterConversion) {
  static ZQFOutCtrlCase lower(8, "CASE", ZQFOutCtrlCase::kLower);
  struct Case {
    const char* amount;
    int width;  // padded to, right-aligned; 0 for none
    bool control;
    const char* bytes;
    const char* converted;
  };
  const Case cases[] = {{"42", 0, false, "42", "42"},
                        {"12.50", 0, false, "12", "12"},
                        {"42", 5, false, "   42", "42"},
                        {"12.50", 4, false, "  12", "12"},
                        {"42", 0, true, "42", "42"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.amount) + " width " + std::to_string(c.width) + (c.control ? " control" : ""));
    OutFieldShape amount = out("AMOUNT", 3);
    amount.dataType = kAsciiNumeric;
    amount.tagLength = c.width;
    amount.operationId = c.width != 0 ? kPlaceAtEnd : kOperationNone;
    auto format = makeFlatOutputFormat({amount}, ("NUM_OUT" + std::to_string(&c - cases)).c_str());
    if (c.control) format->fields().at(0)->controls.append(&lower);
    const std::string name = format->name();
    formatter_.formatCache(0).adopt(format.release());
    const std::string message = std::string("C1,Smith,") + c.amount + ",";
    formatter_.addInputMessage("CUST_IN", message.data(), static_cast<int>(message.size()));
    formatter_.addOutputFormat(name.c_str());
    ASSERT_EQ(1, formatter_.reformat()) << formatter_.getErrorMsg();
    const char* data = nullptr;
    int length = 0;
    ASSERT_EQ(1, Formatter::getOutMsgGroupMsg(formatter_.getOutMsgGroup(name.c_str()), 0, data, length));
    EXPECT_EQ(c.bytes, std::string(data, length));
    FieldView* field = formatter_.getOutMsgGroup(name.c_str())->group()->viewAt(0)->fieldAt(0);
    const char* ascii = field->asciiValue(length);
    EXPECT_EQ(c.amount, std::string(ascii, length));
    int type = 0;
    const char* raw = field->rawValue(type, length);
    EXPECT_EQ(kAsciiNumeric, type);
    EXPECT_EQ(c.converted, std::string(raw, length));
    formatter_.reset();
  }
}

// Every field of a longer message keeps its own value behind its view; a
// field that mapped no value shows none, and a padded one its padded bytes
// beside its value as mapped.
TEST_F(MappingTest, EachOutputViewShowsItsOwnField) {
  std::vector<OutFieldShape> fields;
  for (int round = 0; round < 15; ++round) {
    fields.push_back(out("ID", 1));
    fields.push_back(out("NAME", 2));
  }
  fields.push_back(typed(kOutputFlag, 3, 1));  // flag unset: the conditional after it maps nothing
  fields.push_back(typed(kOutputConditional, 2, 1));
  fields.push_back(padded(7, kPlaceAtEnd));
  const Outcome outcome = reformat({"C1,Smith,,"}, fields);
  ASSERT_EQ(1, outcome.result) << outcome.text;
  MessageView* view = formatter_.getOutMsgGroup(outcome.group.c_str())->group()->viewAt(0);
  ASSERT_NE(nullptr, view);
  ASSERT_EQ(static_cast<int>(fields.size()), view->childCount());
  for (int i = 0; i < 30; ++i) {
    SCOPED_TRACE(i);
    int length = 0;
    const char* ascii = view->fieldAt(i)->asciiValue(length);
    EXPECT_EQ(i % 2 == 0 ? "C1" : "Smith", std::string(ascii, length));
  }
  int length = -1;
  EXPECT_EQ(nullptr, view->fieldAt(31)->asciiValue(length));
  EXPECT_EQ(0, length);
  EXPECT_EQ(0, view->fieldAt(31)->length());
  FieldView* paddedView = view->fieldAt(32);
  std::string bytes(static_cast<size_t>(paddedView->length()), '\0');
  paddedView->copyRaw(bytes.data());
  EXPECT_EQ("  Smith", bytes);
  // Its text before conversion is the value as mapped, not as padded.
  const char* mapped = paddedView->asciiValue(length);
  EXPECT_EQ("Smith", std::string(mapped, length));
}

// A control's result is what the field writes; the field's view still shows
// the value as mapped before it, for every occurrence of the field.
TEST_F(MappingTest, AControlledFieldShowsItsValueBeforeTheControl) {
  static ZQFOutCtrlCase upper(7, "CASE", 2);
  auto format = makeFlatOutputFormat({out("NAME", 2), out("NAME", 2)}, "UPPER_OUT");
  format->fields().at(1)->controls.append(&upper);
  formatter_.formatCache(0).adopt(format.release());
  formatter_.addInputMessage("CUST_IN", "C1,Smith,,", 10);
  formatter_.addOutputFormat("UPPER_OUT");
  ASSERT_EQ(1, formatter_.reformat()) << formatter_.getErrorMsg();
  const char* data = nullptr;
  int length = 0;
  ASSERT_EQ(1, Formatter::getOutMsgGroupMsg(formatter_.getOutMsgGroup("UPPER_OUT"), 0, data, length));
  EXPECT_EQ("SmithSMITH", std::string(data, length));
  MessageView* view = formatter_.getOutMsgGroup("UPPER_OUT")->group()->viewAt(0);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const char* mapped = view->fieldAt(i)->asciiValue(length);
    EXPECT_EQ("Smith", std::string(mapped, length));
  }
}

// A field whose only control changes its case has its bytes changed by its
// item itself; with the control twice the change goes through the control
// objects. Both ways write the same bytes and show the value as mapped, for
// a short value, a long one and none.
TEST_F(MappingTest, ACaseControlAloneChangesTheValueAsAmongOthers) {
  static ZQFOutCtrlCase lower(10, "LOWER", ZQFOutCtrlCase::kLower);
  static ZQFOutCtrlCase upper(11, "UPPER", ZQFOutCtrlCase::kUpper);
  const struct {
    ZQFOutCtrlCase* control;
    std::string name;
    std::string bytes;
  } cases[] = {{&upper, "Smith", "SMITH"},
               {&lower, "Smith", "smith"},
               {&upper, "Smith-Jones & Sons est. 1901", "SMITH-JONES & SONS EST. 1901"},
               {&lower, "", ""}};
  int serial = 0;
  for (const auto& c : cases) {
    for (int controls = 1; controls <= 2; ++controls) {
      SCOPED_TRACE("\"" + c.name + "\", controls: " + std::to_string(controls));
      OutFieldShape name = out("NAME", 2);
      name.optional = 1;
      auto format = makeFlatOutputFormat({name, out("CUST_ID", 1)}, ("CASE_OUT" + std::to_string(++serial)).c_str());
      for (int k = 0; k < controls; ++k) format->fields().at(0)->controls.append(c.control);
      const Outcome outcome = reformat({"C1," + c.name + ",,"}, std::move(format));
      ASSERT_EQ(1, outcome.result) << outcome.text;
      EXPECT_EQ(c.bytes + "C1", outcome.bytes);
      int length = 0;
      const char* mapped =
          formatter_.getOutMsgGroup(outcome.group.c_str())->group()->viewAt(0)->fieldAt(0)->asciiValue(length);
      EXPECT_EQ(c.name, mapped != nullptr ? std::string(mapped, length) : std::string());
      formatter_.reset();
    }
  }
}

// Fields are mapped from their input's text whatever the input's type, and
// the operands read theirs as a number that ends with the field, also when
// the next field's digits follow at once in the message.
TEST_F(MappingTest, FieldsMapFromTheTextOfEveryInputType) {
  // Two numeric fields of two digits side by side, then two EBCDIC letters.
  const FlatShape adjacent{.fields = {{.dataType = kAsciiNumeric, .dataLength = 2, .dataTerm = kTermFixedLength},
                                      {.dataType = kAsciiNumeric, .dataLength = 2, .dataTerm = kTermFixedLength},
                                      {.dataType = kEbcdicData, .dataLength = 2, .dataTerm = kTermFixedLength}}};
  formatter_.formatCache(1).adopt(makeFlatFormat(adjacent, "ADJ_IN").release());
  const std::string message = "4203\xC1\xC2";
  const MappingCase cases[] = {
      {"operands of adjacent digits",
       {message},
       {typed(kOutputOperandA, 1), typed(kOutputOperandB, 2), computed(kOperationAdd)},
       "45",
       0},
      {"numeric text as it is", {message}, {out("A", 1), out("B", 2)}, "4203", 0},
      {"EBCDIC as text", {message}, {out("E", 3), out("A", 1)}, "AB42", 0},
  };
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = reformat(c.input, c.fields, "ADJ_IN");
    EXPECT_EQ(c.bytes, outcome.bytes);
    EXPECT_EQ(c.error, outcome.error) << outcome.text;
  }
}

// A value written as its input's text or its literal, and one a control
// rewrote, each show through their views as NUL-ended text of their own.
TEST_F(MappingTest, ViewsShowNulEndedValuesOfInputTextAndLiterals) {
  static ZQFOutCtrlCase upper(9, "CASE", 2);
  OutFieldShape literal = typed(OutputFieldItem::kFixed, 0);
  literal.compareLiteral = "ab";
  OutFieldShape amount = out("AMOUNT", 3);
  amount.dataType = kAsciiNumeric;
  auto format = makeFlatOutputFormat({literal, literal, out("NAME", 2), amount}, "VIEWS_OUT");
  format->fields().at(1)->controls.append(&upper);
  const Outcome outcome = reformat({"C1,Smith,12.50,"}, std::move(format));
  ASSERT_EQ(1, outcome.result) << outcome.text;
  EXPECT_EQ("abABSmith12", outcome.bytes);
  MessageView* view = formatter_.getOutMsgGroup("VIEWS_OUT")->group()->viewAt(0);
  int length = 0;
  const char* mapped[] = {"ab", "ab", "Smith", "12.50"};
  const char* written[] = {"ab", "AB", "Smith", "12"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    FieldView* field = view->fieldAt(i);
    EXPECT_STREQ(mapped[i], field->asciiValue(length));
    EXPECT_EQ(static_cast<int>(std::strlen(mapped[i])), length);
    std::string bytes(static_cast<size_t>(field->length()), '\0');
    field->copyRaw(bytes.data());
    EXPECT_EQ(written[i], bytes);
  }
  int type = 0;
  EXPECT_STREQ("12", view->fieldAt(3)->rawValue(type, length));
}

// Message after message into one output format, whose message and items
// are built again each time: an optional field with a length part that a
// message of fewer fields leaves out moves the next field onto the item it
// had, which then writes no part of it; a long value and a short one after
// it each write their own.
TEST_F(MappingTest, EachMessageOfAFormatMapsItsFieldsAfresh) {
  formatter_.formatCache(1).adopt(makeFlatFormat({.fields = {comma("CUST_ID"), comma("NAME")}}, "TWO_IN").release());
  OutFieldShape amount = out("AMOUNT", 3);
  amount.optional = 1;
  amount.lenType = kAsciiString;
  formatter_.formatCache(0).adopt(makeFlatOutputFormat({amount, out("NAME", 2)}, "AGAIN_OUT").release());
  const struct {
    const char* input;
    std::string message;
    std::string bytes;
    std::string first;  // the first field's text as its view shows it
  } cases[] = {{"CUST_IN", "C1,Smith,5,", "15Smith", "5"},
               {"TWO_IN", "C1,Jones,", "Jones", "Jones"},
               {"CUST_IN", "C1,Name of more than sixteen bytes,42,", "242Name of more than sixteen bytes", "42"},
               {"TWO_IN", "C1,Li,", "Li", "Li"},
               {"CUST_IN", "C1,Lee,,", "0Lee", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    formatter_.addInputMessage(c.input, c.message.data(), static_cast<int>(c.message.size()));
    formatter_.addOutputFormat("AGAIN_OUT");
    ASSERT_EQ(1, formatter_.reformat()) << formatter_.getErrorMsg();
    const char* data = nullptr;
    int length = 0;
    ASSERT_EQ(1, Formatter::getOutMsgGroupMsg(formatter_.getOutMsgGroup("AGAIN_OUT"), 0, data, length));
    EXPECT_EQ(c.bytes, std::string(data, length));
    FieldView* first = formatter_.getOutMsgGroup("AGAIN_OUT")->group()->viewAt(0)->fieldAt(0);
    const char* text = first->asciiValue(length);
    EXPECT_EQ(c.first, text != nullptr ? std::string(text, length) : "");
  }
}

// An ordinal output whose only component repeats once per instance of the
// input field CUST_ID (a flag field that writes nothing controls it) and
// ends its run with ";"; each repeat takes the next NAME.
TEST_F(MappingTest, RepeatingComponentFollowsItsControllingField) {
  OutFieldShape control = typed(OutputFieldItem::kFlag, 1);
  control.accessMode = 4;
  OutFieldShape name = out("NAME", 2);
  name.accessMode = 6;
  auto item = makeFlatOutputFormat({control, name}, "ITEM");
  auto ordinal = std::make_unique<CompoundOutputFormat>("ORD", 2, CompoundParts::kOrdinal);
  ordinal->components().allocate(1);
  ordinal->components().set(0, 1, 0, 0, 1, kTermDelimiter, 0, 1, ";", "ITEM", 0);
  ordinal->componentFormats().push_back(item.get());
  ordinal->setLoaded(1);
  formatter_.formatCache(0).adopt(item.release());
  formatter_.formatCache(0).adopt(ordinal.release());
  for (const char* m : {"A,x,,", "B,y,,", "C,z,,"}) formatter_.addInputMessage("CUST_IN", m, 5);
  formatter_.addOutputFormat("ORD");
  ASSERT_EQ(1, formatter_.reformat()) << formatter_.getErrorMsg();
  const char* data = nullptr;
  int length = 0;
  ASSERT_EQ(1, Formatter::getOutMsgGroupMsg(formatter_.getOutMsgGroup("ORD"), 0, data, length));
  EXPECT_EQ("xyz;", std::string(data, length));
  // The view shows the three occurrences, not the closing literal.
  MessageView* view = formatter_.getOutMsgGroup("ORD")->group()->viewAt(0);
  EXPECT_EQ(3, view->childCount());
  EXPECT_EQ(nullptr, view->fieldAt(0));
  EXPECT_EQ(3, view->rawLength());
}

}  // namespace
