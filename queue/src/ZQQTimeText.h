#ifndef ZQ_QUEUE_SRC_ZQQTIMETEXT_H_
#define ZQ_QUEUE_SRC_ZQQTIMETEXT_H_

#include "tools/datetime/ZQDateTime.h"
#include "tools/misc/ZQString.h"

// The display text (MM/DD/YYYY HH:MM:SS) of the time stamps a put writes,
// kept for the moment it was made from. Every put stamps its pages and its
// archive information with the clock's current second, and making the text
// through the date's stream form costs more than the rest of the queue's
// own work on a put; the puts of one second share one text.
class ZQQTimeText {
 public:
  // The display text of `when`, owned here and valid until the next call;
  // null when it cannot be made.
  const char* of(const ZQDateTime& when);

 private:
  ZQDateTime myWhen;
  ZQString myText;
  bool myKnown = false;  // myText is the text of myWhen
};

#endif  // ZQ_QUEUE_SRC_ZQQTIMETEXT_H_
