// Where a queue manager lives. A manager is one database file:
//   - a name that contains '/' is the path of that file;
//   - any other name N is the file N.qm in the folder named by the
//     environment variable ZQ_MQ_DIR, or in the current directory when it is
//     unset or empty. Such a name is letters, digits, '_', '-' and '.', and
//     does not begin with '.';
//   - a blank or empty name is the default manager: the name in the
//     environment variable ZQ_MQ_DEFAULT_QMGR, or "default" when it is unset
//     or blank.
// Trailing blanks of a name do not count (names travel blank-padded).
#ifndef ZQ_PLATFORM_MQI_QUEUEMANAGERPATH_H_
#define ZQ_PLATFORM_MQI_QUEUEMANAGERPATH_H_

#include <string>
#include <string_view>

namespace zqmq {

// The manager name that a connect names (trailing blanks dropped, the
// default manager's name for a blank one).
std::string effectiveManagerName(std::string_view name);

// The file of a manager name; false (and no path) for a name the rule refuses.
bool resolveQueueManagerPath(std::string_view name, std::string* path);

}  // namespace zqmq

#endif  // ZQ_PLATFORM_MQI_QUEUEMANAGERPATH_H_
