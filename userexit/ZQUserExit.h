// The user-exit interface between the formatter and the user-exit library.
//
// An exit routine computes the value of an output field. The formatter finds
// one by name through DllZQGetUserExitFuncPtrs, the one function the user-exit
// library exports; another build of the library that exports the same
// function with the same signatures can be put in its place.
//
// An exit receives the session the formatter runs on and the parsed-field
// context of the field being built (ZQParsedFields, defined by the
// formatter), and returns a ZQExitRet by value (see ZQExitRet.h for who
// allocates and frees its data). The optional clean-up routine runs after
// each successful exit call and returns 0 on success.
#ifndef ZQ_USEREXIT_ZQUSEREXIT_H_
#define ZQ_USEREXIT_ZQUSEREXIT_H_

#include "ZQExitRet.h"  // by bare name: installed beside this header

// The user-exit library is built with hidden symbols; only what carries this
// mark is visible to the libraries that load it.
#define ZQ_USEREXIT_API __attribute__((visibility("default")))

class DbmsSession;
class ZQParsedFields;

using ZQExitRoutine = ZQExitRet (*)(const DbmsSession& session, const ZQParsedFields& fields);
using ZQExitCleanupRoutine = long (*)();

// The name under which the formatter looks the function up.
inline constexpr const char* kZQUserExitLookupName = "DllZQGetUserExitFuncPtrs";

// Sets `exitRoutine` to the exit of that name (never null: an unknown name
// gets an exit that says so) and `cleanupRoutine` to its clean-up routine or
// null. Names are compared byte for byte.
extern "C" ZQ_USEREXIT_API void DllZQGetUserExitFuncPtrs(char* routineName, ZQExitRoutine& exitRoutine,
                                                         ZQExitCleanupRoutine& cleanupRoutine);
using ZQUserExitLookup = void (*)(char* routineName, ZQExitRoutine& exitRoutine, ZQExitCleanupRoutine& cleanupRoutine);

#endif  // ZQ_USEREXIT_ZQUSEREXIT_H_
