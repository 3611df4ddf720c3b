/*
 * Checks the page logic behind the format test with doubles for the library, the prompt and the
 * settings. The fixture types a ten-byte message on the screen source and gives the fake formatter
 * a parsed tree to return. Each test then changes that tree, the source or the error state and
 * calls the page. The checks read the page's rows and selection, the inputs and calls the fake
 * recorded, and the prompts shown.
 */
#include "testtool/core/FormatTest.h"

#include "gtest/gtest.h"
#include "testtool/core/MessageInput.h"
#include "testtool/core/SessionLogin.h"
#include "testtool/core/TestDoubles.h"

namespace {

constexpr auto flat = &FakeParsed::Flat;

// Kind 2 stands for a compound message here, since any kind other than 1 has components instead of
// fields.
FakeParsed compound(const std::string& name, std::vector<FakeParsed> components) {
  FakeParsed message;
  message.name = name;
  message.kind = 2;
  message.components = std::move(components);
  return message;
}

// Each test starts with a typed message and its type in place, so page.test() can run without more
// setup.
class FormatTestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The number comes back in the recorded call "formatterConnect 5", which shows which session
    // the formatter was connected on.
    handles.dbSession = 5;
    input.setSource(kSourceScreen);
    // The screen source has to be set first and the text passed as edited, or messageFieldLeft
    // ignores it.
    input.messageFieldLeft("abcdefghij", true);
    input.msgTypeField = "FLAT_CUST";
    // The values are 3, 5 and 2 bytes long and together make up the ten bytes of the typed
    // message.
    objs.parsed = {flat("FLAT_CUST", {{"A", "abc", "ASCII"}, {"B", "defgh", "NUMERIC"}, {"C", "ij", "ASCII"}})};
  }

  std::vector<int> offsets() const {
    std::vector<int> result;
    for (const FieldRow& row : page.rows()) result.push_back(row.offset);
    return result;
  }

  // The order matters: input and page hold references to the members above them, and input's
  // destructor may still call objs, so objs has to be destroyed last.
  FakeObjs objs;
  SessionHandles handles;
  ScriptedPrompt prompt;
  MemorySettings settings;
  MessageInput input{objs, handles, prompt, settings, "k"};
  FormatTest page{objs, handles, prompt, input};
};

TEST_F(FormatTestTest, FieldsShowCumulativeOffsets) {
  ASSERT_EQ(page.test(), FormatTest::Result::kParsed);
  // Each offset is the sum of the lengths before it: 0, then 0 + 3 = 3, then 3 + 5 = 8.
  EXPECT_EQ(offsets(), (std::vector<int>{0, 3, 8}));
  EXPECT_EQ(page.rows()[1].length, 5);
  EXPECT_EQ(page.rows()[1].typeName, "NUMERIC");
  EXPECT_EQ(objs.inputs.back(), std::make_pair(std::string("FLAT_CUST"), std::string("abcdefghij")));
  // The formatter was made on the database session when first needed.
  EXPECT_EQ(objs.calls, (std::vector<std::string>{"formatterCreate", "formatterConnect 5"}));
  // One top-level flat message: its fields are listed, nothing is selected.
  EXPECT_EQ(page.selected(), nullptr);
}

TEST_F(FormatTestTest, TheValueColumnCyclesThroughTheFourModes) {
  objs.parsed = {flat("F", {{"A", "A\r", "ASCII"}})};
  page.test();
  std::vector<std::string> seen;
  // The list starts in raw mode, so four clicks pass through ASCII, EBCDIC and hex and end at raw
  // again. Neither 0x41 nor 0x0D has a plain EBCDIC character, so both share one pair of brackets
  // in that mode.
  for (int click = 0; click < 4; ++click) {
    page.headerClicked(FormatTest::kValueColumn);
    seen.push_back(FormatTest::ValueTitle(page.listValueMode()) + " " + page.rows()[0].value);
  }
  // Column 0 is not the value column, so the mode has to stay where the fourth click left it.
  page.headerClicked(0);
  EXPECT_EQ(seen, (std::vector<std::string>{"Ascii Value... A[\\CR]", "Ebcdic Value... [\\41\\0D]",
                                            "Hex Value... \\41\\0D", "Raw Value... A\r"}));
  EXPECT_EQ(page.listValueMode(), kDisplayRaw);
}

