// Test support for the queue-manager back-end: a throw-away folder that is
// the current folder (where qinterop.cfg is read) and the queue managers'
// folder, with the default manager and "QM2" made, and helpers to write
// qinterop.cfg and to administer the managers.
#ifndef ZQ_QUEUE_QLV_QLVTESTSUPPORT_H_
#define ZQ_QUEUE_QLV_QLVTESTSUPPORT_H_

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "platform/mqi/QueueManagerAdmin.h"

namespace qlvtest {

class QueueManagerFolder : public ::testing::Test {
 protected:
  static constexpr char kDefaultManager[] = "default";
  static constexpr char kSecondManager[] = "QM2";

  void SetUp() override {
    char folder[] = "/tmp/zqqlvXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    dir_ = folder;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    setenv("ZQ_MQ_DIR", dir_.c_str(), 1);
    unsetenv("ZQ_MQ_DEFAULT_QMGR");
    for (const char* manager : {kDefaultManager, kSecondManager}) {
      ASSERT_TRUE(zqmq::QueueManagerAdmin::createManager(manager, &error_)) << error_;
    }
  }

  void TearDown() override {
    std::filesystem::current_path(previous_);
    unsetenv("ZQ_MQ_DIR");
    std::filesystem::remove_all(dir_);
  }

  std::unique_ptr<zqmq::QueueManagerAdmin> admin(const char* manager = kDefaultManager) {
    std::unique_ptr<zqmq::QueueManagerAdmin> admin;
    EXPECT_TRUE(zqmq::QueueManagerAdmin::open(manager, &admin, &error_)) << error_;
    return admin;
  }

  void defineQueue(const char* queue, int maxDepth = 100, const char* manager = kDefaultManager) {
    EXPECT_TRUE(admin(manager)->defineQueue(queue, maxDepth, &error_)) << error_;
  }

  void setAvailable(bool available, const char* manager = kDefaultManager) {
    EXPECT_TRUE(admin(manager)->setAvailable(available, &error_)) << error_;
  }

  static void writeInterop(const std::string& text) { std::ofstream("qinterop.cfg") << text; }

  std::string dir_;
  std::filesystem::path previous_;
  std::string error_;
};

}  // namespace qlvtest

#endif  // ZQ_QUEUE_QLV_QLVTESTSUPPORT_H_
