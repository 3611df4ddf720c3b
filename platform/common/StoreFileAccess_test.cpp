#include "platform/common/StoreFileAccess.h"

#include <gtest/gtest.h>

namespace zqplatform {
namespace {

// The owner's log files take the store file's read permissions: read by
// whom the file lets read it, never by others, written by the owner always
// and by others only where the file and the log both let them.
TEST(SharedLogModeTest, TakesTheFilesReadPermissionsAndNeverWidensWrites) {
  const struct {
    mode_t file, log, shared;
  } cases[] = {
      {0644, 0600, 0644},   // shared after the log was made
      {0640, 0600, 0640},   // with the group only
      {0600, 0644, 0600},   // narrowed again
      {0444, 0444, 0644},   // a read-only file: its owner still writes the log
      {0664, 0644, 0644},   // group-writable file: the log is not made so
      {0664, 0664, 0664},   // ...but keeps what the engine made it with
      {0644, 0666, 0644},   // a log wider than the file is narrowed
      {0200, 0600, 0600},   // the owner reads his log, whatever the file's mode
      {04755, 0600, 0644},  // no bit but the permissions
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sharedLogMode(c.file, c.log), c.shared) << std::oct << "file " << c.file << ", log " << c.log;
  }
}

}  // namespace
}  // namespace zqplatform
