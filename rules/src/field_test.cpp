// Field values read message after message: a slot reads its field by the id
// found for the format of the message before, and must never give the value
// of another field or of an earlier message when the format, the formatter
// or the fields present change.
#include "rules/include/field.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formatter/src/Formatter.h"
#include "formatter/src/FormatterHolder.h"
#include "formatter/src/model/FormatContainer.h"
#include "formatter/src/model/FormatTestSupport.h"

namespace {

struct Field {
  const char* name;
  int fieldId;
  int optional = 0;
};

// A flat format of fields each ended by a pipe, with the given ids.
std::unique_ptr<FlatInputFormat> pipedFormat(const char* name, const std::vector<Field>& fields) {
  FlatShape shape;
  for (const Field& f : fields) {
    shape.fields.push_back({.optional = f.optional, .dataTerm = kTermDelimiter, .dataDelim = "|", .name = f.name});
  }
  std::unique_ptr<FlatInputFormat> format = makeFlatFormat(shape, name);
  for (size_t i = 0; i < fields.size(); ++i) format->fields().at(static_cast<int>(i))->fieldId = fields[i].fieldId;
  return format;
}

// A formatter without a database holding the formats the tests parse by:
// ORDER, the same fields at other places (ORDER_MOVED), ORDER's id of CUST
// given to another field (ORDER_RENUMBERED), and CODE optional
// (ORDER_SHORT).
class Formats {
 public:
  Formats() : holder_(nullptr) {
    FormatContainer& cache = holder_.formatter()->formatCache(1);
    cache.adopt(pipedFormat("ORDER", {{"CUST", 1}, {"QTY", 2}, {"CODE", 3}}).release());
    cache.adopt(pipedFormat("ORDER_MOVED", {{"CODE", 3}, {"QTY", 2}, {"CUST", 1}}).release());
    cache.adopt(pipedFormat("ORDER_RENUMBERED", {{"NOTE", 1}, {"QTY", 2}, {"CUST", 7}}).release());
    cache.adopt(pipedFormat("ORDER_SHORT", {{"CUST", 1}, {"QTY", 2}, {"CODE", 3, 1}}).release());
  }
  FormatterHolder* parse(const char* format, const std::string& message) {
    Formatter* formatter = holder_.formatter();
    formatter->addInputMessage(format, message.data(), static_cast<int>(message.size()));
    EXPECT_EQ(1, formatter->parse()) << format << " " << message << ": " << formatter->getErrorMsg();
    return &holder_;
  }

 private:
  FormatterHolder holder_;
};

// The text of a fetched value; "-" for a field not found, "()" for one
// present without text (an optional field left out of the message).
std::string textOf(const RuleValue* value) {
  if (value == nullptr) return "-";
  if (value->empty()) return "()";
  return value->impl() != nullptr ? value->impl()->asText() : "?";
}

// Reads CUST, QTY and CODE as texts of every message in turn through one
// fetcher: what each message gives, as "CUST QTY CODE".
std::vector<std::string> readAll(Formats& formats, const std::vector<std::pair<const char*, std::string>>& messages) {
  FieldFetcher fields;
  const int slots[] = {fields.slotFor("CUST", kValueCaseString, 0), fields.slotFor("QTY", kValueCaseString, 0),
                       fields.slotFor("CODE", kValueCaseString, 0)};
  std::vector<std::string> read;
  for (const auto& [format, message] : messages) {
    fields.setFormatter(formats.parse(format, message));
    std::string texts;
    for (int slot : slots) texts += (texts.empty() ? "" : " ") + textOf(fields.fetch(slot));
    read.push_back(texts);
  }
  return read;
}

TEST(FieldFetcherTest, EachMessageGivesItsOwnFieldsWhateverFormatCameBefore) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::string>> messages;
    std::vector<std::string> read;
  };
  const Case cases[] = {
      {"one format, values changing",
       {{"ORDER", "c7|42|X1|"}, {"ORDER", "c8|43|X2|"}, {"ORDER", "c9|44|X3|"}},
       {"c7 42 X1", "c8 43 X2", "c9 44 X3"}},
      {"texts kept, cut short, emptied and given back",
       {{"ORDER", "c7|42|X1|"},
        {"ORDER", "c7|42|X1|"},
        {"ORDER", "c|4|X1|"},
        {"ORDER", "c7|42|X1|"},
        {"ORDER", "|42||"},
        {"ORDER", "c7|42|X1|"}},
       {"c7 42 X1", "c7 42 X1", "c 4 X1", "c7 42 X1", "() 42 ()", "c7 42 X1"}},
      {"the same fields at other places, and back",
       {{"ORDER", "c7|42|X1|"}, {"ORDER", "c8|43|X2|"}, {"ORDER_MOVED", "X3|44|c9|"}, {"ORDER", "c1|45|X4|"}},
       {"c7 42 X1", "c8 43 X2", "c9 44 X3", "c1 45 X4"}},
      {"the id CUST had names another field",
       {{"ORDER", "c7|42|X1|"}, {"ORDER", "c8|43|X2|"}, {"ORDER_RENUMBERED", "n1|44|c9|"}},
       {"c7 42 X1", "c8 43 X2", "c9 44 -"}},
      {"a field absent from the next message of the format",
       {{"ORDER_SHORT", "c7|42|X1|"}, {"ORDER_SHORT", "c8|43|"}, {"ORDER_SHORT", "c9|44|X3|"}},
       {"c7 42 X1", "c8 43 ()", "c9 44 X3"}},
      {"a format without the field",
       {{"ORDER", "c7|42|X1|"}, {"ORDER_RENUMBERED", "n1|44|c9|"}, {"ORDER_RENUMBERED", "n2|45|c8|"}},
       {"c7 42 X1", "c9 44 -", "c8 45 -"}},
  };
  for (const Case& c : cases) {
    Formats formats;
    EXPECT_EQ(c.read, readAll(formats, c.messages)) << c.what;
  }
}

// Two formatters whose formats of one name number the fields differently:
// each evaluation reads through the formatter it is given.
TEST(FieldFetcherTest, ReadsThroughTheFormatterOfEachEvaluation) {
  FormatterHolder first(nullptr);
  FormatterHolder second(nullptr);
  first.formatter()->formatCache(1).adopt(pipedFormat("ORDER", {{"CUST", 1}, {"QTY", 2}}).release());
  second.formatter()->formatCache(1).adopt(pipedFormat("ORDER", {{"QTY", 1}, {"CUST", 2}}).release());
  const std::string message = "a|b|";
  for (FormatterHolder* holder : {&first, &second}) {
    holder->formatter()->addInputMessage("ORDER", message.data(), static_cast<int>(message.size()));
    ASSERT_EQ(1, holder->formatter()->parse());
  }
  FieldFetcher fields;
  const int cust = fields.slotFor("CUST", kValueCaseString, 0);
  std::string read;
  for (FormatterHolder* holder : {&first, &first, &second, &second, &first}) {
    fields.setFormatter(holder);
    read += textOf(fields.fetch(cust));
  }
  EXPECT_EQ("aabba", read);
}

}  // namespace
