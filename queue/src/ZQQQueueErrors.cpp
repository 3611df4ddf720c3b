/*
 * Turns queue error numbers into fixed English texts and into one of two severities. Both
 * functions work from the number alone: the text comes from a constant table indexed by the
 * negated number, the severity from a comparison with three named codes. Nothing here is modified
 * or allocated, so calls need no order and can run from several threads at once. The table's
 * positions are the contract with the numbers in the header, so an entry may be reworded freely
 * but not moved, removed or inserted in the middle.
 */
#include "queue/src/ZQQQueueErrors.h"

namespace {

// Indexed by the negated error number.
constexpr const char* kTexts[] = {
    "NO ERROR DETECTED",                                                     // 0
    "Invalid wrap count during put message",                                 // -1
    "Invalid wrap count during get message",                                 // -2
    "Error initializing a Queue segment",                                    // -3
    "Error initializing a Queue section",                                    // -4
    "Error initializing Queue",                                              // -5
    "Invalid offset used for balanced overlay",                              // -6
    "Unable to get Queue Section PUT Checkpoint",                            // -7
    "Unable to get Queue Section GET Checkpoint",                            // -8
    "Invalid message size at segment level put",                             // -9
    "Invalid message size at section level put",                             // -10
    "Invalid message size at queue level put",                               // -11
    "Invalid Queue Name given",                                              // -12
    "Bad Dbms Session",                                                      // -13
    "Bad or missing Queue control in ZQQ_CHARSTCS table",                    // -14
    "Unable to determine the number of sections in the Queue",               // -15
    "Unable to read option set while getting queue'd message",               // -16
    "Unable to load get message checkpoints",                                // -17
    "Unable to load put message checkpoints",                                // -18
    "Unable to set queue options at startup, check queue configuration",     // -19
    "FATAL ERROR: Cannot retrieve input message options",                    // -20
    "FATAL ERROR: Unable to retrieve message - bad message size",            // -21
    "FATAL ERROR: Memory Allocation Failed - Possibly out of memory",        // -22
    "FATAL ERROR: Unable to message determine header size",                  // -23
    "FATAL ERROR: Unable to determine column storage size",                  // -24
    "FATAL ERROR: Unable to determine column storage count",                 // -25
    "INTERNAL QUEUE ERROR: incomplete put",                                  // -26
    "INTERNAL SECTION ERROR: ran out of Q Recs while putting message",       // -27
    "Queue is full",                                                         // -28
    "Queue is empty",                                                        // -29
    "Queue has been locked for putting messages",                            // -30
    "Queue has been locked for getting messages",                            // -31
    "A deadlock may have occured - Rollback required",                       // -32
    "Put Queue Record in ZQQ_CNTL is missing",                               // -33
    "Get Queue Record in ZQQ_CNTL is missing",                               // -34
    "Unexpected error code from DBMS",                                       // -35
    "Message is corrupt: Invalid sequence number in multi-page message",     // -36
    "Corrupt put checkpoint returned",                                       // -37
    "Corrupt get checkpoint returned",                                       // -38
    "Corrupt page header returned",                                          // -39
    "Message is corrupt: Total message size greater than section size",      // -40
    "Message is corrupt: Total message pages set to zero or less",           // -41
    "Message is corrupt: Total pages does not match size of message",        // -42
    "INTERNAL ERROR: Wrong number of columns returned from message select",  // -43
    "INTERNAL ERROR: Wrong number of rows returned from message select",     // -44
    "Old wrap count on balanced put, message discarded",                     // -45
    "Old offset on balanced put, message discarded",                         // -46
    "BALANCED PUT ERROR: High wrap count",                                   // -47
    "BALANCED PUT ERROR: High offset",                                       // -48
    "Null Input Message",                                                    // -49
    "Attempt to put a balanced message into an invalid section",             // -50
    "INTERNAL QUEUE ERROR: null raw input message",                          // -51
    "Null ZQMSGSTRUCT on balanced put",                                      // -52
    "Bad size on input message",                                             // -53
    "BALANCED PUT ERROR: Attempt to put into non-existant section",          // -54
    "NO MORE RESULTS",                                                       // -55
    "BAD DATABASE SESSION HANDLE",                                           // -56
    "ERROR FORMATTING SQL COMMAND",                                          // -57
    "ERROR FETCHING RESULTS FROM PROCESSING ",                               // -58
    "ERROR  RESULTS FROM PROCESSING ",                                       // -59
    "ERROR  NO RESULT ROWS FOUND",                                           // -60
    "ERROR  WHILE FETCHING NEXTROW ",                                        // -61
    "ERROR  INVALID GROUP STATUS DETECTED ",                                 // -62
    "ERROR  INVALID GROUP COUNT DETECTED ",                                  // -63
    "INVALID QUEUE ERROR NUMBER",                                            // -64
    "ERROR BINDING RETURN PARAMETERS",                                       // -65
    "RECURSION ERROR EXCEEDED",                                              // -66
};
// The array takes its length from its initializer, so a dropped or doubled line would still
// compile and shift the text of every number after it. With the entry for -28 gone, for example, a
// full queue would read "Queue is empty". Numbers 0 to -66 make 67 entries. The check sees only
// the count: two entries swapped would pass it, so keep the trailing number comments in step with
// the lines.
static_assert(sizeof kTexts / sizeof kTexts[0] == 67, "one text per number from 0 to -66");

}  // namespace

// Accepts any int, since both ends of the range are dealt with before the table is indexed, and so
// never returns null. The result points to a string literal: it stays valid for the whole run, and
// the caller must neither free nor change it.
const char* zqqErrorText(int number) {
  // A positive number would become a negative index once negated, so it is answered here with the
  // entry for 0.
  if (number > 0) return kTexts[0];
  // The texts after it name no number an error is recorded with.
  if (number <= kZQQInvalidNumber) return kTexts[-kZQQInvalidNumber];
  // Only 0 down to -63 get this far, so the index lies between 0 and 63; -29 reads kTexts[29],
  // "Queue is empty". The test above must stay ahead of this line: it keeps a number such as -67
  // from reading past the end, and the smallest int from being negated, which would overflow.
  return kTexts[-number];
}

// Looks at the number as given, without the range limits the text lookup applies, so unknown
// numbers take the critical value too.
int zqqErrorSeverity(int number) {
  // The three codes are matched one by one, not as a range, so their neighbours stay critical:
  // -29, -30 and -31 give 2, while -28 (queue full) and -32 (lock not got) give 4. Zero has no
  // case of its own and also gives 4, so a caller has to test for "no error" before asking for a
  // severity. A new code that should count as a warning must be added to this condition.
  return number == kZQQEmpty || number == kZQQPutLocked || number == kZQQGetLocked ? 2 : 4;
}
