// OutputControlDefList: the formatter's output-master controls by name.
//
// The output-side loaders list every output field definition under the name
// of its output-master control, and the output mapping finds the definition
// of a control that the formatter's rules name at run time. Entries do not
// own their definitions, except those the mapping loaded on demand and
// flagged (see flag).
//
//   if (list.find(name) == -1) { list.add(name, def); list.sort(); }
//
// find is a binary search: the loaders sort right after every add.
#ifndef ZQ_FORMATTER_SRC_MODEL_OUTPUTCONTROLDEFLIST_H_
#define ZQ_FORMATTER_SRC_MODEL_OUTPUTCONTROLDEFLIST_H_

#include <memory>
#include <string>
#include <vector>

class OutputFieldDef;

class OutputControlDefList {
 public:
  OutputControlDefList();
  ~OutputControlDefList();
  OutputControlDefList(const OutputControlDefList&) = delete;
  OutputControlDefList& operator=(const OutputControlDefList&) = delete;

  // Appends (a copy of the name, the definition), not owned; the list is
  // unsorted afterwards. A null name counts as empty.
  void add(const char* name, OutputFieldDef* definition);
  // Ascending by name, byte by byte; entries of equal names keep their
  // order. An empty list stays as it is.
  void sort();
  int isSorted() const { return sorted_; }
  // The lowest index whose name equals, or -1. The list must be sorted.
  int find(const char* name) const;

  int count() const { return static_cast<int>(entries_.size()); }
  // The definition of entry i; null when i is out of range.
  OutputFieldDef* get(int i) const;
  const char* name(int i) const;
  // Entry i owns its definition from now on; nothing when i is out of range.
  void flag(int i);

 private:
  struct Entry;

  std::vector<std::unique_ptr<Entry>> entries_;
  int sorted_ = 0;
};

#endif  // ZQ_FORMATTER_SRC_MODEL_OUTPUTCONTROLDEFLIST_H_
