#include "interface/ZQFormatter.h"

#include <chrono>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "formatter/src/base/FormatterErrorCodes.h"
#include "formatter/src/loader/LoaderTestSupport.h"
#include "gtest/gtest.h"
#include "interface/CompoundBoundsTestSupport.h"
#include "platform/dbserver/RoutineRegistry.h"
#include "testsupport/AddressSanitizer.h"
#include "tools/error/ZQDBError.h"
#include "tools/transport/ZQTestSupport.h"

namespace {

constexpr const char* kNullText = "The underlying Pelvar Object pointer is NULL.";

TEST(ZQFormatterWithoutEngine, FailsWithApiCodeOne) {
  ZQFormatter formatter;
  formatter.addInputMessage("FLAT_CUST", "x", 1);
  formatter.addOutputFormat("OUT");
  formatter.setUserTypeValidationOn();
  formatter.resetDbmsSession(nullptr);
  int count = -1;
  const char* value = "v";
  EXPECT_EQ(formatter.parse(), 0);
  EXPECT_EQ(formatter.getErrorNo(), 1);
  EXPECT_EQ(formatter.getFieldAscii("CUST", 0, value), 0);
  EXPECT_EQ(formatter.getParsedMsgCount(count), 0);
  EXPECT_EQ(formatter.reformat(), 0);
  EXPECT_EQ(count, -1);
  EXPECT_STREQ(value, "v");
  long code = 0;
  const char* text = nullptr;
  EXPECT_EQ(formatter.getError(code, text), 1);
  EXPECT_EQ(code, 1);
  EXPECT_STREQ(text, kNullText);
}

class ZQFormatterOnServer : public ::testing::Test {
 protected:
  ZQFormatterOnServer()
      : server_({"flat_cust.sql", "out_controls.sql", "compound.sql"}), formatter_(server_.session()) {}

  void parseCustomer() {
    const std::string message = "acme|0042|X1";
    formatter_.addInputMessage("FLAT_CUST", message.data(), static_cast<int>(message.size()));
    ASSERT_EQ(formatter_.parse(), 1);
    ASSERT_EQ(formatter_.getErrorNo(), 0);
  }

  std::string errorText() {
    const char* text = nullptr;
    return formatter_.getErrorMsg(text) ? text : "";
  }

  ParsedMessage* parsedMessage(int index) {
    ParsedMessage* msg = nullptr;
    EXPECT_EQ(formatter_.getParsedMsg(index, msg), 1);
    return msg;
  }

