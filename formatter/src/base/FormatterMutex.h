// formatterMutex: the one lock of the formatter engine, held around every
// call into application code (user-type validation callbacks, user exits)
// and around math-expression parsing. The engine runs on its caller's
// thread only, so the lock does nothing; it marks where a threaded build
// would need one.
#ifndef FORMATTER_SRC_FORMATTERMUTEX_H_
#define FORMATTER_SRC_FORMATTERMUTEX_H_

class ZQMutex;

// The process-wide lock, alive until the process ends.
ZQMutex* formatterMutex();

#endif  // FORMATTER_SRC_FORMATTERMUTEX_H_
