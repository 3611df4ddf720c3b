#include "formatter/src/parse/UserTypeValidation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formatter/src/Formatter.h"
#include "formatter/src/FormatterHolder.h"
#include "formatter/src/controls/ZQParsedFields.h"
#include "formatter/src/model/FlatFormatAttributes.h"
#include "formatter/src/model/FlatInputFormat.h"
#include "formatter/src/model/FormatContainer.h"
#include "formatter/src/model/InputFieldArray.h"
#include "formatter/src/types/DataType.h"
#include "formatter/src/types/NameValuePair.h"
#include "formatter/src/types/UserTypeCallbacks.h"
#include "formatter/src/types/ZQFunctionKeyPairCollection.h"
#include "schema/ids/FieldTypeIds.h"
#include "schema/ids/TerminatorIds.h"

namespace {

// Records every call; answers `answer` and makes `context`.
class RecordingCallbacks : public UserTypeCallbacks {
 public:
  int validateWithParametersAndContext(DbmsSession*, ZQParsedFields* fields, NameValuePair* parameters,
                                       void* context) override {
    return record("parameters+context", fields, parameters, context);
  }
  int validateWithContext(DbmsSession*, ZQParsedFields* fields, void* context) override {
    return record("context", fields, nullptr, context);
  }
  int validateWithParameters(DbmsSession*, ZQParsedFields* fields, NameValuePair* parameters) override {
    return record("parameters", fields, parameters, nullptr);
  }
  int validate(DbmsSession*, ZQParsedFields* fields) override { return record("plain", fields, nullptr, nullptr); }
  void* createContext(const char* userParmName) override {
    // The name is stored as a std::string, so it must not be null; the format built below passes
    // "PARM".
    contextsAskedFor.push_back(userParmName);
    return context;
  }

  int answer = 1;
  void* context = nullptr;
  std::vector<std::string> calls;
  std::vector<std::string> contextsAskedFor;
  NameValuePair* lastParameters = nullptr;
  void* lastContext = nullptr;
  // Kept only for comparing addresses with the formatter's own tree.
  FieldInstanceTree* lastTree = nullptr;

 private:
  // All four callback forms end here, with null for what a form does not receive, so a test can
  // tell from one place what was passed.
  int record(const char* form, ZQParsedFields* fields, NameValuePair* parameters, void* context) {
    calls.push_back(form);
    lastParameters = parameters;
    lastContext = context;
    lastTree = fields->fieldTree();
    return answer;
  }
};

struct UserField {
  const char* name;
  const char* routine;
  int withParameters;
};

// A flat format "UT" of data fields ended by ',' whose definitions name
// the routines; a field with parameters carries PRECISION=2.
std::unique_ptr<FlatInputFormat> makeUserTypeFormat(const std::vector<UserField>& shapes) {
  auto format = std::make_unique<FlatInputFormat>("UT", 1);
  format->attributes().decompositionId = FlatFormatAttributes::kOrdered;
  InputFieldArray& fields = format->fields();
  fields.allocate(static_cast<int>(shapes.size()));
  char literal[InputFieldDef::kBytesSize] = {};
  // Field ids count from 1 while the array counts from 0. Each field runs up to its comma, so
  // "1,2,3," fills three fields with one character each.
  for (int i = 0; i < fields.count(); ++i) {
    NameValuePair* parameters = nullptr;
    if (shapes[i].withParameters) {
      // Two entries are allocated: the first carries the pair, the second is released and holds
      // none.
      parameters = new NameValuePair[2];
      parameters[0].set("PRECISION", "2");
      parameters[1].release();
    }
    InputFieldValues values;
    values.fieldId = i + 1;
    values.fieldName = shapes[i].name;
    values.fieldTypeId = kInputData;
    values.dataTypeId = kAsciiString;
    values.dataTermId = kTermDelimiter;
    values.dataDelimLength = 1;
    values.dataDelim = ",";
    values.tagTypeId = kAsciiString;
    values.tagDelim = "";
    values.lenTypeId = kAsciiNumeric;
    values.lenTermId = kTermFixedLength;
    values.lenDelim = "";
    values.literal = literal;
    values.userTypeId = 1001;
    values.userParmName = "PARM";
    values.validationRoutine = shapes[i].routine;
    values.parameters = parameters;
    fields.at(i)->set(values);
  }
  // Both the field array and the format are marked as loaded before the format is handed out.
  fields.setLoaded(1);
  format->setLoaded(1);
  return format;
}

class UserTypeValidationTest : public ::testing::Test {
 protected:
  // Registers the callbacks under sorted keys and parses the message by
  // fields of those shapes.
  int parse(const std::vector<UserField>& shapes, const char* message) {
    // release() gives up the unique_ptr's ownership, and the cache adopts the format.
    formatter().formatCache(1).adopt(makeUserTypeFormat(shapes).release());
    formatter().addInputMessage("UT", message, static_cast<int>(std::strlen(message)));
    return formatter().parse();
  }
  Formatter& formatter() { return *holder_->formatter(); }

