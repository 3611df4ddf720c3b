/*
 * Checks the exit look-up from both sides: through the copy of the function linked into the test,
 * and through libraries loaded at run time by path. In each case a name goes into the look-up, the
 * exit that comes back is called with placeholder arguments, and the kind, bytes, status or
 * message of its result is compared. A loaded library must stay open while its look-up, exits or
 * clean-ups are in use, so each test keeps its loader object alive to the end.
 */
#include "userexit/ZQUserExit.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "userexit/TimeOfDayText.h"

namespace {

// The exits under test never look at the session or the parsed fields, so
// they are handed references to a blank stand-in for both.
alignas(64) const unsigned char kBlank[256] = {};
// Both classes are only forward-declared in the user-exit header, so no real object can be built
// here. The reference may be passed on but not read through.
const DbmsSession& anySession() { return *reinterpret_cast<const DbmsSession*>(kBlank); }
const ZQParsedFields& anyFields() { return *reinterpret_cast<const ZQParsedFields*>(kBlank); }

// Stands in the clean-up slot before a look-up, which must clear it.
long staleCleanup() { return 7; }

std::string bytesOf(const ZQExitRet& result) { return std::string(result.bytes(), result.length()); }

// Failures come back as text because a helper that returns a string cannot use ASSERT. Neither
// marker is 8 characters long, so the callers that check only the size fail on them too.
std::string callExit(ZQUserExitLookup lookup, const char* name) {
  // The look-up takes a writable char*, so the literal is copied first.
  std::string copy = name;
  ZQExitRoutine exit = nullptr;
  ZQExitCleanupRoutine cleanup = nullptr;
  lookup(copy.data(), exit, cleanup);
  if (exit == nullptr) return "(no exit)";
  ZQExitRet result = exit(anySession(), anyFields());
  return result.kind() == ZQExitRet::kBytes ? bytesOf(result) : "(not bytes)";
}

std::string localTimeText() {
  time_t now = time(nullptr);
  struct tm local = {};
  localtime_r(&now, &local);
  char text[kTimeOfDayTextLength + 1];
  formatTimeOfDay(local, text);
  return text;
}

TEST(UserExitLibraryTest, LooksUpOnlyTheExactTimestampNameAndNeverHandsOutACleanup) {
  struct Case {
    const char* name;
    bool timestamp;
  };
  const Case cases[] = {
      {"UE_Timestamp", true}, {"ue_timestamp", false}, {"UE_Timestamp ", false}, {"", false}, {"UE_Other", false}};
  // The timestamp exit has internal linkage in its library, so its address can be had only by
  // looking it up; the cases then compare against that pointer.
  ZQExitRoutine timestamp = nullptr;
  ZQExitCleanupRoutine cleanup = nullptr;
  char name[] = "UE_Timestamp";
  DllZQGetUserExitFuncPtrs(name, timestamp, cleanup);
  ASSERT_NE(timestamp, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string copy = c.name;
    ZQExitRoutine exit = nullptr;
    cleanup = staleCleanup;
    DllZQGetUserExitFuncPtrs(copy.data(), exit, cleanup);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit == timestamp, c.timestamp);
    EXPECT_EQ(cleanup, nullptr);
  }
  ZQExitRoutine exit = nullptr;
  DllZQGetUserExitFuncPtrs(nullptr, exit, cleanup);
  EXPECT_NE(exit, nullptr);
}

TEST(UserExitLibraryTest, NotFoundExitGivesItsTwentyOneBytes) {
  char name[] = "UE_Missing";
  ZQExitRoutine exit = nullptr;
  ZQExitCleanupRoutine cleanup = nullptr;
  DllZQGetUserExitFuncPtrs(name, exit, cleanup);
  ZQExitRet result = exit(anySession(), anyFields());
  EXPECT_EQ(result.kind(), ZQExitRet::kBytes);
  EXPECT_EQ(result.status(), 0);
  EXPECT_EQ(result.length(), 21);
  EXPECT_EQ(bytesOf(result), "<User Exit Not Found>");
  EXPECT_EQ(result.message(), nullptr);
}

TEST(UserExitLibraryTest, TimestampExitGivesTheLocalTimeOfDay) {
  // Retry when the clock ticks between the two readings.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string before = localTimeText();
    std::string text = callExit(DllZQGetUserExitFuncPtrs, "UE_Timestamp");
    // Equal readings on both sides mean the exit ran within that same second. With 10:00:00 before
    // and 10:00:01 after, either text could be right, so the attempt is dropped.
    if (before != localTimeText()) continue;
    EXPECT_EQ(text, before);
    ASSERT_EQ(text.size(), 8u);
    EXPECT_EQ(text[2], ':');
    EXPECT_EQ(text[5], ':');
    return;
  }
  FAIL() << "the clock kept ticking";
}

// Loads a build of the user-exit library by path, as a user who puts another
// build in place of the shipped one would have it found.
class LoadedExitLibrary {
 public:
  // RTLD_NOW makes an unresolved symbol fail here rather than at a later call; RTLD_LOCAL keeps
  // the library's symbols out of the look-ups of libraries loaded afterwards.
  explicit LoadedExitLibrary(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
  ~LoadedExitLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  ZQUserExitLookup lookup() const {
    return handle_ == nullptr ? nullptr : reinterpret_cast<ZQUserExitLookup>(dlsym(handle_, kZQUserExitLookupName));
  }

 private:
  void* handle_;
};

TEST(UserExitLibraryTest, ShippedLibraryLoadedByPathServesItsExits) {
  LoadedExitLibrary library(ZQ_FARVEL_PATH);
  ZQUserExitLookup lookup = library.lookup();
  // After a failed dlopen no dlsym call follows, so dlerror still gives the reason for the load
  // failure.
  ASSERT_NE(lookup, nullptr) << dlerror();
  EXPECT_EQ(callExit(lookup, "UE_Missing"), "<User Exit Not Found>");
  EXPECT_EQ(callExit(lookup, "UE_Timestamp").size(), 8u);
}

TEST(UserExitLibraryTest, AnotherBuildPutInPlaceServesItsOwnExitsAndCleanups) {
  LoadedExitLibrary library(ZQ_FARVEL_REPLACEMENT_PATH);
  ZQUserExitLookup lookup = library.lookup();
  ASSERT_NE(lookup, nullptr) << dlerror();
  // The test also links a function of this name; a different address proves that the loaded one
  // was found.
  ASSERT_NE(lookup, &DllZQGetUserExitFuncPtrs);

  char longName[] = "UE_Long";
  ZQExitRoutine exit = nullptr;
  ZQExitCleanupRoutine cleanup = nullptr;
  lookup(longName, exit, cleanup);
  ASSERT_NE(cleanup, nullptr);
  ZQExitRet longResult(exit(anySession(), anyFields()));
  EXPECT_EQ(longResult.kind(), ZQExitRet::kLong);
  EXPECT_EQ(longResult.longValue(), 42);
  EXPECT_EQ(cleanup(), 0);

  char failName[] = "UE_Fail";
  lookup(failName, exit, cleanup);
  // The record's message was allocated in the other library and is freed here.
  ZQExitRet failed = exit(anySession(), anyFields());
  ZQExitRet failedCopy(failed);
  EXPECT_EQ(failedCopy.status(), 5);
  EXPECT_STREQ(failedCopy.message(), "replacement exit failed");
}

}  // namespace
