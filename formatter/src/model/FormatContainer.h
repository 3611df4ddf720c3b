// FormatContainer: one formatter's cache of format definitions by name, for
// one direction (input or output).
//
// The first request for a name resolves it to a format id in the database,
// builds the format object of its kind, has the format-definition loader
// fill it and keeps it for the container's life; later requests are answered
// from the cache, so a format is read from the database once per formatter.
// Nothing is evicted or reloaded: a definition changed in the database after
// its first use is not seen. A name that cannot be loaded leaves the cache
// unchanged and is asked of the database again next time.
#ifndef ZQ_FORMATTER_SRC_MODEL_FORMATCONTAINER_H_
#define ZQ_FORMATTER_SRC_MODEL_FORMATCONTAINER_H_

#include "formatter/src/model/FormatList.h"

class DbmsSession;
class Format;
class Formatter;

class FormatContainer {
 public:
  // Every load of this container goes through this session (not owned).
  explicit FormatContainer(DbmsSession* session) : session_(session) {}

  FormatContainer(const FormatContainer&) = delete;
  FormatContainer& operator=(const FormatContainer&) = delete;

  // The format of that name and direction (isInput 1 input, 0 output), its
  // reference count raised by one; null when the database does not know
  // the name or the load fails (nothing is raised here: the caller reports
  // the missing format).
  // Inline: the formatter asks for its formats by name message after
  // message, and nearly always finds them kept.
  Format* getOrLoad(Formatter* formatter, const char* name, int isInput) {
    Format* format = formats_.find(name);
    if (format == nullptr) format = resolveAndLoad(formatter, name, isInput);
    if (format != nullptr) format->addReference();
    return format;
  }

  // Keeps a format that was made and filled elsewhere (formats held in
  // memory) as if it had been loaded: 1, or 0 when the cache cannot take
  // it (the format is then still the caller's).
  int adopt(Format* format) { return formats_.append(format); }

  // Format i; null outside the cache.
  Format* get(int i) const { return formats_.at(i); }
  int count() const { return formats_.count(); }

 private:
  // The format of a name not kept yet, resolved in the database, loaded and
  // kept; null when that fails.
  Format* resolveAndLoad(Formatter* formatter, const char* name, int isInput);
  // A new format of the kind, filled by the loader; null when it cannot be
  // made or loaded.
  Format* load(Formatter* formatter, const char* name, int isInput, int formatId, int compoundInd);

  DbmsSession* session_;
  FormatList formats_;
};

#endif  // ZQ_FORMATTER_SRC_MODEL_FORMATCONTAINER_H_
