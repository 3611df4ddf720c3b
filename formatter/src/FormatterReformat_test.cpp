/*
 * Runs a formatter from input bytes to output message groups, with flat formats held in memory
 * instead of read from a database. A test puts its output formats into the cache, adds an input
 * message, selects groups by format name and calls reformat, then reads the groups back by name
 * and index. The formatter carries state from one call to the next, so the order matters: groups
 * are selected after the input, and a further reformat without new input adds to the groups
 * already there. Failures are checked through the return value and the error getters as well as
 * through what the groups still hold.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formatter/src/Formatter.h"
#include "formatter/src/FormatterHolder.h"
#include "formatter/src/MessageView.h"
#include "formatter/src/OutMsgGroup.h"
#include "formatter/src/model/FormatContainer.h"
#include "formatter/src/model/FormatTestSupport.h"
#include "schema/ids/FieldTypeIds.h"
#include "schema/ids/TerminatorIds.h"

namespace {

// The comma ends a field rather than separating two, so the last field needs one as well. In
// "C7,Smith,," the third field is empty, which the input format accepts because AMOUNT is optional
// there.
FieldShape comma(const char* name, int optional = 0) {
  return {.optional = optional, .dataTerm = kTermDelimiter, .dataDelim = ",", .name = name};
}

// CUST_IN: "id,name,amount," (field ids 1, 2, 3).
const FlatShape kCustomer{.fields = {comma("CUST_ID"), comma("NAME"), comma("AMOUNT", 1)}};

// The mapping goes by inputFieldId, the one-based position in kCustomer, not by name: out("ID", 1)
// takes its value from CUST_ID.
OutFieldShape out(const char* name, int inputFieldId) { return {.name = name, .inputFieldId = inputFieldId}; }

// A formatter without a database whose formats are held in memory.
class ReformatTest : public ::testing::Test {
 protected:
  // Cache 1 holds input formats and cache 0 output formats. release() gives up the local
  // ownership, so the format lives on in the cache after this statement.
  ReformatTest() { formatter_.formatCache(1).adopt(makeFlatFormat(kCustomer, "CUST_IN").release()); }

  // Makes a format available to the formatter but selects nothing. A test must also call
  // formatter_.addOutputFormat with the same name before reformat builds a group for it.
  void addOutputFormat(const char* name, const std::vector<OutFieldShape>& fields) {
    formatter_.formatCache(0).adopt(makeFlatOutputFormat(fields, name).release());
  }

  void input(const std::string& bytes) {
    formatter_.addInputMessage("CUST_IN", bytes.data(), static_cast<int>(bytes.size()));
  }

  // Message i of the named group, or "<none>".
  std::string message(const char* group, int i) {
    const char* data = nullptr;
    int length = 0;
    if (!Formatter::getOutMsgGroupMsg(formatter_.getOutMsgGroup(group), i, data, length)) return "<none>";
    return std::string(data, length);
  }

  int messageCount(const char* group) { return Formatter::getOutMsgGroupMsgCount(formatter_.getOutMsgGroup(group)); }

  // Must stay declared before formatter_, which is initialised from it; members are initialised in
  // declaration order.
  FormatterHolder holder_{nullptr};
  Formatter& formatter_ = *holder_.formatter();
};

TEST_F(ReformatTest, BuildsOneMessagePerActiveGroupAndAppendsOnEveryReformat) {
  // The output follows the order of this list, not that of the input, and adds no delimiters:
  // "C7,Smith,42," becomes "SmithC7".
  addOutputFormat("NAME_ID", {out("NAME", 2), out("ID", 1)});
  addOutputFormat("AMOUNT", {out("AMOUNT", 3)});
  input("C7,Smith,42,");
  formatter_.addOutputFormat("NAME_ID");
  formatter_.addOutputFormat("AMOUNT");
  formatter_.addOutputFormat("NAME_ID");  // one group per name
  EXPECT_EQ(2, formatter_.getOutMsgCount());

  ASSERT_EQ(1, formatter_.reformat()) << formatter_.getErrorMsg();
  EXPECT_EQ(0, formatter_.getErrorNo());
  EXPECT_EQ("SmithC7", message("NAME_ID", 0));
  EXPECT_EQ("42", message("AMOUNT", 0));

  // The input is unchanged, so this builds the same message again behind the first one, at index
  // 1, instead of replacing it.
  ASSERT_EQ(1, formatter_.reformat());
  EXPECT_EQ(2, messageCount("NAME_ID"));
  EXPECT_EQ("SmithC7", message("NAME_ID", 1));
  EXPECT_EQ("<none>", message("NAME_ID", 2));
  EXPECT_EQ("<none>", message("NAME_ID", -1));

  // The view of a message shows its fields.
  MessageView* view = formatter_.getOutMsgGroup("AMOUNT")->group()->viewAt(0);
  ASSERT_NE(nullptr, view);
  int kind = 0;
  // info returns the name and reports the sort of view through its reference argument. A flat view
  // answers fieldAt, while componentAt gives null.
  EXPECT_STREQ("AMOUNT", view->info(kind));
  EXPECT_EQ(MessageView::kFlat, kind);
  ASSERT_EQ(1, view->childCount());
  EXPECT_STREQ("AMOUNT", view->fieldAt(0)->name());
  EXPECT_EQ(nullptr, view->componentAt(0));
}

TEST_F(ReformatTest, InactiveGroupsKeepTheirMessagesAndComeBack) {
  addOutputFormat("NAME", {out("NAME", 2)});
  addOutputFormat("ID", {out("ID", 1)});
  input("C7,Smith,,");
  formatter_.addOutputFormat("NAME");
  formatter_.addOutputFormat("ID");
  ASSERT_EQ(1, formatter_.reformat());
  // Removal hides the group from look-up and from the count but keeps its messages. The next
  // reformat therefore takes ID to two messages while NAME stays at one, which is what reappears
  // when NAME is added again.
  formatter_.removeOutputFormat("NAME");
  EXPECT_EQ(nullptr, formatter_.getOutMsgGroup("NAME"));
  EXPECT_EQ(1, formatter_.getOutMsgCount());
  ASSERT_EQ(1, formatter_.reformat());
  EXPECT_EQ(2, messageCount("ID"));

  formatter_.addOutputFormat("NAME");
  EXPECT_EQ(1, messageCount("NAME"));  // the inactive group got nothing new
  EXPECT_EQ("Smith", message("NAME", 0));

  // An unknown name and a null name are told apart by their error codes.
  formatter_.removeOutputFormat("NOPE");
  EXPECT_EQ(kFmtOutputFormatNotFound, formatter_.getErrorNo());
  formatter_.removeOutputFormat(nullptr);
  EXPECT_EQ(kFmtNullOutputFormatName, formatter_.getErrorNo());
  formatter_.addOutputFormat(nullptr);
  EXPECT_EQ(kFmtNullOutputFormatName, formatter_.getErrorNo());
}

TEST_F(ReformatTest, NewInputAfterAReformatDropsTheGroups) {
  addOutputFormat("NAME", {out("NAME", 2)});
  input("C7,Smith,,");
  formatter_.addOutputFormat("NAME");
  ASSERT_EQ(1, formatter_.reformat());
  // The first input after a reformat starts a new round, so the selection made before it is lost
  // and reformat fails until the format is added again. The old messages go too: index 0 is then
  // "Jones", not "Smith".
  input("C8,Jones,,");
  EXPECT_EQ(0, formatter_.getOutMsgCount());
  EXPECT_EQ(0, formatter_.reformat());
  EXPECT_EQ(kFmtNoOutputFormat, formatter_.getErrorNo());
  formatter_.addOutputFormat("NAME");
  ASSERT_EQ(1, formatter_.reformat());
  EXPECT_EQ("Jones", message("NAME", 0));
}

// A reset keeps each group's last message and buffer for the next input:
// every message must still come out as its own bytes, whether it is
// longer than the buffer so far, follows a failed build, or comes after a
// format that was not asked for this time.
TEST_F(ReformatTest, MessageAfterMessageEachGivesItsOwnBytes) {
  addOutputFormat("NAME_AMOUNT", {out("NAME", 2), out("AMOUNT", 3)});
  addOutputFormat("ID", {out("ID", 1)});
  // Makes the second NAME_AMOUNT message 702 bytes long, after the 4 bytes of "Ann5", so a kept
  // buffer has to grow.
  const std::string longName(700, 'n');
  struct Case {
    std::string id, name, amount;  // an empty amount fails NAME_AMOUNT: it is mandatory
    bool withId;
  } cases[] = {
      {"C1", "Ann", "5", true}, {"C2", longName, "77", true}, {"C3", "Bo", "", true},
      {"C4", "Cy", "9", false}, {"C5", "Di", "12", true},
  };
  // The order of the cases matters. C2 outgrows C1, C3 fails after a long message, C4 follows that
  // failure and leaves ID out, and C5 brings ID back after the gap.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    formatter_.reset();
    input(c.id + "," + c.name + "," + c.amount + ",");
    formatter_.addOutputFormat("NAME_AMOUNT");
    if (c.withId) formatter_.addOutputFormat("ID");
    // The input itself still parses without an amount, because the field is optional there. In C3
    // NAME_AMOUNT fails and reformat returns 0, yet ID is built.
    const bool built = !c.amount.empty();
    EXPECT_EQ(built ? 1 : 0, formatter_.reformat());
    EXPECT_EQ(built ? c.name + c.amount : "<none>", message("NAME_AMOUNT", 0));
    EXPECT_EQ("<none>", message("NAME_AMOUNT", 1));
    EXPECT_EQ(c.withId ? c.id : "<none>", message("ID", 0));
    // The first message's view is left unopened, to be kept for the next.
    if (!built || c.id == "C1") continue;
    // The message behind the bytes is this input's too.
    MessageView* view = formatter_.getOutMsgGroup("NAME_AMOUNT")->group()->viewAt(0);
    ASSERT_NE(nullptr, view);
    ASSERT_EQ(2, view->childCount());
    int length = 0;
    const char* name = view->fieldAt(0)->asciiValue(length);
    EXPECT_EQ(c.name, std::string(name, length));
  }
}

TEST_F(ReformatTest, AFailedGroupDoesNotStopTheOthers) {
  addOutputFormat("NAME", {out("NAME", 2)});
  // A mandatory field whose input did not occur.
  addOutputFormat("AMOUNT", {out("AMOUNT", 3)});
  input("C7,Smith,,");
  formatter_.addOutputFormat("AMOUNT");
  formatter_.addOutputFormat("MISSING");
  formatter_.addOutputFormat("NAME");
  // Two groups fail here, and the getters report different ones. getErrorNo and getErrorMsg keep
  // the first failure, AMOUNT, while lastFailureCode and failingIndex give the last, MISSING, at
  // zero-based position 1.
  EXPECT_EQ(0, formatter_.reformat());
  EXPECT_EQ(kFmtMandatoryOutputNoData, formatter_.getErrorNo());
  EXPECT_NE(nullptr, std::strstr(formatter_.getErrorMsg(), "AMOUNT"));
  EXPECT_EQ(kFmtOutputFormatNotInDb, formatter_.lastFailureCode());
  EXPECT_EQ(1, formatter_.failingIndex());
  EXPECT_EQ(0, messageCount("AMOUNT"));
  EXPECT_EQ(0, messageCount("MISSING"));
  EXPECT_EQ("Smith", message("NAME", 0));
}

TEST_F(ReformatTest, RunTimeControlNeedsTheRulesEngineOnlyWhereItIsUsed) {
  OutFieldShape ruled = out("NAME", 2);
  ruled.fieldType = kOutputRuleControlled;
  addOutputFormat("RULED", {ruled});
  addOutputFormat("PLAIN", {out("NAME", 2)});
  input("C7,Smith,,");
  formatter_.addOutputFormat("RULED");
  formatter_.addOutputFormat("PLAIN");
  EXPECT_EQ(0, formatter_.reformat());
  EXPECT_EQ(kFmtRulesNotCreated, formatter_.getErrorNo());
  EXPECT_EQ(0, messageCount("RULED"));
  EXPECT_EQ("Smith", message("PLAIN", 0));

  // With the rule-controlled format out of the selection, the same input reformats without a rules
  // engine.
  formatter_.removeOutputFormat("RULED");
  EXPECT_EQ(1, formatter_.reformat());
}

TEST_F(ReformatTest, TraceShowsMappedFieldsAndABadStreamFailsTheGroup) {
  addOutputFormat("NAME", {out("NAME", 2)});
  std::ostringstream trace;
  ASSERT_EQ(1, formatter_.debugOn(2 | 4, 1, trace));
  input("C7,Smith,,");
  formatter_.addOutputFormat("NAME");
  EXPECT_EQ(1, formatter_.reformat()) << formatter_.getErrorMsg();
  EXPECT_NE(std::string::npos, trace.str().find("Output field='NAME', Access_Mode=Normal_Access")) << trace.str();
  EXPECT_NE(std::string::npos, trace.str().find("Data='Smith'")) << trace.str();

  // With the stream bad, the trace can't be written and the group fails. The count of 1 checked
  // below is the message from the first reformat, so the failed one added nothing.
  trace.setstate(std::ios::badbit);
  EXPECT_EQ(0, formatter_.reformat());
  EXPECT_EQ(kFmtBadStream, formatter_.getErrorNo());
  EXPECT_EQ(1, messageCount("NAME"));
  // The trace stream is local to the test and ends before the fixture's formatter, so tracing is
  // switched off first.
  formatter_.debugOff();
}

}  // namespace
