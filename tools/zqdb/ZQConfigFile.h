#ifndef ZQ_TOOLS_ZQDB_ZQCONFIGFILE_H_
#define ZQ_TOOLS_ZQDB_ZQCONFIGFILE_H_

#include <fstream>

#include "tools/misc/ZQString.h"
#include "tools/zqdb/ZQConfigSource.h"

// A line-oriented configuration file: comment lines start with the comment
// character in the first column, empty lines are skipped, and of every other
// line only its first word (ZQString's word rules) is handed to parseLine().
// find() stops at the first line that parseLine() accepts.
class ZQConfigFile : public ZQConfigSource {
 public:
  // fileOption: the command-line argument after which a file name follows
  // (null or empty: none).
  ZQConfigFile(const char* usageText, const char* defaultFileName, const char* fileOption, char commentChar);
  ~ZQConfigFile() override;

  // The base's check for "-h", then the file name from the command line when
  // a file option is set, then open(). Returns open()'s result.
  int init(int argc, char** argv) override;
  // A non-null name replaces the file name. With a null name and a file
  // name that is empty or "?", nothing is opened and the result is 1.
  // Otherwise 1 when the file could be opened for reading.
  int open(const char* name) override;
  // init() with the process's command line (ZQCmdLine).
  int initFromCommandLine() override;

  // 1 when a line was accepted; the file is closed either way.
  virtual int find();
  // Moves past comment and empty lines; 1 when a data line follows.
  virtual int nextDataLine();
  // Moves past the next line end; 1 unless the file ended.
  virtual int skipLine();
  // Whether a line's first word is the one looked for; the base takes any.
  virtual int parseLine(const ZQString& line);
  virtual void setFileOption(const char* text);
  virtual void close();

  const ZQString& fileName() const { return fileName_; }

 private:
  char comment_;
  ZQString fileOption_;
  ZQString fileName_;
  std::ifstream in_;
};

#endif  // ZQ_TOOLS_ZQDB_ZQCONFIGFILE_H_
