#ifndef ZQ_QUEUE_SRC_ZQQQUEUEERRORS_H_
#define ZQ_QUEUE_SRC_ZQQQUEUEERRORS_H_

// The queue errors: numbers from 0 down to -66, each with a fixed text.
// Numbers of -64 and below (the table's last entries included) all read "INVALID QUEUE ERROR NUMBER"; a
// positive number reads as no error.
enum ZQQError : int {
  kZQQNoError = 0,
  kZQQSectionInit = -4,
  kZQQSectionSize = -10,
  kZQQBadSession = -13,
  kZQQSectionCount = -15,
  kZQQOptions = -20,
  kZQQNoMemory = -22,
  kZQQIncompletePut = -26,
  kZQQFull = -28,
  kZQQEmpty = -29,
  kZQQPutLocked = -30,
  kZQQGetLocked = -31,
  kZQQLockNotGot = -32,  // the database could not give the call its lock in time
  kZQQUnexpected = -35,
  kZQQBadSequence = -36,
  kZQQTooManyPages = -40,
  kZQQNoPages = -41,
  kZQQPagesMismatch = -42,
  kZQQNullMessage = -49,
  kZQQNullRecord = -52,
  kZQQBadLength = -53,
  kZQQFormatting = -57,
  kZQQFetching = -58,
  kZQQInvalidNumber = -64,
  kZQQUnknown = -67,
};

// The text of a queue error number.
const char* zqqErrorText(int number);
// 2 (warning) for an empty or locked queue, else 4 (critical).
int zqqErrorSeverity(int number);

#endif  // ZQ_QUEUE_SRC_ZQQQUEUEERRORS_H_
