/*
 * Builds schema and test data paths, taking each folder from an environment variable and otherwise
 * from a compile-time macro.
 */
#include "schema/routines/SchemaFiles.h"

#include <cstdlib>

namespace zqschema {

namespace {

std::string folderFromEnvironment(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  // A variable that is set but empty counts as unset; otherwise testDataPath would return a path
  // starting at the root.
  return value != nullptr && *value != '\0' ? value : fallback;
}

}  // namespace

std::string schemaFolder() { return folderFromEnvironment("ZQ_SCHEMA_DIR", ZQ_SCHEMA_SOURCE_DIR); }

std::string formatFixturePath(std::string_view name) { return testDataPath("formats/" + std::string(name)); }

std::string testDataPath(std::string_view relative) {
  return folderFromEnvironment("ZQ_TEST_DATA", ZQ_TEST_DATA_SOURCE_DIR) + "/" + std::string(relative);
}

}  // namespace zqschema
