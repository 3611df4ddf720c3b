// Reformat on a database session: the input and output formats are read by
// name from a fresh server loaded with fixtures, the output read back
// through the group getters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formatter/src/Formatter.h"
#include "formatter/src/FormatterHolder.h"
#include "formatter/src/MessageView.h"
#include "formatter/src/OutMsgGroup.h"
#include "formatter/src/loader/LoaderTestSupport.h"

namespace {

using loadertest::LoaderServer;
using loadertest::RoutineCounter;

class ReformatDatabaseTest : public ::testing::Test {
 protected:
  ReformatDatabaseTest() : server_({"flat_cust.sql", "reformat_cust.sql"}), holder_(server_.session()) {}

  Formatter& formatter() { return *holder_.formatter(); }

  // Message i of the group, or "<none>".
  std::string message(const char* group, int i) {
    const char* data = nullptr;
    int length = 0;
    if (!Formatter::getOutMsgGroupMsg(formatter().getOutMsgGroup(group), i, data, length)) return "<none>";
    return std::string(data, length);
  }

  LoaderServer server_;
  FormatterHolder holder_;
};

TEST_F(ReformatDatabaseTest, ReformatsParsedInputIntoAnOutputFormatLoadedByName) {
  RoutineCounter fieldLoads("ZQF_GET_OUTFLD.GET_OUTFLD");
  formatter().addInputMessage("FLAT_CUST", "acme|0042|X1", 12);
  formatter().addOutputFormat("REFORMAT_CUST");
  ASSERT_EQ(1, formatter().reformat()) << formatter().getErrorMsg();
  EXPECT_EQ(1, formatter().getOutMsgCount());
  OutMsgGroup* group = formatter().getOutMsgGroup("REFORMAT_CUST");
  ASSERT_NE(nullptr, group);
  EXPECT_EQ(1, Formatter::getOutMsgGroupMsgCount(group));
  EXPECT_EQ("0042-ACME", message("REFORMAT_CUST", 0));

  // The view names the output fields and keeps the unconverted values.
  MessageView* view = group->group()->viewAt(0);
  ASSERT_EQ(3, view->childCount());
  EXPECT_STREQ("QTY", view->fieldAt(0)->name());
  EXPECT_STREQ("CUST", view->fieldAt(2)->name());
  EXPECT_EQ(0, view->fieldAt(2)->offset());

  // The same input again: one more message; the format is not read again.
  ASSERT_EQ(1, formatter().reformat());
  EXPECT_EQ(2, Formatter::getOutMsgGroupMsgCount(group));
  EXPECT_EQ("0042-ACME", message("REFORMAT_CUST", 1));
  EXPECT_EQ(1, fieldLoads.calls());

  // New input: the groups go; the format stays cached.
  formatter().addInputMessage("FLAT_CUST", "bolt|7|Y2", 9);
  EXPECT_EQ(nullptr, formatter().getOutMsgGroup("REFORMAT_CUST"));
  formatter().addOutputFormat("REFORMAT_CUST");
  ASSERT_EQ(1, formatter().reformat()) << formatter().getErrorMsg();
  EXPECT_EQ("7-BOLT", message("REFORMAT_CUST", 0));
  EXPECT_EQ(1, fieldLoads.calls());
}

TEST_F(ReformatDatabaseTest, UnknownOutputFormatFailsItsGroupOnly) {
  formatter().addInputMessage("FLAT_CUST", "acme|0042|X1", 12);
  formatter().addOutputFormat("NO_SUCH_OUTPUT");
  formatter().addOutputFormat("REFORMAT_CUST");
  EXPECT_EQ(0, formatter().reformat());
  EXPECT_EQ(kFmtOutputFormatNotInDb, formatter().getErrorNo());
  EXPECT_STREQ("Output format 'NO_SUCH_OUTPUT' not in database", formatter().getErrorMsg());
  EXPECT_EQ("0042-ACME", message("REFORMAT_CUST", 0));
}

// Names and values that fill their columns (full_width.sql) are read
// whole: 32-character names, 127-byte delimiter, Fix and Default.
TEST(ReformatFullWidthTest, NamesAndValuesThatFillTheirColumnsAreReadWhole) {
  auto full = [](const char* prefix) { return prefix + std::string(32 - std::strlen(prefix), 'X'); };
  LoaderServer server({"full_width.sql"});
  FormatterHolder holder(server.session());
  Formatter& formatter = *holder.formatter();
  const std::string message = "abc" + std::string(127, '#');
  formatter.addInputMessage(full("FW_INPUT_").c_str(), message.data(), static_cast<int>(message.size()));
  formatter.addOutputFormat(full("FW_OUTPUT_").c_str());
  ASSERT_EQ(1, formatter.reformat()) << formatter.getErrorMsg();
  const char* data = nullptr;
  int length = 0;
  ASSERT_TRUE(Formatter::getOutMsgGroupMsg(formatter.getOutMsgGroup(full("FW_OUTPUT_").c_str()), 0, data, length));
  std::string expected(127, 'F');
  expected += "abc";
  expected.append(127, 'D');
  EXPECT_EQ(expected, std::string(data, length));
}

// Output fields that find their input by its tag (tagged_out.sql): a
// field's tag literal is the key of its input and gives its value no width.
// The second back-end's loader test runs the same cases.
TEST(ReformatTaggedTest, FieldsFoundByTagKeepTheirValuesLength) {
  LoaderServer server({"flat_parse.sql", "tagged_out.sql"});
  FormatterHolder holder(server.session());
  Formatter& formatter = *holder.formatter();
  for (const loadertest::TaggedOutputCase& c : loadertest::kTaggedOutputCases) {
    SCOPED_TRACE(c.message);
    formatter.addInputMessage("FLAT_TAGS", c.message.data(), static_cast<int>(c.message.size()));
    formatter.addOutputFormat("TAGGED_OUT");
    ASSERT_EQ(1, formatter.reformat()) << formatter.getErrorMsg();
    const char* data = nullptr;
    int length = 0;
    ASSERT_TRUE(Formatter::getOutMsgGroupMsg(formatter.getOutMsgGroup("TAGGED_OUT"), 0, data, length));
    EXPECT_EQ(c.output, std::string_view(data, length));
  }
}

}  // namespace
