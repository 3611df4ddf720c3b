// Marks what the object library shows to applications. The library is
// built with hidden symbols; only declarations marked ZQ_EXPORT are visible
// in it.
#ifndef ZQ_INTERFACE_ZQEXPORT_H_
#define ZQ_INTERFACE_ZQEXPORT_H_

#define ZQ_EXPORT __attribute__((visibility("default")))

#endif  // ZQ_INTERFACE_ZQEXPORT_H_
