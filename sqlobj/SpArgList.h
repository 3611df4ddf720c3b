// SpArgList: the arguments of a stored-function call, by position.
#ifndef ZQ_SQLOBJ_SPARGLIST_H_
#define ZQ_SQLOBJ_SPARGLIST_H_

#include <memory>
#include <vector>

#include "sqlobj/SpArg.h"

class SpArgList {
 public:
  // Takes ownership of the arguments; an empty list is kept empty.
  void attach(std::vector<std::unique_ptr<SpArg>> args) { args_ = std::move(args); }

  int count() const { return static_cast<int>(args_.size()); }
  // Argument i: the first for a negative index, the last for one past the
  // end, null when the list is empty.
  SpArg* at(int i) const;

 private:
  std::vector<std::unique_ptr<SpArg>> args_;
};

#endif  // ZQ_SQLOBJ_SPARGLIST_H_