  loadertest::LoaderServer server_;
  ZQFormatter formatter_;
};

TEST_F(ZQFormatterOnServer, FieldLookUpsAndTheNullResultRule) {
  const char* value = "v";
  // Before a parse the engine raises kFmtFieldNotFound with the field's name.
  EXPECT_EQ(formatter_.getFieldAscii("CUST", 0, value), 0);
  EXPECT_EQ(value, nullptr);
  EXPECT_EQ(formatter_.getErrorNo(), kFmtFieldNotFound);
  const char* text = nullptr;
  ASSERT_EQ(formatter_.getErrorMsg(text), 1);
  EXPECT_NE(std::string(text).find("CUST"), std::string::npos) << text;

  parseCustomer();
  EXPECT_EQ(formatter_.getFieldAscii("QTY", 0, value), 1);
  EXPECT_STREQ(value, "0042");
  EXPECT_EQ(formatter_.getFieldAscii("QTY", 1, value), 0);
  EXPECT_EQ(formatter_.getErrorNo(), kFmtFieldNotFound);
  EXPECT_EQ(formatter_.getFieldAscii(101, 0, value), 1);
  EXPECT_STREQ(value, "0042");
  EXPECT_EQ(formatter_.getFieldAscii(999, 0, value), 0);
  EXPECT_EQ(formatter_.getErrorNo(), kFmtDomainFieldNotFound);
  // Nothing found, nothing raised: 1 with a null value.
  EXPECT_EQ(formatter_.getFieldAsciiByTag("NO_TAG", 0, value), 1);
  EXPECT_EQ(value, nullptr);
  EXPECT_EQ(formatter_.getErrorNo(), 0);
  OutMsgGroup* group = reinterpret_cast<OutMsgGroup*>(&value);
  EXPECT_EQ(formatter_.getOutMsgGroup("NEVER_ADDED", group), 1);
  EXPECT_EQ(group, nullptr);
}

TEST_F(ZQFormatterOnServer, ParsedMessageGetters) {
  parseCustomer();
  int count = 0;
  EXPECT_EQ(formatter_.getParsedMsgCount(count), 1);
  EXPECT_EQ(count, 1);
  ParsedMessage* beyond = parsedMessage(1);
  EXPECT_EQ(beyond, nullptr);
  ParsedMessage* msg = parsedMessage(0);
  ASSERT_NE(msg, nullptr);

  const char* name = nullptr;
  int kind = 0;
  EXPECT_EQ(formatter_.getParsedMsgInfo(msg, name, kind), 1);
  EXPECT_STREQ(name, "FLAT_CUST");
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(formatter_.getParsedMsgCompCount(msg, count), 1);
  EXPECT_EQ(count, 3);
  ParsedMessage* component = msg;
  EXPECT_EQ(formatter_.getParsedMsgCompMsg(msg, 0, component), 1);
  EXPECT_EQ(component, nullptr);

  struct Field {
    const char* name;
    const char* text;
    int dataType;
    const char* typeName;
  };
  const Field fields[] = {
      {"CUST", "acme", 1, "Ascii String"}, {"QTY", "0042", 2, "Ascii Numeric"}, {"CODE", "X1", 1, "Ascii String"}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(fields[i].name);
    const char* fieldName = nullptr;
    EXPECT_EQ(formatter_.getParsedMsgFieldName(msg, i, fieldName), 1);
    EXPECT_STREQ(fieldName, fields[i].name);
    const char* value = nullptr;
    int length = 0;
    ASSERT_EQ(formatter_.getParsedMsgFieldAsciiValue(msg, i, value, length), 1);
    EXPECT_EQ(std::string(value, length), fields[i].text);
    const char* data = nullptr;
    int dataType = -1;
    const char* typeName = nullptr;
    ASSERT_EQ(formatter_.getParsedMsgFieldRawValue(msg, i, data, length, dataType, typeName), 1);
    EXPECT_EQ(std::string(data, length), fields[i].text);
    EXPECT_EQ(dataType, fields[i].dataType);
    EXPECT_STREQ(typeName, fields[i].typeName);
  }
  const char* fieldName = nullptr;
  EXPECT_EQ(formatter_.getParsedMsgFieldName(msg, 3, fieldName), 0);
  EXPECT_EQ(formatter_.getParsedMsgFieldName(nullptr, 0, fieldName), 0);
  EXPECT_EQ(formatter_.getParsedMsgCompCount(nullptr, count), 0);
  EXPECT_EQ(formatter_.getParsedMsgInfo(nullptr, name, kind), 0);

  // A new message after the parse starts a new set of results.
  parseCustomer();
  EXPECT_EQ(formatter_.getParsedMsgCount(count), 1);
  msg = parsedMessage(0);
  EXPECT_EQ(formatter_.getParsedMsgCompCount(msg, count), 1);
  EXPECT_EQ(count, 3);
}

TEST_F(ZQFormatterOnServer, PreloadAndValidationSwitch) {
  EXPECT_EQ(formatter_.preloadInFormat("FLAT_CUST"), 1);
  EXPECT_EQ(formatter_.preloadOutFormat("OC_OUT"), 1);
  EXPECT_EQ(formatter_.preloadInFormat("NO_SUCH_FORMAT"), 0);
  EXPECT_EQ(formatter_.getErrorNo(), kFmtFormatNotLoaded);
  formatter_.setUserTypeValidationOff();
  EXPECT_EQ(formatter_.userTypeValidationIsOn(), 0);
  formatter_.setUserTypeValidationOn();
  EXPECT_EQ(formatter_.userTypeValidationIsOn(), 1);
  EXPECT_EQ(formatter_.getErrorNo(), 0);
}

TEST_F(ZQFormatterOnServer, OutputGroupGetters) {
  formatter_.addOutputFormat("OC_OUT");
  int count = 0;
  EXPECT_EQ(formatter_.getOutMsgCount(count), 1);
  EXPECT_EQ(count, 1);
  OutMsgGroup* group = nullptr;
  ASSERT_EQ(formatter_.getOutMsgGroup("OC_OUT", group), 1);
  ASSERT_NE(group, nullptr);
  // Nothing reformatted yet: the group holds no message.
  EXPECT_EQ(formatter_.getOutMsgGroupMsgCount(group, count), 1);
  EXPECT_EQ(count, 0);
  const char* data = "d";
  long length = 7;
  EXPECT_EQ(formatter_.getOutMsgGroupMsg(group, 0, data, length), 0);
  EXPECT_STREQ(data, "d");
  EXPECT_EQ(length, 7);
  // A null group handle fails.
  EXPECT_EQ(formatter_.getOutMsgGroupMsgCount(nullptr, count), 0);
  EXPECT_EQ(formatter_.getOutMsgGroupMsg(nullptr, 0, data, length), 0);
}

TEST_F(ZQFormatterOnServer, DisconnectDropsTheEngineAndCopiesShareIt) {
  ZQFormatter copy(formatter_);
  parseCustomer();
  const char* value = nullptr;
  EXPECT_EQ(copy.getFieldAscii("CUST", 0, value), 1);
  EXPECT_STREQ(value, "acme");
  copy.disconnect();
  EXPECT_EQ(formatter_.parse(), 0);
  EXPECT_EQ(formatter_.getErrorNo(), 1);
  EXPECT_EQ(formatter_.connect(server_.session(), nullptr), 1);
  EXPECT_EQ(copy.getFieldAscii("CUST", 0, value), 0);
  EXPECT_EQ(copy.getErrorNo(), kFmtFieldNotFound);
  // An engine without a session still exists; its loads fail.
  EXPECT_EQ(copy.connect(nullptr, nullptr), 1);
  EXPECT_EQ(copy.preloadInFormat("FLAT_CUST"), 0);
}

// A parsed compound message shows its components, nested ones included, each
// with its format name, kind and fields.
TEST_F(ZQFormatterOnServer, CompoundMessagesShowTheirComponents) {
  const std::string message = "h;a,g;.";
  formatter_.addInputMessage("CP_NEST", message.data(), static_cast<int>(message.size()));
  ASSERT_EQ(formatter_.parse(), 1) << errorText();
  ParsedMessage* nest = parsedMessage(0);
  // Each row: the path of component indexes, its format, kind, and for a
  // flat component its one field's name and text.
  struct Expected {
    std::vector<int> path;
    const char* format;
    int kind;
    const char* field;
    const char* text;
  };
  const Expected expected[] = {
      {{}, "CP_NEST", 2, nullptr, nullptr}, {{0}, "CP_HEAD", 1, "CP_H", "h"},     {{1}, "CP_ALT", 2, nullptr, nullptr},
      {{1, 0}, "CP_ITEM", 1, "CP_I", "a"},  {{2}, "CP_ALT", 2, nullptr, nullptr}, {{2, 0}, "CP_HEAD", 1, "CP_H", "g"},
  };
  const int children[] = {3, 1, 1, 1, 1, 1};
  for (size_t row = 0; row < std::size(expected); ++row) {
    const Expected& want = expected[row];
    SCOPED_TRACE(want.format + std::to_string(row));
    ParsedMessage* msg = nest;
    for (int index : want.path) ASSERT_EQ(formatter_.getParsedMsgCompMsg(msg, index, msg), 1);
    ASSERT_NE(msg, nullptr);
    const char* name = nullptr;
    int kind = 0;
    int count = -1;
    ASSERT_EQ(formatter_.getParsedMsgInfo(msg, name, kind), 1);
    EXPECT_STREQ(name, want.format);
    EXPECT_EQ(kind, want.kind);
    EXPECT_EQ(formatter_.getParsedMsgCompCount(msg, count), 1);
    EXPECT_EQ(count, children[row]);
    if (want.field == nullptr) continue;
    const char* fieldName = nullptr;
    const char* value = nullptr;
    int length = 0;
    EXPECT_EQ(formatter_.getParsedMsgFieldName(msg, 0, fieldName), 1);
    EXPECT_STREQ(fieldName, want.field);
    ASSERT_EQ(formatter_.getParsedMsgFieldAsciiValue(msg, 0, value, length), 1);
    EXPECT_EQ(std::string(value, length), want.text);
  }
  ParsedMessage* beyond = nest;
  // Past the last component the answer is the null handle, whatever the result.
  (void)formatter_.getParsedMsgCompMsg(nest, 3, beyond);
  EXPECT_EQ(beyond, nullptr);
}

// The server brings the schema's routines; when one really is missing the
// formatter still reports its own error, and the database's reason is on the
// session and in the log.
TEST_F(ZQFormatterOnServer, AMissingRoutineShowsTheDatabaseReason) {
  zqdb::RoutineRegistry& routines = zqdb::RoutineRegistry::global();
  const zqdb::RoutineDef stored = *routines.find("ZQF_GET_ID");
  ZQCapturedLog log;
  ASSERT_TRUE(routines.remove("ZQF_GET_ID"));
  formatter_.addInputMessage("FLAT_CUST", "acme|0042|X1", 12);
  EXPECT_EQ(formatter_.parse(), 0);
  routines.add(stored);
  EXPECT_EQ(formatter_.getErrorNo(), kFmtInputFormatNotInDb);
  EXPECT_EQ(errorText(), "Input format 'FLAT_CUST' not in database");

  DbmsSession* session = server_.session();
  ASSERT_EQ(session->errorCount(), 1);
  const char* text = session->errorAt(0)->dbErrorText().data();
  const std::string reason = text != nullptr ? text : "";
  EXPECT_NE(reason.find("no routine named ZQF_GET_ID"), std::string::npos) << reason;
  bool logged = false;
  for (const std::string& line : log.lines()) logged |= line.find("no routine named ZQF_GET_ID") != std::string::npos;
  EXPECT_TRUE(logged);
}

// Memory running out at any point of a parse (loads, flat and compound
// parses, the field tree) is the formatter's out-of-memory error; the engine
// drops what it held and parses again once memory is there.
TEST_F(ZQFormatterOnServer, RunningOutOfMemoryIsTheFormattersError) {
  const std::string customer = "acme|0042|X1";
  const std::string nest = "h;a,g;.";
  auto addMessages = [&] {
    formatter_.addInputMessage("FLAT_CUST", customer.data(), static_cast<int>(customer.size()));
    formatter_.addInputMessage("CP_NEST", nest.data(), static_cast<int>(nest.size()));
  };
  int failures = 0;
  int parsed = 0;
  for (long long limit = 0; !parsed && limit < 4000000; limit += 256) {
    addMessages();
    allocation_probe::Scope probe;
    probe.failBeyond(limit);
    parsed = formatter_.parse();
    probe.lift();
    if (parsed) break;
    ++failures;
    ASSERT_EQ(formatter_.getErrorNo(), kFmtNoMemory) << "at " << limit << ": " << errorText();
    ASSERT_EQ(errorText(), "Memory allocation attempt failed");
    int count = -1;
    ASSERT_EQ(formatter_.getParsedMsgCount(count), 1);
    ASSERT_EQ(count, 0);
  }
  ASSERT_EQ(parsed, 1) << errorText();
  EXPECT_GT(failures, 10);
  const char* value = nullptr;
  EXPECT_EQ(formatter_.getFieldAscii("QTY", 0, value), 1);
  EXPECT_STREQ(value, "0042");
  ParsedMessage* msg = nullptr;
  EXPECT_EQ(formatter_.getParsedMsg(1, msg), 1);
  EXPECT_NE(msg, nullptr);
}

// A compound parse admits the nested messages users send, however long,
// and still ends early, within bounded memory, on definitions that would
// make far more of each byte than any message needs: optional parts that
// build absent content at every byte, alternatives that search the whole
// rest of the message from every position, nesting and absent content
// several levels deep. A parse that runs out of an allowance ends with
// kFmtParseLoop, its text naming the format and the allowance that ran
// out (as the log does), and keeps nothing. Peaks are counted by the allocation probe (the message copy and
// the field tree included). The 10 MB rows are the suite's costliest: in
// its unoptimised build on a busy 8-core machine CP_NEST takes 70 to 140 s
// and 2 GB; RS_REPMANY and RS_REPSCAN end within a second and 14 MB.
// Under the address sanitizer the 10 MB rows run in the plain build only.
using zqtest::kAddressSanitized;

TEST(ZQFormatterBounds, CompoundParsesAdmitLongMessagesAndBoundWhatDefinitionsMultiply) {
  loadertest::LoaderServer server({"flat_cust.sql", "compound.sql", "compound_allowance_memory.sql"});
  auto nest = [](long long items) {
    std::string bytes = "h;";
    bytes.reserve(static_cast<size_t>(2 * items + 3));
    for (long long i = 0; i < items; ++i) bytes += "a,";
    return bytes + ".";
  };
  constexpr long long kMB = 1 << 20;
  struct Case {
    const char* format;
    std::string message;
    const char* stoppedIn;  // the format the error names; null: parses
    const char* allowance;  // the allowance the log names
    long long peak;         // the most memory the parse may take
  };
  // clang-format off
  const Case cases[] = {
      {.format = "CP_NEST", .message = nest(35000), .stoppedIn = nullptr, .allowance = nullptr, .peak = 16 * kMB + 280 * 70003},
      {.format = "CP_NEST", .message = nest(500000), .stoppedIn = nullptr, .allowance = nullptr, .peak = 280 * kMB},
      {.format = "CP_NEST", .message = nest(5000000), .stoppedIn = nullptr, .allowance = nullptr, .peak = 2800 * kMB},
      // Optional components of a repeating part build absent content at
      // every byte: 64 messages each, from about 125 children tried, which run
      // dry before the memory they keep does.
      {.format = "RS_REPMANY", .message = std::string(1000000, 'x'), .stoppedIn = "RS_MANY", .allowance = "child messages tried", .peak = 73 * kMB},
      {.format = "RS_REPMANY", .message = std::string(10000000, 'x'), .stoppedIn = "RS_MANY", .allowance = "child messages tried", .peak = 615 * kMB},
      // Each byte tries a format that searches the whole rest of the message.
      {.format = "RS_REPSCAN", .message = std::string(1000000, 'x'), .stoppedIn = "RS_REPSCAN", .allowance = "bytes searched", .peak = 73 * kMB},
      {.format = "RS_REPSCAN", .message = std::string(10000000, 'x'), .stoppedIn = "RS_REPSCAN", .allowance = "bytes searched", .peak = 615 * kMB},
      // Four compound levels for each byte, which count more than the
      // credit of a byte: the head start of the credit carries a file of
      // 200,000 bytes whole, and runs out some 210,000 bytes into a longer
      // one. Absent content one level down, charged where it is placed (in
      // RS_WIDE1): the credit runs out there, some 2,600 bytes in.
      {.format = "RS_DEEP", .message = std::string(400000, 'x'), .stoppedIn = "RS_D1", .allowance = "memory of content kept", .peak = 16 * kMB + 384 * 200000},
      {.format = "RS_WIDE", .message = std::string(200000, 'x'), .stoppedIn = "RS_WIDE1", .allowance = "memory of content kept", .peak = 16 * kMB + 128 * 200000},
  };
  // clang-format on
  for (const Case& c : cases) {
    const long long bytes = static_cast<long long>(c.message.size());
    if (kAddressSanitized && bytes > 2 * kMB) continue;
    SCOPED_TRACE(std::string(c.format) + " of " + std::to_string(bytes) + " bytes");
    // A formatter of its own: the memory of the rows before is not freed
    // inside the measure.
    ZQFormatter formatter(server.session());
    ZQCapturedLog log;
    const auto started = std::chrono::steady_clock::now();
    allocation_probe::Scope probe;
    formatter.addInputMessage(c.format, c.message.data(), static_cast<int>(bytes));
    EXPECT_EQ(formatter.parse(), c.stoppedIn == nullptr ? 1 : 0);
    EXPECT_LE(probe.peak(), c.peak);
    std::printf(
        "%s of %lld bytes: peak %lld bytes, %lld ms\n", c.format, bytes, probe.peak(),
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count()));
    const char* text = nullptr;
    formatter.getErrorMsg(text);
    if (c.stoppedIn == nullptr) {
      EXPECT_EQ(formatter.getErrorNo(), 0) << text;
      // The last item is the message's last but one byte.
      const char* value = nullptr;
      EXPECT_EQ(formatter.getFieldAscii("CP_I", static_cast<int>((bytes - 3) / 2 - 1), value), 1);
      EXPECT_STREQ(value, "a");
      continue;
    }
    EXPECT_EQ(formatter.getErrorNo(), kFmtParseLoop);
    // The caller reads which allowance ran out and what it came to, as the
    // log does.
    EXPECT_EQ(std::string(text).rfind(compoundbounds::stoppedText(c.stoppedIn, c.allowance) + " spent (", 0), 0u)
        << text;
    bool named = false;
    for (const std::string& line : log.lines()) named |= line.find(c.allowance) != std::string::npos;
    EXPECT_TRUE(named) << "no log line names the " << c.allowance;
    // Nothing of the parse is kept beyond the copy of the message.
    EXPECT_LE(probe.live(), bytes + kMB);
  }
}

