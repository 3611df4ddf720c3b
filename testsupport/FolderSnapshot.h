// What a folder holds, file by file with each file's bytes, so that a test
// can tell whatever a command or log-on did to it: a file changed, made
// beside the others, or gone.
#ifndef ZQ_TESTSUPPORT_FOLDERSNAPSHOT_H_
#define ZQ_TESTSUPPORT_FOLDERSNAPSHOT_H_

#include <map>
#include <string>

namespace zqtest {

class FolderSnapshot {
 public:
  explicit FolderSnapshot(const std::string& folder);

  // What differs now from the snapshot ("PATH changed; PATH made; "); empty
  // when nothing does.
  std::string changes() const;

 private:
  std::string folder_;
  std::map<std::string, std::string> bytes_;  // each file's path and bytes
};

}  // namespace zqtest

#endif  // ZQ_TESTSUPPORT_FOLDERSNAPSHOT_H_
