// A named pipe that no program writes to, for tests of a reader that must
// not wait on one. Should the reader wait in its open after all, a helper
// thread opens the pipe for writing after a grace of seconds, far beyond
// what a refusal takes on a busy machine, so that the test ends and fails
// instead of hanging: waited() then says so.
#ifndef ZQ_TESTSUPPORT_PIPEWITHOUTWRITER_H_
#define ZQ_TESTSUPPORT_PIPEWITHOUTWRITER_H_

#include <atomic>
#include <string>
#include <thread>

namespace zqtest {

class PipeWithoutWriter {
 public:
  explicit PipeWithoutWriter(std::string path);  // makes the pipe at path
  ~PipeWithoutWriter();
  PipeWithoutWriter(const PipeWithoutWriter&) = delete;
  PipeWithoutWriter& operator=(const PipeWithoutWriter&) = delete;

  const std::string& path() const { return path_; }
  bool made() const { return made_; }
  // Whether a reader had to be let go by the helper's writing end.
  bool waited() const { return waited_; }

 private:
  std::string path_;
  bool made_ = false;
  std::atomic<bool> done_{false};
  std::atomic<bool> waited_{false};
  std::thread helper_;
};

}  // namespace zqtest

#endif  // ZQ_TESTSUPPORT_PIPEWITHOUTWRITER_H_
