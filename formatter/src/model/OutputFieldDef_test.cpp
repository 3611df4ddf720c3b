/*
 * Checks how output field definitions are copied, filled, cut to their buffers and how they report
 * failures. The fixture keeps the data types available and installs its own error object, so that
 * what set or applyControls raises can be read back from error_. Only the test of failures in set
 * starts a server; the other tests that call set pass a null session, which works because their
 * control id stays 0 and no load is tried.
 */
#include "formatter/src/model/OutputFieldDef.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/controls/ControlInputValue.h"
#include "formatter/src/loader/LoaderTestSupport.h"
#include "formatter/src/types/DataTypeRegistry.h"

namespace {

// A control that always fails.
class FailingControl : public ZQFControlCollectionPart {
 public:
  FailingControl() : ZQFControlCollectionPart(77) {}
  // applyControls takes any result other than 0 as a failure, so the exact value does not matter.
  int apply(ControlValue&, ControlValue&) override { return 5; }
  const char* className() const override { return "Failing"; }
};

class OutputFieldDefTest : public ::testing::Test {
 protected:
  // Members are constructed before this body runs, so error_ already exists when it is made
  // current.
  OutputFieldDefTest() {
    retainDataTypes();
    FormatterErrorManager::makeCurrent(error_);
  }
  // The body runs before error_ is destroyed, so the manager forgets the object while it still
  // exists.
  ~OutputFieldDefTest() override {
    FormatterErrorManager::forget(&error_);
    releaseDataTypes();
  }
  FormatterError error_;
};

TEST_F(OutputFieldDefTest, ACopySharesTheControlsAndCopiesEverythingElse) {
  OutputFieldDef source;
  FailingControl control;
  source.controls.append(&control);
  source.extraPairs.append(std::make_unique<SubstitutionPair>(2, 0, "AB", 3, 1, "XYZ"));
  OutputFieldValues values;
  values.fieldId = 9;
  values.fieldName = "AMOUNT";
  values.dataTypeId = 1;
  values.tagLiteral = "T1";
  values.tagLiteralLength = 2;
  values.compareLiteral = "Y";
  values.compareLiteralLength = 1;
  values.outputControlId = 501;
  ASSERT_EQ(source.set(nullptr, values), 0);

  OutputFieldDef copy(source);
  EXPECT_EQ(copy.fieldId, 9);
  EXPECT_STREQ(copy.fieldName, "AMOUNT");
  EXPECT_STREQ(copy.tagLiteral, "T1");
  EXPECT_EQ(std::string(copy.compareLiteral, copy.compareLiteralLength), "Y");
  EXPECT_EQ(copy.outputControlId, 501);
  // Only the pointer is copied: both definitions refer to the same data type object.
  EXPECT_EQ(copy.dataType, source.dataType);
  EXPECT_EQ(copy.controls.count(), 1);
  ASSERT_EQ(copy.extraPairs.count(), 1);
  // Different addresses show that the pair was rebuilt, not shared; the bytes are compared next.
  EXPECT_NE(&copy.extraPairs.at(0), &source.extraPairs.at(0));
  EXPECT_STREQ(copy.extraPairs.at(0).outputLiteral().bytes(), "XYZ");
}

TEST_F(OutputFieldDefTest, LiteralsAreBoundedByTheRecord) {
  OutputFieldDef def;
  std::string tag(40, 'T');
  std::string compare(200, 'C');
  OutputFieldValues values;
  values.dataTypeId = 1;
  values.tagLiteral = tag.c_str();
  values.tagLiteralLength = 40;
  values.compareLiteral = compare.c_str();
  values.compareLiteralLength = 200;
  ASSERT_EQ(def.set(nullptr, values), 0);
  EXPECT_EQ(def.tagLiteralLength, 32);
  // Built without a length, this string ends at the zero byte behind the 32 tag bytes, so the
  // check also covers the terminator.
  EXPECT_EQ(std::string(def.tagLiteral), std::string(32, 'T'));
  EXPECT_EQ(def.compareLiteralLength, 128);
  // Null texts and bytes leave what was stored.
  OutputFieldValues none;
  // Ids are overwritten on every call, unlike null texts, so the data type must be given again for
  // set to succeed.
  none.dataTypeId = 1;
  ASSERT_EQ(def.set(nullptr, none), 0);
  EXPECT_EQ(def.tagLiteralLength, 32);
  EXPECT_EQ(def.compareLiteralLength, 128);
}

TEST_F(OutputFieldDefTest, FailuresOfSetKeepWhatWasStored) {
  loadertest::LoaderServer server({"out_controls.sql"});
  OutputFieldDef def;
  OutputFieldValues values;
  values.fieldName = "NOTE";
  values.dataTypeId = 1;
  values.controlId = 5999;  // no such control
  EXPECT_NE(def.set(server.session(), values), 0);
  EXPECT_EQ(error_.number(), kFmtControlNotLoaded);
  // The name in the text comes from the same call that failed, which shows that the values are
  // stored before the load.
  EXPECT_STREQ(error_.text(), "Error loading 'NOTE'");
  EXPECT_STREQ(def.fieldName, "NOTE");

  FormatterErrorManager::makeCurrent(error_);
  // Without a collection to load, set goes on to the data type lookup, whose failure returns 1.
  values.controlId = 0;
  values.dataTypeId = 99;  // no data type
  EXPECT_EQ(def.set(server.session(), values), 1);
  EXPECT_NE(error_.number(), 0);
  EXPECT_EQ(def.dataTypeId, 99);
}

TEST_F(OutputFieldDefTest, FailingControlsRaiseTheirTrailOnce) {
  OutputFieldDef def;
  std::strcpy(def.fieldName, "AMOUNT");
  FailingControl control;
  def.controls.append(&control);
  ControlInputValue input("x", 1);
  ControlInputValue output("x", 1);
  // Stands for a depth left by earlier use; applyControls puts it back to 0 before the controls
  // run.
  output.setDepth(4);
  EXPECT_TRUE(def.applyControls(input, output));
  EXPECT_EQ(error_.number(), kFmtSubControlFailed);
  const std::string text = error_.text();
  EXPECT_NE(text.find("Field: AMOUNT,\nSub-controls (in reverse order):\n+Failing-> <<===== ERROR"), std::string::npos)
      << text;
  EXPECT_EQ(output.trailText(), "");

  // With no controls in the collection nothing can fail, so the result is false.
  OutputFieldDef empty;
  EXPECT_FALSE(empty.applyControls(input, output));
}

}  // namespace
