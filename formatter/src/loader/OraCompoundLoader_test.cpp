// Compound formats read from a server loaded with the compound fixture:
// components, shared and self-referencing component formats, failed loads,
// and compound messages parsed by format name.
#include "formatter/src/loader/OraCompoundLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formatter/src/Formatter.h"
#include "formatter/src/FormatterHolder.h"
#include "formatter/src/loader/FormatLoader.h"
#include "formatter/src/loader/LoaderTestSupport.h"
#include "formatter/src/model/CompoundInputFormat.h"
#include "formatter/src/model/CompoundOutputFormat.h"
#include "formatter/src/model/FlatInputFormat.h"
#include "formatter/src/model/FlatOutputFormat.h"
#include "formatter/src/model/FormatList.h"

namespace {

using loadertest::LoaderServer;
using loadertest::RoutineCounter;

// Gives each test its own server, formatter and format list, so the formats counted in formats_
// come from that test's loads alone.
class OraCompoundLoaderTest : public ::testing::Test {
 protected:
  OraCompoundLoaderTest() : server_({"out_controls.sql", "compound.sql"}), holder_(server_.session()) {}

  // The input compound format of that name, loaded into formats_.
  std::unique_ptr<CompoundInputFormat> load(const char* name, int* result) {
    // The third argument asks for an input format here; the output test passes 0. The lookup
    // supplies the id and compound kind the constructor needs.
    int id = 0;
    int compound = 0;
    EXPECT_EQ(1, fmtDbGetFormatId(session(), name, 1, &id, &compound)) << name;
    auto format = std::make_unique<CompoundInputFormat>(name, id, compound);
    *result = fmtDbLoadInCompound(format.get(), session(), &formats_);
    // The format is returned after a failed load too, so a test can check that its loaded flag is
    // 0.
    return format;
  }
  DbmsSession* session() { return server_.session(); }
  Formatter& formatter() { return *holder_.formatter(); }

