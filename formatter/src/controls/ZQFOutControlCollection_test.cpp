/*
 * Runs output controls over one value, alone and nested in collections, and checks the resulting
 * bytes, return codes and failure trail. The fixture holds an input and an output value that both
 * start as "*ab*", plus one trimming, one failing and one upper-casing control, so a test only
 * chooses their order. The later tests drive the type table and the registry of loaded controls
 * with a null session, so whatever resolves there was placed by the test itself. The type table
 * and the registry outlive a single test, which is why the fixture empties both when it is
 * destroyed.
 */
#include "formatter/src/controls/ZQFOutControlCollection.h"

#include <gtest/gtest.h>

#include <string>

#include "formatter/src/controls/ControlInputValue.h"
#include "formatter/src/controls/ControlOutputValue.h"
#include "formatter/src/controls/ControlTypeTable.h"
#include "formatter/src/controls/LoadedControlRegistry.h"
#include "formatter/src/controls/ZQFOutCtrlCase.h"
#include "formatter/src/controls/ZQFOutCtrlMathExpression.h"
#include "formatter/src/controls/ZQFOutCtrlTrim.h"
#include "formatter/src/model/FieldTestSupport.h"
#include "schema/ids/ControlTypeIds.h"

namespace {

class CollectionTest : public testing::Test {
 protected:
  ~CollectionTest() override {
    controlTypeTable().clear();
    clearLoadedControls();
  }

  int apply(ZQFOutControlCollection& collection) { return collection.apply(input_, output_); }
  std::string value() const { return std::string(output_.data(), output_.length()); }

