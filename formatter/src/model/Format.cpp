/*
 * Cuts the name at 32 characters; the zero-filled buffer supplies the NUL.
 */
#include "formatter/src/model/Format.h"

#include <cstring>

Format::Format(const char* name, int32_t id) : id_(id) {
  if (name != nullptr) std::strncpy(name_, name, kNameSize - 1);
}
