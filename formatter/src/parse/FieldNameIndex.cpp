#include "formatter/src/parse/FieldNameIndex.h"

#include <cstring>

namespace {

// Field names are short and a chain holds few of them: a plain loop beats
// a call to the library's compare.
bool sameBytes(const char* a, const char* b, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

int fieldNameHash(const char* text, int length) {
  if (text == nullptr) return 0;
  if (length <= 0) length = static_cast<int>(std::strlen(text));
  unsigned h = 0;
  for (int i = length - 1; i >= 0; --i) {
    h = (static_cast<unsigned char>(text[i]) ^ (h * 3)) % 256;
  }
  return static_cast<int>(h);
}

FieldNameIndex::FieldNameIndex() {
  for (int i = 0; i < kBuckets; ++i) {
    byName_[i] = nullptr;
    byId_[i] = nullptr;
  }
}

FieldNameIndex::~FieldNameIndex() { clear(); }

const FieldNameIndex::Entry* FieldNameIndex::findById(int id) const {
  for (const Entry* e = byId_[idBucket(id)]; e != nullptr; e = e->nextById) {
    if (e->id == id) return e;
  }
  return nullptr;
}

int FieldNameIndex::add(const char* name, int id) {
  if (name == nullptr) return 0;
  if (const Entry* known = findById(id)) return known->name == name ? 1 : 0;

  int nameBucket = fieldNameHash(name, 0);
  Entry* e = new Entry{name, id, byName_[nameBucket], byId_[idBucket(id)]};
  byName_[nameBucket] = e;
  byId_[idBucket(id)] = e;
  return 1;
}

int FieldNameIndex::idOf(const char* name) const {
  if (name == nullptr) return -1;
  // Every read of a field by name comes here: the name is measured once
  // and compared by length first.
  const std::size_t length = std::strlen(name);
  for (const Entry* e = byName_[fieldNameHash(name, static_cast<int>(length))]; e != nullptr; e = e->nextByName) {
    if (e->name.size() == length && sameBytes(e->name.data(), name, length)) return e->id;
  }
  return -1;
}

const char* FieldNameIndex::nameOf(int id) const {
  const Entry* e = findById(id);
  return e != nullptr ? e->name.c_str() : nullptr;
}

void FieldNameIndex::clear() {
  for (int i = 0; i < kBuckets; ++i) {
    Entry* e = byName_[i];
    while (e != nullptr) {
      Entry* next = e->nextByName;
      delete e;
      e = next;
    }
    byName_[i] = nullptr;
    byId_[i] = nullptr;
  }
}
