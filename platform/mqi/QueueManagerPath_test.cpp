/*
 * Runs a table of names and environment settings through resolveQueueManagerPath and compares the
 * path, or the refusal, with the one expected.
 */
#include "platform/mqi/QueueManagerPath.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace zqmq {
namespace {

// A null value removes the variable, so a row never inherits what the row before it set; an empty
// string stays a separate case.
void setOrUnset(const char* variable, const char* value) {
  if (value != nullptr) {
    setenv(variable, value, 1);
  } else {
    unsetenv(variable);
  }
}

TEST(QueueManagerPathTest, NamesLeadToFilesByTheDocumentedRule) {
  struct Case {
    const char* name;
    const char* dir;          // ZQ_MQ_DIR, null for unset
    const char* defaultQmgr;  // ZQ_MQ_DEFAULT_QMGR, null for unset
    const char* path;         // null: refused
  } cases[] = {
      {"/var/q/one.qm", "/d", nullptr, "/var/q/one.qm"},
      {"rel/two", nullptr, nullptr, "rel/two"},
      {"QM1", "/d", nullptr, "/d/QM1.qm"},
      {"QM1", "/d/", nullptr, "/d/QM1.qm"},
      {"QM1    ", nullptr, nullptr, "./QM1.qm"},
      {"QM1", "", nullptr, "./QM1.qm"},
      {" ", "/d", nullptr, "/d/default.qm"},
      {"", "/d", "MAIN ", "/d/MAIN.qm"},
      {" ", "/d", "  ", "/d/default.qm"},
      {".hidden", nullptr, nullptr, nullptr},
      {"a b", nullptr, nullptr, nullptr},
      {"a*b", nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setOrUnset("ZQ_MQ_DIR", c.dir);
    setOrUnset("ZQ_MQ_DEFAULT_QMGR", c.defaultQmgr);
    std::string path;
    EXPECT_EQ(resolveQueueManagerPath(c.name, &path), c.path != nullptr);
    // For a refused name only the false result is checked, not what path holds.
    if (c.path != nullptr) {
      EXPECT_EQ(path, c.path);
    }
  }
  // The environment belongs to the whole process, so values left by a row would reach tests that
  // run later.
  unsetenv("ZQ_MQ_DIR");
  unsetenv("ZQ_MQ_DEFAULT_QMGR");
}

}  // namespace
}  // namespace zqmq
