// The object library as an application loads it, in both builds: the same
// interface classes are visible, the code they stand on is not, and only the
// type codes behind them differ.
#include <dlfcn.h>

#include <cstdio>
#include <set>
#include <string>

#include "gtest/gtest.h"

namespace {

struct Build {
  const char* name;
  const char* path;
  short vandbType;  // the one type isVandb answers true for
};

class VelqorLibrary : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    library_ = dlopen(GetParam().path, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
  }
  void TearDown() override {
    if (library_ != nullptr) dlclose(library_);
  }

  void* symbol(const char* name) { return dlsym(library_, name); }

  void* library_ = nullptr;
};

TEST_P(VelqorLibrary, ShowsTheInterfaceClassesOnly) {
  const char* const exported[] = {
      "_ZN6ZQDbmsC1Ev",                // ZQDbms::ZQDbms()
      "_ZN6ZQDbmsC1EPKci",             // ZQDbms::ZQDbms(const char*, int)
      "_ZN6ZQDbmscvP11DbmsSessionEv",  // ZQDbms::operator DbmsSession*()
      "_ZN6ZQDbms7isVandbEs",          // ZQDbms::isVandb(short)
      "_ZTV6ZQDbms",                   // the virtual tables, for derived classes
      "_ZTV11ZQFormatter",
      "_ZTV7ZQQueue",
      "_ZTV6ZQRule",
      "_ZN6ZQRuleC1EP11DbmsSessioniPKc",    // ZQRule::ZQRule(DbmsSession*, int, const char*)
      "_ZN11ZQFormatterC1EP11DbmsSession",  // ZQFormatter::ZQFormatter(DbmsSession*)
      "_ZN11ZQFormatter16resetDbmsSessionEP11DbmsSession",
      "_ZN7ZQQueueC1EP11DbmsSessionPKci",  // ZQQueue::ZQQueue(DbmsSession*, const char*, int)
      "_ZN7ZQQueue18isValidSessionTypeEs",
  };
  for (const char* name : exported) EXPECT_NE(symbol(name), nullptr) << name;

  const char* const internal[] = {
      "_ZN10ZQDbmsImpl9beginXactEv",  // the private halves
      "_ZN7ApiImpl5checkEiiPKc",
      "_Z21OpenDbmsSessionByNamePKci",        // the session layer
      "_Z11CreateQueuePKcP11DbmsSessionii",   // the table queue
      "_Z12OpenQLVQueuePKcP11DbmsSessionii",  // the queue on the queue manager
      "_ZN9FormatterC1EP11DbmsSessionP15FormatterHolderP27ZQFunctionKeyPairCollection",
      "_Z16CreateRuleEngineP11DbmsSessioniPKc",  // the rules engine
      "_ZN8ZQStringC1EPKc",                      // the foundation tools
  };
  for (const char* name : internal) EXPECT_EQ(symbol(name), nullptr) << name;
}

TEST_P(VelqorLibrary, MakesAHandleThroughItsExports) {
  using Constructor = void (*)(void*);
  using TypeTest = bool (*)(short);
  auto construct = reinterpret_cast<Constructor>(symbol("_ZN6ZQDbmsC1Ev"));
  auto destroy = reinterpret_cast<Constructor>(symbol("_ZN6ZQDbmsD1Ev"));
  auto isVandb = reinterpret_cast<TypeTest>(symbol("_ZN6ZQDbms7isVandbEs"));
  auto* table = static_cast<char*>(symbol("_ZTV6ZQDbms"));
  ASSERT_TRUE(construct && destroy && isVandb && table);
  for (short type : {1, 2, 3, 6}) EXPECT_EQ(isVandb(type), type == GetParam().vandbType) << type;
  // A handle is its virtual-table pointer and one implementation pointer.
  void* handle[2] = {nullptr, nullptr};
  construct(handle);
  // The table pointer points past the offset and type words of the table.
  EXPECT_EQ(handle[0], table + 2 * sizeof(void*));
  EXPECT_NE(handle[1], nullptr);
  destroy(handle);
}

// The library shows the 128 members and virtual tables of the four classes
// and, for classes an application derives, their type records: nothing
// else, not even the standard library's inline code. Constructors and
// destructors count once, whatever their variants.
TEST(VelqorExports, AreTheInterfaceMembersAndNothingElse) {
  FILE* pipe = popen("nm -DC --defined-only " ZQ_VELQOR_PATH, "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> members;
  std::set<std::string> other;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string entry(line);
    entry.erase(entry.find_last_not_of('\n') + 1);
    // "ADDRESS TYPE NAME"
    const std::string name = entry.substr(entry.find(' ', entry.find(' ') + 1) + 1);
    if (name.rfind("typeinfo for ZQ", 0) == 0 || name.rfind("typeinfo name for ZQ", 0) == 0) continue;
    const bool member = name.rfind("ZQDbms::", 0) == 0 || name.rfind("ZQFormatter::", 0) == 0 ||
                        name.rfind("ZQQueue::", 0) == 0 || name.rfind("ZQRule::", 0) == 0 ||
                        name.rfind("vtable for ZQ", 0) == 0;
    (member ? members : other).insert(name);
  }
  ASSERT_EQ(pclose(pipe), 0);
  EXPECT_EQ(members.size(), 128u);
  EXPECT_TRUE(other.empty()) << *other.begin();
}

INSTANTIATE_TEST_SUITE_P(Builds, VelqorLibrary,
                         ::testing::Values(Build{"velqor", ZQ_VELQOR_PATH, 1},
                                           Build{"velqor_syb", ZQ_VELQOR_SYB_PATH, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
