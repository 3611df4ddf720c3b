// ZQNamedItem: an entry that a ZQLpScTblAbs finds by name.
#ifndef ZQ_TOOLS_TEMPLATES_ZQNAMEDITEM_H_
#define ZQ_TOOLS_TEMPLATES_ZQNAMEDITEM_H_

class ZQNamedItem {
 public:
  virtual ~ZQNamedItem() = default;
  // The entry's name; may be null.
  virtual const char* itemName() const = 0;
};

#endif  // ZQ_TOOLS_TEMPLATES_ZQNAMEDITEM_H_
