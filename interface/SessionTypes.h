// The DBMS type codes behind the exported classes. Both builds of the object
// library export the same classes with the same signatures; the codes differ,
// and each build defines them in a source file of its own.
#ifndef ZQ_INTERFACE_SESSIONTYPES_H_
#define ZQ_INTERFACE_SESSIONTYPES_H_

struct SessionTypes {
  // What ZQDbms opens for connect data, and by session name for every kind
  // but the queue-manager kind.
  int databaseType;
  // The one type ZQDbms::isVandb answers true for.
  short vandbType;
  // The one type ZQQueue::isValidSessionType answers true for.
  short queueSessionType;
};

extern const SessionTypes kSessionTypes;

#endif  // ZQ_INTERFACE_SESSIONTYPES_H_
