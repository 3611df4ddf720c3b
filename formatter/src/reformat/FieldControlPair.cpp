/*
 * Stores null texts as empty strings, with hasValue_ keeping a null value apart from an empty one,
 * and compares names only.
 */
#include "formatter/src/reformat/FieldControlPair.h"

#include <cstring>

FieldControlPair::FieldControlPair(const char* name, const char* value)
    : name_(name != nullptr ? name : ""), value_(value != nullptr ? value : ""), hasValue_(value != nullptr) {}

int FieldControlPair::compare(const FieldControlPair& other) const {
  const int order = std::strcmp(name(), other.name());
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
