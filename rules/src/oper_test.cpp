// Operators: each value type against each comparison, on fields of a parsed
// FLAT_CUST message ("CUST|QTY|CODE"). Each argument is the whole condition
// of its own rule (rule id = arrival position + 1), so the hit-rule list
// tells which arguments hit and in which order.
#include "rules/include/oper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/include/field.h"
#include "rules/include/rerror.h"
#include "rules/include/rules.h"
#include "rules/include/score.h"
#include "rules/src/RulesTestSupport.h"

namespace {

struct ArgumentRow {
  const char* text;
  long whole;
  const char* fraction;
};

struct OperatorCase {
  const char* message;
  long operatorId;
  const char* field;
  const char* secondField;
  std::vector<ArgumentRow> arguments;
  std::vector<long> hits;  // arrival positions, in hit order
};

ArgumentRow text(const char* value) { return {value, 0, ""}; }
ArgumentRow whole(long value) { return {"", value, ""}; }
ArgumentRow decimal(long value, const char* fraction) { return {"", value, fraction}; }

class OperatorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new rulestest::RulesServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  // Evaluates one operation on the message: the hit positions in order, or
  // {-1} when the evaluation failed.
  std::vector<long> evaluate(const OperatorCase& c, int* errorCode = nullptr) {
    rulestest::ParsedFlatCust parsed(server_->session());
    EXPECT_TRUE(parsed.parse(c.message)) << c.message;
    PointerArray<Rule> rules;
    Operation operation(1, c.field, c.operatorId, c.secondField);
    for (size_t i = 0; i < c.arguments.size(); ++i) {
      const ArgumentRow& a = c.arguments[i];
      rules.place(static_cast<long>(i) + 1, new Rule(static_cast<long>(i) + 1, 1, "R"));
      EXPECT_EQ(1, operation.addArgument(static_cast<long>(i) + 1, a.text, a.whole, a.fraction, rules, 0));
    }
    operation.sortArguments();
    FieldFetcher fields;
    fields.setFormatter(parsed.holder());
    HitCollector collector;
    collector.startEvaluation();
    int result = operation.evaluate(collector, fields, 1);
    if (errorCode != nullptr) *errorCode = operation.errorCode();
    if (result < 0) return {-1};
    std::vector<long> hits;
    while (Rule* rule = collector.nextHitRule()) hits.push_back(rule->id() - 1);
    return hits;
  }

  static rulestest::RulesServer* server_;
};

rulestest::RulesServer* OperatorTest::server_ = nullptr;

