// Marks what the object library shows to applications. The library is
// built with hidden symbols; only declarations marked ZQ_EXPORT are visible
// in it.
//
// The public headers (this one, ZQDbms.h, ZQFormatter.h, ZQQueue.h, ZQRule.h,
// ZQRuleRecords.h and the rule manager's ZQMgrRule.h) include one another by
// bare name, so that they work
// the same from the source tree and from an installed include/kestrix/.
#ifndef ZQ_INTERFACE_ZQEXPORT_H_
#define ZQ_INTERFACE_ZQEXPORT_H_

#define ZQ_EXPORT __attribute__((visibility("default")))

#endif  // ZQ_INTERFACE_ZQEXPORT_H_
