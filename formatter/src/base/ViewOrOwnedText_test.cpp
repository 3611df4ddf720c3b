#include "formatter/src/base/ViewOrOwnedText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A view reads the viewed bytes themselves until the text is changed or
// asked for NUL-ended: then it copies them, and changes to its copy never
// reach the bytes it viewed.
TEST(ViewOrOwnedText, ViewsUntilItNeedsItsOwnBytes) {
  const char input[] = "SMITH,42";  // the value is the first five bytes, not NUL-ended there
  ViewOrOwnedText text;
  text.view(input, 5);
  EXPECT_EQ(input, text.text().data());
  EXPECT_EQ("SMITH", text.text());

  const char* ended = text.cString();
  EXPECT_NE(input, ended);
  EXPECT_STREQ("SMITH", ended);
  EXPECT_EQ(ended, text.text().data());

  text.own()[0] = 's';
  EXPECT_EQ("sMITH", text.text());
  EXPECT_STREQ("SMITH,42", input);
}

// Cutting keeps the first bytes of a view or a copy, and never lengthens.
TEST(ViewOrOwnedText, TruncateKeepsTheFirstBytes) {
  const char input[] = "12.50";
  ViewOrOwnedText viewed;
  viewed.view(input, 5);
  viewed.truncate(2);
  EXPECT_EQ(input, viewed.text().data());
  EXPECT_EQ("12", viewed.text());
  viewed.truncate(4);
  EXPECT_EQ("12", viewed.text());

  ViewOrOwnedText owned;
  owned.assign("12.50");
  owned.truncate(0);
  EXPECT_EQ(nullptr, owned.cStringOrNull());
  owned.assign("7");
  owned.truncate(3);
  EXPECT_EQ("7", owned.text());
}

// Each way of setting the text, on a text that viewed or owned before.
TEST(ViewOrOwnedText, SettingReplacesWhatItHad) {
  const char input[] = "ABCDEF";
  struct Case {
    const char* name;
    void (*set)(ViewOrOwnedText&, const char*);
    std::string expected;
    bool views;
  };
  // clang-format off
  const Case cases[] = {
      {.name = "view", .set = [](ViewOrOwnedText& t, const char* in) { t.view(in + 1, 3); }, .expected = "BCD", .views = true},
      {.name = "view of nothing", .set = [](ViewOrOwnedText& t, const char*) { t.view(nullptr, 4); }, .expected = "", .views = false},
      {.name = "view of length 0", .set = [](ViewOrOwnedText& t, const char* in) { t.view(in, 0); }, .expected = "", .views = false},
      {.name = "copy", .set = [](ViewOrOwnedText& t, const char* in) { t.assign(in, 2); }, .expected = "AB", .views = false},
      {.name = "copy of nothing", .set = [](ViewOrOwnedText& t, const char*) { t.assign(nullptr, 2); }, .expected = "", .views = false},
      {.name = "replaced whole", .set = [](ViewOrOwnedText& t, const char*) { t.replaceWhole() = "xyz"; }, .expected = "xyz", .views = false},
  };
  // clang-format on
  for (const Case& c : cases) {
    for (bool startsAsView : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (startsAsView ? " after a view" : " after a copy"));
      ViewOrOwnedText text;
      if (startsAsView)
        text.view(input, 6);
      else
        text.assign("previous value");
      c.set(text, input);
      EXPECT_EQ(c.expected, text.text());
      EXPECT_EQ(static_cast<int>(c.expected.size()), text.size());
      EXPECT_EQ(c.views, !c.expected.empty() && text.text().data() >= input && text.text().data() < input + 6);
      if (c.expected.empty()) {
        EXPECT_EQ(nullptr, text.cStringOrNull());
        EXPECT_STREQ("", text.cString());
      }
    }
  }
}

// viewOrCopy shares a view without copying and copies owned bytes, so the
// copy stays when the first text is reused.
TEST(ViewOrOwnedText, ViewOrCopyFollowsTheOther) {
  const char input[] = "12.50";
  ViewOrOwnedText first;
  ViewOrOwnedText second;
  first.view(input, 5);
  second.viewOrCopy(first);
  EXPECT_EQ(input, second.text().data());

  first.assign("99");
  second.viewOrCopy(first);
  first.clear();
  EXPECT_EQ("99", second.text());
  EXPECT_STREQ("99", second.cStringOrNull());
}

}  // namespace
