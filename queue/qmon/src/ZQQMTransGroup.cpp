/*
 * Names both statistics, then opens their shared channel; a refused port makes the whole init
 * fail.
 */
#include "queue/qmon/src/ZQQMTransGroup.h"

int ZQQMTransGroup::init(const char* queueName, int queueId, int sectionNum, int warningDepth, int port) {
  if (myGet.init(queueName, queueId, sectionNum, warningDepth) == 0) return 0;
  if (myPut.init(queueName, queueId, sectionNum, warningDepth) == 0) return 0;
  return myMsg.open(port) != 0 ? 1 : 0;
}
