/*
 * Keeps output field definitions by name in a vector that is sorted for binary search. A caller
 * adds, sorts and then finds; the index found serves get, name and flag. Sorting can move entries,
 * so an index from before an add and sort may mean another entry afterwards.
 */
#include "formatter/src/model/OutputControlDefList.h"

#include <algorithm>
#include <cstring>

#include "formatter/src/model/OutputFieldDef.h"

struct OutputControlDefList::Entry {
  Entry(const char* entryName, OutputFieldDef* def) : name(entryName != nullptr ? entryName : ""), definition(def) {}
  ~Entry() {
    // Only flagged entries delete their definition; the others leave it to its owner elsewhere.
    if (owned) delete definition;
  }
  int owned = 0;
  std::string name;
  OutputFieldDef* definition;
};

OutputControlDefList::OutputControlDefList() = default;
// Defined here, where Entry is complete, because destroying the vector deletes the entries.
OutputControlDefList::~OutputControlDefList() = default;

void OutputControlDefList::add(const char* name, OutputFieldDef* definition) {
  entries_.push_back(std::make_unique<Entry>(name, definition));
  sorted_ = 0;
}

void OutputControlDefList::sort() {
  if (entries_.empty()) return;
  // Only the pointers move, so no entry is destroyed and no owned definition is lost. Stability
  // keeps the first one added in front among equal names, and that is the one find returns.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const std::unique_ptr<Entry>& a, const std::unique_ptr<Entry>& b) { return a->name < b->name; });
  sorted_ = 1;
}

int OutputControlDefList::find(const char* name) const {
  const std::string key = name != nullptr ? name : "";
  auto found = std::lower_bound(entries_.begin(), entries_.end(), key,
                                [](const std::unique_ptr<Entry>& e, const std::string& k) { return e->name < k; });
  // lower_bound gives the first name not less than the key: with A and C listed, B lands on C and
  // has to be refused.
  if (found == entries_.end() || (*found)->name != key) return -1;
  return static_cast<int>(found - entries_.begin());
}

OutputFieldDef* OutputControlDefList::get(int i) const {
  if (i < 0 || i >= count()) return nullptr;
  return entries_[i]->definition;
}

const char* OutputControlDefList::name(int i) const {
  if (i < 0 || i >= count()) return nullptr;
  return entries_[i]->name.c_str();
}

void OutputControlDefList::flag(int i) {
  if (i >= 0 && i < count()) entries_[i]->owned = 1;
}
