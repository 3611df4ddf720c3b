// The output-control loaders against the out_controls fixture, through the
// load dispatch as the control objects call them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formatter/src/controls/ControlItemList.h"
#include "formatter/src/controls/ControlTypeTable.h"
#include "formatter/src/controls/SubstitutionPairList.h"
#include "formatter/src/loader/FormatLoader.h"
#include "formatter/src/loader/LoaderTestSupport.h"
#include "schema/ids/ControlTypeIds.h"
#include "schema/ids/DataTypeIds.h"

namespace {

using loadertest::LoaderServer;
using loadertest::RoutineCounter;
using loadertest::RoutineWrap;
using zqdb::DbValue;

// The caller's variables of a one-record control, cleared as the control
// objects clear them.
struct Settings {
  int length = 0;
  char value[512] = {};
  int number = 0;
  int other = 0;
  char character = 0;
  char name[512] = {};
  // Built from length rather than up to a terminator, so zero bytes would be compared too. A
  // loader that has no length output leaves it 0 and gives an empty string, whatever value holds.
  std::string bytes() const { return std::string(value, length); }
};

// GoogleTest creates a new fixture object for every test, so each one starts with its own server
// built from the out_controls script.
class OraControlLoadersTest : public ::testing::Test {
 protected:
  OraControlLoadersTest() : server_({"out_controls.sql"}) {}
  DbmsSession* session() { return server_.session(); }

