// A program run as an operator runs it, through the shell: what it wrote to
// standard output, or "failed: " and that when it exits with another status
// than 0. The tests of the admin programs' commands read their answers so.
#ifndef ZQ_TESTSUPPORT_PROGRAMOUTPUT_H_
#define ZQ_TESTSUPPORT_PROGRAMOUTPUT_H_

#include <string>

namespace zqtest {

std::string programOutput(const std::string& commandLine);

}  // namespace zqtest

#endif  // ZQ_TESTSUPPORT_PROGRAMOUTPUT_H_
