/*
 * Runs the fmtDb functions against a session from LoaderServer, set up with two SQL scripts, and
 * checks results, loaded flags and decoded fields. Most tests go through the fixture's load, which
 * resolves a name to an id and then loads a flat input format by that id. Dispatch is tested with
 * a session wrapper whose mutex counts its locks. RoutineWrap and RoutineCounter step in at stored
 * routines, to watch them or to bend the rows they return before the loader sees them.
 */
#include "formatter/src/loader/FormatLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "formatter/src/loader/LoaderTestSupport.h"
#include "formatter/src/model/FlatInputFormat.h"
#include "formatter/src/model/FlatOutputFormat.h"
#include "formatter/src/types/DateTimePatternCache.h"
#include "formatter/src/types/NameValuePair.h"
#include "schema/ids/TerminatorIds.h"
#include "tools/thread/ZQDummyMutex.h"

namespace {

using loadertest::LoaderServer;
using loadertest::RoutineCounter;
using loadertest::RoutineWrap;

// The routine that returns the field rows; two tests wrap it to change those rows on their way to
// the loader.
constexpr const char* kFetchFields = "ZQF_GET_INFIELDS.GET_INFIELDS";

// A mutex that counts and tells whether it is held.
class WatchedMutex : public ZQMutex {
 public:
  // A nonzero error is how a test makes dispatch see an unusable mutex.
  int error() override { return broken ? 1 : 0; }
  // held goes up and down with the nesting depth, while locks only grows and gives the total.
  // Nothing blocks, so a nested lock on one thread passes.
  int lock() override { return ++held, ++locks, 0; }
  int trylock(int) override { return lock(); }
  int unlock() override { return --held, 0; }
  bool broken = false;
  int held = 0;
  int locks = 0;
};

// A session whose mutex and DBMS type a test chooses; its other answers
// come from the real Oracle session underneath (when it has one).
class ChosenSession : public DbmsSession {
 public:
  // The real session is borrowed, not owned, and must outlive this one. It may be null when the
  // test never gets as far as a database call.
  ChosenSession(DbmsSession* real, int type) : DbmsSession("unused", type), real_(real), type_(type) {}
  void* handle() override { return real_ != nullptr ? real_->handle() : nullptr; }
  // Its own mutex, not the real session's, so the counters show just the locking done through this
  // wrapper.
  ZQMutex* mutex() override { return &mutex_; }
  int dbmsType() override { return type_; }
  WatchedMutex mutex_;

 private:
  DbmsSession* real_;
  int type_;
};

// GoogleTest builds a new fixture for each test, so each one starts with its own server_.
// DateTimePatternCache::instance() is not part of it and can carry patterns from one test to the
// next.
class FormatLoaderTest : public ::testing::Test {
 protected:
  FormatLoaderTest() : server_({"flat_cust.sql", "flat_loader.sql"}) {}
  DbmsSession* session() { return server_.session(); }

  // Loads an input format by name as the format container does.
  std::unique_ptr<FlatInputFormat> load(const char* name, int* result) {
    // -5 marks a variable that was never written, as it differs from the ids and indicators
    // expected here.
    int id = -5;
    int compound = -5;
    // EXPECT, not ASSERT: a fatal assertion needs a void function, and this one returns the
    // format. After a failed lookup the load still runs, with id -5.
    EXPECT_EQ(fmtDbGetFormatId(session(), name, 1, &id, &compound), 1) << name;
    EXPECT_EQ(compound, 0) << name;
    auto format = std::make_unique<FlatInputFormat>(name, id);
    *result = fmtDbLoadInFlat(format.get(), session());
    return format;
  }

