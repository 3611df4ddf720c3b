/*
 * Marks recorded pages as reads and leaves all counting to recordAs.
 */
#include "queue/qmon/src/ZQQMTransGet.h"

void ZQQMTransGet::record(const ZQQMPagePosition& position, int resultCode) {
  recordAs(kTypeGet, position, resultCode);
}
