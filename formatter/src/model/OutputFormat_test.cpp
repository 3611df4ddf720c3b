// The diagnostic listing of output formats.
#include "formatter/src/model/OutputFormat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "formatter/src/model/CompoundOutputFormat.h"
#include "formatter/src/model/FieldTestSupport.h"
#include "formatter/src/model/FlatOutputFormat.h"
#include "formatter/src/parse/FieldCursorStack.h"
#include "formatter/src/parse/FieldInstance.h"
#include "formatter/src/parse/FieldInstanceTree.h"

namespace {

// Dumps a compound format with two flat components and compares the whole text, so the order of
// the lines, the indent and the indexes are all checked. The second dump prints one component
// directly with its record, showing that the title index comes from the arguments.
TEST(OutputFormatDump, ListsFormatsComponentsAndControllingFields) {
  CurrentErrorScope error;
  auto seven = makeFieldDef({.fieldId = 7, .name = "SEVEN"});
  FieldInstanceTree tree;
  FieldInstance instance(seven.get());
  FieldCursor builder(&tree);
  // The field is added inside an open group, and the tree is complete before the cursors are made
  // on it; the name SEVEN in the listing is found through them.
  builder.openGroup("MSG", 0);
  builder.addField(&instance);
  builder.closeGroup();
  FieldCursorStack cursors(&tree);

  FlatOutputFormat head("HEAD", 11);
  FlatOutputFormat line("LINE", 12);
  CompoundOutputFormat outer("OUTER", 10, CompoundParts::kOrdinal);
  ASSERT_EQ(outer.components().allocate(2), 2);
  // Formats and component records are matched by position: head goes with record 0 and line with
  // record 1.
  outer.componentFormats() = {&head, &line};
  FormatComponent* first = outer.components().at(0);
  // The controlling iterator is left at its default, which gives the line "No controlling field!"
  // for HEAD.
  first->optionalInd = 1;
  FormatComponent* second = outer.components().at(1);
  second->repeatInd = 1;
  second->compoundInd = 1;
  second->controllingIterator = 2;
  second->controllingFieldId = 7;

  testing::internal::CaptureStderr();
  outer.dump(cursors, nullptr, 0, 0, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "=====CompoundOutputFormat=====\n"
            "Name: OUTER\n"
            "NO controlling field because not a component.\n"
            "  |=====FlatOutputFormat[0]=====\n"
            "  |Name: HEAD\n"
            "  |No controlling field!\n"
            "  |OPTIONAL\n"
            "  |=====FlatOutputFormat[1]=====\n"
            "  |Name: LINE\n"
            "  |Controlling field iterator ID: 2\n"
            "  |Controlling field: SEVEN\n"
            "  |REPEATING\n"
            "  |COMPOUND ORDINAL\n");

  // Only the kind changes, from 1 to 3, so the last line turns from ORDINAL to ALTERNATIVE. Called
  // with indent 1 and index 4, the dump has the same prefix as before but the title shows [4].
  second->compoundInd = 3;
  testing::internal::CaptureStderr();
  line.dump(cursors, second, 1, 1, 4);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "  |=====FlatOutputFormat[4]=====\n"
            "  |Name: LINE\n"
            "  |Controlling field iterator ID: 2\n"
            "  |Controlling field: SEVEN\n"
            "  |REPEATING\n"
            "  |COMPOUND ALTERNATIVE\n");
}

}  // namespace
