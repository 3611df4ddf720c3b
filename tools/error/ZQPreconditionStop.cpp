/*
 * Ends the process through std::exit, so atexit handlers and static destructors still run, but the
 * callers' local objects are not destroyed.
 */
#include "tools/error/ZQPreconditionStop.h"

#include <cstdio>
#include <cstdlib>

void zqStopOnViolation(ZQAssertionViolation& error, int category, const char* expression, const char* file, int line) {
  error.setCategory(category);
  error.setLine(line);
  error.setFile(file);
  error.setExpression(expression);
  std::fprintf(stderr, "%s\n", error.text().data());
  error.report();
  std::exit(-1);
}
