// NameList: the ids that the database gave for application group names or
// message type names, remembered for the engine's lifetime. Names compare
// ignoring letter case, with trailing white space cut. The engine adds a
// name only after a search missed it and sorts the list right after, so a
// list is sorted whenever it is searched and holds each name once.
#ifndef ZQ_RULES_INCLUDE_NAMELIST_H_
#define ZQ_RULES_INCLUDE_NAMELIST_H_

#include "rules/include/PointerArray.h"
#include "rules/include/StringValue.h"

class NameEntry : public StringValue {
 public:
  NameEntry(const char* name, long id) : StringValue(name, 1, 1), id_(id) {}
  long id() const { return id_; }

 private:
  long id_;
};

class NameList {
 public:
  // The id of the name; -1 when it is not in the list (and for null).
  long find(const char* name) const;
  // Appends an entry (the list is then unsorted); the new number of
  // entries, or -1 when it could not be added.
  long add(const char* name, long id);
  void sort();
  long count() const { return entries_.count(); }

 private:
  PointerArray<NameEntry> entries_;
};

#endif  // ZQ_RULES_INCLUDE_NAMELIST_H_
