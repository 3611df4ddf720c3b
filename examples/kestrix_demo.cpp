// Demo of the toolkit's foundation on the embedded default set-up: the
// options a queued message carries, round-tripped through their stored text
// form, stamped with the current universal time.
#include <cstdio>

#include "tools/datetime/ZQDateTime.h"
#include "tools/misc/OptionSet.h"
#include "tools/misc/ZQString.h"

int main() {
  OptionSet options;
  options.setOpt("APPL_GROUP", "ORDERS");
  options.setOpt("MSG_TYPE", "NEW_ORDER");

  OptionSet received;
  if (received.fromText(options.toText()) != 1) {
    std::fprintf(stderr, "option text did not round-trip\n");
    return 1;
  }

  ZQDateTime now;
  now.setNow(0);
  ZQString stamp;
  now.asDisplayString(stamp);

  std::printf("%s  %d options\n", stamp.data(), received.count());
  for (const char** tag = received.tagList(); tag && *tag; ++tag) {
    std::printf("  %s = %s\n", *tag, received.getOpt(*tag));
  }
  return 0;
}
