// formatterMutex: the one lock of the formatter engine, held around every
// call into application code (user-type validation callbacks, user exits)
// and around math-expression parsing. The engine runs on its caller's
// thread only, so the lock does nothing; it marks where a threaded build
// would need one.
#ifndef ZQ_FORMATTER_SRC_BASE_FORMATTERMUTEX_H_
#define ZQ_FORMATTER_SRC_BASE_FORMATTERMUTEX_H_

class ZQMutex;

// The process-wide lock, alive until the process ends.
ZQMutex* formatterMutex();

#endif  // ZQ_FORMATTER_SRC_BASE_FORMATTERMUTEX_H_
