// A folder of a test's own under /tmp, made when the test begins and gone
// with everything in it when the ScratchFolder goes.
#ifndef ZQ_TESTSUPPORT_SCRATCHFOLDER_H_
#define ZQ_TESTSUPPORT_SCRATCHFOLDER_H_

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace zqtest {

class ScratchFolder {
 public:
  // name tells the test's folders apart in /tmp.
  explicit ScratchFolder(const std::string& name) {
    std::string pattern = "/tmp/" + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // False when the folder could not be made.
  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  // The path of `name` inside the folder.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace zqtest

#endif  // ZQ_TESTSUPPORT_SCRATCHFOLDER_H_
