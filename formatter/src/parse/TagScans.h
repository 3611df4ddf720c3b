// TagScans: the tag positions found in the message of one compound parse,
// an index for each tagged format that searched it, kept until the next
// parse so that the records of a batch share one search of the message.
#ifndef ZQ_FORMATTER_SRC_PARSE_TAGSCANS_H_
#define ZQ_FORMATTER_SRC_PARSE_TAGSCANS_H_

#include <map>
#include <memory>
#include <utility>

class CompoundInputFormat;
class TagPositionIndex;

class TagScans {
 public:
  TagScans();
  ~TagScans();
  TagScans(const TagScans&) = delete;
  TagScans& operator=(const TagScans&) = delete;

  // The index of the format's leading literals over the bytes before end,
  // made when first asked for.
  TagPositionIndex& of(CompoundInputFormat& format, const char* end);
  // The memory of the places every index has found.
  long long memory() const;
  // Forgets every index: the next parse has a message of its own.
  void clear();

 private:
  struct Scan;
  std::map<std::pair<const CompoundInputFormat*, const char*>, std::unique_ptr<Scan>> scans_;
};

#endif  // ZQ_FORMATTER_SRC_PARSE_TAGSCANS_H_
