// Test support: the compound parses the bounds tests of both back-ends run,
// ordinary batch files that must parse and definitions that make far more
// of each byte than any message needs, which must stay bounded.
//
// Each row is parsed by a formatter of its own on the session given, its
// format loaded first; the allocation probe counts the peak of the parse
// (the message copy, the messages and the field tree), and the processor
// clock its time. The probe replaces operator new: include this header in
// exactly one source file of a test program.
#ifndef ZQ_INTERFACE_COMPOUNDBOUNDSTESTSUPPORT_H_
#define ZQ_INTERFACE_COMPOUNDBOUNDSTESTSUPPORT_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "formatter/src/base/AllocationProbeTestSupport.h"
#include "formatter/src/base/FormatterErrorCodes.h"
#include "formatter/src/parse/CompoundInputMessage.h"
#include "formatter/src/parse/ParseAllowance.h"
#include "interface/ParsedReadTestSupport.h"
#include "interface/ZQFormatter.h"
#include "testsupport/AddressSanitizer.h"
#include "tools/transport/ZQTestSupport.h"

namespace compoundbounds {

using zqtest::kAddressSanitized;

constexpr long long kMB = 1000 * 1000;
constexpr long long kGB = 1000 * kMB;

// The bytes a row runs at. Under the address sanitizer, which makes every
// byte compared and every allocation several times dearer and holds freed
// memory back, a row runs at a tenth of its bytes and the 10 MB rows not
// at all (0): the faults the sanitizer looks for show in a shape at any
// size, while what a size may cost is the plain build's to hold.
inline long long rowBytes(long long bytes) {
  if (!kAddressSanitized) return bytes;
  return bytes >= 10 * kMB ? 0 : bytes / 10;
}
// The most an ordinary file may take for each of its bytes, and the most a
// parse that is stopped may take at all.
constexpr long long kPeakPerByte = 400;
constexpr long long kStoppedPeak = kGB;
// The kept memory a parse may hold before the bytes it reached pay for it.
constexpr long long kKeptHeadStart = ParseAllowance::kRates[ParseAllowance::kKept].base;
// The processor time a hostile definition may take. What bounds it is the
// parse's allowances; this is the backstop that says the parse ended. The
// sanitizers make every byte compared and every allocation several times
// dearer, so their build gets three times as long.
constexpr double kHostileSeconds = kAddressSanitized ? 90 : 30;

// Lines of text until the message has at least `bytes` bytes.
template <class Line>
std::string linesOf(long long bytes, Line line) {
  std::string message;
  message.reserve(static_cast<size_t>(bytes + 128));
  for (long long i = 0; static_cast<long long>(message.size()) < bytes; ++i) line(message, i);
  return message;
}

// The tags of the optional parts BT_OPT1 .. BT_OPT7.
inline constexpr const char* kPartTags[] = {"D:", "N:", "T:", "S:", "G:", "P:", "Q:"};

// Order line i, and an optional part of it behind its tag.
inline void appendOrderLine(std::string& message, long long i) {
  char line[96];
  std::snprintf(line, sizeof line, "L:%lld|%lld|%lld.%02lld|pc|EUR|%lld\n", i, i % 97 + 1, i % 1000, i % 100, i % 7);
  message += line;
}
inline void appendPart(std::string& message, const char* tag, long long i) {
  message += tag;
  message += std::to_string(i % 10) + "|1|2|3|x\n";
}

// An order file (BT_ORDERSn): order lines, every other one carrying one of
// its n optional parts in turn, the lines between carrying none.
inline std::string orderFile(int parts, long long bytes) {
  return linesOf(bytes, [parts](std::string& message, long long i) {
    appendOrderLine(message, i);
    if (i % 2 == 0) return;
    appendPart(message, kPartTags[(i / 2) % parts], i);
  });
}

// Files whose optional parts are mostly absent (compound_sparse.sql).
// BT_ORDERS7: one line in 20 carries one of its seven optional parts, in
// turn.
inline std::string sparseOrders7(long long bytes) {
  return linesOf(bytes, [](std::string& message, long long i) {
    appendOrderLine(message, i);
    if (i % 20 == 19) appendPart(message, kPartTags[(i / 20) % 7], i);
  });
}

// BT_NESTED: one line in 20 carries its group of nested optional groups,
// in turn the first level alone, with its optional part, with the second
// level, and all three levels with every part.
inline std::string nestedGroups(long long bytes) {
  static const std::vector<std::vector<const char*>> kGroups = {
      {"D:"}, {"D:", "N:"}, {"D:", "T:"}, {"D:", "N:", "T:", "S:", "G:", "P:"}};
  return linesOf(bytes, [](std::string& message, long long i) {
    appendOrderLine(message, i);
    if (i % 20 != 19) return;
    for (const char* tag : kGroups[(i / 20) % kGroups.size()]) appendPart(message, tag, i);
  });
}

// TV_FILEn: tag=value records ("R=12;T007=v12;"), each of the n tags in
// one record of 20 (tag t in record r when 7r + 13t is a multiple of 20).
inline std::string tagRecords(int tags, long long bytes) {
  return linesOf(bytes, [tags](std::string& message, long long r) {
    message += "R=" + std::to_string(r) + ";";
    for (int t = 1; t <= tags; ++t) {
      if ((7 * r + 13 * t) % 20 != 0) continue;
      char part[32];
      std::snprintf(part, sizeof part, "T%03d=v%lld;", t, r % 100000);
      message += part;
    }
  });
}

// Records of three kinds in turn (BT_RECORDS).
inline void appendRecord(std::string& message, long long i) {
  char line[96];
  switch (i % 3) {
    case 0:
      std::snprintf(line, sizeof line, "A:first%lld|second\n", i);
      break;
    case 1:
      std::snprintf(line, sizeof line, "B:b%lld|%lld|third\n", i, i % 1000);
      break;
    default:
      std::snprintf(line, sizeof line, "C:only%lld\n", i);
      break;
  }
  message += line;
}
inline std::string recordFile(long long bytes) { return linesOf(bytes, appendRecord); }

// Sections (BT_SECTIONS): a head line, eight records, the closing line.
inline std::string sectionFile(long long bytes) {
  return linesOf(bytes, [](std::string& message, long long i) {
    message += "H:section" + std::to_string(i) + "\n";
    for (long long r = 0; r < 8; ++r) appendRecord(message, i * 8 + r);
    message += "/\n";
  });
}

inline std::string repeatedByte(long long bytes) { return std::string(static_cast<size_t>(bytes), 'x'); }

// A tagged compound of optional flat components, one for each tag, each
// the tag (a literal) then the rest of the message: `name` with id
// firstId, fields and the rest's control firstId and firstId + 1, tag i's
// literal, control and component format firstId + 1000 + i.
inline std::string taggedCompoundDefinitions(const std::string& name, int firstId,
                                             const std::vector<std::string>& tags) {
  std::string sql;
  char row[2048];
  std::snprintf(row, sizeof row,
                "INSERT INTO ZQF_FLD (FLD_ID, FLD_NAME, FLD_COMMENT) VALUES (%d, '%s_TAG', 'tag');\n"
                "INSERT INTO ZQF_FLD (FLD_ID, FLD_NAME, FLD_COMMENT) VALUES (%d, '%s_DATA', 'data');\n"
                "INSERT INTO ZQF_INPUT_CNTL (INPUT_CNTL_ID, CNTL_NAME, FLD_TYPE_ID, DATA_TYPE_ID) "
                "VALUES (%d, '%s_REST', 1, 1);\n"
                "INSERT INTO ZQF_FMT (FMT_ID, FMT_NAME, INPUT_IND, COMPOUND_IND) VALUES (%d, '%s', 1, 2);\n",
                firstId, name.c_str(), firstId + 1, name.c_str(), firstId, name.c_str(), firstId, name.c_str());
  sql += row;
  for (size_t i = 0; i < tags.size(); ++i) {
    const int id = firstId + 1000 + static_cast<int>(i);
    std::string hex;
    for (char c : tags[i]) {
      std::snprintf(row, sizeof row, "%02x", static_cast<unsigned char>(c));
      hex += row;
    }
    std::snprintf(
        row, sizeof row,
        "INSERT INTO ZQF_LITRL (LITRL_ID, LITRL_NAME, LITRL_LEN, LITRL_VAL) VALUES (%d, '%s_L%zu', %zu, '%s');\n"
        "INSERT INTO ZQF_INPUT_CNTL (INPUT_CNTL_ID, CNTL_NAME, FLD_TYPE_ID, DATA_TYPE_ID, TAG_ID, TAG_TYPE_ID) "
        "VALUES (%d, '%s_C%zu', 6, 1, %d, 1);\n"
        "INSERT INTO ZQF_FMT (FMT_ID, FMT_NAME, INPUT_IND, COMPOUND_IND) VALUES (%d, '%s_%zu', 1, 0);\n"
        "INSERT INTO ZQF_FLAT_FMT (FMT_ID, DECOMPOSITION_ID, MSG_LEN, TERM_ID, DELIM_ID) VALUES (%d, 1, 0, 0, 0);\n"
        "INSERT INTO ZQF_INPUT_FMT_FLD (FMT_ID, SEQ_NUM, FLD_ID, INPUT_CNTL_ID) VALUES (%d, 1, %d, %d);\n"
        "INSERT INTO ZQF_INPUT_FMT_FLD (FMT_ID, SEQ_NUM, FLD_ID, INPUT_CNTL_ID) VALUES (%d, 2, %d, %d);\n"
        "INSERT INTO ZQF_COMPOUND_FMT (FMT_ID, SEQ_NUM, CMPNT_FMT_ID, OPTL_IND) VALUES (%d, %zu, %d, 1);\n",
        id, name.c_str(), i, tags[i].size(), hex.c_str(), id, name.c_str(), i, id, id, name.c_str(), i, id, id, firstId,
        id, id, firstId + 1, firstId, firstId, i + 1, id);
    sql += row;
  }
  return sql;
}

// TG_MANY: 2,000 tags of 120 bytes that share their first 116 bytes (each
// 'x'), so every byte of a message of 'x' begins 116 bytes that every tag
// matches. Ids 40000 to 49999.
constexpr int kTags = 2000;
inline std::string manyTagsDefinitions() {
  std::vector<std::string> tags;
  for (int i = 0; i < kTags; ++i) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "%04d", i);
    tags.emplace_back(116, 'x');
    tags.back() += suffix;
  }
  return taggedCompoundDefinitions("TG_MANY", 40000, tags);
}

