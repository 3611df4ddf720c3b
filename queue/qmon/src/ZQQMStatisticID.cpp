/*
 * Creates the identifier on first use; later calls return the same string.
 */
#include "queue/qmon/src/ZQQMStatisticID.h"

const ZQString& ZQQMStatisticID::instance() {
  static const ZQString identifier(kDefault);
  return identifier;
}
