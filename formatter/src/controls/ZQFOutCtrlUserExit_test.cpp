/*
 * Tests the user-exit control against the linked exit library, a replacement library loaded at run
 * time, and small routines defined here. The fixture builds a context with its own session,
 * registry and field tree, applies a control to a field holding "old", and keeps the resulting
 * value for the checks. The lookup function set on the control class outlives a single test, so
 * the fixture's destructor restores it. The counters for lookups and clean-ups are shared by the
 * plain functions below and reset for each test.
 */
#include "formatter/src/controls/ZQFOutCtrlUserExit.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "formatter/src/controls/ControlInputValue.h"
#include "formatter/src/controls/ControlOutputValue.h"
#include "formatter/src/controls/UserExitRegistry.h"
#include "formatter/src/model/FieldTestSupport.h"
#include "formatter/src/parse/FieldInstanceTree.h"
#include "formatter/src/types/DataType.h"
#include "formatter/src/types/DataTypeRegistry.h"
#include "sqlapi/DbmsSession.h"

namespace {

int lookups = 0;
int cleanups = 0;

// Counts the request and passes it on to the real library, so a test can tell a registry hit from
// a library lookup.
void countingLookup(char* name, ZQExitRoutine& exit, ZQExitCleanupRoutine& cleanup) {
  ++lookups;
  DllZQGetUserExitFuncPtrs(name, exit, cleanup);
}

// Acts as a library that has no routine for the name, which makes findExit return null.
void findsNothing(char*, ZQExitRoutine& exit, ZQExitCleanupRoutine& cleanup) {
  exit = nullptr;
  cleanup = nullptr;
}

// Each stub gives one outcome for apply: empty bytes, a result without a kind, a good long, and a
// long with status 5 and no message.
ZQExitRet noBytes(const DbmsSession&, const ZQParsedFields&) { return ZQExitRet("", 0, 0); }
ZQExitRet noKind(const DbmsSession&, const ZQParsedFields&) { return ZQExitRet(); }
ZQExitRet longValue(const DbmsSession&, const ZQParsedFields&) { return ZQExitRet::fromLong(-7, 0); }
ZQExitRet silentFailure(const DbmsSession&, const ZQParsedFields&) { return ZQExitRet::fromLong(1, 5); }
long countedCleanup() {
  ++cleanups;
  return 0;
}
// Does not touch the counter, so a test case using it expects a count of 0 although the routine is
// called.
long failingCleanup() { return 3; }

class UserExitTest : public testing::Test {
 protected:
  UserExitTest() {
    lookups = 0;
    cleanups = 0;
    context_.session = &session_;
    context_.exitRegistry = &exits_;
    context_.fieldTree = &tree_;
  }
  ~UserExitTest() override {
    // The lookup may point into the replacement library, so it is reset before that library is
    // unloaded.
    ZQFOutCtrlUserExit::setLibraryLookup(nullptr);
    if (replacement_ != nullptr) dlclose(replacement_);
  }

  // Applies an exit control of that name to a field of the data type.
  int apply(const char* exitName, int dataTypeId = kAsciiString) {
    DataType* type = nullptr;
    getDataType(dataTypeId, type);
    ZQFOutCtrlUserExit control(30, "EXIT", exitName);
    ControlInputValue input("old", 3);
    // The output starts as "old", so a test that still sees "old" knows that apply did not set the
    // value.
    ControlOutputValue output("old", 3, type, dataTypeId, 0, nullptr, context_);
    const int result = control.apply(input, output);
    value_.assign(output.data(), output.length());
    hasData_ = output.hasData();
    return result;
  }

