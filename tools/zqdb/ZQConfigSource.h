#ifndef ZQ_TOOLS_ZQDB_ZQCONFIGSOURCE_H_
#define ZQ_TOOLS_ZQDB_ZQCONFIGSOURCE_H_

#include "tools/misc/ZQString.h"

// A source of configuration settings with a usage text. The base accepts
// everything; sources such as configuration files override what they read.
class ZQConfigSource {
 public:
  explicit ZQConfigSource(const char* usageText);
  virtual ~ZQConfigSource();

  // Shows the usage text when an argument after the program name is "-h".
  // Returns 1.
  virtual int init(int argc, char** argv);
  virtual int open(const char* name);
  virtual int initFromCommandLine();
  virtual int configure(void* setting);
  // Writes the usage text and a line end to standard error unless it is empty.
  virtual void usage();

 protected:
  ZQString usage_;
};

#endif  // ZQ_TOOLS_ZQDB_ZQCONFIGSOURCE_H_
