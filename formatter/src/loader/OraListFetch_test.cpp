#include "formatter/src/loader/OraListFetch.h"

#include <gtest/gtest.h>

#include <string>

#include "formatter/src/loader/LoaderTestSupport.h"
#include "formatter/src/loader/OraCursorCalls.h"
#include "platform/dbserver/DbConnection.h"
#include "platform/dbserver/PackageState.h"
#include "platform/oci/oci.h"

namespace {

using zqdb::DbType;
using zqdb::DbValue;
using zqdb::ParamMode;

constexpr const char* kCount = "BEGIN :rc := ZQT_LIST.CNT_ITEMS( :li_KEY, :lio_CNT ); END; ";
constexpr const char* kFetch = "BEGIN :rc := ZQT_LIST.GET_ITEMS( :lo_ID, :lo_NAME, :lo_LEN, :lo_VAL ); END; ";

const OraListColumn kColumns[] = {
    {":lo_ID", kExtInteger, 4},
    {":lo_NAME", kExtVarchar2, 32},
    {":lo_LEN", kExtInteger, 4},
    {":lo_VAL", kExtVarchar2, 254},
};

// The key a count call left for the fetch call of the same session.
struct ListKey : zqdb::PackageState {
  int64_t key = 0;
};

// Rows the fetch hands out beyond (or, negative, short of) the count.
int fetchSurplus = 0;

// ZQT_LIST.CNT_ITEMS(KEY, CNT): key K has K rows. GET_ITEMS: row i of the
// remembered key has id K*100+i, a name (row 1's is 40 characters), and a
// literal of LEN bytes; row 2 claims 300 bytes of a 2-digit text.
void registerListPackage() {
  zqdb::RoutineDef count;
  count.name = "ZQT_LIST.CNT_ITEMS";
  count.params = {{"KEY", DbType::Integer, ParamMode::In, false}, {"CNT", DbType::Integer, ParamMode::InOut, false}};
  count.body = [](zqdb::RoutineCall& call) {
    call.connection().packageState().get<ListKey>("ZQT_LIST").key = call.inInteger(0);
    call.setOut(1, DbValue::integer(call.inInteger(0)));
    return 0;
  };
  zqdb::RoutineDef fetch;
  fetch.name = "ZQT_LIST.GET_ITEMS";
  fetch.params = {{"ID", DbType::Integer, ParamMode::Out, true},
                  {"NAME", DbType::Text, ParamMode::Out, true},
                  {"LEN", DbType::Integer, ParamMode::Out, true},
                  {"VAL", DbType::Text, ParamMode::Out, true}};
  fetch.body = [](zqdb::RoutineCall& call) {
    int64_t key = call.connection().packageState().get<ListKey>("ZQT_LIST").key;
    for (int64_t i = 0; i < key + fetchSurplus; ++i) {
      std::string name = i == 1 ? std::string(40, 'n') : "item-" + std::to_string(i) + "   ";
      call.arg(0).rows.push_back(DbValue::integer(key * 100 + i));
      call.arg(1).rows.push_back(DbValue::text(name));
      call.arg(2).rows.push_back(DbValue::integer(i == 2 ? 300 : 2));
      call.arg(3).rows.push_back(DbValue::text(i == 2 ? "7a" : "4142"));
    }
    return 0;
  };
  zqdb::RoutineRegistry::global().add(count);
  zqdb::RoutineRegistry::global().add(fetch);
}

class OraListFetchTest : public ::testing::Test {
 protected:
  OraListFetchTest() : server_({}) { registerListPackage(); }
  ~OraListFetchTest() override { fetchSurplus = 0; }
  OciCursor* cursor() { return oraSessionCursor(server_.session()); }

  loadertest::LoaderServer server_;
};

TEST_F(OraListFetchTest, CountThenFetchReadsTheCountedRowsOfThatKey) {
  OraListFetch list(cursor(), kColumns, 4);
  ASSERT_EQ(list.count(kCount, ":li_KEY", 3), 1);
  ASSERT_EQ(list.rowCount(), 3);
  // The fetch names no key: the package kept it between the two calls.
  ASSERT_EQ(list.fetch(kFetch), 1);
  char name[33];
  char bytes[128];
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.integer(0, i), 300 + i);
  list.name(1, 0, name, sizeof name);
  EXPECT_STREQ(name, "item-0");  // trailing blanks trimmed
  list.name(1, 1, name, sizeof name);
  EXPECT_EQ(std::string(name), std::string(31, 'n'));  // cut at 31
  list.literal(3, 0, list.integer(2, 0), bytes, sizeof bytes);
  EXPECT_STREQ(bytes, "AB");
  // A stored length of 300 reads only what the text holds, within 128 bytes.
  list.literal(3, 2, list.integer(2, 2), bytes, sizeof bytes);
  EXPECT_STREQ(bytes, "z");
}

TEST_F(OraListFetchTest, PackageStateIsPerSession) {
  loadertest::LoaderServer other({});
  OciCursor* otherCursor = oraSessionCursor(other.session());
  OraListFetch mine(cursor(), kColumns, 4);
  OraListFetch theirs(otherCursor, kColumns, 4);
  ASSERT_EQ(mine.count(kCount, ":li_KEY", 2), 1);
  ASSERT_EQ(theirs.count(kCount, ":li_KEY", 4), 1);
  ASSERT_EQ(mine.fetch(kFetch), 1);
  EXPECT_EQ(mine.integer(0, 1), 201);
  ASSERT_EQ(theirs.fetch(kFetch), 1);
  EXPECT_EQ(theirs.integer(0, 3), 403);
}

TEST_F(OraListFetchTest, RowsThatDisagreeWithTheCountFailTheFetch) {
  for (int surplus : {-1, 1}) {
    fetchSurplus = surplus;
    OraListFetch list(cursor(), kColumns, 4);
    ASSERT_EQ(list.count(kCount, ":li_KEY", 3), 1);
    EXPECT_EQ(list.fetch(kFetch), 0) << "surplus " << surplus;
  }
  OraListFetch none(cursor(), kColumns, 4);
  ASSERT_EQ(none.count(kCount, ":li_KEY", 0), 1);
  EXPECT_EQ(none.fetch(kFetch), 0);
}

TEST_F(OraListFetchTest, FailedStepsGiveZero) {
  OraListFetch list(cursor(), kColumns, 4);
  EXPECT_EQ(list.count("BEGIN :rc := ZQT_LIST.NO_SUCH( :li_KEY, :lio_CNT ); END; ", ":li_KEY", 3), 0);
  EXPECT_EQ(list.rowCount(), 0);
  ASSERT_EQ(list.count(kCount, ":li_KEY", 3), 1);
  EXPECT_EQ(list.fetch("BEGIN :rc := ZQT_LIST.GET_ITEMS( :lo_ID ); END; "), 0);
}

}  // namespace