  void useReplacementLibrary() {
    // The handle is stored before it is checked, so the destructor closes it even if the lookup
    // symbol is missing. RTLD_LOCAL keeps the library's symbols out of the resolution of libraries
    // loaded later.
    replacement_ = dlopen(ZQ_FARVEL_REPLACEMENT_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(replacement_, nullptr) << dlerror();
    auto lookup = reinterpret_cast<ZQUserExitLookup>(dlsym(replacement_, kZQUserExitLookupName));
    ASSERT_NE(lookup, nullptr);
    ZQFOutCtrlUserExit::setLibraryLookup(lookup);
  }

  CurrentErrorScope error_;
  DbmsSession session_{static_cast<void*>(nullptr), 3};
  UserExitRegistry exits_;
  FieldInstanceTree tree_;
  ControlContext context_;
  void* replacement_ = nullptr;
  std::string value_;
  int hasData_ = 0;
};

// Checks a text shaped like 12:34:56, with digits at positions 0, 1, 3, 4, 6 and 7 and colons at 2
// and 5.
TEST_F(UserExitTest, TimestampExitGivesTheTimeOfDayInTheFieldsType) {
  EXPECT_EQ(apply("UE_Timestamp"), 0);
  ASSERT_EQ(value_.size(), 8u);
  for (int i : {0, 1, 3, 4, 6, 7}) EXPECT_TRUE(value_[i] >= '0' && value_[i] <= '9') << value_;
  EXPECT_EQ(value_[2], ':');
  EXPECT_EQ(value_[5], ':');
  EXPECT_EQ(hasData_, 1);
  // On an EBCDIC field the same text arrives converted: digits 0xF0-0xF9.
  EXPECT_EQ(apply("UE_Timestamp", kEbcdicData), 0);
  ASSERT_EQ(value_.size(), 8u);
  // Plain char may be signed, and 0xF0 would then compare as a negative number; the cast avoids
  // that.
  EXPECT_GE(static_cast<unsigned char>(value_[0]), 0xF0);
  EXPECT_NE(value_[2], ':');
}

// The library answers an unknown name with a routine whose result is the not-found text, so apply
// succeeds and the name is registered like a real one.
TEST_F(UserExitTest, UnknownNameGivesTheLibrarysNotFoundTextAndIsAskedOncePerFormatter) {
  ZQFOutCtrlUserExit::setLibraryLookup(countingLookup);
  EXPECT_EQ(apply("UE_Nowhere"), 0);
  EXPECT_EQ(value_, "<User Exit Not Found>");
  EXPECT_EQ(apply("UE_Nowhere"), 0);
  EXPECT_EQ(apply("UE_Timestamp"), 0);
  EXPECT_EQ(apply("UE_Timestamp"), 0);
  // Four calls with two names: the first use of each asks the library and the repeats come from
  // the registry, which gives 2 lookups and 2 entries.
  EXPECT_EQ(lookups, 2);
  EXPECT_EQ(exits_.count(), 2);
  // Another formatter asks again.
  UserExitRegistry otherFormatter;
  // An empty registry does not know the name, so the lookup count goes from 2 to 3.
  context_.exitRegistry = &otherFormatter;
  EXPECT_EQ(apply("UE_Nowhere"), 0);
  EXPECT_EQ(lookups, 3);
}

TEST_F(UserExitTest, ReplacementLibraryExitsOfEveryKind) {
  useReplacementLibrary();
  struct Case {
    const char* exit;
    int result;
    const char* value;
    int error;
    const char* text;
  };
  const Case cases[] = {
      {"UE_Long", 0, "42", 0, ""},
      {"UE_Double", 0, "1.500000", 0, ""},
      {"UE_Fail", 1, "old", kFmtUserExitFailed,
       "'Exit 'UE_Fail' call failed, status = 5, message = replacement exit failed'"},
      {"UE_Other", 1, "old", kFmtUserExitFailed, "'Exit 'UE_Other' call failed, status = 1, message = '"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exit);
    // Removes the error of the previous case, as a case that succeeds expects number 0.
    error_.clear();
    EXPECT_EQ(apply(c.exit), c.result);
    EXPECT_EQ(value_, c.value);
    EXPECT_EQ(error_.number(), c.error);
    // The text is compared only for cases that expect an error. The outer quotes in the expected
    // texts are not part of what the control formats.
    if (c.error != 0) {
      EXPECT_STREQ(error_.text(), c.text);
    }
  }
}

TEST_F(UserExitTest, CleanupRunsOnlyAfterAnExitThatGaveAValue) {
  struct Case {
    const char* exit;
    ZQExitRoutine routine;
    ZQExitCleanupRoutine cleanup;
    int result;
    const char* value;
    int error;
    const char* text;
    int cleanups;
  };
  // The three cases that give a value reach the clean-up, while NoKind and Silent stop before it
  // and keep "old". BadCleanup shows the new value "-7" together with result 1, since the value is
  // set before the clean-up runs.
  const Case cases[] = {
      {"NoBytes", noBytes, countedCleanup, 0, "", 0, "", 1},
      {"Long", longValue, countedCleanup, 0, "-7", 0, "", 1},
      {"NoKind", noKind, countedCleanup, 0, "old", kFmtUserExitFailed, "'Exit returned undefined type!'", 0},
      {"Silent", silentFailure, countedCleanup, 1, "old", kFmtUserExitFailed,
       "'Exit 'Silent' call failed, status = 5, message = '", 0},
      {"BadCleanup", longValue, failingCleanup, 1, "-7", kFmtUserExitCleanupFailed,
       "'Exit 'BadCleanup' clean up call failed, status = 3'", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exit);
    error_.clear();
    cleanups = 0;
    // Registering the routine directly makes apply find it in the registry, so no library is
    // asked.
    exits_.add(c.exit, c.routine, c.cleanup);
    EXPECT_EQ(apply(c.exit), c.result);
    EXPECT_EQ(value_, c.value);
    EXPECT_EQ(error_.number(), c.error);
    if (c.error != 0) {
      EXPECT_STREQ(error_.text(), c.text);
    }
    EXPECT_EQ(cleanups, c.cleanups);
  }
}

TEST_F(UserExitTest, MissingNameExitOrSessionFails) {
  EXPECT_EQ(apply(""), 1);
  EXPECT_EQ(error_.number(), kFmtPassThrough);
  error_.clear();
  ZQFOutCtrlUserExit::setLibraryLookup(findsNothing);
  EXPECT_EQ(apply("UE_Gone"), 1);
  EXPECT_EQ(error_.number(), kFmtUserExitNotFound);
  EXPECT_STREQ(error_.text(), "'Exit 'UE_Gone' not found'");
  error_.clear();
  // findsNothing is still the lookup here, so getting kFmtPassThrough and not kFmtUserExitNotFound
  // proves that the session is checked before the exit is looked up.
  context_.session = nullptr;
  EXPECT_EQ(apply("UE_Timestamp"), 1);
  EXPECT_EQ(error_.number(), kFmtPassThrough);
}

// Names are matched byte for byte: "b" and "B" are separate entries, and "b " does not match "b".
// Adding a known name again keeps its entry and swaps the routines, so the count stays at 3.
TEST_F(UserExitTest, RegistryKeepsNamesInByteOrderAndUpdatesRoutines) {
  UserExitRegistry registry;
  registry.add("b", longValue, nullptr);
  registry.add("B", noKind, nullptr);
  UserExitEntry* first = registry.add("\xE9", noBytes, nullptr);
  EXPECT_EQ(registry.add("\xE9", longValue, countedCleanup), first);
  UserExitEntry* found = nullptr;
  EXPECT_TRUE(registry.find("\xE9", found));
  // The entry was first added with a null clean-up; the counter reaching 1 shows that the second
  // add replaced it.
  EXPECT_EQ(found->callCleanup(), 0);
  EXPECT_EQ(cleanups, 1);
  EXPECT_FALSE(registry.find("b ", found));
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(registry.count(), 3);
}

}  // namespace
