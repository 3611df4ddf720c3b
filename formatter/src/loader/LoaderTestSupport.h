// Test support for the format-definition loaders: a fresh server with the
// format schema and fixtures, a real Oracle session on it, and a way to
// watch or bend one stored routine for the length of a test.
#ifndef ZQ_FORMATTER_SRC_LOADER_LOADERTESTSUPPORT_H_
#define ZQ_FORMATTER_SRC_LOADER_LOADERTESTSUPPORT_H_

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dbserver/RoutineCall.h"
#include "platform/dbserver/RoutineRegistry.h"
#include "schema/routines/FormatTestServer.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"

namespace loadertest {

// A server with the schema and the named fixtures, and a session on it.
class LoaderServer {
 public:
  explicit LoaderServer(std::initializer_list<const char*> fixtures) {
    EXPECT_TRUE(server_.status().ok()) << server_.status().text;
    for (const char* fixture : fixtures) {
      zqdb::DbStatus status = server_.loadFixture(fixture);
      EXPECT_TRUE(status.ok()) << fixture << ": " << status.text;
    }
    session_ = std::make_unique<DbmsSession>(server_.path().c_str(), zqschema::FormatTestServer::kUser,
                                             zqschema::FormatTestServer::password(), "formats", kDbmsOracle);
    EXPECT_EQ(session_->ok(), 1);
  }
  DbmsSession* session() { return session_.get(); }
  zqdb::DbServer& admin() { return server_.admin(); }

 private:
  zqschema::FormatTestServer server_;
  std::unique_ptr<DbmsSession> session_;
};

// Replaces a registered routine's body by `wrapper`, which gets the call and
// the original body; the original comes back when the object goes.
class RoutineWrap {
 public:
  using Wrapper = std::function<int(zqdb::RoutineCall&, const zqdb::RoutineBody&)>;

  RoutineWrap(const char* name, Wrapper wrapper) {
    const zqdb::RoutineDef* found = zqdb::RoutineRegistry::global().find(name);
    EXPECT_NE(found, nullptr) << name;
    if (found == nullptr) return;
    original_ = *found;
    zqdb::RoutineDef wrapped = original_;
    zqdb::RoutineBody body = original_.body;
    wrapped.body = [body, wrapper](zqdb::RoutineCall& call) { return wrapper(call, body); };
    zqdb::RoutineRegistry::global().add(wrapped);
  }
  ~RoutineWrap() {
    if (original_.body) zqdb::RoutineRegistry::global().add(original_);
  }

 private:
  zqdb::RoutineDef original_;
};

// Counts the calls of a routine while it lives.
class RoutineCounter {
 public:
  explicit RoutineCounter(const char* name)
      : wrap_(name, [this](zqdb::RoutineCall& call, const zqdb::RoutineBody& body) {
          ++calls_;
          return body(call);
        }) {}
  int calls() const { return calls_; }

 private:
  int calls_ = 0;
  RoutineWrap wrap_;
};

// Messages of FLAT_TAGS and what the output format TAGGED_OUT
// (tagged_out.sql) makes of them on either back-end: fields found by their
// input's tag keep their values' lengths, longer or shorter than the tag.
struct TaggedOutputCase {
  std::string_view message;
  std::string_view output;
};
inline constexpr TaggedOutputCase kTaggedOutputCases[] = {
    {.message = "B=bravo;A=alpha;\r\n", .output = "B=bravo,alpha"},
    {.message = "A=x;\r\n", .output = ",x"},
};

}  // namespace loadertest

#endif  // ZQ_FORMATTER_SRC_LOADER_LOADERTESTSUPPORT_H_
