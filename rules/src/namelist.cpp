/*
 * Finds an id by name, ignoring letter case and trailing white space in the name sought. Entries
 * are appended unordered, so sort must run after the last add and before find, which returns the
 * first equal entry's id or -1.
 */
#include "rules/include/namelist.h"

namespace {

int compareEntries(const NameEntry* a, const NameEntry* b) { return a->compare(*b); }
int compareWithKey(const NameEntry* entry, const StringValue& key) { return entry->compare(key); }

}  // namespace

long NameList::find(const char* name) const {
  if (name == nullptr) return -1;
  StringValue key(name, 1, 1);
  long i = entries_.search(key, compareWithKey);
  if (i < 0) return -1;
  return entries_.at(entries_.firstEqual(i, key, compareWithKey))->id();
}

long NameList::add(const char* name, long id) {
  auto* entry = new NameEntry(name, id);
  if (!entries_.append(entry)) {
    delete entry;
    return -1;
  }
  return entries_.count();
}

void NameList::sort() { entries_.sort(compareEntries); }
