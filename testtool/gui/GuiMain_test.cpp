// The windows' tests run on the offscreen platform, in one application.
#include <QApplication>

#include "gtest/gtest.h"
#include "testtool/gui/HeapPolicy.h"

int main(int argc, char** argv) {
  SetLargeMessageHeapPolicy();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