  RecordingCallbacks amount_;
  RecordingCallbacks code_;
  RecordingCallbacks date_;
  // The keys must stay in ascending order, because the lookup is a binary search.
  ZQFunctionKeyPair pairs_[3] = {{&amount_, "CHECK_AMOUNT"}, {&code_, "CHECK_CODE"}, {&date_, "CHECK_DATE"}};
  ZQFunctionKeyPairTable table_ = {nullptr, 3, pairs_};
  ZQFunctionKeyPairCollection callbacks_{&table_};
  // Declared last, so it is destroyed first, while the callbacks and the table it points to still
  // exist.
  std::unique_ptr<FormatterHolder> holder_ = std::make_unique<FormatterHolder>(nullptr, &callbacks_);
};

// Runs eight parses: four combinations of parameters and context, each with an accepting and a
// rejecting callback. The code depends only on the combination, while the return value of parse
// follows the answer.
TEST_F(UserTypeValidationTest, CallsTheCallbackThatFitsWhatTheDefinitionCarries) {
  int token = 0;
  struct Case {
    int withParameters;
    void* context;
    const char* form;
    int code;
  } cases[] = {
      {1, &token, "parameters+context", kFmtUserTypeParamsAndContext},
      {1, nullptr, "parameters", kFmtUserTypeParams},
      {0, &token, "context", kFmtUserTypeContext},
      {0, nullptr, "plain", kFmtUserTypePlain},
  };
  for (const Case& c : cases) {
    for (int answer : {1, 0}) {
      SCOPED_TRACE(std::string(c.form) + (answer ? " accepts" : " rejects"));
      // A new holder brings a new format, so neither callbacks nor a context cached in the
      // previous round can influence this one.
      holder_ = std::make_unique<FormatterHolder>(nullptr, &callbacks_);
      // Assigning over code_ clears its records but keeps its address, so pairs_ still points to
      // it.
      code_ = RecordingCallbacks();
      code_.context = c.context;
      code_.answer = answer;
      EXPECT_EQ(parse({{"CODE", "CHECK_CODE", c.withParameters}}, "X1,"), answer);
      ASSERT_EQ(code_.calls, std::vector<std::string>{c.form});
      // The context is requested in each case, even where it comes back null, since the form is
      // chosen only afterwards.
      EXPECT_EQ(code_.contextsAskedFor, std::vector<std::string>{"PARM"});
      EXPECT_EQ(code_.lastTree, &formatter().fieldTree());
      EXPECT_EQ(code_.lastContext, c.context);
      if (c.withParameters) {
        EXPECT_STREQ(code_.lastParameters[0].name(), "PRECISION");
      }
      EXPECT_EQ(formatter().fieldTree().validationResult(), c.code);
      // An accepted field leaves its code in the tree but raises no error, so the error checks
      // apply to rejections only.
      if (answer) continue;
      EXPECT_EQ(formatter().getErrorNo(), c.code);
      EXPECT_EQ(formatter().lastFailureCode(), c.code);
      EXPECT_NE(std::strstr(formatter().getErrorMsg(), "validation name 'CHECK_CODE'"), nullptr);
      EXPECT_STREQ(formatter().getFieldAscii("CODE", 0), "X1");  // the fields stay
    }
  }
}

// A and B name no routine and are passed over. C names one that is not in the table, which ends
// the run before D, whose callback therefore records nothing.
TEST_F(UserTypeValidationTest, AnUnknownRoutineFailsWith1047AndBlankRoutinesAreSkipped) {
  EXPECT_EQ(parse({{"A", " ", 0}, {"B", "", 0}, {"C", "CHECK_ZIP", 0}, {"D", "CHECK_CODE", 0}}, "1,2,3,4,"), 0);
  EXPECT_EQ(formatter().getErrorNo(), kFmtUserTypeNoCallbacks);
  EXPECT_STREQ(formatter().getErrorMsg(),
               "User Defined Type, Input Field Validation, no validation function found, validation name "
               "'CHECK_ZIP'");
  EXPECT_TRUE(code_.calls.empty());
}

// A is accepted through the parameters form. C has neither parameters nor a context, so its
// rejection is reported as kFmtUserTypePlain, and D is not reached.
TEST_F(UserTypeValidationTest, TheFirstRejectedFieldEndsTheRun) {
  code_.answer = 0;
  EXPECT_EQ(parse({{"A", "CHECK_AMOUNT", 1}, {"C", "CHECK_CODE", 0}, {"D", "CHECK_DATE", 0}}, "1,2,3,"), 0);
  EXPECT_EQ(formatter().getErrorNo(), kFmtUserTypePlain);
  EXPECT_EQ(amount_.calls.size(), 1u);
  EXPECT_EQ(code_.calls.size(), 1u);
  EXPECT_TRUE(date_.calls.empty());
}

// CHECK_ZIP is not registered, so a parse that returns 1 shows that validation did not run at all.
TEST_F(UserTypeValidationTest, SwitchedOffOrWithoutCallbacksNothingIsCalled) {
  formatter().setUserTypeValidationOff();
  EXPECT_EQ(parse({{"C", "CHECK_ZIP", 0}}, "1,"), 1);
  formatter().setUserTypeValidationOn();
  EXPECT_EQ(formatter().parse(), 0);  // the same fields, now validated
  EXPECT_EQ(formatter().getErrorNo(), kFmtUserTypeNoCallbacks);

  // This holder is given no callback collection, in which case the unknown routine is no error
  // either.
  FormatterHolder withoutCallbacks(nullptr);
  withoutCallbacks.formatter()->formatCache(1).adopt(makeUserTypeFormat({{"C", "CHECK_ZIP", 0}}).release());
  withoutCallbacks.formatter()->addInputMessage("UT", "1,", 2);
  EXPECT_EQ(withoutCallbacks.formatter()->parse(), 1);
}

// Follows one definition through four messages. The first two get a null context and ask each
// time, the third asks once more and receives the token, and the fourth uses the cached token,
// which leaves the count of requests at 3.
TEST_F(UserTypeValidationTest, CachesTheCallbacksAndAsksAgainForAMissingContext) {
  // Two instances of one definition (two input messages of one format).
  formatter().formatCache(1).adopt(makeUserTypeFormat({{"C", "CHECK_CODE", 1}}).release());
  formatter().addInputMessage("UT", "1,", 2);
  formatter().addInputMessage("UT", "2,", 2);
  EXPECT_EQ(formatter().parse(), 1);
  EXPECT_EQ(code_.calls, (std::vector<std::string>{"parameters", "parameters"}));
  EXPECT_EQ(code_.contextsAskedFor.size(), 2u);  // a null context is not kept

  // Once found, the callbacks are kept by the definition: the table is no
  // longer searched.
  int token = 0;
  code_.context = &token;
  // With a count of 0 a new search would find nothing, so the parses below succeed only through
  // the cached callbacks.
  table_.count = 0;
  formatter().addInputMessage("UT", "3,", 2);
  EXPECT_EQ(formatter().parse(), 1);
  formatter().addInputMessage("UT", "4,", 2);
  EXPECT_EQ(formatter().parse(), 1);
  EXPECT_EQ(code_.calls.back(), "parameters+context");
  EXPECT_EQ(code_.contextsAskedFor.size(), 3u);
}

// Covers the middle key, the last key, a key that is not there, a null collection and a collection
// without a table.
TEST(FindUserTypeCallbacksTest, FindsKeysByBinarySearch) {
  RecordingCallbacks a, b, c;
  ZQFunctionKeyPair sorted[] = {{&a, "ALPHA"}, {&b, "BETA"}, {&c, "GAMMA"}};
  ZQFunctionKeyPairTable table = {nullptr, 3, sorted};
  ZQFunctionKeyPairCollection collection(&table);
  EXPECT_EQ(findUserTypeCallbacks(&collection, "BETA"), &b);
  EXPECT_EQ(findUserTypeCallbacks(&collection, "GAMMA"), &c);
  EXPECT_EQ(findUserTypeCallbacks(&collection, "DELTA"), nullptr);  // between two keys
  EXPECT_EQ(findUserTypeCallbacks(nullptr, "BETA"), nullptr);
  ZQFunctionKeyPairCollection empty;
  EXPECT_EQ(findUserTypeCallbacks(&empty, "BETA"), nullptr);

  // Keys out of order: the search may miss a key that is there.
  ZQFunctionKeyPair unsorted[] = {{&c, "GAMMA"}, {&b, "BETA"}, {&a, "ALPHA"}};
  // A search that begins at the middle key BETA goes left for ALPHA and meets only GAMMA there.
  ZQFunctionKeyPairTable unsortedTable = {nullptr, 3, unsorted};
  ZQFunctionKeyPairCollection unsortedCollection(&unsortedTable);
  EXPECT_EQ(findUserTypeCallbacks(&unsortedCollection, "ALPHA"), nullptr);
}

}  // namespace
