#ifndef ZQ_TOOLS_ZQDB_ZQDBCONFIGFILE_H_
#define ZQ_TOOLS_ZQDB_ZQDBCONFIGFILE_H_

#include "tools/misc/ZQString.h"
#include "tools/zqdb/ZQConfigFile.h"

// The reader of the session configuration file. Each data line's first word
// has the form
//   SessionHandle:ServerName:UserID:Passwd:DBname
// and the first line whose word begins with the session name and ':' gives
// the four other fields. The database name ends at a further ':', else at
// the end of the word; a line missing any of the first four ':' is passed.
class ZQDBConfigFile : public ZQConfigFile {
 public:
  // The outputs belong to the caller and are written by a matching line.
  // An empty session name is a broken precondition (the process stops).
  ZQDBConfigFile(const ZQString& sessionHandle, ZQString& server, ZQString& userId, ZQString& passwd, ZQString& dbName,
                 const char* defaultFileName);

  int parseLine(const ZQString& line) override;
  // Hands out the text from the cursor to the next ':' and moves the cursor
  // past it; without a ':' gives 0 and changes nothing.
  virtual int nextField(ZQString& out, char*& cursor);
  // Moves the cursor to the next ':' or the end; true when on a ':'.
  virtual int skipToSeparator(char*& cursor);

 private:
  ZQString session_;
  ZQString& server_;
  ZQString& userId_;
  ZQString& passwd_;
  ZQString& dbName_;
};

// Decodes one letter pair of an encoded password: 'A' to 'P' stand for the
// values 0 to 15, the first letter for the high four bits. -1 when the first
// letter is outside 'A'..'P', -2 when the second is; else 1 with the byte
// written to out.
int decodeLetterPair(int first, int second, unsigned char* out);

#endif  // ZQ_TOOLS_ZQDB_ZQDBCONFIGFILE_H_