// TG_PARTING: 9,906 tags that part at every byte: after each run of up to
// 126 'x', each of the 78 characters from '0' to '~' but 'x'. At every
// byte of a message of 'x' the search for a tag compares thousands of
// times. Ids 50000 to 60905.
inline std::string partingTagsDefinitions() {
  std::vector<std::string> tags;
  for (size_t run = 0; run < 127; ++run) {
    for (char c = '0'; c <= '~'; ++c) {
      if (c == 'x') continue;
      tags.emplace_back(run, 'x');
      tags.back() += c;
    }
  }
  return taggedCompoundDefinitions("TG_PARTING", 50000, tags);
}

// What a row's parse came to.
struct Measure {
  int parsed;
  int errorNo;
  std::string text;
  std::vector<std::string> allowanceLines;  // the log lines naming an allowance that ran out
  long long peak;
  long long live;
  double seconds;
};

// Whether a row's parse writes its log lines. Every part a parse tries and
// does not find raises an error, and each raise is a log line: a file of
// mostly absent parts makes millions of them, gigabytes of log that a row
// which reads none of them need not write.
enum class RowLog { kRead, kSilenced };

// The lines of the captured log that name an allowance, read a line at a
// time.
inline std::vector<std::string> allowanceLines(const ZQCapturedLog& log) {
  std::vector<std::string> lines;
  std::ifstream in(log.log());
  for (std::string line; std::getline(in, line);) {
    if (line.find("allowance of ") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

// Parses the message by the format with a formatter of its own on the
// session; the format is loaded before the measure. `read` is given the
// formatter after the measure, to read what it parsed.
inline Measure measure(DbmsSession* session, const char* format, const std::string& message,
                       const std::function<void(ZQFormatter&)>& read = {}, RowLog rowLog = RowLog::kRead) {
  ZQFormatter formatter(session);
  EXPECT_EQ(formatter.preloadInFormat(format), 1) << format;
  std::optional<ZQCapturedLog> log;
  std::optional<ZQSilencedLog> silenced;
  if (rowLog == RowLog::kRead) {
    log.emplace();
  } else {
    silenced.emplace();
  }
  Measure m{};
  {
    allocation_probe::Scope probe;
    const std::clock_t started = std::clock();
    formatter.addInputMessage(format, message.data(), static_cast<int>(message.size()));
    m.parsed = formatter.parse();
    m.seconds = static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
    m.peak = probe.peak();
    m.live = probe.live();
  }
  m.errorNo = formatter.getErrorNo();
  const char* text = nullptr;
  formatter.getErrorMsg(text);
  m.text = text != nullptr ? text : "";
  if (log) m.allowanceLines = allowanceLines(*log);
  if (read) read(formatter);
  std::printf("%s of %zu bytes: %s, peak %lld bytes (%.0f a byte), %.2f s\n", format, message.size(),
              m.parsed ? "parsed" : m.text.c_str(), m.peak, static_cast<double>(m.peak) / message.size(), m.seconds);
  for (const std::string& line : m.allowanceLines) std::printf("  %s\n", line.c_str());
  std::fflush(stdout);
  return m;
}

// An ordinary file: its format, its message, and the peak that the build
// before these allowances (9f80580) took where it parsed the file, on
// either back-end alike (0 where it refused the file).
struct OrdinaryCase {
  const char* format;
  long long bytes;
  std::string (*message)(long long bytes);
  long long before;
};

// Parses within the memory it needs: no more than the build before took
// where it parsed the file, with a tenth to spare, and never more than
// kPeakPerByte a byte.
inline void checkOrdinary(DbmsSession* session, const OrdinaryCase& c) {
  const long long bytes = rowBytes(c.bytes);
  if (bytes == 0) return;
  SCOPED_TRACE(std::string(c.format) + " of " + std::to_string(bytes) + " bytes");
  const Measure m = measure(session, c.format, c.message(bytes), {}, RowLog::kSilenced);
  EXPECT_EQ(m.parsed, 1) << m.text;
  EXPECT_EQ(m.errorNo, 0) << m.text;
  EXPECT_LE(m.peak, kPeakPerByte * bytes);
  if (c.before > 0 && bytes == c.bytes) {
    EXPECT_LE(m.peak, c.before + c.before / 10);
  }
}

// How the error text of a parse stopped by an allowance begins: the format
// it names, then the allowance, what the allowance came to, the message's
// bytes and how far the kept content reached.
inline std::string stoppedText(const std::string& format, const std::string& allowance = "") {
  return "Parse of format '" + format + "' stopped: allowance of " + allowance;
}

// A hostile definition: its format, the message, and how it may end.
struct HostileCase {
  const char* format;
  long long bytes;
  std::string (*message)(long long bytes);
  const char* stoppedIn;             // the format a stop names
  int otherError;                    // another error the definition may end with; 0 for none
  double seconds = kHostileSeconds;  // the processor time it may take
  const char* allowance = "";        // what the allowance its stop's log line names holds
};

// Either parses within kPeakPerByte a byte (and the head start of the
// allowance of kept memory), or ends with kFmtParseLoop and its text
// within kStoppedPeak (or with its other error), keeping nothing but the
// copy of the message; a stop's log line names the allowance that ran
// out. Either way within the case's processor time.
inline void checkHostile(DbmsSession* session, const HostileCase& c) {
  const long long bytes = rowBytes(c.bytes);
  if (bytes == 0) return;
  SCOPED_TRACE(std::string(c.format) + " of " + std::to_string(bytes) + " bytes");
  const Measure m = measure(session, c.format, c.message(bytes));
  EXPECT_LE(m.seconds, c.seconds);
  if (m.parsed) {
    // The allowance of kept memory gives every parse its head start,
    // whatever the message's bytes: a short message of a definition that
    // makes more of each byte than an ordinary file (RS_DEEP's 100,000
    // bytes, as the sanitizer build runs its 1 MB row) parses whole on it.
    EXPECT_LE(m.peak, kPeakPerByte * bytes + kKeptHeadStart);
    return;
  }
  EXPECT_LE(m.peak, kStoppedPeak);
  EXPECT_LE(m.live, bytes + kMB);
  if (c.otherError != 0 && m.errorNo == c.otherError) return;
  EXPECT_EQ(m.errorNo, kFmtParseLoop) << m.text;
  EXPECT_EQ(m.text.rfind(stoppedText(c.stoppedIn), 0), 0u) << m.text;
  EXPECT_FALSE(m.allowanceLines.empty()) << "no log line names the allowance that ran out";
  for (const std::string& line : m.allowanceLines) EXPECT_NE(line.find(c.allowance), std::string::npos) << line;
}

// HS_TAGREP: tagged records "Kabc;", at least `bytes` of them.
inline std::string taggedBatch(long long bytes) {
  return linesOf(bytes, [](std::string& message, long long) { message += "Kabc;"; });
}

// Parses a batch of tagged records whole, within kPeakPerByte a byte, and
// reads every record's value back; the work of the parse, as it counts it:
// the child messages it tried and the message bytes its searches compared.
inline long long checkTaggedBatch(DbmsSession* session, long long bytes) {
  SCOPED_TRACE("HS_TAGREP of " + std::to_string(bytes) + " bytes");
  const std::string message = taggedBatch(bytes);
  const int records = static_cast<int>(message.size() / 5);
  int read = 0;
  const Measure m = measure(session, "HS_TAGREP", message, [&](ZQFormatter& formatter) {
    const char* value = nullptr;
    while (read < records && formatter.getFieldAscii("HS_VAL", read, value) == 1 && std::string(value) == "abc") ++read;
    EXPECT_EQ(formatter.getFieldAscii("HS_VAL", records, value), 0);
  });
  EXPECT_EQ(m.parsed, 1) << m.text;
  EXPECT_EQ(read, records);
  EXPECT_LE(m.peak, kPeakPerByte * bytes);
  const CompoundInputMessage::Work work = CompoundInputMessage::lastParseWork();
  std::printf("  work: %lld tries, %lld bytes searched\n", work.tries, work.searched);
  return work.tries + work.searched;
}

// Batches of tagged records parse in work linear in their size: at 100 KB,
// 1 MB, 3 MB and 10 MB (rowBytes), three times the bytes cost less than
// four times the work, ten times less than eleven. The work is what the
// parse counts, not its time, so that neither the machine's speed nor the
// other work on it decides.
inline void checkTaggedBatches(DbmsSession* session) {
  const long long tenth = checkTaggedBatch(session, rowBytes(100000));
  const long long oneMB = checkTaggedBatch(session, rowBytes(kMB));
  const long long threeMB = checkTaggedBatch(session, rowBytes(3 * kMB));
  EXPECT_LT(threeMB, 4 * oneMB);
  EXPECT_LT(oneMB, 11 * tenth);
  if (rowBytes(10 * kMB) == 0) return;
  const long long tenMB = checkTaggedBatch(session, rowBytes(10 * kMB));
  EXPECT_LT(tenMB, 11 * oneMB);
}

// TB_BATCHn (compound_tag_records.sql): a tagged batch of records
// "R:12;K007=v12;K031=v12;", each of the n tags of a record present with
// the chance perMille in 1000, drawn from the record's and the tag's
// numbers so that a reader knows which are there; a value is "v" and its
// record's number. The records are numbered from `first`.
inline bool tagPresent(long long record, int tag, int perMille) {
  auto x = static_cast<unsigned long long>(record) * 1000003u + static_cast<unsigned long long>(tag);
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  x ^= x >> 31;
  return static_cast<int>(x % 1000) < perMille;
}
inline std::string tagBatch(int tags, int perMille, long long bytes, long long& records, long long first = 0) {
  records = 0;
  return linesOf(bytes, [&](std::string& message, long long i) {
    const long long r = first + i;
    const std::string number = std::to_string(r);
    message += "R:" + number + ";";
    for (int t = 1; t <= tags; ++t) {
      if (!tagPresent(r, t, perMille)) continue;
      char tag[16];
      std::snprintf(tag, sizeof tag, "K%03d=", t);
      message += tag;
      message += "v" + number + ";";
    }
    records = i + 1;
  });
}

struct TagBatchCase {
  int tags;
  int perMille;
  long long bytes;
};

// Parses a tagged batch whole, within kPeakPerByte a byte, and reads every
// record's id and every value it holds back, by the record's instance of
// each field (an absent value is an instance too). A row that runs at a
// tenth of its bytes (rowBytes) parses the last tenth of its file, whose
// records keep the numbers they have in the whole file: numbered from 0, a
// tenth of the file has shorter records holding the same absent tags, and
// takes more for each byte than the file does.
inline void checkTagBatch(DbmsSession* session, const TagBatchCase& c) {
  const long long bytes = rowBytes(c.bytes);
  if (bytes == 0) return;
  const std::string format = "TB_BATCH" + std::to_string(c.tags);
  SCOPED_TRACE(format + " at " + std::to_string(c.perMille) + " in 1000 of " + std::to_string(bytes) + " bytes");
  long long first = 0;
  if (bytes < c.bytes) tagBatch(c.tags, c.perMille, c.bytes - bytes, first);
  long long records = 0;
  const std::string message = tagBatch(c.tags, c.perMille, bytes, records, first);
  long long values = 0;
  std::vector<std::string> wrong;
  const Measure m = measure(
      session, format.c_str(), message,
      [&](ZQFormatter& formatter) {
        auto expect = [&](const std::string& field, long long record, const std::string& text) {
          const char* value = nullptr;
          const int found = formatter.getFieldAscii(field.c_str(), static_cast<int>(record), value);
          if (found == 1 && value != nullptr && text == value) return;
          if (wrong.size() < 5) wrong.push_back(field + "[" + std::to_string(record) + "] " + std::to_string(found));
        };
        for (long long r = 0; r < records; ++r) {
          const std::string number = std::to_string(first + r);
          expect("TB_ID", r, number);
          for (int t = 1; t <= c.tags; ++t) {
            if (!tagPresent(first + r, t, c.perMille)) continue;
            char field[16];
            std::snprintf(field, sizeof field, "TB_V%03d", t);
            expect(field, r, "v" + number);
            ++values;
          }
        }
        const char* value = nullptr;
        EXPECT_EQ(formatter.getFieldAscii("TB_ID", static_cast<int>(records), value), 0);
      },
      RowLog::kSilenced);
  EXPECT_EQ(m.parsed, 1) << m.text;
  EXPECT_EQ(m.errorNo, 0) << m.text;
  EXPECT_TRUE(wrong.empty()) << records << " records, " << values
                             << " values; first wrong: " << (wrong.empty() ? "" : wrong.front());
  EXPECT_LE(m.peak, kPeakPerByte * bytes);
}

// MT_FILEn (compound_many_types.sql): records of n types in turn, record
// i of type i % n + 1, "s17|d17|C02=v17\n": the part every type shares (a
// sender and a date), then the type's code and its value. Every record
// tries the types before its own, each reading the shared part and failing
// at the code.
inline std::string manyTypesFile(int types, long long bytes, long long& records) {
  records = 0;
  return linesOf(bytes, [&](std::string& message, long long i) {
    char line[96];
    std::snprintf(line, sizeof line, "s%lld|d%lld|C%02lld=v%lld\n", i, i % 1000, i % types + 1, i);
    message += line;
    records = i + 1;
  });
}

// Reads a parsed file's values back by field name and instance, counting
// those that match and keeping the first that does not.
class ValueReader {
 public:
  explicit ValueReader(ZQFormatter& formatter) : formatter_(formatter) {}
  void expect(const char* field, long long instance, const std::string& text) {
    const char* value = nullptr;
    const int found = formatter_.getFieldAscii(field, static_cast<int>(instance), value);
    if (found == 1 && value != nullptr && text == value) {
      ++read_;
      return;
    }
    if (wrong_.empty()) wrong_ = std::string(field) + "[" + std::to_string(instance) + "] " + std::to_string(found);
  }
  // Whether the field has no instance of that number.
  void expectNone(const char* field, long long instance) {
    const char* value = nullptr;
    EXPECT_EQ(formatter_.getFieldAscii(field, static_cast<int>(instance), value), 0) << field << "[" << instance << "]";
  }
  long long read() const { return read_; }
  const std::string& wrong() const { return wrong_; }

 private:
  ZQFormatter& formatter_;
  long long read_ = 0;
  std::string wrong_;
};

// Parses an ordinary file whole within kPeakPerByte a byte, and `read`
// reads back every value it holds, `values` of them. The work of the parse
// as it counts it (the child messages tried and the bytes searched) is
// returned.
inline long long checkReadBack(DbmsSession* session, const std::string& format, const std::string& message,
                               long long values, const std::function<void(ValueReader&)>& read) {
  SCOPED_TRACE(format + " of " + std::to_string(message.size()) + " bytes");
  long long matched = 0;
  std::string wrong;
  const Measure m = measure(
      session, format.c_str(), message,
      [&](ZQFormatter& formatter) {
        ValueReader reader(formatter);
        read(reader);
        matched = reader.read();
        wrong = reader.wrong();
      },
      RowLog::kSilenced);
  EXPECT_EQ(m.parsed, 1) << m.text;
  EXPECT_EQ(m.errorNo, 0) << m.text;
  EXPECT_EQ(matched, values) << "first wrong: " << wrong;
  EXPECT_LE(m.peak, kPeakPerByte * static_cast<long long>(message.size()));
  const CompoundInputMessage::Work work = CompoundInputMessage::lastParseWork();
  std::printf("  work: %lld tries, %lld bytes searched\n", work.tries, work.searched);
  return work.tries + work.searched;
}

// A file of many record types (MT_FILEn, or another format over the same
// records) parses whole within kPeakPerByte a byte and every value reads
// back: the shared part's by the record's number, each type's value by its
// instance among the records of that type. The work of the parse as it
// counts it is returned.
inline long long checkManyTypes(DbmsSession* session, int types, long long bytes, std::string format = "") {
  if (format.empty()) format = "MT_FILE" + std::to_string(types);
  long long records = 0;
  const std::string message = manyTypesFile(types, bytes, records);
  return checkReadBack(session, format, message, 3 * records, [&](ValueReader& reader) {
    for (long long r = 0; r < records; ++r) {
      char value[16];
      std::snprintf(value, sizeof value, "MT_V%02lld", r % types + 1);
      reader.expect("MT_FROM", r, "s" + std::to_string(r));
      reader.expect("MT_WHEN", r, "d" + std::to_string(r % 1000));
      reader.expect(value, r / types, "v" + std::to_string(r));
    }
    reader.expectNone("MT_FROM", records);
  });
}

// A shape parsed at 100 KB, 1 MB and 10 MB (rowBytes), `check` giving the
// work of each: ten times the bytes cost about ten times the work, less
// than eleven times.
inline void checkLinearWork(const std::function<long long(long long bytes)>& check) {
  const long long tenth = check(rowBytes(100000));
  const long long oneMB = check(rowBytes(kMB));
  EXPECT_LT(oneMB, 11 * tenth);
  if (rowBytes(10 * kMB) == 0) return;
  const long long tenMB = check(rowBytes(10 * kMB));
  EXPECT_LT(tenMB, 11 * oneMB);
}

// Files of 2 to 32 record types parse whole in linear work.
inline constexpr int kRecordTypes[] = {2, 4, 8, 16, 32};
inline void checkManyTypesFiles(DbmsSession* session, int types) {
  checkLinearWork([&](long long bytes) { return checkManyTypes(session, types, bytes); });
}

// ST_FILE (compound_alternatives.sql): one section of at least `bytes`,
// told by the trailer of its kind (1 to 8): the header "H:s1", lines
// "L:17|b17|c3", then "Z2:" and the count of lines. Every kind before it
// reads every line and fails at the trailer.
inline std::string trailerSection(int kind, long long bytes, long long& lines) {
  std::string message = "H:s" + std::to_string(kind) + "\n";
  lines = 0;
  message += linesOf(bytes, [&](std::string& more, long long i) {
    char line[64];
    std::snprintf(line, sizeof line, "L:%lld|b%lld|c%lld\n", i, i % 97, i % 7);
    more += line;
    lines = i + 1;
  });
  return message + "Z" + std::to_string(kind) + ":" + std::to_string(lines) + "\n";
}

// A section of the kind parses whole, its header, every line's values and
// its trailer's count read back; the work is returned.
inline long long checkTrailerSection(DbmsSession* session, int kind, long long bytes) {
  long long lines = 0;
  const std::string message = trailerSection(kind, bytes, lines);
  return checkReadBack(session, "ST_FILE", message, 3 * lines + 2, [&](ValueReader& reader) {
    reader.expect("ST_NAME", 0, "s" + std::to_string(kind));
    for (long long i = 0; i < lines; ++i) {
      reader.expect("ST_A", i, std::to_string(i));
      reader.expect("ST_B", i, "b" + std::to_string(i % 97));
      reader.expect("ST_C", i, "c" + std::to_string(i % 7));
    }
    reader.expect("ST_COUNT", 0, std::to_string(lines));
    reader.expectNone("ST_A", lines);
  });
}

// SR_FILE: short records of 64 types in turn, "K37=36\n", each valued by
// its number; every type before a record's own fails at the code. Every
// value reads back; the work is returned.
inline long long checkShortRecords(DbmsSession* session, long long bytes) {
  long long records = 0;
  const std::string message = linesOf(bytes, [&](std::string& more, long long i) {
    char line[32];
    std::snprintf(line, sizeof line, "K%02lld=%lld\n", i % 64 + 1, i);
    more += line;
    records = i + 1;
  });
  return checkReadBack(session, "SR_FILE", message, records, [&](ValueReader& reader) {
    for (long long r = 0; r < records; ++r) reader.expect("SR_V", r, std::to_string(r));
    reader.expectNone("SR_V", records);
  });
}

// Files whose wrong alternatives read far before they fail, or fail at
// their first bytes many times a record (compound_alternatives.sql), each
// checked at the bytes given, every value read back.
struct AlternativeShape {
  const char* name;
  long long (*check)(DbmsSession* session, long long bytes);
};
// clang-format off
inline const AlternativeShape kAlternativeShapes[] = {
    {.name = "a section told by its trailer, one wrong kind first", .check = [](DbmsSession* s, long long b) { return checkTrailerSection(s, 2, b); }},
    {.name = "a section told by its trailer, seven wrong kinds first", .check = [](DbmsSession* s, long long b) { return checkTrailerSection(s, 8, b); }},
    {.name = "short records of 64 types", .check = checkShortRecords},
    {.name = "records of 16 types behind three levels of alternatives", .check = [](DbmsSession* s, long long b) { return checkManyTypes(s, 16, b, "NA_FILE"); }},
};
// clang-format on

// Every shape at 100 KB, 1 MB and 10 MB, in linear work; or, when bytes
// are given, at those bytes only.
inline void checkAlternativeShapes(DbmsSession* session, long long bytes = 0) {
  for (const AlternativeShape& shape : kAlternativeShapes) {
    SCOPED_TRACE(shape.name);
    if (bytes > 0) {
      shape.check(session, bytes);
      continue;
    }
    checkLinearWork([&](long long size) { return shape.check(session, size); });
  }
}

// OB_FILE (compound_many_types.sql) over a message of 'n', the last of its
// forty one-byte record types: 39 wrong tries at every byte.
inline std::string lastOfFortyTypes(long long bytes) { return std::string(static_cast<size_t>(bytes), 'n'); }

// OB_FILE16 (compound_alternatives.sql) over a message of the 8th, 12th,
// 15th or 16th of its sixteen one-byte record types: 7, 11, 14 or 15 wrong
// tries at every byte.
inline std::string eighthOfSixteenTypes(long long bytes) { return std::string(static_cast<size_t>(bytes), 'H'); }
inline std::string twelfthOfSixteenTypes(long long bytes) { return std::string(static_cast<size_t>(bytes), 'L'); }
inline std::string fifteenthOfSixteenTypes(long long bytes) { return std::string(static_cast<size_t>(bytes), 'O'); }
inline std::string lastOfSixteenTypes(long long bytes) { return std::string(static_cast<size_t>(bytes), 'P'); }

// The rows, at the bytes rowBytes gives them.
inline std::string orders1(long long bytes) { return orderFile(1, bytes); }
inline std::string orders2(long long bytes) { return orderFile(2, bytes); }
inline std::string orders3(long long bytes) { return orderFile(3, bytes); }
inline std::string orders5(long long bytes) { return orderFile(5, bytes); }
inline std::string orders6(long long bytes) { return orderFile(6, bytes); }
inline std::string tagRecords50(long long bytes) { return tagRecords(50, bytes); }
inline std::string tagRecords200(long long bytes) { return tagRecords(200, bytes); }

// clang-format off
inline const OrdinaryCase kOrdinaryCases[] = {
    {.format = "BT_ORDERS1", .bytes = 100000, .message = orders1, .before = 5990268},
    {.format = "BT_ORDERS1", .bytes = kMB, .message = orders1, .before = 56565491},
    {.format = "BT_ORDERS1", .bytes = 10 * kMB, .message = orders1, .before = 588158908},
    {.format = "BT_ORDERS2", .bytes = 100000, .message = orders2, .before = 9072678},
    {.format = "BT_ORDERS2", .bytes = kMB, .message = orders2, .before = 82884067},
    {.format = "BT_ORDERS2", .bytes = 10 * kMB, .message = orders2, .before = 807444652},
    {.format = "BT_ORDERS3", .bytes = 100000, .message = orders3, .before = 11038838},
    {.format = "BT_ORDERS3", .bytes = kMB, .message = orders3, .before = 0},
    {.format = "BT_ORDERS3", .bytes = 10 * kMB, .message = orders3, .before = 0},
    {.format = "BT_ORDERS5", .bytes = 100000, .message = orders5, .before = 17420254},
    {.format = "BT_ORDERS5", .bytes = kMB, .message = orders5, .before = 0},
    {.format = "BT_ORDERS5", .bytes = 10 * kMB, .message = orders5, .before = 0},
    {.format = "BT_ORDERS6", .bytes = 100000, .message = orders6, .before = 0},
    {.format = "BT_ORDERS6", .bytes = kMB, .message = orders6, .before = 0},
    {.format = "BT_ORDERS6", .bytes = 10 * kMB, .message = orders6, .before = 0},
    {.format = "BT_RECORDS", .bytes = 100000, .message = recordFile, .before = 4037925},
    {.format = "BT_RECORDS", .bytes = kMB, .message = recordFile, .before = 40225228},
    {.format = "BT_RECORDS", .bytes = 10 * kMB, .message = recordFile, .before = 368162636},
    {.format = "BT_SECTIONS", .bytes = 100000, .message = sectionFile, .before = 3952825},
    {.format = "BT_SECTIONS", .bytes = kMB, .message = sectionFile, .before = 39728377},
    {.format = "BT_SECTIONS", .bytes = 10 * kMB, .message = sectionFile, .before = 363801903},
};

// Files of optional parts mostly absent, which the build before refused.
inline const OrdinaryCase kSparseCases[] = {
    {.format = "BT_ORDERS7", .bytes = kMB, .message = sparseOrders7, .before = 0},
    {.format = "BT_ORDERS7", .bytes = 10 * kMB, .message = sparseOrders7, .before = 0},
    {.format = "BT_NESTED", .bytes = kMB, .message = nestedGroups, .before = 0},
    {.format = "BT_NESTED", .bytes = 10 * kMB, .message = nestedGroups, .before = 0},
    // Each record tries every tag, and each try that fails raises its error:
    // at 10 MB that is about 15 million raises, minutes of the unoptimised
    // build.
    {.format = "TV_FILE50", .bytes = kMB, .message = tagRecords50, .before = 0},
    {.format = "TV_FILE50", .bytes = 10 * kMB, .message = tagRecords50, .before = 0},
    {.format = "TV_FILE200", .bytes = kMB, .message = tagRecords200, .before = 0},
    {.format = "TV_FILE200", .bytes = 10 * kMB, .message = tagRecords200, .before = 0},
};

// Tagged batches of records of 50 and 200 optional tags, few or most
// present, and of 100 tags one in 100 present, the sparsest: every shape
// at 1 MB, and at 10 MB the batches of most tags present.
inline const TagBatchCase kTagBatchCases[] = {
    {.tags = 50, .perMille = 20, .bytes = kMB},
    {.tags = 50, .perMille = 50, .bytes = kMB},
    {.tags = 50, .perMille = 600, .bytes = kMB},
    {.tags = 200, .perMille = 20, .bytes = kMB},
    {.tags = 200, .perMille = 50, .bytes = kMB},
    {.tags = 200, .perMille = 600, .bytes = kMB},
    {.tags = 100, .perMille = 10, .bytes = kMB},
    {.tags = 50, .perMille = 600, .bytes = 10 * kMB},
    {.tags = 200, .perMille = 600, .bytes = 10 * kMB},
};

// The batches of few tags present at 10 MB: 1.1 to 3.4 GB and 5 to 22
// seconds of the optimised build each, run by hand
// (--gtest_also_run_disabled_tests) rather than with the suite.
inline const TagBatchCase kTenMegabyteSparseTagBatchCases[] = {
    {.tags = 50, .perMille = 20, .bytes = 10 * kMB},
    {.tags = 50, .perMille = 50, .bytes = 10 * kMB},
    {.tags = 200, .perMille = 20, .bytes = 10 * kMB},
    {.tags = 200, .perMille = 50, .bytes = 10 * kMB},
    {.tags = 100, .perMille = 10, .bytes = 10 * kMB},
};

inline const HostileCase kHostileCases[] = {
    {.format = "RS_REPBYTE", .bytes = kMB, .message = repeatedByte, .stoppedIn = "RS_REPBYTE", .otherError = 0},
    // Ten million one-byte records, each kept at about 187 bytes, within
    // the credit of kept memory: the file parses whole, in the time ten
    // million records take.
    {.format = "RS_REPBYTE", .bytes = 10 * kMB, .message = repeatedByte, .stoppedIn = "RS_REPBYTE", .otherError = 0, .seconds = 3 * kHostileSeconds},
    {.format = "RS_REPMANY", .bytes = kMB, .message = repeatedByte, .stoppedIn = "RS_MANY", .otherError = 0},
    {.format = "RS_REPMANY", .bytes = 10 * kMB, .message = repeatedByte, .stoppedIn = "RS_MANY", .otherError = 0},
    {.format = "RS_REPSCAN", .bytes = kMB, .message = repeatedByte, .stoppedIn = "RS_REPSCAN", .otherError = 0},
    {.format = "RS_REPSCAN", .bytes = 10 * kMB, .message = repeatedByte, .stoppedIn = "RS_REPSCAN", .otherError = 0},
    {.format = "RS_DEEP", .bytes = kMB, .message = repeatedByte, .stoppedIn = "RS_D1", .otherError = 0},
    {.format = "RS_DEEP", .bytes = 10 * kMB, .message = repeatedByte, .stoppedIn = "RS_D1", .otherError = 0},
    // The credit ends some 2,600 bytes into the shorter file, as a record's
    // absent content is placed.
    {.format = "RS_WIDE", .bytes = kMB, .message = repeatedByte, .stoppedIn = "RS_WIDE1", .otherError = 0},
    {.format = "RS_WIDE", .bytes = 10 * kMB, .message = repeatedByte, .stoppedIn = "RS_WIDE1", .otherError = 0},
    {.format = "TG_MANY", .bytes = kMB, .message = repeatedByte, .stoppedIn = "TG_MANY", .otherError = kFmtMandatoryInputMissing},
    {.format = "TG_MANY", .bytes = 10 * kMB, .message = repeatedByte, .stoppedIn = "TG_MANY", .otherError = kFmtMandatoryInputMissing},
    // An order file whose trailer never comes, each line trying an order
    // that reads every line after it and fails at the end: the tries of the
    // order dropped are repaid by the lines it read, and the next order's
    // over the same lines are not: the allowance of children tried ends
    // the parse as the second order is dropped, at every size.
    {.format = "TR_ALTFILE", .bytes = 100000, .message = sparseOrders7, .stoppedIn = "TR_ENTRY", .otherError = 0,
     .allowance = "allowance of child messages tried spent"},
    {.format = "TR_ALTFILE", .bytes = kMB, .message = sparseOrders7, .stoppedIn = "TR_ENTRY", .otherError = 0,
     .allowance = "allowance of child messages tried spent"},
    {.format = "TR_ALTFILE", .bytes = 10 * kMB, .message = sparseOrders7, .stoppedIn = "TR_ENTRY", .otherError = 0,
     .allowance = "allowance of child messages tried spent"},
    // Forty one-byte record types on a message of the last type's byte: 39
    // wrong tries at every byte and one kept: the allowance of children
    // tried ends it within its base, some 4,000 bytes in, at any size.
    {.format = "OB_FILE", .bytes = kMB, .message = lastOfFortyTypes, .stoppedIn = "OB_TYPE", .otherError = 0,
     .allowance = "allowance of child messages tried spent"},
    {.format = "OB_FILE", .bytes = 10 * kMB, .message = lastOfFortyTypes, .stoppedIn = "OB_TYPE", .otherError = 0,
     .allowance = "allowance of child messages tried spent"},
    // Sixteen one-byte record types: 7, 11 and 14 wrong tries at every byte
    // (9, 13 and 16 tries a byte kept) are within the credit of 16 tries a
    // byte and parse whole, a record a byte; 15 (17 tries a byte) run dry
    // some 100,000 bytes in, at any size.
    {.format = "OB_FILE16", .bytes = kMB, .message = eighthOfSixteenTypes, .stoppedIn = "OB_TYPE16", .otherError = 0},
    {.format = "OB_FILE16", .bytes = kMB, .message = twelfthOfSixteenTypes, .stoppedIn = "OB_TYPE16", .otherError = 0},
    {.format = "OB_FILE16", .bytes = kMB, .message = fifteenthOfSixteenTypes, .stoppedIn = "OB_TYPE16", .otherError = 0},
    {.format = "OB_FILE16", .bytes = kMB, .message = lastOfSixteenTypes, .stoppedIn = "OB_TYPE16", .otherError = 0,
     .allowance = "allowance of child messages tried spent"},
    {.format = "OB_FILE16", .bytes = 10 * kMB, .message = lastOfSixteenTypes, .stoppedIn = "OB_TYPE16", .otherError = 0,
     .allowance = "allowance of child messages tried spent"},
};

// The sixteen one-byte types that parse whole, at 10 MB: ten million
// records of about 267 bytes each (2.67 GB), in the time ten million
// records take, as RS_REPBYTE's (a first parse's allocation and page
// faults, the same for records found at their first try; the 70 to 140
// million failed tries take less of it), 22 to 30 s of the optimised build.
// Run by hand (--gtest_also_run_disabled_tests).
inline const HostileCase kTenMegabyteOneByteTypeCases[] = {
    {.format = "OB_FILE16", .bytes = 10 * kMB, .message = eighthOfSixteenTypes, .stoppedIn = "OB_TYPE16", .otherError = 0, .seconds = 3 * kHostileSeconds},
    {.format = "OB_FILE16", .bytes = 10 * kMB, .message = twelfthOfSixteenTypes, .stoppedIn = "OB_TYPE16", .otherError = 0, .seconds = 3 * kHostileSeconds},
    {.format = "OB_FILE16", .bytes = 10 * kMB, .message = fifteenthOfSixteenTypes, .stoppedIn = "OB_TYPE16", .otherError = 0, .seconds = 3 * kHostileSeconds},
};

// TG_PARTING over 1 MB of 'x': the searched allowance stops the tag search
// about a tenth of the way in, having searched the bytes it allows, which
// the stop names. Its processor time grows with the machine's load (under
// 3 s unoptimised on a quiet machine, 3.8 s with the machine loaded 14 to
// 19 on 8 cores; under the sanitizers, which check every comparison, 13 to
// 26 s): the bound is the backstop of every hostile row.
inline const HostileCase kPartingTagsCase = {.format = "TG_PARTING", .bytes = kMB, .message = repeatedByte, .stoppedIn = "TG_PARTING", .otherError = 0, .allowance = "allowance of bytes searched spent"};
// clang-format on

// The sparse shapes on small messages whose optional parts are all absent,
// all present, and mixed as in the files above, with the field ids and
// tags to read them by.
struct SparseReadCase {
  const char* format;
  std::string message;
  std::vector<int> fieldIds;
  std::vector<std::string> tags;
};

inline std::vector<SparseReadCase> sparseReadCases() {
  // A line's item, the tag and a field of the first and last optional
  // parts and of the nested levels; a record's number, values of tags
  // early and late.
  const std::vector<int> orderIds = {3701, 3707, 3708, 3724, 3742, 4240, 4245};
  const std::vector<int> tagIds = {4201, 4001, 4007, 4050, 4200};
  const std::vector<std::string> orderTags = {"L:", "D:", "N:", "P:", "Q:"};
  const std::vector<std::string> recordTags = {"R=", "T001=", "T007=", "T050=", "T200="};
  auto lines = [](int count, const std::vector<const char*>& tags) {
    std::string message;
    for (int i = 0; i < count; ++i) {
      appendOrderLine(message, i);
      for (const char* tag : tags) appendPart(message, tag, i);
    }
    return message;
  };
  auto records = [](int count, int tags) {
    std::string message;
    for (int r = 0; r < count; ++r) {
      message += "R=" + std::to_string(r) + ";";
      for (int t = 1; t <= tags; ++t) {
        char part[32];
        std::snprintf(part, sizeof part, "T%03d=v%d;", t, r);
        message += part;
      }
    }
    return message;
  };
  // A batch's record id, values of tags early and late.
  const std::vector<int> batchIds = {4301, 4303, 4309, 4352, 4502};
  const std::vector<std::string> batchTags = {"R:", "K001=", "K007=", "K050=", "K200="};
  auto batch = [](int tags, int perMille, long long bytes) {
    long long records = 0;
    return tagBatch(tags, perMille, bytes, records);
  };
  const std::vector<const char*> allParts(std::begin(kPartTags), std::end(kPartTags));
  return {
      {"BT_ORDERS7", lines(3, {}), orderIds, orderTags},
      {"BT_ORDERS7", lines(3, allParts), orderIds, orderTags},
      {"BT_ORDERS7", sparseOrders7(3000), orderIds, orderTags},
      {"BT_NESTED", lines(3, {}), orderIds, orderTags},
      {"BT_NESTED", lines(3, {"D:", "N:", "T:", "S:", "G:", "P:"}), orderIds, orderTags},
      {"BT_NESTED", nestedGroups(6000), orderIds, orderTags},
      {"TV_FILE50", records(3, 0), tagIds, recordTags},
      {"TV_FILE50", records(3, 50), tagIds, recordTags},
      {"TV_FILE50", tagRecords(50, 1000), tagIds, recordTags},
      {"TV_FILE200", records(3, 0), tagIds, recordTags},
      {"TV_FILE200", records(2, 200), tagIds, recordTags},
      {"TV_FILE200", tagRecords(200, 2000), tagIds, recordTags},
      {"TB_BATCH50", batch(50, 0, 3), batchIds, batchTags},
      {"TB_BATCH50", batch(50, 1000, 2), batchIds, batchTags},
      {"TB_BATCH50", batch(50, 50, 2000), batchIds, batchTags},
      {"TB_BATCH200", batch(200, 20, 4000), batchIds, batchTags},
      {"TB_BATCH200", batch(200, 600, 3000), batchIds, batchTags},
  };
}

// Every read of a client answers alike whether the absent parts are the
// parse's shared absent messages or built one by one, and the parse
// succeeds; so does a reformat that maps absent parts. Built, each message
// has a formatter of its own; shared, one formatter parses them all in
// turn, as a client parses message after message, its emptied messages
// parsing the next of their formats.
inline void checkSharedAbsentReadsAsBuilt(DbmsSession* session) {
  ZQFormatter inTurn(session);
  for (const SparseReadCase& c : sparseReadCases()) {
    SCOPED_TRACE(std::string(c.format) + " of " + std::to_string(c.message.size()) + " bytes");
    CompoundInputMessage::shareAbsentContent(false);
    ZQFormatter own(session);
    const std::string built = parsedread::readAll(own, c.format, c.message, c.fieldIds, c.tags);
    CompoundInputMessage::shareAbsentContent(true);
    const std::string shared = parsedread::readAll(inTurn, c.format, c.message, c.fieldIds, c.tags);
    EXPECT_EQ(built.rfind("parse 1 error 0 messages 1/1\n", 0), 0u) << built.substr(0, 200);
    EXPECT_EQ(shared, built);
  }
  // An output row for each instance of a part, found or absent: more rows
  // than the output checks for a mapping that repeats itself, every absent
  // one read through the one shared instance.
  const std::string message = sparseOrders7(100000);
  CompoundInputMessage::shareAbsentContent(false);
  const std::string built = parsedread::reformatAll(session, "BT_ORDERS7", message, "BT_O7_LIST");
  CompoundInputMessage::shareAbsentContent(true);
  const std::string shared = parsedread::reformatAll(session, "BT_ORDERS7", message, "BT_O7_LIST");
  EXPECT_EQ(built.rfind("reformat 1 error 0 ", 0), 0u) << built.substr(0, 200);
  EXPECT_EQ(shared, built);
}

}  // namespace compoundbounds

#endif  // ZQ_INTERFACE_COMPOUNDBOUNDSTESTSUPPORT_H_