  LoaderServer server_;
};

TEST_F(FormatLoaderTest, ResolvesNamesPerDirectionAndRefusesUnknownOnes) {
  // An id of -5 stands for "left alone". FLAT_TYPES is found as input (800) but not as output, and
  // flat_cust fails where FLAT_CUST succeeds, so direction and letter case both count.
  struct Case {
    const char* name;
    int inputInd;
    int result;
    int id;
  } cases[] = {
      {"FLAT_CUST", 1, 1, 100}, {"FLAT_TYPES", 1, 1, 800}, {"FLAT_TYPES_OUT", 0, 1, 803}, {"FLAT_TYPES", 0, 0, -5},
      {"FLAT_CUST", 0, 0, -5},  {"flat_cust", 1, 0, -5},   {"NO_SUCH_FORMAT", 1, 0, -5},
  };
  for (const Case& c : cases) {
    int id = -5;
    int compound = -5;
    EXPECT_EQ(fmtDbGetFormatId(session(), c.name, c.inputInd, &id, &compound), c.result) << c.name;
    // An unknown name leaves the caller's values as they were.
    EXPECT_EQ(id, c.id) << c.name << " " << c.inputInd;
    EXPECT_EQ(compound, c.result == 1 ? 0 : -5) << c.name;
  }
}

TEST_F(FormatLoaderTest, DispatchHoldsTheSessionMutexOnlyForOracleSessions) {
  int id = -5;
  int compound = -5;
  FlatInputFormat format("FLAT_CUST", 100);
  EXPECT_EQ(fmtDbGetFormatId(nullptr, "FLAT_CUST", 1, &id, &compound), 0);
  EXPECT_EQ(fmtDbLoadInFlat(&format, nullptr), 0);

  // No real session is needed: dispatch finds no loader for this type and returns before a handle
  // is asked for.
  ChosenSession queueManager(nullptr, 6);
  EXPECT_EQ(fmtDbGetFormatId(&queueManager, "FLAT_CUST", 1, &id, &compound), -1);
  // Set beforehand so that the 0 below proves the failed load cleared the flag.
  format.setLoaded(1);
  EXPECT_EQ(fmtDbLoadInFlat(&format, &queueManager), 0);
  EXPECT_EQ(format.loaded(), 0);
  EXPECT_EQ(queueManager.mutex_.locks, 0);

  // The type is one the build reads, so the 0 can come only from the mutex.
  ChosenSession broken(session(), kDbmsOracle);
  broken.mutex_.broken = true;
  EXPECT_EQ(fmtDbGetFormatId(&broken, "FLAT_CUST", 1, &id, &compound), 0);
  EXPECT_EQ(broken.mutex_.locks, 0);

  // The stored routines run while the lock is held, and it is let go after.
  ChosenSession oracle(session(), kDbmsOracle);
  // Adds up the lock depth seen at each call of the routine: one call under one lock gives 1, a
  // call without the lock would add 0.
  int heldDuringCalls = 0;
  RoutineWrap watch("ZQF_GET_ID", [&](zqdb::RoutineCall& call, const zqdb::RoutineBody& body) {
    heldDuringCalls += oracle.mutex_.held;
    return body(call);
  });
  EXPECT_EQ(fmtDbGetFormatId(&oracle, "FLAT_CUST", 1, &id, &compound), 1);
  EXPECT_EQ(id, 100);
  EXPECT_EQ(heldDuringCalls, 1);
  EXPECT_EQ(oracle.mutex_.held, 0);
  EXPECT_EQ(fmtDbLoadInFlat(&format, &oracle), 1);
  // One lock for the name lookup and one for the flat load.
  EXPECT_EQ(oracle.mutex_.locks, 2);
  EXPECT_EQ(oracle.mutex_.held, 0);
}

TEST_F(FormatLoaderTest, LoadsFlatFormatAttributesAndFields) {
  int result = 0;
  std::unique_ptr<FlatInputFormat> format = load("FLAT_CUST", &result);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(format->loaded(), 1);
  EXPECT_EQ(format->fields().loaded(), 1);
  EXPECT_EQ(format->attributes().decompositionId, 1);
  EXPECT_EQ(format->countFieldIndex(), -1);
  ASSERT_EQ(format->fields().count(), 3);
  const char* names[] = {"CUST", "QTY", "CODE"};
  const int dataTypes[] = {1, 2, 1};
  // The last field has no delimiter: its length is 0 and its first delimiter byte is expected to
  // be 0 too.
  const int delimLengths[] = {1, 1, 0};
  for (int i = 0; i < 3; ++i) {
    const InputFieldDef* field = format->fields().at(i);
    EXPECT_STREQ(field->fieldName, names[i]);
    EXPECT_EQ(field->fieldId, 100 + i);
    EXPECT_EQ(field->dataTypeId, dataTypes[i]);
    EXPECT_EQ(field->dataDelimLength, delimLengths[i]);
    EXPECT_EQ(field->dataDelim[0], delimLengths[i] ? '|' : 0);
    EXPECT_STREQ(field->validationRoutine, " ");
  }
  EXPECT_EQ(format->fields().at(2)->dataLength, 2);

  std::unique_ptr<FlatInputFormat> types = load("FLAT_TYPES", &result);
  ASSERT_EQ(result, 1);
  const FlatFormatAttributes& attributes = types->attributes();
  EXPECT_EQ(attributes.decompositionId, 2);
  EXPECT_EQ(attributes.messageLength, 40);
  EXPECT_EQ(attributes.termId, kTermDelimiter);
  EXPECT_EQ(attributes.literalLength, 2);
  // Compared with an explicit length of 3 to include the NUL after the two literal bytes, which a
  // plain C string comparison would not show.
  EXPECT_EQ(std::string(attributes.literal, 3), std::string("\r\n\0", 3));
  const InputFieldDef* plain = types->fields().at(0);
  EXPECT_EQ(plain->literalLength(), 2);
  EXPECT_EQ(std::string(plain->literalValue(), 2), "AB");
  EXPECT_STREQ(plain->userParmName, "PLAIN_PARM");
  // Two repeat-count fields: the last one is the format's.
  EXPECT_EQ(types->countFieldIndex(), 4);
}

TEST_F(FormatLoaderTest, UserTypesMapToNativeTypesWithTheirParameters) {
  int result = 0;
  std::unique_ptr<FlatInputFormat> format = load("FLAT_TYPES", &result);
  ASSERT_EQ(result, 1);
  const InputFieldDef* plain = format->fields().at(0);
  // 1000 equals kLastNativeDataTypeId, and only ids above it are resolved, so this one stays as
  // stored.
  EXPECT_EQ(plain->dataTypeId, 1000);  // the last built-in id is not a user type
  EXPECT_EQ(plain->userTypeId, 0);
  EXPECT_STREQ(plain->validationRoutine, " ");
  ASSERT_NE(plain->parameters(), nullptr);
  EXPECT_STREQ(plain->parameters()[0].name(), "");

  const InputFieldDef* user3 = format->fields().at(1);
  // The stored id 1801 is above 1000: dataTypeId becomes the native type 2 and userTypeId keeps
  // 1801.
  EXPECT_EQ(user3->dataTypeId, 2);
  EXPECT_EQ(user3->userTypeId, 1801);
  EXPECT_STREQ(user3->validationRoutine, "CHK_QTY");
  const NameValuePair* pairs = user3->parameters();
  ASSERT_NE(pairs, nullptr);
  // The rows come in no stated order.
  std::set<std::string> read;
  // Collected into a set so that row order does not matter; the entry at index 3 must then be the
  // end mark.
  for (int j = 0; j < 3; ++j) read.insert(std::string(pairs[j].name()) + "=" + pairs[j].value());
  EXPECT_EQ(read, (std::set<std::string>{"MAX=99", "MIN=1", "STEP=1"}));
  EXPECT_EQ(pairs[3].name(), nullptr);  // the end mark
  EXPECT_EQ(pairs[3].value(), nullptr);

  const InputFieldDef* user0 = format->fields().at(2);
  EXPECT_EQ(user0->dataTypeId, 1);
  EXPECT_STREQ(user0->validationRoutine, "CHK_NAME");
  EXPECT_EQ(user0->parameters(), nullptr);  // only parameters of another kind

  // A user type without its row fails the whole format.
  std::unique_ptr<FlatInputFormat> bad = load("FLAT_BADTYPE", &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(bad->loaded(), 0);
}

TEST_F(FormatLoaderTest, DateTimePatternsAreReadOncePerPattern) {
  // Other tests load FLAT_TYPES as well, so a pattern cached by one of them would make the count
  // below 0 instead of 1.
  DateTimePatternCache::instance().clear();
  RoutineCounter patternReads("ZQF_GET_CSTM_DT");
  int result = 0;
  std::unique_ptr<FlatInputFormat> first = load("FLAT_TYPES", &result);
  ASSERT_EQ(result, 1);
  // Two fields share the pattern: one read.
  EXPECT_EQ(patternReads.calls(), 1);
  ASSERT_NE(getDateTimeDescription(30, 1801), nullptr);
  EXPECT_STREQ(getDateTimeDescription(30, 1801), "YYYY-MN-DD");
  EXPECT_STREQ(getDateTimeDescription(27, -1), "YYYYMNDDHHMMSS");
  std::unique_ptr<FlatInputFormat> second = load("FLAT_TYPES", &result);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(patternReads.calls(), 1);
}

TEST_F(FormatLoaderTest, FormatWithoutFieldsFailsWithLoadedFlagZero) {
  // Starts at 1 so that the 0 must come from the load.
  int result = 1;
  std::unique_ptr<FlatInputFormat> format = load("FLAT_NOFIELDS", &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(format->loaded(), 0);
  EXPECT_EQ(format->fields().loaded(), 0);
  EXPECT_EQ(format->fields().count(), 0);
}

TEST_F(FormatLoaderTest, FetchThatDisagreesWithTheCountFailsTheLoad) {
  // FLAT_CUST has three fields, so -1 leaves two rows in the fetch and 1 makes four.
  for (int surplus : {-1, 1}) {
    RoutineWrap bend(kFetchFields, [surplus](zqdb::RoutineCall& call, const zqdb::RoutineBody& body) {
      int rc = body(call);
      // Each argument is changed alike, so the columns still agree with one another and only the
      // number of rows is off.
      for (size_t c = 0; c < call.argCount(); ++c) {
        std::vector<zqdb::DbValue>& rows = call.arg(c).rows;
        if (surplus < 0)
          rows.pop_back();
        else
          rows.push_back(rows.back());
      }
      // The routine's own return code is kept, so the load has to notice the mismatch from the
      // rows.
      return rc;
    });
    int result = 1;
    std::unique_ptr<FlatInputFormat> format = load("FLAT_CUST", &result);
    EXPECT_EQ(result, 0) << "surplus " << surplus;
    EXPECT_EQ(format->loaded(), 0);
    EXPECT_EQ(format->fields().count(), 0);
  }
}

TEST_F(FormatLoaderTest, StoredLengthsBeyondTheBuffersAreBounded) {
  // Lengths and texts no well-formed table holds: huge delimiter and tag
  // lengths over short texts, and a 40-character name.
  RoutineWrap bend(kFetchFields, [](zqdb::RoutineCall& call, const zqdb::RoutineBody& body) {
    // The real routine runs first to fill the rows; row 0, the field CUST, is then overwritten.
    int rc = body(call);
    call.arg("FLD_NAME").rows[0] = zqdb::DbValue::text(std::string(40, 'N'));
    call.arg("DATA_DELIM_LEN").rows[0] = zqdb::DbValue::integer(5000);
    call.arg("DATA_DELIM_VAL").rows[0] = zqdb::DbValue::text(std::string(254, 'f'));
    call.arg("TAG_LEN").rows[0] = zqdb::DbValue::integer(1 << 30);
    // Hex digits: 41 and 42 decode to the bytes A and B.
    call.arg("TAG_VAL").rows[0] = zqdb::DbValue::text("4142");
    return rc;
  });
  int result = 0;
  std::unique_ptr<FlatInputFormat> format = load("FLAT_CUST", &result);
  // Oversized values are cut to fit and the load still succeeds.
  ASSERT_EQ(result, 1);
  const InputFieldDef* field = format->fields().at(0);
  // 31 of the 40 characters remain, followed by the NUL.
  EXPECT_EQ(std::string(field->fieldName), std::string(31, 'N'));
  // The stored 5000 is cut to the buffer size, although the text supplies just 127 bytes; the byte
  // after them stays 0.
  EXPECT_EQ(field->dataDelimLength, InputFieldDef::kBytesSize);
  EXPECT_EQ(field->dataDelim[0], '\xff');
  EXPECT_EQ(field->dataDelim[126], '\xff');
  EXPECT_EQ(field->dataDelim[127], 0);  // 254 digits hold 127 bytes
  EXPECT_EQ(std::string(field->storedLiteral(), 3), std::string("AB\0", 3));
}

TEST_F(FormatLoaderTest, OutputAndCompoundFormatsAreNotLoadedYet) {
  FlatOutputFormat output("FLAT_TYPES_OUT", 803);
  // Set to 1 first so that the cleared flag is visible after the failed load.
  output.setLoaded(1);
  EXPECT_EQ(fmtDbLoadOutFlat(nullptr, &output, session()), 0);
  EXPECT_EQ(output.loaded(), 0);
  // The wrappers pass the null format on; a null entry and loadCompound both answer it with 0.
  EXPECT_EQ(fmtDbLoadInCompound(nullptr, session(), nullptr), 0);
  EXPECT_EQ(fmtDbLoadOutCompound(nullptr, nullptr, session(), nullptr), 0);
}

}  // namespace
