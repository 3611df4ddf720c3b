/*
 * Checks the debug trace from two sides. ParseDebuggerTest runs whole parses and reformats through
 * a Formatter and compares the listing or the events handed to a sink. OutputDebugTest sets and
 * emits on the MAP and OUTPUT writers directly, without a formatter. The debugger is shared by the
 * whole process, so both fixtures switch it off when they end.
 */
#include "formatter/src/debug/ParseDebugger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formatter/src/Formatter.h"
#include "formatter/src/FormatterHolder.h"
#include "formatter/src/controls/ControlOutputValue.h"
#include "formatter/src/controls/ZQFOutCtrlTrim.h"
#include "formatter/src/debug/DebugEventSink.h"
#include "formatter/src/model/FormatContainer.h"
#include "formatter/src/model/FormatTestSupport.h"
#include "formatter/src/model/OutputFieldDef.h"
#include "schema/ids/TerminatorIds.h"

namespace {

// Records each event as "category:event:kind/order:field".
class RecordingSink : public DebugEventSink {
 public:
  int onFormat(DebugWriter& w) override {
    return record(w, "format:" + std::string(w.formatKind()) + "/" + w.formatOrder());
  }
  int onComponent(DebugWriter& w) override { return record(w, "component"); }
  int onField(DebugWriter& w) override {
    // The cast holds only for PARSE events, the only field events the tests using this sink cause.
    const FieldInstance* field = static_cast<ParseDebugWriter&>(w).field();
    // The event is recorded first, so a refused field still appears in the list; acceptFields then
    // decides the answer.
    return record(w, "field:" + std::string(field->definition()->fieldName)) && acceptFields;
  }
  int onCollection(DebugWriter& w) override { return record(w, "collection"); }
  int onControl(DebugWriter& w) override { return record(w, "control"); }

  std::vector<std::string> events;
  int acceptFields = 1;

 private:
  // The category number leads each entry: PARSE is 1, so the field NAME is recorded as
  // "1:field:NAME".
  int record(const DebugWriter& w, const std::string& event) {
    events.push_back(std::to_string(w.category()) + ":" + event);
    return 1;
  }
};

// Three comma-ended fields that receive the same bytes, so the listing differs only by how each
// data type is shown.
const FlatShape kSmall = [] {
  FlatShape shape;
  // Naming std::pair on the first entry fixes the element type for the braced entries after it.
  for (auto [name, type] : {std::pair{"NAME", kAsciiString}, {"BIN", kBinaryData}, {"RAW", kNotApplicable}}) {
    FieldShape field;
    field.name = name;
    field.dataType = type;
    field.dataTerm = kTermDelimiter;
    field.dataDelim = ",";
    shape.fields.push_back(field);
  }
  return shape;
}();

// Each value is two bytes and a comma, which puts the fields at offsets 0, 3 and 6. The bytes of
// "AB" are 0x41 and 0x42: text for NAME, hexadecimal for BIN and both for RAW.
const char kSmallListing[] =
    "---------------\n"
    "PARSE DEBUG\n"
    "---------------\n"
    "Format Name='SMALL'\n"
    "Properties: Type=Flat, Order=Ordered\n"
    "    -------\n"
    "    [   1 ] Field='NAME', Data_Type=Ascii String, Data='AB', Data_Length=2', Byte Offset=0\n"
    "    -------\n"
    "    [   2 ] Field='BIN', Data_Type=Binary Data, Data='0x4142', Data_Length=2', Byte Offset=3\n"
    "    -------\n"
    "    [   3 ] Field='RAW', Data_Type=Not Applicable, Data='0x4142' ( 'AB' ), Data_Length=2', Byte Offset=6\n";

class ParseDebuggerTest : public ::testing::Test {
 protected:
  // release gives up the pointer, so the cache that adopts the format becomes its owner.
  ParseDebuggerTest() { formatter().formatCache(1).adopt(makeFlatFormat(kSmall, "SMALL").release()); }
  // Without this a writer would carry over into the next test, still aimed at a stream or sink
  // that ended with this one.
  ~ParseDebuggerTest() override { parseDebugger().debugOff(); }