TEST_F(FormatTestTest, CompoundMessagesBecomeATreeAndTheirFirstFlatComponentIsSelected) {
  objs.parsed = {flat("HEAD", {{"H", "h", "ASCII"}}),
                 compound("ORDER", {compound("ITEMS", {flat("ITEM", {{"I", "i1", "ASCII"}, {"Q", "9", "NUM"}})}),
                                    flat("TAIL", {})})};
  ASSERT_EQ(page.test(), FormatTest::Result::kParsed);
  ASSERT_EQ(page.roots().size(), 2u);
  const FormatTreeItem& order = *page.roots()[1];
  EXPECT_EQ(order.kind, 2);
  ASSERT_EQ(order.children.size(), 2u);
  // The first child of ORDER is the compound ITEMS, whose own first child is the flat ITEM, two
  // levels below the root.
  const FormatTreeItem& item = *order.children[0]->children[0];
  EXPECT_EQ(item.name, "ITEM");
  // HEAD comes earlier and is flat too, but it is a top-level message; the selection goes to the
  // first flat message inside a compound one.
  EXPECT_EQ(page.selected(), &item);
  ASSERT_EQ(page.rows().size(), 2u);
  EXPECT_EQ(page.rows()[1].offset, 2);
  // Selecting a compound message leaves the list; a flat one replaces it.
  page.select(&order);
  // These are still the two rows of ITEM, since ORDER is compound.
  EXPECT_EQ(page.rows().size(), 2u);
  page.select(page.roots()[0].get());
  EXPECT_EQ(page.rows()[0].name, "H");
}

// The first flat message claims the list even with no fields to show, so the field of LATER must
// not appear in its place.
TEST_F(FormatTestTest, AFlatMessageWithoutFieldsStillFillsTheList) {
  objs.parsed = {flat("EMPTY", {}), flat("LATER", {{"X", "x", "ASCII"}})};
  page.test();
  EXPECT_TRUE(page.rows().empty());
}

TEST_F(FormatTestTest, FailuresKeepTheMessageForTheNextTest) {
  input.msgTypeField.clear();
  // Set by hand so that the test has a message to keep; both failures below must leave it true.
  input.messageLoaded = true;
  EXPECT_EQ(page.test(), FormatTest::Result::kNoMessageType);
  input.msgTypeField = "X";
  objs.parseResult = 0;
  objs.errorNo = 1002;
  objs.errorText = "Input format 'X' not in database";
  EXPECT_EQ(page.test(), FormatTest::Result::kFailed);
  EXPECT_TRUE(input.messageLoaded);
  EXPECT_TRUE(page.rows().empty());
  EXPECT_EQ(prompt.errors,
            (std::vector<std::string>{"You must supply a Message Type.",
                                      "Could not parse message.\nError Code     = 1002\nError Message  = Input "
                                      "format 'X' not in database"}));
  // A failed parse without an error number shows what parsed.
  objs.errorNo = 0;
  // The parse result is still 0 here; without an error number it no longer counts as a failure.
  EXPECT_EQ(page.test(), FormatTest::Result::kParsed);
  EXPECT_EQ(page.rows().size(), 3u);
  // A successful test uses the message up, so the next one with auto read on reads a new message.
  EXPECT_FALSE(input.messageLoaded);
}

TEST_F(FormatTestTest, AutoReadReadsANewMessageForEachTest) {
  objs.queues["Q"].messages = {{"one", {}}, {"two", {}}};
  input.setSource(kSourceQueue);
  // Set after the source, because setSource clears the name box.
  input.nameField = "Q";
  // With this off, a read leaves the group and type boxes alone, so the type set below stays in
  // force for both messages.
  input.options.groupAndTypeFromMessage = false;
  input.msgTypeField = "FLAT_CUST";
  page.test();
  page.test();
  EXPECT_EQ(objs.inputs.back().second, "two");
  // With auto read off the third test gets nothing from the queue, and the last input the
  // formatter saw is still "two".
  input.options.autoRead = false;
  page.test();
  EXPECT_EQ(objs.inputs.back().second, "two");
}

TEST_F(FormatTestTest, RecacheReconnectsTheSharedFormatterOnceItExists) {
  page.recache();
  // Before the first test there is no formatter, so a recache must not make one just to reconnect
  // it.
  EXPECT_TRUE(objs.calls.empty());
  page.test();
  // Drops the create and connect calls of the first test, so that the check sees the recache
  // alone.
  objs.calls.clear();
  page.recache();
  EXPECT_EQ(objs.calls, (std::vector<std::string>{"formatterDisconnect", "formatterConnect 5"}));
}

}  // namespace
