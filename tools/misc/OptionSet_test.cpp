/*
 * Tests OptionSet through its public methods, with a final test for the stream form of ZQTagValue.
 * Most checks compare the text form, because it shows tags, values and order at once. Some tests
 * compare it with literal bytes, others with formOf(), which builds the same form from a plain
 * vector of pairs. Two tests keep one set through many changes, so that anything left over in its
 * kept buffer or reused pairs would show.
 */
#include "tools/misc/OptionSet.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/misc/ZQADR.h"
#include "tools/misc/ZQTagValue.h"

namespace {

// The tags are copied because the set owns the array and replaces it at the next tagList(). A null
// array and one with only its terminator both give an empty vector.
std::vector<std::string> tagsOf(OptionSet& set) {
  std::vector<std::string> tags;
  for (const char** tag = set.tagList(); tag != nullptr && *tag != nullptr; ++tag) tags.push_back(*tag);
  return tags;
}

// Stands "<null>" in for a null text, which cannot be confused with a real form as it holds no
// separator byte. On a set with pairs the call also clears the modified flag.
std::string textOf(OptionSet& set) {
  const char* text = set.toText();
  return text != nullptr ? text : "<null>";
}

TEST(OptionSetTest, SetGetRemoveClearCount) {
  OptionSet set;
  EXPECT_TRUE(set.isValid());
  EXPECT_TRUE(set.isModified());
  EXPECT_EQ(set.setOpt("MSGTYPE", "ORDER"), 1);
  EXPECT_EQ(set.setOpt("APPGROUP", "SALES"), 1);
  EXPECT_EQ(set.setOpt("PRIO", "1"), 1);
  // An existing tag keeps its place and only changes its value.
  EXPECT_EQ(set.setOpt("MSGTYPE", "INVOICE"), 1);
  EXPECT_EQ(set.count(), 3);
  EXPECT_EQ(tagsOf(set), (std::vector<std::string>{"MSGTYPE", "APPGROUP", "PRIO"}));
  EXPECT_STREQ(set.getOpt("MSGTYPE"), "INVOICE");
  EXPECT_EQ(set.getOpt("msgtype"), nullptr);  // tags are case-sensitive
  EXPECT_EQ(set.getOpt(""), nullptr);
  EXPECT_EQ(set.getOpt(nullptr), nullptr);
  EXPECT_EQ(set.find("APPGROUP")->compareValue("SALES"), 0);

  EXPECT_EQ(set.removeOpt("APPGROUP"), 1);
  EXPECT_EQ(set.removeOpt("APPGROUP"), 0);
  EXPECT_EQ(set.removeOpt(nullptr), 0);
  EXPECT_EQ(tagsOf(set), (std::vector<std::string>{"MSGTYPE", "PRIO"}));

  set.clear();
  EXPECT_EQ(set.count(), 0);
  // An empty set has no text form at all, but it still has a tag array, which holds just the null
  // terminator.
  EXPECT_EQ(set.toText(), nullptr);
  ASSERT_NE(set.tagList(), nullptr);
  EXPECT_EQ(set.tagList()[0], nullptr);
}

// Tags and values that are absent, empty, or hold a separator byte of the
// text form are refused and change nothing.
TEST(OptionSetTest, SetOptRefusesTextsThatCannotBeStored) {
  OptionSet set;
  set.setOpt("A", "1");
  // Building the text clears the modified flag, so the check after the loop shows that no refused
  // call set it again.
  set.toText();
  // Literals are split where a hex digit follows a separator byte, because a hex escape takes in
  // every hex digit after it: "\x01" and "1" written as one literal would be read as the single
  // escape \x011.
  const char* tagValue[][2] = {
      {"B", ""},
      {"", "2"},
      {nullptr, "2"},
      {"B", nullptr},
      {"B", "x\x01y"},
      {"B", "x\x02y"},
      {"B\x01y", "2"},
      {"B\x02", "2"},
      {"A",
       "1\x02"
       "C\x01"
       "3"},  // would add an option C to the stored form
  };
  for (const auto& pair : tagValue) EXPECT_EQ(set.setOpt(pair[0], pair[1]), 0);
  EXPECT_FALSE(set.isModified());
  EXPECT_EQ(textOf(set),
            "A\x01"
            "1\x02");
}

TEST(OptionSetTest, TextFormIsCached) {
  OptionSet set;
  EXPECT_EQ(set.toText(), nullptr);
  set.setOpt("A", "1");
  const char* first = set.toText();
  EXPECT_STREQ(first,
               "A\x01"
               "1\x02");
  EXPECT_FALSE(set.isModified());
  EXPECT_EQ(set.toText(), first);
  set.setOpt("MSGTYPE", "ORDER");
  set.setOpt("APPGROUP", "SALES");
  // The first form took 5 bytes with its terminator and this one takes 34, so the buffer is
  // replaced and `first` must not be read from here on.
  EXPECT_EQ(textOf(set),
            "A\x01"
            "1\x02"
            "MSGTYPE\x01ORDER\x02"
            "APPGROUP\x01SALES\x02");
  // The form shrinks to 30 bytes and is written into the kept 34-byte buffer.
  set.removeOpt("A");
  EXPECT_EQ(textOf(set),
            "MSGTYPE\x01ORDER\x02"
            "APPGROUP\x01SALES\x02");
}

TEST(OptionSetTest, FromText) {
  struct Case {
    const char* text;
    int result;
    const char* kept;  // toText afterwards
  } cases[] = {
      {"A\x01"
       "1\x02"
       "B\x01"
       "2\x02",
       1,
       "A\x01"
       "1\x02"
       "B\x01"
       "2\x02"},
      {"", 1, "<null>"},
      {nullptr, -1,
       "X\x01"
       "9\x02"},  // the set is unchanged
      {"A\x01"
       "1\x02"
       "B\x01"
       "2",
       -1,
       "A\x01"
       "1\x02"},  // no final 0x02
      {"A\x01"
       "1\x02"
       "B",
       -1,
       "A\x01"
       "1\x02"},  // no 0x01
      {"\x01"
       "1\x02",
       -1, "<null>"},               // empty tag
      {"A\x01\x02", -1, "<null>"},  // empty value
      {"A\x02"
       "B\x01"
       "1\x02",
       -1, "<null>"},  // 0x02 inside a tag
      {"A\x01"
       "1\x01"
       "2\x02",
       -1, "<null>"},  // 0x01 inside a value
      {"A\x01"
       "1\x02"
       "A\x01"
       "2\x02",
       1,
       "A\x01"
       "1\x02"
       "A\x01"
       "2\x02"},
  };
  for (const Case& c : cases) {
    OptionSet set;
    // The old pair makes leftovers visible. A null text is refused before the pairs are touched,
    // so X stays; an empty text is a valid form of no pairs, so X is deleted and the result is 1.
    set.setOpt("X", "9");
    EXPECT_EQ(set.fromText(c.text), c.result) << (c.text ? c.text : "null");
    EXPECT_EQ(textOf(set), c.kept) << (c.text ? c.text : "null");
  }
  OptionSet twice;
  twice.fromText(
      "A\x01"
      "1\x02"
      "A\x01"
      "2\x02");
  // fromText() keeps both pairs of the repeated tag, and getOpt() stops at the first, which holds
  // "1".
  EXPECT_EQ(twice.count(), 2);
  EXPECT_STREQ(twice.getOpt("A"), "1");
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The text form as its definition gives it: each pair in order as tag,
// 0x01, value, 0x02; no text for no pairs.
std::string formOf(const Pairs& pairs) {
  if (pairs.empty()) return "<null>";
  std::string form;
  for (const auto& [tag, value] : pairs) form += tag + '\x01' + value + '\x02';
  return form;
}

// Option sets of every shape the stored form meets: none, one, texts with
// the stream form's own characters, bytes above 0x7F, long values.
std::vector<Pairs> sampleSets() {
  return {
      {},
      {{"A", "1"}},
      {{"ZQQ_NAME", "ORDERS"},
       {"ZQQ_SECTION", "0"},
       {"ZQQ_ARCHIVE_PUT_INFO", "host|77|ORDERS|0|1|5|12/15/2026 07:16:25"}},
      {{"q", "\"quoted\" [a,b] c\\d"}, {"sp ace", " lead and trail "}, {"\xff\xc3\xa9", "\x7f\x03\x80"}},
      {{"LONG", std::string(10000, 'v')}, {"T", std::string(300, 't')}},
      {{"A", "1"}, {"A", "2"}},  // a text form may repeat a tag
  };
}

// Puts a set and a plain vector through the same changes and compares them after each step. The
// pairs with 10000 and 300 byte values need 10310 bytes, and clear() keeps the buffer, so the
// small set after them is written over a much longer old text. A misplaced terminator would bring
// old bytes back.
TEST(OptionSetTest, TextFormIsEachPairInTurnWhateverTheSetWentThrough) {
  OptionSet set;  // one set through every change, so that its kept text is reused
  Pairs model;
  auto expectForm = [&](const char* step) { EXPECT_EQ(textOf(set), formOf(model)) << step; };
  for (const Pairs& pairs : sampleSets()) {
    set.clear();
    model.clear();
    for (const auto& [tag, value] : pairs) {
      if (set.find(tag.c_str()) != nullptr) continue;  // setOpt keeps one pair per tag
      set.setOpt(tag.c_str(), value.c_str());
      model.emplace_back(tag, value);
    }
    expectForm("made");
    // The steps below use model[0], which an empty model does not have.
    if (model.empty()) continue;
    set.setOpt(model[0].first.c_str(), "a value longer than any before it in this set");
    model[0].second = "a value longer than any before it in this set";
    expectForm("longer");
    set.setOpt(model[0].first.c_str(), "s");
    model[0].second = "s";
    expectForm("shorter");
    set.setOpt("ADDED", "x");
    model.emplace_back("ADDED", "x");
    expectForm("added");
    // Removing the first pair makes the rest move up. ADDED is still there, so the form is not
    // empty.
    set.removeOpt(model[0].first.c_str());
    model.erase(model.begin());
    expectForm("removed");
  }
}

// A set reading text after text holds just what a fresh set reading the
// last text holds, malformed texts included.
TEST(OptionSetTest, ReadingATextLeavesNothingOfTheLastOne) {
  std::vector<std::string> texts;
  for (const Pairs& pairs : sampleSets()) texts.push_back(pairs.empty() ? "" : formOf(pairs));
  // The place in the list matters: this text follows the three-pair one. Its good pair refills the
  // first of the three held pairs, and the fault after it must still delete the other two.
  texts.insert(texts.begin() + 3,
               "A\x01"
               "1\x02"
               "B\x01"
               "2");  // malformed after one pair
  texts.push_back(
      "X\x01"
      "1\x02"
      "Y\x01"
      "2\x02"
      "Z\x01"
      "3\x02");
  texts.push_back(
      "Y\x01"
      "2\x02");  // fewer pairs than the last text
  texts.push_back(
      "\x01"
      "1\x02");  // malformed at once
  // The text before this one fails at its first tag and leaves the set empty, so these three pairs
  // have to be appended anew instead of refilling old ones.
  texts.push_back(texts[2]);
  OptionSet reused;
  for (const std::string& text : texts) {
    OptionSet fresh;
    int result = fresh.fromText(text.c_str());
    EXPECT_EQ(reused.fromText(text.c_str()), result) << text;
    // A well-formed text must come back byte for byte. A malformed one can only be compared with
    // the fresh set, which holds the pairs read before the fault.
    if (result == 1) {
      EXPECT_EQ(textOf(reused), text.empty() ? "<null>" : text);
    }
    EXPECT_EQ(textOf(reused), textOf(fresh)) << text;
    EXPECT_EQ(reused.count(), fresh.count()) << text;
    EXPECT_EQ(tagsOf(reused), tagsOf(fresh)) << text;
    for (const std::string& tag : tagsOf(fresh)) EXPECT_STREQ(reused.getOpt(tag.c_str()), fresh.getOpt(tag.c_str()));
  }
}

TEST(OptionSetTest, TextFormRoundTrips) {
  OptionSet set;
  set.setOpt("MSGTYPE", "ORDER");
  set.setOpt("path", "a b/c");
  set.setOpt("Q", "\"quoted\"");
  OptionSet copy;
  EXPECT_EQ(copy.fromText(set.toText()), 1);
  EXPECT_EQ(tagsOf(copy), tagsOf(set));
  EXPECT_STREQ(copy.getOpt("path"), "a b/c");
  EXPECT_EQ(textOf(copy), textOf(set));
}

TEST(OptionSetTest, WriteAndRead) {
  OptionSet set;
  set.setOpt("x", "a b");
  std::ostringstream out;
  EXPECT_EQ(set.write(out), 1);
  // The first 1 is the modified flag, still set because toText() has not been called, and the
  // second is the pair count. The value is quoted for its space.
  EXPECT_EQ(out.str(), "[1,1,[x,\"a b\"]]");

  set.setOpt("y", "z");
  std::ostringstream two;
  set.write(two);
  OptionSet back;
  std::istringstream in(two.str());
  EXPECT_EQ(back.read(in), 1);
  EXPECT_STREQ(back.getOpt("x"), "a b");
  EXPECT_STREQ(back.getOpt("y"), "z");
  // read() sets the flag itself and ignores the number it finds in the stream.
  EXPECT_TRUE(back.isModified());

  // In turn: no opening bracket, no closing one, a count of 2 with only one pair, a wrong
  // separator inside the pair, and a pair without brackets.
  const char* malformed[] = {"1,1,[x,y]]", "[1,1,[x,y]", "[1,2,[x,y]]", "[1,1,[x;y]]", "[1,1,x]"};
  for (const char* form : malformed) {
    OptionSet bad;
    std::istringstream badIn(form);
    EXPECT_EQ(bad.read(badIn), 0) << form;
    EXPECT_TRUE(badIn.fail()) << form;
  }
}

TEST(OptionSetTest, TransferRoundTrip) {
  OptionSet set;
  set.setOpt("MSGTYPE", "ORDER");
  set.setOpt("NOTE", "two words");
  ZQADR adr;
  adr.setDirection(ZQADR::kWriting);
  EXPECT_EQ(set.transfer(adr), 1);
  // One item for the type name, one for the count and four for each of the two pairs: 10 in all.
  EXPECT_EQ(adr.count(), 1u + 1u + 2u * 4u);

  adr.setDirection(ZQADR::kReading);
  char typeName[16];
  // transfer() writes the type name but does not read it back, so the reader takes that item
  // first. Otherwise the name would be met where the pair count is expected.
  ASSERT_EQ(adr.transferString(typeName, sizeof typeName), 1);
  EXPECT_STREQ(typeName, "OptionSet");
  OptionSet back;
  // Reading replaces the pairs, so this one must not show up in the comparison below.
  back.setOpt("OLD", "gone");
  EXPECT_EQ(back.transfer(adr), 1);
  EXPECT_EQ(textOf(back), textOf(set));

  // A buffer that promises more pairs than it holds fails.
  ZQADR shortBuffer;
  shortBuffer.appendItem("3");
  shortBuffer.setDirection(ZQADR::kReading);
  EXPECT_EQ(back.transferBody(shortBuffer), 0);
  // The old pairs are deleted before the count is read, so a failed transfer does not bring them
  // back.
  EXPECT_EQ(back.count(), 0);
}

TEST(OptionSetTest, CopiesAreIndependent) {
  OptionSet set;
  set.setOpt("A", "1");
  OptionSet copy(set);
  set.setOpt("A", "2");
  EXPECT_STREQ(copy.getOpt("A"), "1");
  // Assignment clears the target before appending the other's pairs, as appending does not look
  // for an existing tag; without that, A would be there twice and the count would be 2.
  copy = set;
  EXPECT_STREQ(copy.getOpt("A"), "2");
  EXPECT_EQ(copy.count(), 1);
}

TEST(ZQTagValueTest, StreamForm) {
  ZQTagValue pair("x", "a b");
  std::ostringstream out;
  EXPECT_EQ(pair.write(out), 1);
  EXPECT_EQ(out.str(), "[x,\"a b\"]");

  // Spaces around the parts are skipped, while a quoted text keeps its own, as "t 1" does. The
  // failing inputs lack the comma, the opening bracket, the closing bracket and the tag.
  struct Case {
    const char* input;
    int result;
    const char* tag;
    const char* value;
  } cases[] = {
      {"[x,\"a b\"]", 1, "x", "a b"}, {" [ \"t 1\" , v ] ", 1, "t 1", "v"}, {"[x \"a\"]", 0, nullptr, nullptr},
      {"x,a]", 0, nullptr, nullptr},  {"[x,a", 0, nullptr, nullptr},        {"[,a]", 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    ZQTagValue read;
    std::istringstream in(c.input);
    EXPECT_EQ(read.read(in), c.result) << c.input;
    // The stream's fail state must agree with the result: set for 0, clear for 1.
    EXPECT_EQ(in.fail(), c.result == 0) << c.input;
    // Failing cases have null texts, which must not reach the comparisons.
    if (c.result == 1) {
      EXPECT_EQ(read.compareTag(c.tag), 0) << c.input;
      EXPECT_EQ(read.compareValue(c.value), 0) << c.input;
    }
  }
}

}  // namespace
