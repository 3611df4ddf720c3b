// OptionSet: an ordered set of named text options (tag and value).
//
// Options travel inside stored queue messages in a one-string text form:
// each pair in set order as the tag, the byte 0x01, the value and the byte
// 0x02, with no count or terminator. Tags and values therefore never hold
// 0x01 or 0x02 (nor NUL): setOpt refuses them, so no value can smuggle
// extra options into the stored form. The text form is cached and rebuilt
// only after the pairs changed.
#ifndef ZQ_TOOLS_MISC_OPTIONSET_H_
#define ZQ_TOOLS_MISC_OPTIONSET_H_

#include <cstddef>
#include <iosfwd>

class ZQADR;
class ZQLinkList;
struct ZQLinkNode;
class ZQTagValue;

class OptionSet {
 public:
  static constexpr char kTagEnd = '\x01';
  static constexpr char kValueEnd = '\x02';

  // An empty set; invalid (every operation does nothing) when its list
  // cannot be made.
  OptionSet();
  // Copies of the other's pairs.
  OptionSet(const OptionSet& other);
  OptionSet& operator=(const OptionSet& other);
  virtual ~OptionSet();

  // Stream form: "[" modified "," count "," then each pair's form, "]".
  virtual int write(std::ostream& out) const;
  // Reads the stream form in place of the pairs; 1, or 0 with the stream's
  // fail state set.
  virtual int read(std::istream& in);
  // write() to standard output and a line end.
  virtual void print() const;
  // Writing: the type name "OptionSet" as a text item, then the body.
  virtual int transfer(ZQADR& adr);
  // The pair count as an int item, then each pair; reading replaces the
  // pairs. 1, or 0 when an item fails.
  virtual int transferBody(ZQADR& adr);

  // Sets the value of tag (in place when the tag exists, else appended).
  // -1 for an invalid set; 0 and nothing changed for an absent or empty tag
  // or value, one holding 0x01 or 0x02, or when no pair can be made; else 1.
  int setOpt(const char* tag, const char* value);
  // The value of tag, owned by the set and valid until that pair changes;
  // null for an invalid set, an absent or empty tag, or no such pair.
  const char* getOpt(const char* tag) const;
  // 1 when the pair was removed, 0 when there was none.
  int removeOpt(const char* tag);
  // Removes every pair.
  void clear();
  int count() const;
  // Null-terminated array of the tags in set order, owned by the set and
  // rebuilt at each call; null for an invalid set or when out of memory.
  const char** tagList();
  // The first pair whose tag equals tag byte for byte, or null.
  ZQTagValue* find(const char* tag) const;

  // The text form, owned by the set; null for an invalid or empty set.
  const char* toText();
  // Replaces the pairs by those of a text form (no duplicate check). 1, or
  // -1 for an absent or malformed text; pairs read before a fault stay.
  int fromText(const char* text);

  bool isValid() const { return valid_ != 0; }
  bool isModified() const { return modified_ != 0; }

 private:
  // Appends a new pair; false when it cannot be made.
  bool appendPair(const char* tag, const char* value);
  // Appends a pair filled by `fill`; deletes it and fails when fill does.
  template <typename Fill>
  bool appendFilledPair(Fill fill);
  void deletePairs();
  // Deletes node's pair and those after it.
  void deletePairsFrom(ZQLinkNode* node);
  void copyPairsOf(const OptionSet& other);

  int modified_;
  ZQLinkList* pairs_;
  const char** tagArray_;
  char* text_;
  size_t textSize_;  // bytes behind text_
  int valid_;
};

#endif  // ZQ_TOOLS_MISC_OPTIONSET_H_
