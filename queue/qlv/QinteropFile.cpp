#include "queue/qlv/QinteropFile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace qinterop {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Calls visit(line) for each line of the file until it returns false; the
// line is without its line end. False when the file cannot be opened.
template <typename Visit>
bool forEachLine(const char* path, Visit visit) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "r"));
  if (!file) return false;
  char piece[kPieceLength + 1];
  while (std::fgets(piece, sizeof piece, file.get()) != nullptr) {
    std::string_view line(piece);
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!visit(line)) break;
  }
  return true;
}

// The line's text after "prefix:", when the line begins with it.
bool afterPrefix(std::string_view line, std::string_view prefix, std::string_view* rest) {
  if (line.size() <= prefix.size() || line.substr(0, prefix.size()) != prefix || line[prefix.size()] != ':') {
    return false;
  }
  *rest = line.substr(prefix.size() + 1);
  return true;
}

}  // namespace

bool readKeyValue(const char* path, const char* key, std::string* name) {
  bool found = false;
  forEachLine(path, [&](std::string_view line) {
    std::string_view rest;
    if (!afterPrefix(line, key, &rest)) return true;
    rest.remove_prefix(std::min(rest.find_first_not_of(':'), rest.size()));
    *name = std::string(rest.substr(0, rest.find(':')));
    found = true;
    return true;  // every matching line is applied: the last one wins
  });
  return found;
}

bool readQueueLine(const char* path, const char* queueName, QueueFields* fields) {
  fields->clear();
  return forEachLine(path, [&](std::string_view line) {
    std::string_view rest;
    if (!afterPrefix(line, queueName, &rest)) return true;
    fields->emplace_back(0, queueName);
    for (int position = 1;; ++position) {
      size_t end = rest.find(':');
      std::string_view field = rest.substr(0, end);
      if (!field.empty()) fields->emplace_back(position, std::string(field));
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
    return false;  // the first line for the queue applies
  });
}

}  // namespace qinterop
