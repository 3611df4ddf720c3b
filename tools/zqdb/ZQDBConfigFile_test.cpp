/*
 * Checks the path from a session name to its fields: line matching, letter pairs, choice of the
 * file name and the file mode rule. The tests that touch files or the environment share a fixture
 * that gives each of them an empty folder and an unset ZQ_CONFIG_FILE_PATH. Most cases sit in
 * tables whose loops name the current row with SCOPED_TRACE, so a failure tells which row it came
 * from.
 */
#include "tools/zqdb/ZQDBConfigFile.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gtest/gtest.h"
#include "tools/zqdb/sessionconfig.h"

namespace {

// Gives each test its own folder under /tmp and removes it with its contents afterwards. The
// environment variable is cleared both before and after, because it belongs to the whole process:
// a value from the caller's shell or from an earlier test would change which file name is
// resolved.
class ConfigFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp() writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/zqdbcfg-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    unsetenv("ZQ_CONFIG_FILE_PATH");
  }
  void TearDown() override {
    unsetenv("ZQ_CONFIG_FILE_PATH");
    std::filesystem::remove_all(folder_);
  }
  // Creates or overwrites a file in the folder and returns its path. The default mode 0600 is one
  // that checkConfigFileMode() accepts.
  std::string write(const std::string& name, const std::string& text, mode_t mode = 0600) {
    std::string path = folder_ + "/" + name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the mode is set. The separate chmod() makes the mode exact, whatever the umask
    // is and even if the file existed before.
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
    return path;
  }

  std::string folder_;
};

// One file text with the session to look for and the expected fields. A null server means that the
// fields are not compared; empty strings mean that the outputs must have stayed empty.
struct LineCase {
  const char* what;
  const char* text;
  const char* session;
  bool found;
  const char* server;
  const char* user;
  const char* passwd;
  const char* db;
};

TEST_F(ConfigFolder, FindsTheFirstLineOfTheSession) {
  const LineCase cases[] = {
      {"plain line", "S1:srv:usr:pw:db\n", "S1", true, "srv", "usr", "pw", "db"},
      {"extra field", "S1:srv:usr:pw:db:extra\n", "S1", true, "srv", "usr", "pw", "db"},
      {"empty database", "S1:srv:usr:pw:\n", "S1", true, "srv", "usr", "pw", ""},
      {"database without ':'", "S1:srv:usr:pw:db rest of line\n", "S1", true, "srv", "usr", "pw", "db"},
      {"no final line end", "S1:srv:usr:pw:db", "S1", true, "srv", "usr", "pw", "db"},
      {"missing ':' passes the line", "S1:srv:usr:pw\nS1:b:u:p:d\n", "S1", true, "b", "u", "p", "d"},
      {"prefix of a longer name", "S10:ten:u:p:d\nS1:one:u:p:d\n", "S1", true, "one", "u", "p", "d"},
      {"longer name", "S1:one:u:p:d\nS10:ten:u:p:d\n", "S10", true, "ten", "u", "p", "d"},
      {"first match wins", "S1:first:u:p:d\nS1:second:u:p:d\n", "S1", true, "first", "u", "p", "d"},
      {"comments and empty lines", "#S1:no:u:p:d\n\n\nS1:yes:u:p:d\n", "S1", true, "yes", "u", "p", "d"},
      {"'#' later on a line", "S1:a#b:u:p:d\n", "S1", true, "a#b", "u", "p", "d"},
      {"no line of the session", "S2:srv:u:p:d\n# S1:srv:u:p:d\n", "S1", false, "", "", "", ""},
      {"only a broken line", "S1:srv:usr:pw", "S1", false, nullptr, nullptr, nullptr, nullptr},
      {"empty file", "", "S1", false, "", "", "", ""},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = write("sessions.cfg", c.text);
    // Declared inside the loop so that each row starts with empty outputs and a row without a
    // match cannot see the fields of the row before.
    ZQString server, user, passwd, db;
    ZQDBConfigFile file(ZQString(c.session), server, user, passwd, db, "sqlsvses.crypt");
    ASSERT_EQ(file.open(path.c_str()), 1);
    EXPECT_EQ(file.find(), c.found ? 1 : 0);
    if (c.server == nullptr) continue;  // fields of a broken line may be half written
    EXPECT_STREQ(server.data(), c.server);
    EXPECT_STREQ(user.data(), c.user);
    EXPECT_STREQ(passwd.data(), c.passwd);
    EXPECT_STREQ(db.data(), c.db);
  }
}

TEST_F(ConfigFolder, OpenReportsAMissingFile) {
  ZQString server, user, passwd, db;
  ZQDBConfigFile file(ZQString("S1"), server, user, passwd, db, "?");
  EXPECT_EQ(file.open(nullptr), 1);  // no file named: nothing to open
  EXPECT_EQ(file.open((folder_ + "/absent").c_str()), 0);
  // The failed open leaves the stream in a failed state, so nextDataLine() gives 0 at once and no
  // line is tried.
  EXPECT_EQ(file.find(), 0);
}