TEST_F(OperatorTest, ComparesEachValueTypeByEachOperator) {
  const std::vector<ArgumentRow> ints = {whole(5), whole(10), whole(20)};
  const OperatorCase cases[] = {
      // Integers, the field equal to an argument and between two.
      {"a|0010|X1", 2, "QTY", nullptr, ints, {1}},
      {"a|0010|X1", 3, "QTY", nullptr, ints, {0}},
      {"a|0010|X1", 4, "QTY", nullptr, ints, {2}},
      {"a|0010|X1", 5, "QTY", nullptr, ints, {1, 0}},
      {"a|0010|X1", 6, "QTY", nullptr, ints, {1, 2}},
      {"a|0010|X1", 7, "QTY", nullptr, ints, {0, 2}},
      {"a|0007|X1", 2, "QTY", nullptr, ints, {}},
      {"a|0007|X1", 3, "QTY", nullptr, ints, {0}},
      {"a|0007|X1", 4, "QTY", nullptr, ints, {1, 2}},
      {"a|0007|X1", 7, "QTY", nullptr, ints, {0, 1, 2}},
      {"a|0001|X1", 3, "QTY", nullptr, ints, {}},
      {"a|0001|X1", 5, "QTY", nullptr, ints, {}},
      // Hit rules in the order of their arguments, where one argument
      // stands for rows of several rules.
      {"a|0010|X1", 3, "QTY", nullptr, {whole(5), whole(5), whole(7), whole(20)}, {2, 0, 1}},
      {"a|0010|X1", 7, "QTY", nullptr, {whole(5), whole(20), whole(20), whole(30), whole(10)}, {0, 1, 2, 3}},
      // Arguments arriving out of order are sorted before the search.
      {"a|0010|X1", 3, "QTY", nullptr, {whole(20), whole(5), whole(10)}, {1}},
      // Decimals.
      {"a|0042|X1", 34, "QTY", nullptr, {decimal(10, "5"), decimal(42, ""), decimal(42, "25")}, {1}},
      {"a|0042|X1", 36, "QTY", nullptr, {decimal(10, "5"), decimal(42, ""), decimal(42, "25")}, {2}},
      {"a|0042|X1", 37, "QTY", nullptr, {decimal(10, "5"), decimal(42, ""), decimal(42, "25")}, {1, 0}},
      // Strings, ignoring case or not; equal rows share one argument.
      {"acme|1|X1", 8, "CUST", nullptr, {text("ACME"), text("zeta")}, {0}},
      {"acme|1|X1", 8, "CUST", nullptr, {text("ACME"), text("acme")}, {0, 1}},
      {"acme|1|X1", 56, "CUST", nullptr, {text("ACME"), text("acme")}, {1}},
      {"acme|1|X1", 58, "CUST", nullptr, {text("b"), text("ACME")}, {0}},
      {"acme  |1|X1", 8, "CUST", nullptr, {text("acme")}, {}},
      {"acme  |1|X1", 106, "CUST", nullptr, {text("acme  ")}, {0}},
      {"acme  |1|X1", 118, "CUST", nullptr, {text("ACME")}, {}},
      // Texts of eight bytes and more that share their first eight, and
      // bytes above 127, which order after letters.
      {"CUSTOMER_B|1|X1",
       8,
       "CUST",
       nullptr,
       {text("CUSTOMER_A"), text("customer_b"), text("CUSTOMER"), text("CUSTOMER_BB")},
       {1}},
      {"CUSTOMER_B|1|X1",
       9,
       "CUST",
       nullptr,
       {text("CUSTOMER_A"), text("customer_b"), text("CUSTOMER"), text("CUSTOMER_BB")},
       {0, 2}},
      {"CUSTOMER_B|1|X1",
       10,
       "CUST",
       nullptr,
       {text("CUSTOMER_A"), text("customer_b"), text("CUSTOMER"), text("CUSTOMER_BB")},
       {3}},
      {"CUSTOMER|1|X1", 13, "CUST", nullptr, {text("customer"), text("CUSTOMERS"), text("CUSTOM")}, {2, 1}},
      {"CUSTOMER_b|1|X1", 56, "CUST", nullptr, {text("CUSTOMER_B"), text("CUSTOMER_b")}, {1}},
      {"zz|1|X1", 10, "CUST", nullptr, {text("\xc3\xa9"), text("ab")}, {0}},
      // Dates, times, dates and times.
      {"20000101120000|1|X1", 68, "CUST", nullptr, {text("20000101000000"), text("20000102000000")}, {0}},
      {"20000101120000|1|X1", 70, "CUST", nullptr, {text("20000101000000"), text("20000102000000")}, {1}},
      {"20000101120000|1|X1", 80, "CUST", nullptr, {text("00000000120000")}, {0}},
      {"20000101120000|1|X1", 92, "CUST", nullptr, {text("20000101000000")}, {}},
      {"20000101120000|1|X1", 95, "CUST", nullptr, {text("20000101000000")}, {0}},
      // Existence: absent, present, blank with and without trim.
      {"acme|1|X1", 1, "CUST", nullptr, {text("")}, {0}},
      {"acme|1|X1", 0, "CUST", nullptr, {text("")}, {}},
      {"acme|1|X1", 1, "NOPE", nullptr, {text("")}, {}},
      {"acme|1|X1", 0, "NOPE", nullptr, {text("")}, {0}},
      {"   |1|X1", 105, "CUST", nullptr, {text("")}, {}},
      {"   |1|X1", 104, "CUST", nullptr, {text("")}, {0}},
      {"   |1|X1", 1, "CUST", nullptr, {text("")}, {0}},
      // Field against field.
      {"3|0007|X1", 20, "CUST", "QTY", {text("")}, {0}},
      {"3|0007|X1", 19, "CUST", "QTY", {text("")}, {}},
      {"3|0007|X1", 20, "CUST", "NOPE", {text("")}, {}},
      {"x1|1|X1", 24, "CUST", "CODE", {text("")}, {0}},
      {"x1|1|X1", 62, "CUST", "CODE", {text("")}, {}},
      {"x1|1|X1", 67, "CUST", "CODE", {text("")}, {0}},
  };
  for (const OperatorCase& c : cases) {
    SCOPED_TRACE(std::string(operatorName(c.operatorId)) + " on " + c.message);
    EXPECT_EQ(c.hits, evaluate(c));
  }
}

