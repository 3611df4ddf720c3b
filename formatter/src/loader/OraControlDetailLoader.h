// Reads the settings of the output controls that are one stored record
// each: Default, Fix, Length, Case, Justify, Substring, Trim and UserExit
// (the ZQF_GET_DEFAULT ... ZQF_GET_EXIT functions), for the control objects
// that are built from a control id.
//
// Each writes into the caller's variables, which the caller clears first:
// integers, literal buffers of at least 128 bytes, single bytes, and the
// control name, of which the first 32 bytes are written without terminator
// (the caller's buffer is larger and zeroed; the caller trims it). Each
// returns 1 when the block ran and the function returned 0, else 0; the
// integers and the name may hold what the block wrote even then. An output
// that comes back NULL leaves its variable as the caller set it.
#ifndef ZQ_FORMATTER_SRC_LOADER_ORACONTROLDETAILLOADER_H_
#define ZQ_FORMATTER_SRC_LOADER_ORACONTROLDETAILLOADER_H_

#include "formatter/src/loader/FormatDbLoader.h"

class DbmsSession;

// The width of the control-name output of these blocks.
constexpr int kControlNameWidth = 32;

// A stored literal length outside 0..127, or longer than its hexadecimal
// text, fails the load (the value buffer stays cleared).
int oraGetDefault(DbmsSession* session, int controlId, int* valueLength, char* value, char* controlName);
int oraGetFix(DbmsSession* session, int controlId, int* valueLength, char* value, int* placeId, int* nullActionInd,
              char* controlName);
int oraGetLength(DbmsSession* session, int controlId, int* literalLength, char* literal, int* dataLength,
                 char* controlName);

int oraGetCase(DbmsSession* session, int controlId, int* caseId, char* controlName);
int oraGetJustify(DbmsSession* session, int controlId, int* justifyId, char* controlName);

// The pad or trim byte is the first byte of the stored hexadecimal text; an
// empty (or NULL) text leaves it as the caller set it. The substring start
// is 1-based, as stored.
int oraGetSubstring(DbmsSession* session, int controlId, char* padCharacter, int* start, int* length,
                    char* controlName);
int oraGetTrim(DbmsSession* session, int controlId, char* trimCharacter, int* trimId, char* controlName);

// The routine name goes into the first 32 bytes of exitRoutine (a buffer of
// at least 33 bytes, zeroed by the caller), trailing white space removed.
int oraGetExit(DbmsSession* session, int controlId, char* exitRoutine, char* controlName);

#endif  // ZQ_FORMATTER_SRC_LOADER_ORACONTROLDETAILLOADER_H_
