/*
 * Scans a text file for the first line that parseLine() accepts. init() settles the file name and
 * goes on to open(); find() then moves from data line to data line and hands the first word of
 * each to parseLine(), the hook for subclasses. The stream in_ carries the position between these
 * steps, and find() closes it at the end, so each search needs its own open().
 */
#include "tools/zqdb/ZQConfigFile.h"

#include <cstring>

#include "tools/misc/ZQCmdLine.h"

ZQConfigFile::ZQConfigFile(const char* usageText, const char* defaultFileName, const char* fileOption, char commentChar)
    : ZQConfigSource(usageText), comment_(commentChar), fileOption_(fileOption), fileName_(defaultFileName) {}

ZQConfigFile::~ZQConfigFile() { close(); }

int ZQConfigFile::init(int argc, char** argv) {
  ZQConfigSource::init(argc, argv);
  if (fileOption_.length() > 0 && argv != nullptr) {
    for (int i = 1; i + 1 < argc; ++i) {
      if (argv[i] != nullptr && fileOption_ == argv[i]) {
        fileName_ = argv[i + 1];
        break;
      }
    }
  }
  return open(nullptr);
}

int ZQConfigFile::open(const char* name) {
  if (name == nullptr && (fileName_.length() == 0 || fileName_ == "?")) return 1;
  if (name != nullptr) fileName_ = name;
  close();
  // Closing a stream keeps its state bits, so an end of file met by an earlier search is dropped
  // here.
  in_.clear();
  in_.open(fileName_.data(), std::ios::in | std::ios::binary);
  return !in_.fail() && !in_.bad() ? 1 : 0;
}

int ZQConfigFile::initFromCommandLine() {
  ZQCmdLine& commandLine = ZQCmdLine::instance();
  return init(commandLine.argc(), commandLine.argv());
}

int ZQConfigFile::find() {
  int found = 0;
  while (nextDataLine()) {
    ZQString word;
    word.read(in_);
    if (parseLine(word)) {
      found = 1;
      break;
    }
    if (!skipLine()) break;
  }
  close();
  return found;
}

int ZQConfigFile::nextDataLine() {
  if (!in_.good()) return 0;
  for (;;) {
    int next = in_.peek();
    // peek() gives characters as unsigned values; without the cast a comment character above 127
    // would not match where char is signed.
    if (next != static_cast<unsigned char>(comment_) && next != '\n') break;
    if (!skipLine()) return 0;
  }
  return in_.peek() != std::char_traits<char>::eof() ? 1 : 0;
}

int ZQConfigFile::skipLine() {
  int c;
  while ((c = in_.get()) != std::char_traits<char>::eof()) {
    if (c == '\n') return 1;
  }
  return 0;
}

int ZQConfigFile::parseLine(const ZQString&) { return 1; }

void ZQConfigFile::setFileOption(const char* text) { fileOption_ = text; }

void ZQConfigFile::close() {
  if (in_.is_open()) in_.close();
}