  // Gives access to the error raised by a failed load; the registry test reads its number and text
  // from here.
  CurrentErrorScope error_;
  ControlInputValue input_{"*ab*", 4};
  ControlOutputValue output_{"*ab*", 4, nullptr, kAsciiString, 0, "*ab*", ControlContext{}};
  ZQFOutCtrlTrim trim_{21, "T1", '*', 3};
  // The empty expression makes apply fail before anything is parsed, so this control fails without
  // needing a field tree.
  ZQFOutCtrlMathExpression failing_{22, "M2", 0, 0, ""};
  ZQFOutCtrlCase upper_{23, "C3", ZQFOutCtrlCase::kUpper};
};

TEST_F(CollectionTest, EmptyCollectionLeavesTheValue) {
  ZQFOutControlCollection collection;
  EXPECT_EQ(apply(collection), 0);
  EXPECT_EQ(value(), "*ab*");
  EXPECT_STREQ(collection.className(), "");
}

TEST_F(CollectionTest, StopsAtTheFailingControlAndWritesTheTrailBackwards) {
  ZQFOutControlCollection collection;
  collection.append(&trim_);
  collection.append(&failing_);
  collection.append(&upper_);
  EXPECT_EQ(apply(collection), 2);
  EXPECT_EQ(value(), "ab");  // trimmed, never upper-cased
  // The trail also lists C3, which never ran, because every control of the collection gets a line,
  // not just those reached.
  EXPECT_EQ(output_.trailText(),
            "+ZQFOutCtrlCase->C3\n"
            "+ZQFOutCtrlMathExpression->M2 <<===== ERROR\n"
            "+ZQFOutCtrlTrim->T1\n");
  EXPECT_EQ(output_.depth(), 0);
  EXPECT_EQ(collection.producesData(), 1);
}

TEST_F(CollectionTest, NestedCollectionTrailLinesShowTheirDepth) {
  ZQFOutControlCollection inner(50);
  // The trailing blanks of the name do not appear in the trail line expected below.
  inner.setLoaded("INNER  ");
  inner.append(&upper_);
  inner.append(&failing_);
  ZQFOutControlCollection outer;
  outer.append(&trim_);
  outer.append(&inner);
  EXPECT_EQ(apply(outer), 2);
  EXPECT_EQ(output_.trailText(),
            "++ZQFOutCtrlMathExpression->M2 <<===== ERROR\n"
            "++ZQFOutCtrlCase->C3\n"
            "+ZQFOutControlCollection->INNER <<===== ERROR\n"
            "+ZQFOutCtrlTrim->T1\n");
  // Trimming in the outer list and upper-casing in the inner one both happened before the failure,
  // and neither is undone.
  EXPECT_EQ(value(), "AB");
  // A copy shares the controls.
  ZQFOutControlCollection copy(outer);
  EXPECT_EQ(copy.count(), 2);
  EXPECT_EQ(copy.producesData(), 1);
}

TEST_F(CollectionTest, TypeTableAnswersByIdAndGrowsToTheId) {
  ControlTypeTable table;
  EXPECT_EQ(table.place(5, kControlLength), 1);
  // Placing id 5 leaves room for ids 0 to 6; the smaller id 2 then fits without growth.
  EXPECT_EQ(table.capacity(), 7);
  EXPECT_EQ(table.place(2, kControlNone), 1);
  EXPECT_EQ(table.capacity(), 7);
  EXPECT_EQ(table.place(5, kControlCase), 1);
  EXPECT_EQ(table.place(-1, kControlCase), 0);
  // The second placing of id 5 replaces its type yet is counted again, while the refused id -1 is
  // not: 3 in all.
  EXPECT_EQ(table.count(), 3);
  struct Case {
    int id;
    int result;
    int type;
  };
  // The type starts as -7, so a result of -1 also shows that the lookup left it untouched. Id 7
  // lies just past the capacity.
  const Case cases[] = {{5, 0, kControlCase}, {2, 3, kControlNone}, {3, -1, -7}, {-1, -1, -7}, {7, -1, -7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    int type = -7;
    EXPECT_EQ(table.lookup(c.id, type), c.result);
    EXPECT_EQ(type, c.type);
  }
}

TEST_F(CollectionTest, ResolvesFromTheRegistriesBeforeTheDatabase) {
  // A registered control is taken as it is.
  loadedControlRegistry().store(77, new ZQFOutCtrlMathExpression(77, "M", 0, 0, "1+1"));
  ZQFOutControlCollection field;
  EXPECT_EQ(field.load(nullptr, 77), 0);
  EXPECT_EQ(field.count(), 1);
  EXPECT_EQ(field.producesData(), 1);
  // Without descriptions from the database nothing else resolves.
  ZQFOutControlCollection other;
  int type = 0;
  EXPECT_EQ(other.resolveControl(nullptr, 88, type), 3);
  // Known types: kControlNone is refused, a control that cannot be read fails to load.
  controlTypeTable().place(88, ZQFOutControlCollection::kCase);
  controlTypeTable().place(89, kControlNone);
  // Makes the table count as filled; an unknown id now gives 6 instead of the 3 seen above, where
  // descriptions were still sought.
  controlTypeTable().setLoadedCount(2);
  EXPECT_EQ(other.resolveControl(nullptr, 89, type), 8);
  EXPECT_EQ(other.resolveControl(nullptr, 90, type), 6);
  EXPECT_EQ(other.load(nullptr, 88), 1);
  EXPECT_EQ(error_.number(), kFmtControlNotLoaded);
  EXPECT_STREQ(error_.text(), "Error loading 'ZQFOutCtrlCase Behavior, DB ID: 88'");
  ZQFControlCollectionPart* found = nullptr;
  // The control that failed to load must not stay registered, or a later load would pick it up.
  EXPECT_EQ(lookupLoadedControl(88, found), -1);
}

TEST_F(CollectionTest, LoadedControlsLiveWhileAnyHolderRetainsThem) {
  retainLoadedControls();
  retainLoadedControls();
  loadedControlRegistry().store(3, new ZQFOutCtrlCase(3, "C", 1));
  ZQFControlCollectionPart* found = nullptr;
  // Two holders retained the controls, so the first release keeps them and the second one empties
  // the registry.
  releaseLoadedControls();
  EXPECT_EQ(lookupLoadedControl(3, found), 0);
  releaseLoadedControls();
  EXPECT_EQ(lookupLoadedControl(3, found), -1);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(loadedControlRegistry().count(), 0);
}

}  // namespace
