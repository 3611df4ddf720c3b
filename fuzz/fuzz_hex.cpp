// Hexadecimal text from the definition tables and from statements: the
// decoders never write past their buffers, whatever length is claimed, and
// what the server's encoder writes its decoder reads back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formatter/src/base/HexText.h"
#include "fuzz/FuzzInput.h"
#include "platform/dbserver/DbValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  int claimed = input.below(200) - 20;  // the stored length, negative ones included
  int outSize = input.below(64);
  std::string text = input.rest();
  // A guard byte on each side of the output shows any stray write.
  std::vector<char> out(static_cast<size_t>(outSize) + 2, '\x5a');
  hexToBytes(text.data(), static_cast<int>(text.size()), out.data() + 1, outSize, claimed);
  if (out.front() != '\x5a' || out.back() != '\x5a') std::abort();

  std::string bytes;
  if (zqdb::hexToBytes(text, &bytes) && bytes.size() * 2 != text.size()) std::abort();
  std::string again;
  if (!zqdb::hexToBytes(zqdb::bytesToHex(text), &again) || again != text) std::abort();
  return 0;
}
