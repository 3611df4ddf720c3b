/*
 * Supplies the defaults of a configuration source: "-h" shows the usage text, and apart from that
 * each step just reports success with 1, so a subclass overrides only what it needs.
 */
#include "tools/zqdb/ZQConfigSource.h"

#include <cstring>
#include <iostream>

ZQConfigSource::ZQConfigSource(const char* usageText) : usage_(usageText) {}

ZQConfigSource::~ZQConfigSource() = default;

int ZQConfigSource::init(int argc, char** argv) {
  for (int i = 1; i < argc && argv != nullptr; ++i) {
    if (argv[i] != nullptr && std::strcmp(argv[i], "-h") == 0) {
      usage();
      break;
    }
  }
  return 1;
}

int ZQConfigSource::open(const char*) { return 1; }

int ZQConfigSource::initFromCommandLine() { return 1; }

int ZQConfigSource::configure(void*) { return 1; }

void ZQConfigSource::usage() {
  if (usage_.length() > 0) std::cerr << usage_.data() << '\n';
}
