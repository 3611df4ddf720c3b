// Files given where a store's file is expected that are none: an empty
// file, a text, and another program's database (kept in write-ahead-log
// mode, as a store's file is), in one fresh folder. A test
// hands each to a command or log-on and then asks whether any was changed
// or had files made beside it.
#ifndef ZQ_TESTSUPPORT_NOTSTOREFILES_H_
#define ZQ_TESTSUPPORT_NOTSTOREFILES_H_

#include <memory>
#include <string>
#include <vector>

#include "testsupport/FolderSnapshot.h"

namespace zqtest {

class NotStoreFiles {
 public:
  struct File {
    const char* what;
    std::string path;
    const char* reason;  // what the refusal says of it: "(empty)"
  };

  NotStoreFiles();  // under /tmp
  ~NotStoreFiles();
  NotStoreFiles(const NotStoreFiles&) = delete;
  NotStoreFiles& operator=(const NotStoreFiles&) = delete;

  const std::vector<File>& files() const { return files_; }
  // What changed since the files were made: a file whose bytes differ, a
  // file made beside one; empty when nothing did.
  std::string changes() const;

 private:
  std::string folder_;
  std::vector<File> files_;
  std::unique_ptr<FolderSnapshot> snapshot_;  // taken once the files are made
};

}  // namespace zqtest

#endif  // ZQ_TESTSUPPORT_NOTSTOREFILES_H_