  int parseSmall() {
    // The length 9 is three times "AB,", one piece for each field of kSmall.
    formatter().addInputMessage("SMALL", "AB,AB,AB,", 9);
    return formatter().parse();
  }
  Formatter& formatter() { return *holder_.formatter(); }

  FormatterHolder holder_{nullptr};
};

// The second listing must equal the first, which needs emitFormat to put the depth and the field
// counter back to 0; otherwise the fields would go on as 4, 5 and 6.
TEST_F(ParseDebuggerTest, ListsTheParseOfAFlatMessage) {
  std::ostringstream out;
  ASSERT_EQ(formatter().debugOn(DebugWriter::kParse, 0, out), 1);
  ASSERT_EQ(parseSmall(), 1);
  EXPECT_EQ(out.str(), kSmallListing);
  ASSERT_EQ(parseSmall(), 1);  // every message starts its own listing
  EXPECT_EQ(out.str(), std::string(kSmallListing) + kSmallListing);
}

TEST_F(ParseDebuggerTest, CategoriesKeepTheirFirstWriterUntilSwitchedOff) {
  std::ostringstream first, second;
  ASSERT_EQ(formatter().debugOn(DebugWriter::kParse | DebugWriter::kOutput, 2, first), 1);
  ParseDebugger& debugger = parseDebugger();
  ParseDebugWriter* writer = debugger.parseWriter();
  EXPECT_NE(writer, nullptr);
  EXPECT_EQ(debugger.mapWriter(), nullptr);
  EXPECT_NE(debugger.outputWriter(), nullptr);
  EXPECT_EQ(writer->verboseLevel(), 2);

  // Asking again for a category that is on succeeds but changes nothing: the writer is the same
  // object and the second stream stays empty.
  ASSERT_EQ(formatter().debugOn(DebugWriter::kParse, 0, second), 1);
  EXPECT_EQ(debugger.parseWriter(), writer);
  ASSERT_EQ(parseSmall(), 1);
  EXPECT_EQ(first.str(), kSmallListing);
  EXPECT_EQ(second.str(), "");

  formatter().debugOff();
  EXPECT_EQ(debugger.parseWriter(), nullptr);
  EXPECT_EQ(debugger.outputWriter(), nullptr);
  // The parse still succeeds with the trace off, and the first stream gains nothing.
  ASSERT_EQ(parseSmall(), 1);
  EXPECT_EQ(first.str(), kSmallListing);

  // debugOff emptied the slot, so this call makes a new writer, now on the second stream.
  ASSERT_EQ(formatter().debugOn(DebugWriter::kParse, 0, second), 1);
  ASSERT_EQ(parseSmall(), 1);
  EXPECT_EQ(second.str(), kSmallListing);
}

TEST_F(ParseDebuggerTest, ABadStreamFailsWith1072) {
  std::ostringstream out;
  out.setstate(std::ios::failbit);
  CurrentErrorScope error;
  // The failbit makes good() false, so debugOn fails before it makes a writer. The call goes to
  // the debugger itself and the error is read from the scope.
  EXPECT_EQ(parseDebugger().debugOn(DebugWriter::kParse, 0, out), 0);
  EXPECT_EQ(error.number(), kFmtBadStream);
  EXPECT_EQ(parseDebugger().parseWriter(), nullptr);

  // A stream that goes bad while on stops the parse before the message.
  out.clear();
  // The stream has to be good again here, or debugOn would refuse it. Setting badbit afterwards
  // moves the failure to the first write of the parse.
  ASSERT_EQ(formatter().debugOn(DebugWriter::kParse, 0, out), 1);
  out.setstate(std::ios::badbit);
  EXPECT_EQ(parseSmall(), 0);
  EXPECT_EQ(formatter().getErrorNo(), kFmtBadStream);
  EXPECT_STREQ(formatter().getErrorMsg(), "[Parse Debugger] Bad output stream");
  EXPECT_EQ(formatter().lastFailureCode(), kFmtBadStream);
  // The count stays 0 because the failure comes before the message is parsed.
  EXPECT_EQ(formatter().getParsedMsgCount(), 0);
}

TEST_F(ParseDebuggerTest, HandsEventsToTheCallersObject) {
  RecordingSink sink;
  // MAP is switched on as well, yet every expected event starts with "1:", since a parse emits
  // nothing on the MAP writer.
  ASSERT_EQ(formatter().debugOn(DebugWriter::kParse | DebugWriter::kMap, 0, &sink), 1);
  ASSERT_EQ(parseSmall(), 1);
  EXPECT_EQ(sink.events,
            (std::vector<std::string>{"1:format:Flat/Ordered", "1:field:NAME", "1:field:BIN", "1:field:RAW"}));
  EXPECT_EQ(parseDebugger().mapWriter()->target(), DebugWriter::kCallerObject);

  sink.acceptFields = 0;  // a refused field fails the parse
  // The 0 from onField travels back through emitField and writeParsedField and makes parse answer
  // 0.
  EXPECT_EQ(parseSmall(), 0);
}

// A reformat heads the listing of each output category that is on, and of
// no other, with the output format.
TEST_F(ParseDebuggerTest, AReformatHeadsTheListingOfEachOutputCategoryOn) {
  formatter().formatCache(0).adopt(
      makeFlatOutputFormat({{.name = "NAME_OUT", .inputFieldId = 1}}, "SMALL_OUT").release());
  const int map = DebugWriter::kMap;
  const int output = DebugWriter::kOutput;
  // Covers both categories off, each one alone, and both together.
  for (int categories : {0, map, output, map | output}) {
    SCOPED_TRACE(categories);
    // Each category has its own stream, so a header can be traced to the writer that wrote it.
    // That takes two debugOn calls, because one call gives all its categories the same target.
    std::ostringstream mapListing, outputListing;
    if (categories & map) {
      ASSERT_EQ(formatter().debugOn(map, 0, mapListing), 1);
    }
    if (categories & output) {
      ASSERT_EQ(formatter().debugOn(output, 0, outputListing), 1);
    }
    formatter().addInputMessage("SMALL", "AB,AB,AB,", 9);
    formatter().addOutputFormat("SMALL_OUT");
    ASSERT_EQ(formatter().reformat(), 1);
    const std::string header = "Format Name='SMALL_OUT'";
    // Both sides are true or false, so the header must be there when the category is on and
    // missing when it is off.
    EXPECT_EQ(mapListing.str().find(header) != std::string::npos, (categories & map) != 0) << mapListing.str();
    EXPECT_EQ(outputListing.str().find(header) != std::string::npos, (categories & output) != 0) << outputListing.str();
    // The streams end with this pass of the loop. A writer left on would keep its old target, and
    // the next debugOn would not replace it.
    formatter().debugOff();
    formatter().reset();
  }
}

// The MAP and OUTPUT writers as the output side drives them.
class OutputDebugTest : public ::testing::Test {
 protected:
  OutputDebugTest() {
    field_ = makeFieldDef(FieldShape{});
    const char* data = "AB";
    // Start and position are the same address, which gives Byte Offset=0, and the end two bytes on
    // gives length 2. The text is a literal, so it outlives the constructor.
    const char* position = data;
    instance_ = std::make_unique<FieldInstance>(field_.get());
    instance_->extract(data, position, data + 2);
    std::strcpy(output_.fieldName, "OUT_FIELD");
  }
  // The body runs before the members are destroyed, so the writers go while out_ still exists.
  ~OutputDebugTest() override { parseDebugger().debugOff(); }

