#include "formatter/src/model/FormatContainer.h"

#include <cstdio>
#include <memory>
#include <new>

#include "formatter/src/loader/FormatLoader.h"
#include "formatter/src/model/CompoundInputFormat.h"
#include "formatter/src/model/CompoundOutputFormat.h"
#include "formatter/src/model/FlatInputFormat.h"
#include "formatter/src/model/FlatOutputFormat.h"

namespace {

constexpr int kFlat = 0;
constexpr int kLastCompoundKind = 3;

// Makes a format of type T with the constructor arguments and fills it with
// the loader; null when either fails.
template <typename T, typename Fill, typename... Args>
Format* makeLoaded(Fill fill, Args... args) {
  std::unique_ptr<T> format(new (std::nothrow) T(args...));
  if (format == nullptr || fill(format.get()) != 1) return nullptr;
  return format.release();
}

}  // namespace

Format* FormatContainer::resolveAndLoad(Formatter* formatter, const char* name, int isInput) {
  if (name == nullptr) return nullptr;
  // Only a resolved name goes on: the id and kind start as "flat format 0"
  // so that a session of another DBMS type (-1) ends in a failing load,
  // and a kind out of range is refused before anything is built.
  int formatId = 0;
  int compoundInd = kFlat;
  if (fmtDbGetFormatId(session_, name, isInput, &formatId, &compoundInd) == 0) return nullptr;
  if (compoundInd < kFlat || compoundInd > kLastCompoundKind) return nullptr;
  Format* format = load(formatter, name, isInput, formatId, compoundInd);
  if (format == nullptr) return nullptr;
  if (formats_.append(format) == 0) {
    std::fprintf(stderr, "Add failed formatter/src/fmtcontainer %d\n", __LINE__);
    delete format;
    return nullptr;
  }
  return format;
}

Format* FormatContainer::load(Formatter* formatter, const char* name, int isInput, int formatId, int compoundInd) {
  DbmsSession* session = session_;
  FormatList* list = &formats_;
  if (isInput && compoundInd == kFlat) {
    return makeLoaded<FlatInputFormat>([session](FlatInputFormat* f) { return fmtDbLoadInFlat(f, session); }, name,
                                       formatId);
  }
  if (isInput) {
    return makeLoaded<CompoundInputFormat>(
        [session, list](CompoundInputFormat* f) { return fmtDbLoadInCompound(f, session, list); }, name, formatId,
        compoundInd);
  }
  if (compoundInd == kFlat) {
    return makeLoaded<FlatOutputFormat>(
        [formatter, session](FlatOutputFormat* f) { return fmtDbLoadOutFlat(formatter, f, session); }, name, formatId);
  }
  return makeLoaded<CompoundOutputFormat>(
      [formatter, session, list](CompoundOutputFormat* f) { return fmtDbLoadOutCompound(formatter, f, session, list); },
      name, formatId, compoundInd);
}
