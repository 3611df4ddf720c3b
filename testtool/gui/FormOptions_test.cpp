#include "testtool/gui/FormOptions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

#include "gtest/gtest.h"
#include "testtool/core/TestDoubles.h"
#include "testtool/gui/GuiTestSupport.h"

namespace {

void type(QWidget* field, const QString& keys) {
  for (QChar key : keys) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
    QApplication::sendEvent(field, &press);
  }
}

TEST(FormOptions, TheSpecialDelimiterTakesTwoHexDigitsInUpperCase) {
  ScriptedPrompt prompt;
  FormOptionsFDXStruct record;
  record.bufferSize = "2048";
  record.recordLength = "100";
  record.inputSection = "0";
  record.recordMode = FormOptionsFDXStruct::kSpecialDelimiter;
  FormOptions dialog(record, prompt, nullptr);
  EXPECT_TRUE(SaveSnapshot(dialog, "FormOptions"));
  auto* field = dialog.findChild<QLineEdit*>("textb_specialDelimiter");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), "0A");  // chosen with an empty field
  field->clear();
  type(field, "g7c");
  EXPECT_EQ(field->text(), "7C");
  EXPECT_EQ(prompt.errors,
            (std::vector<std::string>{
                "Only hexadecimal characters may be entered.\nValid characters are [0123456789ABCDEF]."}));
  FormOptionsFDXStruct chosen = dialog.record();
  EXPECT_EQ(chosen.specialDelimiter, "7C");
  EXPECT_EQ(chosen.recordMode, FormOptionsFDXStruct::kSpecialDelimiter);
  EXPECT_EQ(chosen.bufferSize, "2048");
}

TEST(FormOptions, TheOpenModeAndTheRecordModeAreChosenApart) {
  ScriptedPrompt prompt;
  FormOptionsFDXStruct record;
  record.openMode = 0;
  record.recordMode = FormOptionsFDXStruct::kFixedLength;
  FormOptions dialog(record, prompt, nullptr);
  auto checked = [&](const char* name) { return dialog.findChild<QRadioButton*>(name)->isChecked(); };
  EXPECT_TRUE(checked("optb_binary"));
  EXPECT_TRUE(checked("optb_fixed"));
  dialog.findChild<QRadioButton*>("optb_text")->click();
  EXPECT_TRUE(checked("optb_fixed"));
  dialog.findChild<QRadioButton*>("optb_newLine")->click();
  EXPECT_TRUE(checked("optb_text"));
  FormOptionsFDXStruct chosen = dialog.record();
  EXPECT_EQ(chosen.openMode, 1);
  EXPECT_EQ(chosen.recordMode, FormOptionsFDXStruct::kNewLine);
}

}  // namespace