// Ordinary batch files parse at any size, within the memory they need:
// order files whose lines carry one of up to six optional parts, files of
// alternative records, files of sections (compoundbounds' rows).
TEST(ZQFormatterBounds, OrdinaryBatchFilesParseWithinTheMemoryTheyNeed) {
  loadertest::LoaderServer server(
      {"flat_cust.sql", "compound.sql", "compound_allowance_memory.sql", "compound_batches.sql"});
  for (const compoundbounds::OrdinaryCase& c : compoundbounds::kOrdinaryCases) {
    compoundbounds::checkOrdinary(server.session(), c);
  }
}

// A batch of tagged records parses whole, in work linear in its size
// (compoundbounds::checkTaggedBatches).
TEST(ZQFormatterBounds, BatchesOfTaggedRecordsParseInLinearTime) {
  loadertest::LoaderServer server({"compound_tag_batches.sql"});
  compoundbounds::checkTaggedBatches(server.session());
}

// Files whose optional parts are mostly absent parse at 1 and 10 MB within
// the memory they need: order lines of seven optional parts, one line in
// 20 carrying one; nested optional groups, one line in 20 carrying them;
// tag=value records of 50 and 200 optional tags, 5% of them present.
TEST(ZQFormatterBounds, SparseFilesParseWithinTheMemoryTheyNeed) {
  loadertest::LoaderServer server({"compound_batches.sql", "compound_sparse.sql"});
  for (const compoundbounds::OrdinaryCase& c : compoundbounds::kSparseCases) {
    compoundbounds::checkOrdinary(server.session(), c);
  }
}

