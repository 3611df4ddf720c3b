/*
 * Counts parses that end no further than the one before and raises the loop error when too many
 * follow each other.
 */
#include "formatter/src/model/InputFormat.h"

#include "formatter/src/base/FormatterErrorManager.h"

int InputFormat::checkRepeat(const char* position) {
  const int before = repeatCount_++;
  lastPosition_ = position;
  // The count is taken before the increment: repeats 1 to 201 see 0 to 200 and pass, and repeat
  // 202 sees 201 and trips.
  if (before <= kMaxRepeats) return 0;
  FormatterErrorManager::clearCurrent();
  FormatterErrorManager::raise(kFmtParseLoop, name());
  return kFmtParseLoop;
}
