/*
 * Adds part lengths into a message's sum, which a current error other than a false boolean resets
 * to 0.
 */
#include "formatter/src/reformat/OutputMessage.h"

#include "formatter/src/base/FormatterErrorManager.h"

namespace {}

bool OutputMessage::addPartLength(int& sum, int partLength) {
  sum += partLength;
  const int code = FormatterErrorManager::currentNumber();
  if (code == 0 || code == kFmtBooleanFalse) return true;
  sum = 0;
  return false;
}
