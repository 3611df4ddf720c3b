// FileRecordReader: the records of a message input file.
//
// A record ends at its delimiter byte (taken from the file, not kept), at
// the end of the file, or after `limit` bytes, whichever comes first; a
// record cut at the limit leaves the rest of its line for the next read. Or
// every record has a fixed length, and a short last record is not delivered.
// Lengths are counts, never "up to a NUL".
//
// Only a regular file is read. The name is opened without waiting (a named
// pipe with no writer would hold the open until one came) and what was
// opened is looked at through its descriptor, never by name first: a
// folder, a pipe, a device or a socket is refused as what it is, and a file
// the user may not read says whose it is and its mode.
#ifndef ZQ_TESTTOOL_CORE_FILERECORDREADER_H_
#define ZQ_TESTTOOL_CORE_FILERECORDREADER_H_

#include <string>
#include <vector>

class FileRecordReader {
 public:
  FileRecordReader() = default;
  ~FileRecordReader() { close(); }
  FileRecordReader(const FileRecordReader&) = delete;
  FileRecordReader& operator=(const FileRecordReader&) = delete;

  // Opens an existing regular file from its start. When it cannot, false,
  // and `refusal` says why in a sentence for the user, or is left empty
  // when the file is not there.
  bool open(const std::string& path, std::string& refusal);
  void close();
  bool isOpen() const { return fd_ >= 0; }

  // False at the end of the file: nothing more to read.
  bool readDelimited(int limit, unsigned char delimiter, std::string& record);
  bool readFixed(int length, std::string& record);

 private:
  // Reads on into the buffer when it is used up; false at the end of the
  // file (a failed read ends it too).
  bool fill();
  bool atEnd() { return at_ == buffer_.size() && !fill(); }

  int fd_ = -1;
  std::vector<char> buffer_;
  size_t at_ = 0;  // the next byte of buffer_ to hand out
};

#endif  // ZQ_TESTTOOL_CORE_FILERECORDREADER_H_
