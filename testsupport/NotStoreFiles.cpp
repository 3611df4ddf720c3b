#include "testsupport/NotStoreFiles.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace zqtest {

namespace {

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
  if (mkdtemp(pattern.data()) == nullptr) return;
  folder_ = pattern;
  files_ = {{"an empty file", folder_ + "/empty.db", "(empty)"},
            {"a text", folder_ + "/notes.db", "(file is not a database)"},
            {"another program's database", folder_ + "/other.db", "(another program's database)"}};
  std::ofstream(files_[0].path).flush();
  std::ofstream(files_[1].path) << "server = orders\nfolder = /var/orders\n";
  makeForeignDatabase(files_[2].path);
  for (const File& file : files_) bytes_.push_back(contentOf(file.path));
}

NotStoreFiles::~NotStoreFiles() {
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::string NotStoreFiles::changes() const {
  std::string changed;
  for (size_t i = 0; i < files_.size(); ++i) {
    if (contentOf(files_[i].path) != bytes_[i]) changed += files_[i].path + " changed; ";
  }
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    bool made = true;
    for (const File& file : files_) made = made && entry.path() != file.path;
    if (made) changed += entry.path().string() + " made; ";
  }
  return changed;
}

}  // namespace zqtest
