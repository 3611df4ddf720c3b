#ifndef ZQ_TOOLS_ZQDB_SESSIONCONFIG_H_
#define ZQ_TOOLS_ZQDB_SESSIONCONFIG_H_

#include "tools/misc/ZQString.h"

// Where the session configuration file is and how its passwords are read.
//
// The file is `file` (or "sqlsvses.crypt" when null or empty) in the folder
// named by ZQ_CONFIG_FILE_PATH (the current folder when unset or empty; a
// "/" is put between unless the folder ends in '/' or '\'). When that name
// holds ".crypt" after its first character and no such file exists, the
// name ending in ".cfg" in its place is used instead.
ZQString resolveSessionConfigName(const char* file);

// True when the name holds ".crypt" after its first character: the
// passwords of such a file are written as letter pairs.
bool isEncodedConfigName(const ZQString& name);

// The password of a letter-pair field (see decodeLetterPair). A pair with a
// letter outside 'A'..'P' and a lone last letter add nothing, so a damaged
// field gives a password that the server refuses.
ZQString decodePasswordField(const ZQString& field);

// The file holds passwords, so only its owner may read or write it. 1 when
// neither group nor others may read or write the file (or there is no such
// file: nothing is read then); else 0 with the reason, naming the file, in
// `problem`.
int checkConfigFileMode(const ZQString& name, ZQString& problem);

// What a line of the file gives for a session name.
struct SessionConnectData {
  ZQString server;
  ZQString userId;
  ZQString passwd;  // decoded when the file holds letter pairs
  ZQString dbName;
};

// Looks the session name up in the file (resolved as above). 1 when found;
// 0 for an empty name, a missing file or line, or a file refused by its mode
// (then `problem` says why and is otherwise left empty).
int lookUpSession(const char* name, const char* file, SessionConnectData& out, ZQString& problem);

#endif  // ZQ_TOOLS_ZQDB_SESSIONCONFIG_H_