// Tagged batches of records of 50 and 200 optional tags, at 2%, 5% and 60%
// of them present, parse whole at 1 and 10 MB within the memory they need,
// and every record's values read back.
TEST(ZQFormatterBounds, TaggedBatchesOfManyOptionalTagsParseWhole) {
  loadertest::LoaderServer server({"compound_tag_records.sql"});
  for (const compoundbounds::TagBatchCase& c : compoundbounds::kTagBatchCases) {
    compoundbounds::checkTagBatch(server.session(), c);
  }
}

TEST(ZQFormatterBounds, DISABLED_TaggedBatchesOfFewTagsParseWholeAtTenMegabytes) {
  loadertest::LoaderServer server({"compound_tag_records.sql"});
  for (const compoundbounds::TagBatchCase& c : compoundbounds::kTenMegabyteSparseTagBatchCases) {
    compoundbounds::checkTagBatch(server.session(), c);
  }
}

// Files of 2 to 32 record types, each type a shared part then its own
// code, parse whole at 100 KB, 1 MB and 10 MB, every value read back, in
// work linear in their size: every record's wrong tries read the shared
// part and drop it (compoundbounds::checkManyTypesFiles).
TEST(ZQFormatterBounds, FilesOfManyRecordTypesParseWhole) {
  loadertest::LoaderServer server({"compound_many_types.sql"});
  for (int types : compoundbounds::kRecordTypes) compoundbounds::checkManyTypesFiles(server.session(), types);
}

