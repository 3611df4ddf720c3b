/*
 * Turns a session name into the connection data stored for it. lookUpSession() works in a fixed
 * order: it resolves the file name, checks the file's mode, lets ZQDBConfigFile search the file
 * and write into the caller's record, and finally decodes the password if the name calls for it.
 * The environment is read anew on each call, and nothing is kept between calls.
 */
#include "tools/zqdb/sessionconfig.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "tools/zqdb/ZQDBConfigFile.h"

namespace {

constexpr char kDefaultFile[] = "sqlsvses.crypt";
constexpr char kEncodedSuffix[] = ".crypt";
constexpr char kPlainSuffix[] = "cfg";

// Position of the '.' of ".crypt" when it lies after the first character, else -1.
int encodedSuffixAt(const ZQString& name) {
  int at = name.index(kEncodedSuffix);
  return at > 0 ? at : -1;
}

bool fileExists(const ZQString& name) {
  struct stat info;
  return ::stat(name.data(), &info) == 0;
}

}  // namespace

ZQString resolveSessionConfigName(const char* file) {
  ZQString name("");
  const char* folder = std::getenv("ZQ_CONFIG_FILE_PATH");
  if (folder != nullptr && *folder != '\0') {
    name << folder;
    char last = name.data()[name.length() - 1];
    if (last != '/' && last != '\\') name << '/';
  }
  name << (file != nullptr && *file != '\0' ? file : kDefaultFile);

  int at = encodedSuffixAt(name);
  if (at > 0 && !fileExists(name)) {
    // kPlainSuffix has no '.', so the part kept here must include the one at position at:
    // "sqlsvses.crypt" has it at 8, and "sqlsvses." plus "cfg" gives "sqlsvses.cfg".
    ZQString plain = name.substring(0, static_cast<unsigned int>(at));
    plain << kPlainSuffix;
    return plain;
  }
  return name;
}

bool isEncodedConfigName(const ZQString& name) { return encodedSuffixAt(name) > 0; }

ZQString decodePasswordField(const ZQString& field) {
  ZQString password("");
  const char* letters = field.data();
  // "GBZZGCG" gives 'a' for "GB", nothing for "ZZ" and 'b' for "GC"; the last 'G' is not reached,
  // since i = 6 has no partner within length 7.
  for (unsigned int i = 0; i + 1 < field.length(); i += 2) {
    unsigned char byte = 0;
    if (decodeLetterPair(letters[i], letters[i + 1], &byte) == 1) password << static_cast<char>(byte);
  }
  return password;
}

int checkConfigFileMode(const ZQString& name, ZQString& problem) {
  struct stat info;
  if (::stat(name.data(), &info) != 0) return 1;
  constexpr mode_t kShared = S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
  if ((info.st_mode & kShared) == 0) return 1;
  char mode[8];
  // The mask drops the file type bits, so a regular file shows as 0644 and not 100644, and the
  // text fits the buffer.
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned int>(info.st_mode & 07777));
  problem = "Session configuration file ";
  problem << name << " is refused: group or others may read or write it (mode " << mode
          << "); make it readable and writable by its owner only (mode 0600)";
  return 0;
}

int lookUpSession(const char* name, const char* file, SessionConnectData& out, ZQString& problem) {
  // The reader stops the process on an empty name; none can match anyway.
  if (name == nullptr || *name == '\0') return 0;
  ZQString fileName = resolveSessionConfigName(file);
  // This comes before open(), so no line of a refused file is read.
  if (!checkConfigFileMode(fileName, problem)) return 0;
  ZQDBConfigFile config(ZQString(name), out.server, out.userId, out.passwd, out.dbName, kDefaultFile);
  if (!config.open(fileName.data()) || !config.find()) return 0;
  // The test uses the resolved name, not the one asked for: after a fallback from ".crypt" to
  // ".cfg" the password is plain and must stay as read.
  if (isEncodedConfigName(fileName)) out.passwd = decodePasswordField(out.passwd);
  return 1;
}
