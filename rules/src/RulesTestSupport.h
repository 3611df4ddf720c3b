// Test support for the rules engine: a fresh server with the format and
// rules schemas and the flat_cust fixtures, a real Oracle session on it, and
// a formatter that has parsed a FLAT_CUST message ("CUST|QTY|CODE").
#ifndef ZQ_RULES_SRC_RULESTESTSUPPORT_H_
#define ZQ_RULES_SRC_RULESTESTSUPPORT_H_

#include <gtest/gtest.h>

#include <string>

#include "formatter/src/Formatter.h"
#include "formatter/src/FormatterHolder.h"
#include "formatter/src/loader/LoaderTestSupport.h"
#include "schema/routines/SchemaFiles.h"

namespace rulestest {

class RulesServer {
 public:
  RulesServer() : server_({"flat_cust.sql"}) {
    zqdb::DbStatus status = server_.admin().runSqlFile(zqschema::testDataPath("rules/flat_cust_rules.sql"));
    EXPECT_TRUE(status.ok()) << status.text;
  }
  DbmsSession* session() { return server_.session(); }
  zqdb::DbServer& admin() { return server_.admin(); }

 private:
  loadertest::LoaderServer server_;
};

// A formatter on the session whose last parse is the message given.
class ParsedFlatCust {
 public:
  explicit ParsedFlatCust(DbmsSession* session) : holder_(session) {}
  // Parses "CUST|QTY|CODE"; false when the formatter refused it.
  bool parse(const std::string& message) {
    Formatter* formatter = holder_.formatter();
    formatter->addInputMessage("FLAT_CUST", message.data(), static_cast<int>(message.size()));
    return formatter->parse() == 1;
  }
  FormatterHolder* holder() { return &holder_; }

 private:
  FormatterHolder holder_;
};

}  // namespace rulestest

#endif  // ZQ_RULES_SRC_RULESTESTSUPPORT_H_
