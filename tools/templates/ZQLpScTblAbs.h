// ZQLpScTblAbs: a list of named entries searched by name.
//
// Its items are ZQNamedItem pointers (append them as ZQNamedItem*, so the
// untyped pointer the list keeps is the interface's). The search is linear.
#ifndef ZQ_TOOLS_TEMPLATES_ZQLPSCTBLABS_H_
#define ZQ_TOOLS_TEMPLATES_ZQLPSCTBLABS_H_

#include "tools/templates/ZQLinkList.h"

class ZQLpScTblAbs : public virtual ZQLinkList {
 public:
  ZQLpScTblAbs() = default;
  ~ZQLpScTblAbs() override = default;

  // True when the item's name equals `key` byte for byte; an absent item,
  // name or key matches nothing.
  virtual bool match(void* item, const char* key) const;
  // The first item, from the head, that matches `key`; null when none.
  void* find(const char* key) const;
};

#endif  // ZQ_TOOLS_TEMPLATES_ZQLPSCTBLABS_H_
