// ZQFunctionKeyPairCollection: the application's table of user-type
// validation callbacks, keyed by validation routine name.
//
// The application builds the table and keeps it alive as long as the
// formatter it was given to; the formatter only reads it. The pairs must be
// sorted by key in ascending byte order (as strcmp orders them), because
// the formatter finds a key by binary search; an unsorted table may miss a
// key that is present.
//
//   ZQFunctionKeyPair pairs[] = {{&dateChecks, "CHECK_DATE"}, {&idChecks, "CHECK_ID"}};
//   ZQFunctionKeyPairTable table = {nullptr, 2, pairs};
//   ZQFunctionKeyPairCollection callbacks(&table);
#ifndef ZQ_FORMATTER_SRC_TYPES_ZQFUNCTIONKEYPAIRCOLLECTION_H_
#define ZQ_FORMATTER_SRC_TYPES_ZQFUNCTIONKEYPAIRCOLLECTION_H_

class UserTypeCallbacks;

struct ZQFunctionKeyPair {
  UserTypeCallbacks* callbacks;
  const char* key;  // NUL-terminated routine name
};

struct ZQFunctionKeyPairTable {
  void* reserved;  // the application's own; never read by the formatter
  int count;
  ZQFunctionKeyPair* pairs;
};

class ZQFunctionKeyPairCollection {
 public:
  // A null table holds no pairs.
  explicit ZQFunctionKeyPairCollection(ZQFunctionKeyPairTable* table = nullptr) : table_(table) {}

  ZQFunctionKeyPairTable* table() const { return table_; }

 private:
  ZQFunctionKeyPairTable* table_;  // not owned
};

// The callbacks registered under the routine name; null for a null
// collection, an empty table or a name that is not a key.
UserTypeCallbacks* findUserTypeCallbacks(const ZQFunctionKeyPairCollection* collection, const char* routineName);

#endif  // ZQ_FORMATTER_SRC_TYPES_ZQFUNCTIONKEYPAIRCOLLECTION_H_
