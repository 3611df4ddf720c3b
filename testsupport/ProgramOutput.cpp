/*
 * Runs the command line with popen and gathers its output piece by piece, a longer line in
 * several, until pclose gives the status.
 */
#include "testsupport/ProgramOutput.h"

#include <cstdio>

namespace zqtest {

std::string programOutput(const std::string& commandLine) {
  std::string output;
  FILE* pipe = popen(commandLine.c_str(), "r");
  if (pipe == nullptr) return std::string("no program");
  char line[256];
  while (std::fgets(line, sizeof line, pipe) != nullptr) output += line;
  return pclose(pipe) == 0 ? output : "failed: " + output;
}

}  // namespace zqtest
