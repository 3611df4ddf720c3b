// The entry point of a harness built without the fuzzing engine: runs the
// harness once on every file named, and on every file of every folder
// named, so that the ordinary test run replays the seeds and the inputs that
// once failed. Options (arguments starting with '-') are the fuzzing
// engine's and are passed over.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

int runFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int failures = 0;
  int runs = 0;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument.rfind("-", 0) == 0) continue;
    std::error_code error;
    if (std::filesystem::is_directory(argument, error)) {
      for (const auto& entry : std::filesystem::directory_iterator(argument)) {
        if (entry.is_regular_file()) failures += runFile(entry.path()), ++runs;
      }
    } else {
      failures += runFile(argument), ++runs;
    }
  }
  std::printf("%d inputs run\n", runs);
  return failures == 0 ? 0 : 1;
}
