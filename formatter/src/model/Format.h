// Format: the in-memory form of one format definition of the database.
//
// A format is made empty by its formatter's format container, filled once by
// the format-definition loader (which sets the loaded flag) and kept until
// the container goes. Input formats drive the parse, output formats the
// building of output messages.
#ifndef ZQ_FORMATTER_SRC_MODEL_FORMAT_H_
#define ZQ_FORMATTER_SRC_MODEL_FORMAT_H_

#include <cstdint>

class Format {
 public:
  static constexpr int kNameSize = 33;  // up to 32 characters and a NUL

  // The name is copied; a longer name is cut at 32 characters, a null name
  // counts as empty.
  Format(const char* name, int32_t id);
  virtual ~Format() = default;

  Format(const Format&) = delete;
  Format& operator=(const Format&) = delete;

  // 1 for a compound format, 0 for a flat one.
  virtual int isCompound() const = 0;

  int32_t id() const { return id_; }
  const char* name() const { return name_; }
  int loaded() const { return loaded_; }
  void setLoaded(int loaded) { loaded_ = loaded; }
  // Counted by the container on every request that finds the format.
  int referenceCount() const { return referenceCount_; }
  void addReference() { ++referenceCount_; }

 private:
  int32_t id_;
  int loaded_ = 0;
  int referenceCount_ = 0;
  char name_[kNameSize] = {};
};

#endif  // ZQ_FORMATTER_SRC_MODEL_FORMAT_H_