  CurrentErrorScope error_;
  std::unique_ptr<InputFieldDef> field_;
  // Built on field_'s definition, and declared after it so that it is destroyed first.
  std::unique_ptr<FieldInstance> instance_;
  OutputFieldDef output_;
  std::ostringstream out_;
};

TEST_F(OutputDebugTest, MapListingNamesTheAccessModeAndTheInputField) {
  ASSERT_EQ(parseDebugger().debugOn(DebugWriter::kMap, 0, out_), 1);
  MapDebugWriter* writer = parseDebugger().mapWriter();
  // Kind 2 with order 1 is listed as Compound and Ordinal.
  writer->setFormat("ORDER_OUT", 2, 1);
  EXPECT_EQ(ParseDebugger::emitFormat(writer), 1);
  // The four numbers are kind, order, optional and repeating, listed as Flat, (N/A), Yes and No.
  writer->setComponent("LINE_OUT", 1, 0, 1, 0);
  EXPECT_EQ(ParseDebugger::emitComponent(writer), 1);
  output_.accessMode = 5;
  writer->setField(&output_, instance_.get());
  EXPECT_EQ(ParseDebugger::emitField(writer), 1);
  ParseDebugger::closeEntry(writer);
  EXPECT_EQ(out_.str(),
            "---------------\n"
            "MAP DEBUG\n"
            "---------------\n"
            "Format Name='ORDER_OUT'\n"
            "Properties: Type=Compound, Order=Ordinal\n"
            "\n"
            "    Component Format Name='LINE_OUT'\n"
            "    Properties: Type=Flat, Order=(N/A), Optional=Yes, Repeating=No\n"
            "        -------\n"
            "        [   1 ] Output field='OUT_FIELD', Access_Mode=Access_nth_Instance_of_Field\n"
            "        Input field='FIELD', Data_Type=Ascii String, Data='AB', Data_Length=2', Byte Offset=0\n");
  // The format leaves depth 1, the component makes it 2, a MAP field adds nothing, and closeEntry
  // brings it back to 1.
  EXPECT_EQ(writer->depth(), 1);
}

TEST_F(OutputDebugTest, OutputListingIndentsCollectionsAndControlsBelowTheField) {
  ASSERT_EQ(parseDebugger().debugOn(DebugWriter::kOutput, 0, out_), 1);
  OutputDebugWriter* writer = parseDebugger().outputWriter();
  writer->setFormat("ORDER_OUT", 3, 0);
  ParseDebugger::emitFormat(writer);
  output_.dataTypeId = kBinaryData;
  writer->setField(&output_, "AB", 2, 4);
  // An OUTPUT field opens a level, so the depth goes from 1 to 2, and the collection makes it 3.
  // At four spaces a level, the control line starts after twelve.
  EXPECT_EQ(ParseDebugger::emitField(writer), 1);
  writer->setCollection("TRIMS");
  EXPECT_EQ(ParseDebugger::emitCollection(writer), 1);
  ZQFOutCtrlTrim trim(7, "TRIM_ALL", ' ', 1);
  // The value has its own type, apart from the field's: the control line shows 'AB' as text where
  // the binary field shows 0x4142. The trim is only named in the listing, never run.
  ControlOutputValue value("AB", 2, nullptr, kAsciiString, 0, nullptr, ControlContext{});
  writer->setControl(&trim, &value);
  EXPECT_EQ(ParseDebugger::emitControl(writer), 1);
  EXPECT_EQ(out_.str(),
            "---------------\n"
            "OUTPUT DEBUG\n"
            "---------------\n"
            "Format Name='ORDER_OUT'\n"
            "Properties: Type=Literal, Order=(N/A)\n"
            "    -------\n"
            "    [   1 ] Output field='OUT_FIELD', Data_Type=Binary Data, Data='0x4142', Data_Length=2', "
            "Byte Offset=4\n"
            "        -------\n"
            "        Collection='TRIMS'\n"
            "            -------\n"
            "            ZQFOutCtrlTrim='TRIM_ALL', Data_Type=Ascii_String, Data='AB', Data_Length=2', ");

  // A failed stream fails the write with kFmtBadStream.
  out_.setstate(std::ios::failbit);
  EXPECT_EQ(ParseDebugger::emitControl(writer), 0);
  EXPECT_EQ(error_.number(), kFmtBadStream);
}

TEST(ParseDebuggerEmitTest, EmitsWithoutAWriterDoNothing) {
  EXPECT_EQ(ParseDebugger::emitFormat(nullptr), 1);
  EXPECT_EQ(ParseDebugger::emitComponent(nullptr), 1);
  EXPECT_EQ(ParseDebugger::emitField(nullptr), 1);
  EXPECT_EQ(ParseDebugger::emitCollection(nullptr), 1);
  EXPECT_EQ(ParseDebugger::emitControl(nullptr), 1);
  // No writer is left from other tests, because both fixtures switch the debugger off, so there is
  // nothing to show parsed fields to.
  EXPECT_EQ(parseDebugger().parsedFieldWriter(), nullptr);
}

}  // namespace
