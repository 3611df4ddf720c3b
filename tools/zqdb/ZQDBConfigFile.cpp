/*
 * Picks the line of one session out of the configuration file and cuts it into connection fields.
 * The inherited find() calls parseLine() with each candidate word; parseLine() checks the name and
 * lets nextField() cut a copy of the word piece by piece. The results go straight into the
 * caller's strings, held by reference, so these must outlive the reader and count only after a
 * return of 1.
 */
#include "tools/zqdb/ZQDBConfigFile.h"

#include <cstring>
#include <string>

#include "tools/error/ZQPreconditionStop.h"

ZQDBConfigFile::ZQDBConfigFile(const ZQString& sessionHandle, ZQString& server, ZQString& userId, ZQString& passwd,
                               ZQString& dbName, const char* defaultFileName)
    : ZQConfigFile("SessionHandle:ServerName:UserID:Passwd:DBname", defaultFileName, nullptr, '#'),
      session_(sessionHandle),
      server_(server),
      userId_(userId),
      passwd_(passwd),
      dbName_(dbName) {
  // An empty name would match each word that starts with ':'.
  if (sessionHandle.length() == 0) {
    ZQDomainError violation("ZQDBConfigFile::ZQDBConfigFile", nullptr);
    zqStopOnViolation(violation, ZQAssertionViolation::kPrecondition, "sessionHandle.notEmpty()", __FILE__, __LINE__);
  }
}

int ZQDBConfigFile::parseLine(const ZQString& line) {
  unsigned int nameLength = session_.length();
  // The length test comes first so that index nameLength lies inside the word. For session "S1",
  // the word "S10:ten:u:p:d" has '0' at index 2 and is passed, while "S1:one:u:p:d" has ':' there.
  if (line.length() <= nameLength || std::strncmp(line.data(), session_.data(), nameLength) != 0 ||
      line.data()[nameLength] != ':') {
    return 0;
  }
  // The fields are cut out of a copy of the word, one ':' at a time.
  std::string word(line.data(), line.length());
  char* cursor = word.data();
  if (!nextField(session_, cursor) || !nextField(server_, cursor) || !nextField(userId_, cursor) ||
      !nextField(passwd_, cursor)) {
    return 0;
  }
  if (!nextField(dbName_, cursor)) {
    char* blank = std::strchr(cursor, ' ');
    if (blank != nullptr) *blank = '\0';
    dbName_ = cursor;
  }
  return 1;
}

int ZQDBConfigFile::nextField(ZQString& out, char*& cursor) {
  // The search runs on a copy, so a failed one leaves the cursor at the start of the field;
  // parseLine() relies on this for a database name without a ':' after it.
  char* end = cursor;
  if (!skipToSeparator(end)) return 0;
  *end = '\0';
  out = cursor;
  cursor = end + 1;
  return 1;
}

int ZQDBConfigFile::skipToSeparator(char*& cursor) {
  while (*cursor != ':' && *cursor != '\0') ++cursor;
  return *cursor == ':' ? 1 : 0;
}

// For example 'G' is 6 and 'B' is 1, so the pair gives 6 * 16 + 1 = 97, the letter 'a'. On a
// negative result out is not written.
int decodeLetterPair(int first, int second, unsigned char* out) {
  if (first < 'A' || first > 'P') return -1;
  if (second < 'A' || second > 'P') return -2;
  *out = static_cast<unsigned char>((first - 'A') * 16 + (second - 'A'));
  return 1;
}
