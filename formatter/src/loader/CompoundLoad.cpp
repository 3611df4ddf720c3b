#include "formatter/src/loader/CompoundLoad.h"

#include <new>

#include "formatter/src/model/CompoundInputFormat.h"
#include "formatter/src/model/CompoundOutputFormat.h"
#include "formatter/src/model/FlatInputFormat.h"
#include "formatter/src/model/FlatOutputFormat.h"
#include "formatter/src/model/FormatList.h"

namespace {

// What differs between the input and the output direction: the classes
// made for component formats and the loaders that fill them.
struct InputSide {
  const CompoundLoadSteps& steps;
  DbmsSession* session;
  FormatList* formats;

  Format* make(const FormatComponent& c) const {
    if (c.compoundInd == 0) return new (std::nothrow) FlatInputFormat(c.formatName, c.componentFormatId);
    return new (std::nothrow) CompoundInputFormat(c.formatName, c.componentFormatId, c.compoundInd);
  }
  // By the class of the format, which a format found by id may have from
  // another row than this one.
  int load(Format* format) const {
    if (format->isCompound()) {
      return loadInCompoundWith(steps, static_cast<CompoundInputFormat*>(format), session, formats);
    }
    return steps.loadInFlat(static_cast<FlatInputFormat*>(format), session);
  }
};

struct OutputSide {
  const CompoundLoadSteps& steps;
  Formatter* formatter;
  DbmsSession* session;
  FormatList* formats;

  Format* make(const FormatComponent& c) const {
    if (c.compoundInd == 0) return new (std::nothrow) FlatOutputFormat(c.formatName, c.componentFormatId);
    return new (std::nothrow) CompoundOutputFormat(c.formatName, c.componentFormatId, c.compoundInd);
  }
  int load(Format* format) const {
    if (format->isCompound()) {
      return loadOutCompoundWith(steps, formatter, static_cast<CompoundOutputFormat*>(format), session, formats);
    }
    FlatOutputFormat* flat = static_cast<FlatOutputFormat*>(format);
    if (steps.loadOutFlatFields(formatter, flat, session) != 1) return 0;
    flat->setLoaded(1);
    return 1;
  }
};

// Finds or makes the format of every component: 1, or 0 when one cannot be
// made or kept in the list.
template <class Side>
int findComponentFormats(CompoundParts& parts, FormatList* formats, const Side& side) {
  for (int j = 0; j < parts.components().count(); ++j) {
    const FormatComponent& component = *parts.components().at(j);
    Format* format = formats->findById(component.componentFormatId);
    if (format == nullptr) {
      format = side.make(component);
      if (format == nullptr) return 0;
      if (!formats->append(format)) {
        delete format;
        return 0;
      }
    }
    parts.componentFormats()[j] = format;
  }
  return 1;
}

// Loads every component format not loaded yet: 1, or 0 after taking the
// one that failed out of the list and deleting it.
template <class Side>
int loadComponentFormats(CompoundParts& parts, FormatList* formats, const Side& side) {
  for (int j = 0; j < parts.components().count(); ++j) {
    Format* format = parts.componentFormats()[j];
    if (format->loaded()) continue;
    if (side.load(format) == 1) continue;
    formats->remove(format);
    delete format;
    parts.componentFormats()[j] = nullptr;
    return 0;
  }
  return 1;
}

// After a failed load: every format added to the list since `mark` goes,
// but flat formats that loaded completely (they point at no other format).
void takeBackFormats(FormatList* formats, int mark) {
  for (int i = formats->count() - 1; i >= mark; --i) {
    Format* format = formats->at(i);
    if (!format->isCompound() && format->loaded()) continue;
    formats->remove(format);
    delete format;
  }
}

template <class Side, class Compound>
int loadCompound(Compound* format, DbmsSession* session, FormatList* formats, const Side& side) {
  if (format == nullptr || formats == nullptr) return 0;
  const int mark = formats->count();
  format->setLoaded(1);
  const ComponentRead read = side.steps.readComponents(*format, session, format->id());
  if (read == ComponentRead::kFailed) return 0;  // the flag stays: the caller discards the format
  if (read == ComponentRead::kEmpty || !findComponentFormats(*format, formats, side) ||
      !loadComponentFormats(*format, formats, side)) {
    format->setLoaded(0);
    takeBackFormats(formats, mark);
    return 0;
  }
  return 1;
}

}  // namespace

int loadInCompoundWith(const CompoundLoadSteps& steps, CompoundInputFormat* format, DbmsSession* session,
                       FormatList* formats) {
  return loadCompound(format, session, formats, InputSide{steps, session, formats});
}

int loadOutCompoundWith(const CompoundLoadSteps& steps, Formatter* formatter, CompoundOutputFormat* format,
                        DbmsSession* session, FormatList* formats) {
  return loadCompound(format, session, formats, OutputSide{steps, formatter, session, formats});
}
