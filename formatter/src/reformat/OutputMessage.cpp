#include "formatter/src/reformat/OutputMessage.h"

#include "formatter/src/base/FormatterErrorManager.h"

namespace {
constexpr int kBooleanFalseCode = 1038;
}

bool OutputMessage::addPartLength(int& sum, int partLength) {
  sum += partLength;
  const int code = FormatterErrorManager::currentNumber();
  if (code == 0 || code == kBooleanFalseCode) return true;
  sum = 0;
  return false;
}
