// The queue interoperation file "qinterop.cfg", read from the current
// folder. It names the queue manager that queue-manager sessions connect to
// and carries per-queue settings for the queues opened on them:
//
//   QueueManager:QM1
//   ORDERS:SET_ALL_CONTEXT:5000:Y:OPT_PRIO:_QLV_MD_PRIORITY
//
// Fields are separated by ':'; there are no comments, and lines that match
// nothing are ignored. A line is the text up to a line feed, read in pieces
// of at most kPieceLength characters (a longer line counts as several).
#ifndef ZQ_QUEUE_QLV_QINTEROPFILE_H_
#define ZQ_QUEUE_QLV_QINTEROPFILE_H_

#include <string>
#include <utility>
#include <vector>

namespace qinterop {

constexpr char kFileName[] = "qinterop.cfg";
constexpr char kQueueManagerKey[] = "QueueManager";
// The name the client interface takes for the default queue manager.
constexpr char kDefaultQueueManager[] = " ";
constexpr int kPieceLength = 999;

// The name that the last line "key:name" of the file gives (the key at the
// start of the line, exact letter case; empty fields after the key are
// skipped, and a line with nothing after it gives the empty name). False,
// and *name untouched, when the file cannot be opened or has no such line.
bool readKeyValue(const char* path, const char* key, std::string* name);

// The non-empty fields of the first line of the file that begins with the
// queue name and ':', each with its position in the line (0 for the queue
// name). False when the file cannot be opened; true with no fields when it
// has no line for the queue.
using QueueFields = std::vector<std::pair<int, std::string>>;
bool readQueueLine(const char* path, const char* queueName, QueueFields* fields);

}  // namespace qinterop

#endif  // ZQ_QUEUE_QLV_QINTEROPFILE_H_