  LoaderServer server_;
};

// The loaders take different argument lists, so each case wraps its loader in a captureless
// lambda, which converts to the common function pointer type. Settings that a loader has no output
// for keep their cleared values, which is why those columns are 0 or empty in the table.
TEST_F(OraControlLoadersTest, OneRecordControlsReadTheirSettingsAndName) {
  struct Case {
    const char* what;
    int (*load)(DbmsSession*, int, Settings&);
    int controlId;
    const char* name;
    std::string bytes;
    int number;
    int other;
    char character;
  };
  const Case cases[] = {
      {"default",
       [](DbmsSession* s, int id, Settings& v) { return fmtDbGetDefault(s, id, &v.length, v.value, v.name); }, 503,
       "OC_DEF_NA", "N/A", 0, 0, 0},
      {"fix",
       [](DbmsSession* s, int id, Settings& v) {
         return fmtDbGetFix(s, id, &v.length, v.value, &v.number, &v.other, v.name);
       },
       502, "OC_FIX_USD", "USD ", 1, 0, 0},
      {"length",
       [](DbmsSession* s, int id, Settings& v) { return fmtDbGetLength(s, id, &v.length, v.value, &v.number, v.name); },
       504, "OC_LEN_10", "0", 10, 0, 0},
      {"substring",
       [](DbmsSession* s, int id, Settings& v) {
         return fmtDbGetSubstring(s, id, &v.character, &v.number, &v.other, v.name);
       },
       505, "OC_SUBSTR_2_3", "", 2, 3, '*'},
      {"case", [](DbmsSession* s, int id, Settings& v) { return fmtDbGetCase(s, id, &v.number, v.name); }, 506,
       "OC_CASE_BAD", "", 3, 0, 0},
      {"justify", [](DbmsSession* s, int id, Settings& v) { return fmtDbGetJustify(s, id, &v.number, v.name); }, 509,
       "OC_JUST_CENTER", "", 3, 0, 0},
      {"trim", [](DbmsSession* s, int id, Settings& v) { return fmtDbGetTrim(s, id, &v.character, &v.number, v.name); },
       510, "OC_TRIM_BLANKS", "", 3, 0, ' '},
      {"exit", [](DbmsSession* s, int id, Settings& v) { return fmtDbGetExit(s, id, v.value, v.name); }, 507,
       "OC_EXIT_TS", "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings v;
    // An assertion, not an expectation: after a failed load the comparisons below would only
    // report cleared variables.
    ASSERT_EQ(c.load(session(), c.controlId, v), 1);
    EXPECT_STREQ(v.name, c.name);
    EXPECT_EQ(v.bytes(), c.bytes);
    EXPECT_EQ(v.number, c.number);
    EXPECT_EQ(v.other, c.other);
    EXPECT_EQ(v.character, c.character);
    // Another kind's id, or an id nothing is stored under, is not found.
    Settings missing;
    // Id 503 belongs to the default control, so that case asks for 502 instead; every other case
    // asks for 503, which is of another kind than its own.
    EXPECT_EQ(c.load(session(), c.controlId == 503 ? 502 : 503, missing), 0);
    EXPECT_EQ(c.load(session(), 5999, missing), 0);
  }
  // Loaded again because the exit loader returns no length: bytes() is empty for it in the table
  // above, so the routine name has to be compared as a C string.
  Settings exit;
  ASSERT_EQ(fmtDbGetExit(session(), 507, exit.value, exit.name), 1);
  EXPECT_STREQ(exit.value, "UE_Timestamp");
}

TEST_F(OraControlLoadersTest, StoredLiteralLengthsAreNotTakenOnTrust) {
  // A length beyond the hexadecimal text, or outside 0..127, fails the load
  // and leaves the value cleared; a trailing-blank routine name is trimmed.
  for (int length : {4, 128, -1}) {
    SCOPED_TRACE(length);
    // Runs the real routine first and then replaces only the length, so the name and the text are
    // those of a load that would succeed.
    RoutineWrap wrap("ZQF_GET_DEFAULT", [length](zqdb::RoutineCall& call, const zqdb::RoutineBody& body) {
      int rc = body(call);
      call.setOut("DEF_LEN", DbValue::integer(length));
      return rc;
    });
    Settings v;
    // Filled with a visible character so that the zeros checked below can only have been written
    // by the loader.
    std::memset(v.value, 'x', sizeof v.value);
    EXPECT_EQ(fmtDbGetDefault(session(), 503, &v.length, v.value, v.name), 0);
    // Both strings are built with an explicit size, so all 128 bytes are compared and not just the
    // part before the first zero.
    EXPECT_EQ(std::string(v.value, 128), std::string(128, '\0'));
  }
  RoutineWrap wrap("ZQF_GET_EXIT", [](zqdb::RoutineCall& call, const zqdb::RoutineBody& body) {
    int rc = body(call);
    call.setOut("EXIT_ROUTINE", DbValue::text("UE_Blank  \t"));
    return rc;
  });
  Settings v;
  ASSERT_EQ(fmtDbGetExit(session(), 507, v.value, v.name), 1);
  EXPECT_STREQ(v.value, "UE_Blank");
}

TEST_F(OraControlLoadersTest, SubstitutionPairsComeSortedByInputLiteral) {
  SubstitutionPairList pairs;
  char name[512] = {};
  ASSERT_EQ(fmtDbGetSubstitutions(session(), 500, &pairs, name), 1);
  EXPECT_STREQ(name, "OC_SUB_CODE");
  ASSERT_EQ(pairs.count(), 3);
  // The one-byte "C" comes ahead of "AA" and "AB", so a shorter input literal sorts first and only
  // equal lengths are ordered by content. A plain alphabetical sort would put "C" last.
  const char* expected[][2] = {{"C", "CHARLIE"}, {"AA", "DOUBLE"}, {"AB", "ALPHA"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(pairs.at(i).inputLiteral().bytes(), expected[i][0]);
    EXPECT_STREQ(pairs.at(i).outputLiteral().bytes(), expected[i][1]);
    // The stored row has a data type for the output literal only; the loader passes 0 for the
    // input literal, which is what this checks.
    EXPECT_EQ(pairs.at(i).inputLiteral().dataTypeId(), kNotApplicable);
    EXPECT_EQ(pairs.at(i).outputLiteral().dataTypeId(), kAsciiString);
  }
  EXPECT_EQ(pairs.isSorted(), 1);

  // A control with no pairs reads as an empty list, without a fetch.
  RoutineCounter fetches("ZQF_GET_SUB.GET_SUB");
  SubstitutionPairList none;
  EXPECT_EQ(fmtDbGetSubstitutions(session(), 501, &none, name), 1);
  EXPECT_EQ(none.count(), 0);
  EXPECT_EQ(fetches.calls(), 0);
}

TEST_F(OraControlLoadersTest, ListsFailWhenTheFetchDisagreesWithTheCount) {
  // One row more than counted, one row fewer, or a fetch answering non-zero.
  for (int change : {1, -1, 0}) {
    SCOPED_TRACE(change);
    RoutineWrap wrap("ZQF_GET_SUB.GET_SUB", [change](zqdb::RoutineCall& call, const zqdb::RoutineBody& body) {
      int rc = body(call);
      // The rows are correct in this case, so only the check of the function's result can make the
      // load fail.
      if (change == 0) return 1;
      // Every column is changed alike, so the columns still agree with each other and only the
      // count is wrong: control 500 has 3 pairs, and the fetch delivers 4 or 2.
      for (size_t a = 0; a < call.argCount(); ++a) {
        auto& rows = call.arg(a).rows;
        if (change > 0)
          rows.push_back(rows.back());
        else
          rows.pop_back();
      }
      return rc;
    });
    SubstitutionPairList pairs;
    char name[512] = {};
    EXPECT_EQ(fmtDbGetSubstitutions(session(), 500, &pairs, name), 0);
    // Rows are turned into pairs only after the fetch has succeeded, so a failed load must not
    // leave some of them behind.
    EXPECT_EQ(pairs.count(), 0);
  }
}

TEST_F(OraControlLoadersTest, MathExpressionJoinsItsLinesInStoredOrder) {
  int precision = 0;
  int rounding = 0;
  char expression[512] = {};
  char name[512] = {};
  ASSERT_EQ(fmtDbGetMathExp(session(), 508, &precision, &rounding, expression, name), 1);
  EXPECT_STREQ(expression, "'OC_AMOUNT'*2+1");
  EXPECT_EQ(precision, 2);
  EXPECT_EQ(rounding, 1);
  EXPECT_STREQ(name, "OC_MATH_TOTAL");

  // Lines of 256 characters are taken whole, but the joined text must fit
  // the expression buffer.
  for (int lines : {1, 2}) {
    SCOPED_TRACE(lines);
    RoutineWrap wrap("ZQF_GET_MATH_EXP.GET_MATH_EXP", [lines](zqdb::RoutineCall& call, const zqdb::RoutineBody& body) {
      int rc = body(call);
      // Both cases supply two rows, because a fetch that differs from the counted number of rows
      // would fail before any joining.
      call.arg(0).rows.assign(2, DbValue::text(std::string(256, lines == 1 ? '1' : '2')));
      // Shortening the second line to 255 gives 256 + 255 = 511 characters, which with the
      // terminator fill the 512 bytes exactly. Without it the lines make 512 characters and leave
      // no room for the terminator.
      if (lines == 1) call.arg(0).rows[1] = DbValue::text(std::string(255, '3'));
      return rc;
    });
    char joined[512];
    // Without a terminator anywhere in the buffer beforehand, the empty string expected in the
    // failing case must come from the loader.
    std::memset(joined, 'x', sizeof joined);
    int result = fmtDbGetMathExp(session(), 508, &precision, &rounding, joined, name);
    if (lines == 1) {
      ASSERT_EQ(result, 1);
      EXPECT_EQ(std::string(joined), std::string(256, '1') + std::string(255, '3'));
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_STREQ(joined, "");
    }
  }
}

TEST_F(OraControlLoadersTest, CollectionItemsKeepTheirStoredOrder) {
  ControlItemList items;
  char name[512] = {};
  ASSERT_EQ(fmtDbGetCollectionItems(session(), 520, &items, name), 1);
  EXPECT_STREQ(name, "OC_NAME_CTLS");
  ASSERT_EQ(items.count(), 3);
  // The child ids are out of numerical order on purpose of the check: a list sorted by id would
  // start with 2.
  const int expected[][2] = {{510, kControlTrim}, {2, kControlCase}, {504, kControlLength}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(items.at(i).childId, expected[i][0]);
    EXPECT_EQ(items.at(i).controlType, expected[i][1]);
  }
  ControlItemList empty;
  EXPECT_EQ(fmtDbGetCollectionItems(session(), 523, &empty, name), 1);
  EXPECT_EQ(empty.count(), 0);
  EXPECT_EQ(fmtDbGetCollectionItems(session(), 500, &empty, name), 0);  // not a collection
}

TEST_F(OraControlLoadersTest, ControlTypesOneByOneAndAllAtOnce) {
  int type = 0;
  ASSERT_EQ(fmtDbGetControlType(session(), 508, &type), 1);
  EXPECT_EQ(type, kControlMathExp);
  EXPECT_EQ(fmtDbGetControlType(session(), 5999, &type), 0);

  ControlTypeTable table;
  ASSERT_EQ(fmtDbGetAllControlDescs(session(), &table), 1);
  // A lookup answers 0 when the id has a description and hands the type back through its second
  // argument.
  EXPECT_EQ(table.lookup(520, type), 0);
  EXPECT_EQ(type, kControlCollection);
  EXPECT_EQ(table.lookup(2, type), 0);
  EXPECT_EQ(type, kControlCase);
  EXPECT_EQ(table.lookup(0, type), 3);  // the reserved description (kControlNone)
  EXPECT_EQ(table.capacity(), 524);     // grown to id + 2 at 522; 523 fitted

  // A negative control id cannot address the table: the load fails.
  RoutineWrap wrap("ZQF_GET_ALL_DSCR.GET_ALL_DSCR", [](zqdb::RoutineCall& call, const zqdb::RoutineBody& body) {
    int rc = body(call);
    // Only the last row is made negative, so the count and the fetch still succeed and the rows
    // before it are placed; the failure comes from the table refusing that one id.
    call.arg(0).rows.back() = DbValue::integer(-4);
    return rc;
  });
  ControlTypeTable refused;
  EXPECT_EQ(fmtDbGetAllControlDescs(session(), &refused), 0);
}

TEST_F(OraControlLoadersTest, DispatchRefusesWithoutASession) {
  Settings v;
  ControlTypeTable table;
  // Covers one loader of each shape: a single record, a single type and the whole table. Each must
  // return 0 without touching a cursor.
  EXPECT_EQ(fmtDbGetDefault(nullptr, 503, &v.length, v.value, v.name), 0);
  EXPECT_EQ(fmtDbGetControlType(nullptr, 508, &v.number), 0);
  EXPECT_EQ(fmtDbGetAllControlDescs(nullptr, &table), 0);
}

}  // namespace
