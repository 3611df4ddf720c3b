/*
 * Finds callbacks by binary search over the application's pairs, with compareKey receiving the
 * sought name first and the table entry second, as bsearch passes them.
 */
#include "formatter/src/types/ZQFunctionKeyPairCollection.h"

#include <cstdlib>
#include <cstring>

namespace {

// An absent key sorts below every name.
int compareKey(const void* name, const void* element) {
  const char* key = static_cast<const ZQFunctionKeyPair*>(element)->key;
  // A result of 1 sends the search onwards, so entries without a key belong at the front of the
  // table.
  if (key == nullptr) return 1;
  return std::strcmp(static_cast<const char*>(name), key);
}

}  // namespace

UserTypeCallbacks* findUserTypeCallbacks(const ZQFunctionKeyPairCollection* collection, const char* routineName) {
  if (collection == nullptr || routineName == nullptr) return nullptr;
  const ZQFunctionKeyPairTable* table = collection->table();
  if (table == nullptr || table->pairs == nullptr || table->count <= 0) return nullptr;
  const void* found = std::bsearch(routineName, table->pairs, static_cast<std::size_t>(table->count),
                                   sizeof(ZQFunctionKeyPair), compareKey);
  return found != nullptr ? static_cast<const ZQFunctionKeyPair*>(found)->callbacks : nullptr;
}