// The same files at 100 MB, far past the bases of every allowance: about
// 4 GB and a minute or two of the optimised build each, run by hand
// (--gtest_also_run_disabled_tests).
TEST(ZQFormatterBounds, DISABLED_FilesOfManyRecordTypesParseWholeAtAHundredMegabytes) {
  loadertest::LoaderServer server({"compound_many_types.sql"});
  for (int types : compoundbounds::kRecordTypes) {
    compoundbounds::checkManyTypes(server.session(), types, 100 * compoundbounds::kMB);
  }
}

// Every part a parse tries and does not find raises its error; none of
// them is logged while the parse goes on. A message that parses writes no
// log line; one that fails writes one, of the error the caller reads.
TEST(ZQFormatterBounds, OnlyTheErrorOfAFailedParseIsLogged) {
  loadertest::LoaderServer server({"compound_many_types.sql"});
  struct Case {
    const char* message;  // OB_FILE records: 'A' .. 'Z', 'a' .. 'n'
    int parsed;
  };
  // 39 and 7 wrong tries, then one that fails each of the forty types at
  // its first byte.
  for (const Case& c : {Case{"nHA", 1}, Case{"nH?", 0}}) {
    SCOPED_TRACE(c.message);
    ZQFormatter formatter(server.session());
    ZQCapturedLog log;
    formatter.addInputMessage("OB_FILE", c.message, 3);
    EXPECT_EQ(formatter.parse(), c.parsed);
    std::vector<std::string> lines;
    for (const std::string& line : log.lines()) {
      if (line.find("SCOMP=Formatter") != std::string::npos) lines.push_back(line);
    }
    if (c.parsed) {
      EXPECT_TRUE(lines.empty()) << lines.front();
      continue;
    }
    const char* text = nullptr;
    formatter.getErrorMsg(text);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(std::string("error message: ") + text), std::string::npos) << lines[0];
  }
}

