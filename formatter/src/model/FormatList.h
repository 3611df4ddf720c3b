// FormatList: the formats of one format container, owned, in the order they
// were added. The compound loaders add the formats of components here too,
// so that they live as long as the formats that point at them.
#ifndef ZQ_FORMATTER_SRC_MODEL_FORMATLIST_H_
#define ZQ_FORMATTER_SRC_MODEL_FORMATLIST_H_

#include <cstring>

#include "formatter/src/model/Format.h"

class FormatList {
 public:
  static constexpr int kInitialCapacity = 20;

  FormatList();
  ~FormatList();
  FormatList(const FormatList&) = delete;
  FormatList& operator=(const FormatList&) = delete;

  // Takes the format: 1 when added; 0 for a null format or when the list
  // cannot grow (the format is then still the caller's).
  int append(Format* format);
  int count() const { return count_; }
  // Format i; null outside the list.
  Format* at(int i) const;
  // The first format whose name equals the name byte for byte (as far as
  // a format keeps it: 32 characters); null when none does. Inline: a
  // formatter looks its formats up by name for every message it parses or
  // builds, mostly the one it found last, which is tried first.
  Format* find(const char* name) const {
    if (lastFound_ != nullptr && name != nullptr && sameName(lastFound_, name)) return lastFound_;
    return search(name);
  }
  // The first format with that id; null when none.
  Format* findById(int32_t id) const;
  // Takes the format out of the list without deleting it (it becomes the
  // caller's); 1 when it was there, else 0.
  int remove(Format* format);

 private:
  static bool sameName(const Format* format, const char* name) {
    return std::strncmp(format->name(), name, Format::kNameSize - 1) == 0;
  }
  // find() through the whole list; remembers what it found.
  Format* search(const char* name) const;
  // Doubles the capacity: the new capacity, or 0 (list unchanged) when no
  // memory is left.
  int grow();

  Format** formats_;
  int capacity_;
  int count_ = 0;
  // The format the last search found, which is still the first of its
  // name: formats are only appended, and a removed one is forgotten here.
  mutable Format* lastFound_ = nullptr;
};

#endif  // ZQ_FORMATTER_SRC_MODEL_FORMATLIST_H_
