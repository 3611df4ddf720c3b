// FileRecordReader: the records of a message input file.
//
// A record ends at its delimiter byte (taken from the file, not kept), at
// the end of the file, or after `limit` bytes, whichever comes first; a
// record cut at the limit leaves the rest of its line for the next read. Or
// every record has a fixed length, and a short last record is not delivered.
// Lengths are counts, never "up to a NUL".
#ifndef ZQ_TESTTOOL_CORE_FILERECORDREADER_H_
#define ZQ_TESTTOOL_CORE_FILERECORDREADER_H_

#include <fstream>
#include <string>

class FileRecordReader {
 public:
  // Opens an existing file from its start; false when it cannot be read.
  bool open(const std::string& path);
  void close() { file_.close(); }
  bool isOpen() const { return file_.is_open(); }

  // False at the end of the file: nothing more to read.
  bool readDelimited(int limit, unsigned char delimiter, std::string& record);
  bool readFixed(int length, std::string& record);

 private:
  bool atEnd() { return !file_.good() || file_.peek() == std::ifstream::traits_type::eof(); }

  std::ifstream file_;
};

#endif  // ZQ_TESTTOOL_CORE_FILERECORDREADER_H_