// Files whose wrong alternatives read far before they fail, or fail at
// their first bytes many times a record, parse whole at 100 KB, 1 MB and
// 10 MB, every value read back, in work linear in their size: a section
// told by its trailer with one and seven wrong kinds first, short records
// of 64 types, records behind three levels of alternatives.
TEST(ZQFormatterBounds, AlternativesThatFailLateOrOftenParseWhole) {
  loadertest::LoaderServer server({"compound_many_types.sql", "compound_alternatives.sql"});
  compoundbounds::checkAlternativeShapes(server.session());
}

// The same at 20 MB, run by hand (--gtest_also_run_disabled_tests).
TEST(ZQFormatterBounds, DISABLED_AlternativesThatFailLateOrOftenParseWholeAtTwentyMegabytes) {
  loadertest::LoaderServer server({"compound_many_types.sql", "compound_alternatives.sql"});
  compoundbounds::checkAlternativeShapes(server.session(), 20 * compoundbounds::kMB);
}

// An absent part is its parse's one absent message of its definition: a
// client reads the same of it (whether it is there, its values, its
// fields) as of absent parts built one by one.
TEST(ZQFormatterBounds, SharedAbsentContentReadsAsBuilt) {
  loadertest::LoaderServer server({"compound_batches.sql", "compound_sparse.sql", "compound_tag_records.sql"});
  compoundbounds::checkSharedAbsentReadsAsBuilt(server.session());
}

