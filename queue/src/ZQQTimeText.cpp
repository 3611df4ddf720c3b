/*
 * Reuses the last text while the moment compares equal.
 */
#include "queue/src/ZQQTimeText.h"

const char* ZQQTimeText::of(const ZQDateTime& when) {
  if (myKnown && when.compare(myWhen) == 0) return myText.data();
  myKnown = when.asDisplayString(myText);
  // myKnown is now false, so the next call retries.
  if (!myKnown) return nullptr;
  myWhen = when;
  return myText.data();
}