TEST_F(OperatorTest, FailsForOperatorsWithoutEvaluatorAndInvalidDates) {
  int error = 0;
  EXPECT_EQ(std::vector<long>{-1}, evaluate({"acme|1|X1", 15, "CUST", nullptr, {text("a")}, {}}, &error));
  EXPECT_EQ(0, error);
  EXPECT_EQ(std::vector<long>{-1}, evaluate({"20000001|1|X1", 68, "CUST", nullptr, {text("20000101")}, {}}, &error));
  EXPECT_EQ(kRuleBadMonthOrDay, error);

  PointerArray<Rule> rules;
  for (long operatorId : {45L, 130L, -1L}) {
    SCOPED_TRACE(operatorId);
    Operation unusable(1, "CUST", operatorId, nullptr);
    EXPECT_EQ(0, unusable.ok());
    EXPECT_EQ(0, unusable.addArgument(1, "a", 0, "", rules, 0));
    EXPECT_EQ(kRuleLoadFailure2, unusable.errorCode());
  }
  EXPECT_EQ(0, Operation(0, "CUST", 8, nullptr).ok());
  EXPECT_EQ(0, Operation(1, nullptr, 8, nullptr).ok());
}

// Rows whose values compare equal under the operation's own comparison
// (letter case, trailing blanks) share one argument; a copied operation
// keeps merging into the arguments it copied.
TEST(OperatorArgumentsTest, RowsOfEqualValueShareOneArgument) {
  struct Case {
    long operatorId;
    std::vector<ArgumentRow> rows;
    long arguments;
  } cases[] = {
      {8, {text("abc"), text("ABC"), text("abd"), text("Abc")}, 2},  // STRING= ignores letter case
      {56, {text("abc"), text("ABC"), text("abc")}, 2},              // CSSTRING= does not
      {106, {text("abc"), text("abc  "), text("ABC ")}, 1},          // STRING_TRIM= cuts blanks
      {2, {whole(5), whole(10), whole(5), whole(-5)}, 3},
      {2, {whole(5), whole(10), whole(10), whole(20)}, 3},            // ascending, as the database sends them
      {2, {whole(5), whole(10), whole(20), whole(10), whole(7)}, 4},  // ascending, then not
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(operatorName(c.operatorId));
    PointerArray<Rule> rules;
    Operation operation(1, "CUST", c.operatorId, nullptr);
    long ruleId = 0;
    for (const ArgumentRow& row : c.rows) {
      ++ruleId;
      rules.place(ruleId, new Rule(ruleId, 1, "R"));
      ASSERT_EQ(1, operation.addArgument(ruleId, row.text, row.whole, row.fraction, rules, 0));
    }
    EXPECT_EQ(c.arguments, operation.argumentCount());
    Operation copy(operation);
    for (const ArgumentRow& row : c.rows) {
      ASSERT_EQ(1, copy.addArgument(1, row.text, row.whole, row.fraction, rules, 0));
    }
    EXPECT_EQ(c.arguments, copy.argumentCount());
  }

  // Many values, each arriving twice, in an order unlike their sorted one.
  PointerArray<Rule> rules;
  rules.place(1, new Rule(1, 1, "R"));
  Operation many(1, "QTY", 2, nullptr);
  for (long i = 0; i < 2000; ++i) ASSERT_EQ(1, many.addArgument(1, "", (i * 7919) % 1000, "", rules, 0));
  EXPECT_EQ(1000, many.argumentCount());
  // Sorted, the list ascends; a copy, which sorts without the original's
  // value index, gets the same order.
  Operation copy(many);
  many.sortArguments();
  copy.sortArguments();
  for (int32_t i = 0; i < 1000; ++i) {
    ASSERT_EQ(0, many.argument(i)->compare(i)) << i;
    ASSERT_EQ(0, copy.argument(i)->compare(i)) << i;
  }
}

