// Where the schema's *.sql files and the test fixtures live: the folders
// named by ZQ_SCHEMA_DIR and ZQ_TEST_DATA, else those of the source tree this
// library was built from.
#ifndef ZQ_SCHEMA_ROUTINES_SCHEMAFILES_H_
#define ZQ_SCHEMA_ROUTINES_SCHEMAFILES_H_

#include <string>
#include <string_view>

namespace zqschema {

std::string schemaFolder();
// A format fixture of testdata/formats, such as "flat_cust.sql".
std::string formatFixturePath(std::string_view name);
// A file of the test data folder by its relative path, such as
// "rules/flat_cust_rules.sql".
std::string testDataPath(std::string_view relative);

}  // namespace zqschema

#endif  // ZQ_SCHEMA_ROUTINES_SCHEMAFILES_H_
