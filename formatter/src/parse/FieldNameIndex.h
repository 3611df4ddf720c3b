// Two-way map between the field names and field ids met while parsing.
//
// The field instance tree names fields both ways: the output side looks a
// field up by name, the debug and error texts want the name of an id. Each
// entry stands in two hash chains, one keyed by the name's 8-bit hash and
// one keyed by the low 8 bits of the id, so both look-ups are constant time
// on average. The first name given for an id stays; a later different name
// for the same id is refused.
#ifndef ZQ_FORMATTER_SRC_PARSE_FIELDNAMEINDEX_H_
#define ZQ_FORMATTER_SRC_PARSE_FIELDNAMEINDEX_H_

#include <string>

// 8-bit hash of a field name: from the last byte to the first,
// h = (byte XOR (h * 3)) modulo 256. A length of 0 hashes up to the NUL.
int fieldNameHash(const char* text, int length);

class FieldNameIndex {
 public:
  FieldNameIndex();
  ~FieldNameIndex();

  FieldNameIndex(const FieldNameIndex&) = delete;
  FieldNameIndex& operator=(const FieldNameIndex&) = delete;

  // Records (name, id). Returns 1 when the pair is new or already known,
  // 0 when the id is already taken by another name (or the name is null).
  int add(const char* name, int id);

  // The id of a name, or -1 when the name was never added.
  int idOf(const char* name) const;

  // The name of an id, or null when the id was never added. The text stays
  // valid until clear().
  const char* nameOf(int id) const;

  // Drops every entry.
  void clear();

 private:
  static constexpr int kBuckets = 256;

  struct Entry {
    std::string name;
    int id;
    Entry* nextByName;
    Entry* nextById;
  };

  static int idBucket(int id) { return static_cast<unsigned>(id) % kBuckets; }
  const Entry* findById(int id) const;

  Entry* byName_[kBuckets];
  Entry* byId_[kBuckets];
};

#endif  // ZQ_FORMATTER_SRC_PARSE_FIELDNAMEINDEX_H_
