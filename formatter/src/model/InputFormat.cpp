#include "formatter/src/model/InputFormat.h"

#include <functional>

#include "formatter/src/base/FormatterErrorManager.h"

int InputFormat::checkProgress(const char* position) {
  if (lastPosition_ == nullptr || std::greater<const char*>()(position, lastPosition_)) {
    lastPosition_ = position;
    repeatCount_ = 0;
    return 0;
  }
  const int before = repeatCount_++;
  lastPosition_ = position;
  if (before <= kMaxRepeats) return 0;
  FormatterErrorManager::clearCurrent();
  FormatterErrorManager::raise(kFmtParseLoop, name());
  return kFmtParseLoop;
}

void InputFormat::resetProgress() {
  lastPosition_ = nullptr;
  repeatCount_ = 0;
}
