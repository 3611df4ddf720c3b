// The rule-management library as an application loads it: the rule manager,
// the release of its texts and the format-definition store's factory are
// visible, the code they stand on is not.
#include <dlfcn.h>

#include "gtest/gtest.h"

namespace {

TEST(GavrinLibrary, ShowsTheRuleManagerOnly) {
  void* library = dlopen(ZQ_GAVRIN_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  const char* const exported[] = {
      "_ZN9ZQMgrRuleC1EP11DbmsSession",    // ZQMgrRule::ZQMgrRule(DbmsSession*)
      "_ZN9ZQMgrRuleD1Ev",                 // ZQMgrRule::~ZQMgrRule()
      "_ZN9ZQMgrRuleaSERKS_",              // ZQMgrRule::operator=(const ZQMgrRule&)
      "_ZN9ZQMgrRule8saveRuleEPKcS1_S1_",  // ZQMgrRule::saveRule(const char*, const char*, const char*)
      "_ZN9ZQMgrRule14readExpressionEPKcS1_S1_RPc",
      "_Z13ZQMgrRuleFreePc",             // ZQMgrRuleFree(char*)
      "_Z12createFMgrDbP11DbmsSession",  // createFMgrDb(DbmsSession*)
      "_Z12deleteFMgrDbP11ZQFMgrDbAbs",  // deleteFMgrDb(ZQFMgrDbAbs*)
  };
  for (const char* name : exported) EXPECT_NE(dlsym(library, name), nullptr) << name;

  const char* const internal[] = {
      "_Z12ZQRMgrCreateP11DbmsSession",                // the handle
      "_Z12createRMgrDbP11DbmsSessionP11ZQRMgrError",  // the rules store
      "_ZN12ZQPermission9canUpdateEP11DbmsSessionP15ZQSecurityErrorP9ZQPermKeyRiS5_",
      "_ZN8ZQStringC1EPKc",       // the foundation tools
      "_ZN11DbmsSessionC1EPKci",  // the database layer
  };
  for (const char* name : internal) EXPECT_EQ(dlsym(library, name), nullptr) << name;
  dlclose(library);
}

}  // namespace
