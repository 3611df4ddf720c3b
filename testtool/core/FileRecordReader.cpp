#include "testtool/core/FileRecordReader.h"

#include <algorithm>

bool FileRecordReader::open(const std::string& path) {
  file_.close();
  file_.clear();
  // Text and binary read alike on this platform: bytes as stored.
  file_.open(path, std::ios::in | std::ios::binary);
  return file_.is_open();
}

bool FileRecordReader::readDelimited(int limit, unsigned char delimiter, std::string& record) {
  record.clear();
  if (atEnd()) return false;
  // A record of at least one byte, so every read moves on.
  size_t most = static_cast<size_t>(std::max(limit, 1));
  while (record.size() < most) {
    int next = file_.get();
    if (next == std::ifstream::traits_type::eof()) break;
    if (static_cast<unsigned char>(next) == delimiter) break;
    record += static_cast<char>(next);
  }
  return true;
}

bool FileRecordReader::readFixed(int length, std::string& record) {
  record.assign(static_cast<size_t>(std::max(length, 0)), '\0');
  if (atEnd() || length <= 0) return false;
  file_.read(record.data(), length);
  if (file_.gcount() != length) {
    record.clear();
    return false;
  }
  return true;
}
