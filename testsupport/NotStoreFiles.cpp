/*
 * Makes the three files in a new folder and takes the snapshot last, so that changes() reports
 * only what happened after the set-up.
 */
#include "testsupport/NotStoreFiles.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace zqtest {

namespace {

// A database of another program, closed: its log is gone, and its header
// says it keeps one.
void makeForeignDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE notes(text); INSERT INTO notes VALUES ('kept')", nullptr,
               nullptr, nullptr);
  sqlite3_close(db);
}

}  // namespace

NotStoreFiles::NotStoreFiles() {
  std::string pattern = "/tmp/zqnotstore-XXXXXX";
  // mkdtemp writes the name it chose into pattern. On failure folder_ stays empty, so the
  // destructor removes nothing and changes() answers "no folder".
  if (mkdtemp(pattern.data()) == nullptr) return;
  folder_ = pattern;
  files_ = {{"an empty file", folder_ + "/empty.db", "(empty)"},
            {"a text", folder_ + "/notes.db", "(file is not a database)"},
            {"another program's database", folder_ + "/other.db", "(another program's database)"}};
  std::ofstream(files_[0].path).flush();
  // The unnamed stream closes at the end of the statement, so the text is in the file before the
  // snapshot reads it.
  std::ofstream(files_[1].path) << "server = orders\nfolder = /var/orders\n";
  makeForeignDatabase(files_[2].path);
  snapshot_ = std::make_unique<FolderSnapshot>(folder_);
}

NotStoreFiles::~NotStoreFiles() {
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::string NotStoreFiles::changes() const { return snapshot_ != nullptr ? snapshot_->changes() : "no folder"; }

}  // namespace zqtest