// Definitions that make far more of each byte than any message needs end
// early, within bounded memory and time, and say which allowance ran out.
TEST(ZQFormatterBounds, HostileDefinitionsEndBoundedAndNameWhatRanOut) {
  loadertest::LoaderServer server({"flat_cust.sql", "compound.sql", "compound_allowance_memory.sql",
                                   "compound_batches.sql", "compound_sparse.sql", "compound_trailer.sql",
                                   "compound_many_types.sql", "compound_alternatives.sql"});
  ASSERT_TRUE(server.admin().runSqlText(compoundbounds::manyTagsDefinitions()).ok());
  for (const compoundbounds::HostileCase& c : compoundbounds::kHostileCases) {
    compoundbounds::checkHostile(server.session(), c);
  }
}

TEST(ZQFormatterBounds, DISABLED_OneByteTypesThatParseWholeEndBoundedAtTenMegabytes) {
  loadertest::LoaderServer server({"compound_many_types.sql", "compound_alternatives.sql"});
  for (const compoundbounds::HostileCase& c : compoundbounds::kTenMegabyteOneByteTypeCases) {
    compoundbounds::checkHostile(server.session(), c);
  }
}

// Tags that part at every byte make the tag search compare thousands of
// times a byte; the searched allowance stops it in time. The 9,906
// definitions load as one script.
TEST(ZQFormatterBounds, ATagSearchEndsWithinItsAllowance) {
  loadertest::LoaderServer server({});
  ASSERT_TRUE(server.admin().runSqlText(compoundbounds::partingTagsDefinitions()).ok());
  compoundbounds::checkHostile(server.session(), compoundbounds::kPartingTagsCase);
}

}  // namespace
