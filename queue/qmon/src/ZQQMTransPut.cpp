/*
 * Records a written page as a put, through the shared recordAs.
 */
#include "queue/qmon/src/ZQQMTransPut.h"

void ZQQMTransPut::record(const ZQQMPagePosition& position, int resultCode) {
  recordAs(kTypePut, position, resultCode);
}