// EXPECT_EXIT runs the constructor in a child process and compares its exit code and its standard
// error text; the parentheses are escaped because the text is a regular expression.
TEST(ZQDBConfigFileDeath, EmptySessionNameStopsTheProcess) {
  ZQString server, user, passwd, db;
  EXPECT_EXIT(ZQDBConfigFile(ZQString(""), server, user, passwd, db, "x"), ::testing::ExitedWithCode(255),
              "sessionHandle.notEmpty\\(\\)");
}

TEST(LetterPairs, DecodeHighThenLowNibble) {
  unsigned char byte = 0;
  EXPECT_EQ(decodeLetterPair('A', 'A', &byte), 1);
  EXPECT_EQ(byte, 0);
  EXPECT_EQ(decodeLetterPair('P', 'P', &byte), 1);
  EXPECT_EQ(byte, 0xFF);
  EXPECT_EQ(decodeLetterPair('G', 'B', &byte), 1);
  EXPECT_EQ(byte, 'a');
  // 'Q' is the first letter past the range. The sign cases tell the two positions apart: -1 for
  // the first letter, -2 for the second.
  EXPECT_EQ(decodeLetterPair('Q', 'A', &byte), -1);
  EXPECT_EQ(decodeLetterPair('a', 'A', &byte), -1);
  EXPECT_EQ(decodeLetterPair('A', 'Q', &byte), -2);
  EXPECT_EQ(decodePasswordField(ZQString("GBGCGD")), "abc");
  // A damaged pair and a lone last letter add nothing.
  EXPECT_EQ(decodePasswordField(ZQString("GBZZGCG")), "ab");
}

// No row has its ".crypt" file on disk, so a name with that suffix after its first character falls
// back to ".cfg", while "other.txt" stays as it is. The folder rows show that a '/' is added only
// when the folder ends in neither slash.
TEST_F(ConfigFolder, NameComesFromTheConfigFolder) {
  struct NameCase {
    const char* folder;  // null: unset
    const char* file;
    const char* expected;
  };
  const NameCase cases[] = {
      {nullptr, nullptr, "sqlsvses.cfg"},  // neither file exists here
      {"", "", "sqlsvses.cfg"},
      {"C:\\cfg", nullptr, "C:\\cfg/sqlsvses.cfg"},
      {"C:\\cfg\\", nullptr, "C:\\cfg\\sqlsvses.cfg"},
      {"/etc/zq/", "other.txt", "/etc/zq/other.txt"},
      {nullptr, ".crypt", ".crypt"},  // ".crypt" must come after the first character
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.expected);
    if (c.folder != nullptr) {
      setenv("ZQ_CONFIG_FILE_PATH", c.folder, 1);
    } else {
      unsetenv("ZQ_CONFIG_FILE_PATH");
    }
    EXPECT_EQ(resolveSessionConfigName(c.file), c.expected);
  }
}

// The order of the steps matters: the first lookup must run while only the ".cfg" file exists, the
// second after the ".crypt" file has joined it.
TEST_F(ConfigFolder, EncodedFileIsPreferredToThePlainOne) {
  setenv("ZQ_CONFIG_FILE_PATH", folder_.c_str(), 1);
  write("sqlsvses.cfg", "S1:s:u:p:d\n");
  ZQString name = resolveSessionConfigName(nullptr);
  EXPECT_EQ(name, (folder_ + "/sqlsvses.cfg").c_str());
  EXPECT_FALSE(isEncodedConfigName(name));
  write("sqlsvses.crypt", "S1:s:u:HA:d\n");
  name = resolveSessionConfigName(nullptr);
  EXPECT_EQ(name, (folder_ + "/sqlsvses.crypt").c_str());
  EXPECT_TRUE(isEncodedConfigName(name));
}

TEST_F(ConfigFolder, FilesOthersMayReadOrWriteAreRefused) {
  // The first four modes each set a single forbidden bit: group read, group write, others read,
  // others write. The last two combine them.
  const mode_t refused[] = {0640, 0620, 0604, 0602, 0644, 0666};
  for (mode_t mode : refused) {
    std::string path = write("sqlsvses.crypt", "S1:s:u:p:d\n", mode);
    ZQString problem;
    EXPECT_EQ(checkConfigFileMode(ZQString(path.c_str()), problem), 0) << std::oct << mode;
    EXPECT_GE(problem.index(path.c_str()), 0) << problem.data();
  }
  // 0610 and 0601 give group or others an execute bit only, which the rule does not count.
  const mode_t accepted[] = {0600, 0400, 0700, 0610, 0601};
  for (mode_t mode : accepted) {
    std::string path = write("sqlsvses.crypt", "S1:s:u:p:d\n", mode);
    ZQString problem;
    EXPECT_EQ(checkConfigFileMode(ZQString(path.c_str()), problem), 1) << std::oct << mode;
  }
}

}  // namespace
