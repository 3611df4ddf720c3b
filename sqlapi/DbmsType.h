#ifndef ZQ_SQLAPI_DBMSTYPE_H_
#define ZQ_SQLAPI_DBMSTYPE_H_

// The DBMS type codes that select a session's implementation. Each build of
// the object library implements some of them (its session dispatch); every
// dispatch knows the others and answers them with no implementation.
enum DbmsType : int {
  kDbmsSybase = 1,
  kDbmsSybase2 = 2,
  kDbmsOracle = 3,
  kDbmsReserved4 = 4,
  kDbmsReserved5 = 5,
  kDbmsQueueManager = 6,  // never gets a queue-monitor pool
};

#endif  // ZQ_SQLAPI_DBMSTYPE_H_