  // The order of these members matters: holder_ is built on the session of server_, and
  // destruction runs in reverse, so the session outlives the formatter.
  LoaderServer server_;
  FormatterHolder holder_;
  // Shared by the loads of one test, which lets a second load find the component formats of the
  // first.
  FormatList formats_;
};

// Loads two compounds into one list to show that a component format is made once and then shared.
TEST_F(OraCompoundLoaderTest, ReadsComponentsAndLoadsTheirFormats) {
  int result = 0;
  auto order = load("CP_ORDER", &result);
  ASSERT_EQ(1, result);
  EXPECT_EQ(1, order->loaded());
  ASSERT_EQ(3, order->components().count());
  const FormatComponent& items = *order->components().at(1);
  EXPECT_EQ(301, items.componentFormatId);
  EXPECT_EQ(0, items.compoundInd);
  EXPECT_EQ(1, items.repeatInd);
  EXPECT_EQ(302, items.repeatFieldId);
  EXPECT_STREQ("CP_ITEM", items.formatName);
  EXPECT_EQ(1, order->components().at(2)->optionalInd);
  // Only the three component formats are in the list; the order itself belongs to the caller and
  // is not added.
  ASSERT_EQ(3, formats_.count());
  auto* flat = static_cast<FlatInputFormat*>(order->componentFormat(1));
  EXPECT_EQ(1, flat->loaded());
  EXPECT_EQ(1, flat->fields().count());
  EXPECT_EQ(formats_.findById(301), flat);

  // A nested compound component: its literal is decoded, and the flat
  // format it shares with the first load is neither made nor read again.
  RoutineCounter fieldReads("ZQF_GET_INFIELDS.GET_INFIELDS");
  auto nest = load("CP_NEST", &result);
  ASSERT_EQ(1, result);
  const FormatComponent& alternative = *nest->components().at(1);
  EXPECT_EQ(3, alternative.compoundInd);
  EXPECT_EQ(1, alternative.literalLength);
  EXPECT_EQ('.', alternative.literal[0]);
  auto* alt = static_cast<CompoundInputFormat*>(nest->componentFormat(1));
  EXPECT_EQ(CompoundParts::kAlternative, alt->compoundKind());
  EXPECT_EQ(order->componentFormat(2), nest->componentFormat(0));
  EXPECT_EQ(alt->componentFormat(0), order->componentFormat(1));
  // Both flat formats CP_NEST reaches were loaded with CP_ORDER, so no field routine runs again.
  EXPECT_EQ(0, fieldReads.calls());
  // Three formats from the first load plus the nested alternative make four.
  EXPECT_EQ(4, formats_.count());
}

// The format the caller holds is not in the list, so its component makes a second object of the
// same definition. That copy is in the list and therefore finds itself as its own component, which
// ends the recursion.
TEST_F(OraCompoundLoaderTest, AFormatThatHoldsItselfLoadsOnce) {
  RoutineCounter counts("ZQF_GET_CMPNT.CNT_CMPNT");
  int result = 0;
  auto self = load("CP_SELF", &result);
  EXPECT_EQ(1, result);
  ASSERT_EQ(1, formats_.count());
  Format* copy = formats_.at(0);
  EXPECT_EQ(copy, self->componentFormat(0));
  EXPECT_EQ(copy, static_cast<CompoundInputFormat*>(copy)->componentFormat(0));
  // One count for the caller's object and one for the copy; a third would mean the copy was loaded
  // again.
  EXPECT_EQ(2, counts.calls());
}

// The result starts at 1, so the 0 checked after the first load must come from the load.
TEST_F(OraCompoundLoaderTest, FailedLoadsClearTheFlagAndTakeBackTheirFormats) {
  int result = 1;
  // A compound without component rows counts as a failed load.
  auto empty = load("CP_EMPTY", &result);
  EXPECT_EQ(0, result);
  EXPECT_EQ(0, empty->loaded());

  auto broken = load("CP_BROKEN", &result);
  EXPECT_EQ(0, result);
  EXPECT_EQ(0, broken->loaded());
  // The head loaded and stays; the component that could not load is gone.
  ASSERT_EQ(1, formats_.count());
  EXPECT_STREQ("CP_HEAD", formats_.at(0)->name());
  EXPECT_EQ(nullptr, formats_.findById(316));

  // A null session is answered with 0 as well.
  EXPECT_EQ(0, fmtDbLoadInCompound(empty.get(), nullptr, &formats_));
}

TEST_F(OraCompoundLoaderTest, LoadsOutputComponentsWithTheirFields) {
  int id = 0;
  int compound = 0;
  ASSERT_EQ(1, fmtDbGetFormatId(session(), "CP_OUT", 0, &id, &compound));
  CompoundOutputFormat format("CP_OUT", id, compound);
  ASSERT_EQ(1, fmtDbLoadOutCompound(&formatter(), &format, session(), &formats_));
  auto* flat = static_cast<FlatOutputFormat*>(format.componentFormat(0));
  ASSERT_NE(nullptr, flat);
  EXPECT_FALSE(flat->isCompound());
  EXPECT_EQ(1, flat->loaded());
  EXPECT_EQ(5, flat->fields().count());
  EXPECT_NE(-1, formatter().findOutputControlDef("OM_NAME"));
}

// One message and what parsing it should give; error is compared only when it is not 0.
struct ParseCase {
  const char* format;
  std::string message;
  int parsed;
  int error;
  std::vector<std::pair<const char*, int>> counts;  // field name, instances
};

// All cases run on one formatter, so they also check that a parse drops the fields of the one
// before: "1;a," must not show the second CP_I left by "2;a,b,t;".
TEST_F(OraCompoundLoaderTest, FormatterParsesCompoundMessagesByName) {
  const ParseCase cases[] = {
      {"CP_ORDER", "2;a,b,t;", 1, 0, {{"CP_N", 1}, {"CP_I", 2}, {"CP_H", 1}}},
      {"CP_ORDER", "1;a,", 1, 0, {{"CP_I", 1}}},
      {"CP_ORDER", "3;a,b,", 1, 0, {{"CP_I", 2}}},  // fewer items than counted end the run
      {"CP_ORDER", "2;a,b,t;zz", 0, kFmtTrailingBytes, {}},
      {"CP_NEST", "h;a,g;.", 1, 0, {{"CP_H", 2}, {"CP_I", 1}}},
      {"CP_NEST", "h;a,", 0, kFmtRepeatTerminatorMissing, {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.format + std::string(" ") + c.message);
    formatter().addInputMessage(c.format, c.message.data(), static_cast<int>(c.message.size()));
    EXPECT_EQ(c.parsed, formatter().parse());
    if (c.error != 0) {
      EXPECT_EQ(c.error, formatter().getErrorNo());
    }
    for (const auto& [name, count] : c.counts) {
      for (int n = 0; n < count; ++n) EXPECT_NE(nullptr, formatter().getFieldAscii(name, n)) << name << n;
      // Instances count from 0, so with two of them 0 and 1 exist and 2 must be null.
      EXPECT_EQ(nullptr, formatter().getFieldAscii(name, count)) << name;
    }
  }
  formatter().addInputMessage("CP_ORDER", "2;a,b,t;", 8);
  ASSERT_EQ(1, formatter().parse());
  EXPECT_STREQ("b", formatter().getFieldAscii("CP_I", 1));
  EXPECT_STREQ("t", formatter().getFieldAscii("CP_H", 0));
}

}  // namespace