// The arguments an operation searches are those it holds at the
// evaluation, however many evaluations came before.
TEST_F(OperatorTest, SearchesArgumentsAddedAfterAnEvaluation) {
  rulestest::ParsedFlatCust parsed(server_->session());
  ASSERT_TRUE(parsed.parse("acme|0010|X1"));
  for (long operatorId : {2L, 8L}) {
    SCOPED_TRACE(operatorName(operatorId));
    const bool number = operatorId == 2;
    PointerArray<Rule> rules;
    for (long id = 1; id <= 2; ++id) rules.place(id, new Rule(id, 1, "R"));
    Operation operation(1, number ? "QTY" : "CUST", operatorId, nullptr);
    ASSERT_EQ(1, operation.addArgument(1, "zeta", 20, "", rules, 0));
    operation.sortArguments();
    FieldFetcher fields;
    HitCollector collector;
    for (long evaluation = 1; evaluation <= 2; ++evaluation) {
      if (evaluation == 2) {
        ASSERT_EQ(1, operation.addArgument(2, "ACME", 10, "", rules, 0));
        operation.sortArguments();
      }
      fields.setFormatter(parsed.holder());
      collector.startEvaluation();
      ASSERT_EQ(1, operation.evaluate(collector, fields, evaluation));
      Rule* hit = collector.nextHitRule();
      EXPECT_EQ(evaluation == 2 ? 2 : 0, hit != nullptr ? hit->id() : 0) << "evaluation " << evaluation;
    }
  }
}

// Evaluations count from 0: a rule or argument never hit is hit in none of
// them, one hit is hit in that evaluation only.
TEST_F(OperatorTest, HitMarksOnlyTheEvaluationItHitIn) {
  rulestest::ParsedFlatCust parsed(server_->session());
  ASSERT_TRUE(parsed.parse("acme|0010|X1"));
  PointerArray<Rule> rules;
  for (long id = 1; id <= 2; ++id) rules.place(id, new Rule(id, 1, "R"));
  Operation operation(1, "QTY", 2, nullptr);
  ASSERT_EQ(1, operation.addArgument(1, "", 10, "", rules, 0));
  ASSERT_EQ(1, operation.addArgument(2, "", 11, "", rules, 0));
  operation.sortArguments();
  EXPECT_EQ(0, rules.at(1)->hitIn(0));
  EXPECT_EQ(0, operation.argument(0)->hitIn(0));
  FieldFetcher fields;
  HitCollector collector;
  fields.setFormatter(parsed.holder());
  collector.startEvaluation();
  ASSERT_EQ(1, operation.evaluate(collector, fields, 0));
  EXPECT_EQ(1, rules.at(1)->hitIn(0));
  EXPECT_EQ(1, operation.argument(0)->hitIn(0));
  EXPECT_EQ(0, rules.at(1)->hitIn(1));
  EXPECT_EQ(0, rules.at(2)->hitIn(0));
  EXPECT_EQ(0, operation.argument(1)->hitIn(0));
}

TEST(OperatorNameTest, NamesTheOperatorFamilies) {
  EXPECT_STREQ("NOT_EXIST", operatorName(0));
  EXPECT_STREQ("INT>=", operatorName(5));
  EXPECT_STREQ("", operatorName(15));
  EXPECT_STREQ("F2FCSSTRING<>", operatorName(67));
  EXPECT_STREQ("EXIST_TRIM", operatorName(105));
  EXPECT_STREQ("F2FCSSTRING_TRIM<>", operatorName(129));
  EXPECT_STREQ("", operatorName(130));
}

}  // namespace
