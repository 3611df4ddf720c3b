#include "formatter/src/loader/OraCompoundLoader.h"

#include <new>

#include "formatter/src/model/CompoundInputFormat.h"
#include "formatter/src/model/CompoundOutputFormat.h"
#include "formatter/src/model/FlatInputFormat.h"
#include "formatter/src/model/FlatOutputFormat.h"
#include "formatter/src/model/FormatList.h"
#include "formatter/src/loader/OraCursorCalls.h"
#include "formatter/src/loader/OraFormatLoader.h"
#include "formatter/src/loader/OraListFetch.h"
#include "formatter/src/loader/OraOutFieldLoader.h"
#include "formatter/src/loader/OraRowBuffer.h"
#include "platform/oci/oci.h"

namespace {

constexpr const char* kCountStatement = "BEGIN :rc := ZQF_GET_CMPNT.CNT_CMPNT( :li_CMPNT_FMT_ID, :lio_CNT ); END; ";
constexpr const char* kFetchStatement =
    "BEGIN :rc := ZQF_GET_CMPNT.GET_CMPNT( :lo_COMPNT_FMT_ID, :lo_COMPOUND_IND, :lo_OPTL_IND, :lo_REPEAT_IND, "
    ":lo_REPEAT_TERM_ID, :lo_REPEAT_CNT, :lo_LITRL_LEN, :lo_LITRL_VAL, :lo_FMT_NAME, :lo_REPEAT_FLD_ID ); END; ";

constexpr int kInt = OraRowBuffer::kIntegerWidth;

// The fetched columns, in bind order.
enum Column {
  kFormatId, kCompoundInd, kOptionalInd, kRepeatInd, kRepeatTermId, kRepeatCount, kLiteralLength,
  kLiteralValue, kFormatName, kRepeatFieldId, kColumnCount
};

const OraListColumn kColumns[kColumnCount] = {
    {":lo_COMPNT_FMT_ID", kExtInteger, kInt},   {":lo_COMPOUND_IND", kExtInteger, kInt},
    {":lo_OPTL_IND", kExtInteger, kInt},        {":lo_REPEAT_IND", kExtInteger, kInt},
    {":lo_REPEAT_TERM_ID", kExtInteger, kInt},  {":lo_REPEAT_CNT", kExtInteger, kInt},
    {":lo_LITRL_LEN", kExtInteger, kInt},       {":lo_LITRL_VAL", kExtVarchar2, OraRowBuffer::kLiteralWidth},
    {":lo_FMT_NAME", kExtVarchar2, OraRowBuffer::kNameWidth}, {":lo_REPEAT_FLD_ID", kExtInteger, kInt},
};

constexpr int kDecodedLiteralSize = 128;

enum class Read { kFailed, kEmpty, kRead };

// Reads the component rows of the format into its component records and
// sizes its list of component formats.
Read readComponents(CompoundParts& parts, DbmsSession* session, int formatId) {
  OciCursor* cursor = oraSessionCursor(session);
  if (cursor == nullptr) return Read::kFailed;
  OraListFetch list(cursor, kColumns, kColumnCount);
  if (!list.count(kCountStatement, ":li_CMPNT_FMT_ID", formatId)) return Read::kFailed;
  if (list.rowCount() <= 0) return Read::kEmpty;
  if (!list.fetch(kFetchStatement)) return Read::kFailed;
  const int count = parts.components().allocate(list.rowCount());
  parts.componentFormats().assign(static_cast<size_t>(count), nullptr);
  for (int i = 0; i < count; ++i) {
    char literal[kDecodedLiteralSize];
    char name[FormatComponent::kNameSize];
    const int literalLength = list.integer(kLiteralLength, i);
    list.literal(kLiteralValue, i, literalLength, literal, sizeof literal);
    list.name(kFormatName, i, name, sizeof name);
    parts.components().set(i, list.integer(kFormatId, i), list.integer(kCompoundInd, i),
                           list.integer(kOptionalInd, i), list.integer(kRepeatInd, i),
                           list.integer(kRepeatTermId, i), list.integer(kRepeatCount, i), literalLength, literal,
                           name, list.integer(kRepeatFieldId, i));
  }
  return Read::kRead;
}

// What differs between the input and the output direction: the classes
// made for component formats and the loaders that fill them.
struct InputSide {
  DbmsSession* session;
  FormatList* formats;

  Format* make(const FormatComponent& c) const {
    if (c.compoundInd == 0) return new (std::nothrow) FlatInputFormat(c.formatName, c.componentFormatId);
    return new (std::nothrow) CompoundInputFormat(c.formatName, c.componentFormatId, c.compoundInd);
  }
  // By the class of the format, which a format found by id may have from
  // another row than this one.
  int load(Format* format) const {
    if (format->isCompound()) return oraLoadInCompound(static_cast<CompoundInputFormat*>(format), session, formats);
    return oraLoadFlatFormat(static_cast<FlatInputFormat*>(format), session);
  }
};

struct OutputSide {
  Formatter* formatter;
  DbmsSession* session;
  FormatList* formats;

  Format* make(const FormatComponent& c) const {
    if (c.compoundInd == 0) return new (std::nothrow) FlatOutputFormat(c.formatName, c.componentFormatId);
    return new (std::nothrow) CompoundOutputFormat(c.formatName, c.componentFormatId, c.compoundInd);
  }
  int load(Format* format) const {
    if (format->isCompound()) {
      return oraLoadOutCompound(formatter, static_cast<CompoundOutputFormat*>(format), session, formats);
    }
    return oraLoadOutFlatComponent(formatter, static_cast<FlatOutputFormat*>(format), session);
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
  const Read read = readComponents(*format, session, format->id());
  if (read == Read::kFailed) return 0;  // the flag stays: the caller discards the format
  if (read == Read::kEmpty || !findComponentFormats(*format, formats, side) ||
      !loadComponentFormats(*format, formats, side)) {
    format->setLoaded(0);
    takeBackFormats(formats, mark);
    return 0;
  }
  return 1;
}

}  // namespace

int oraLoadInCompound(CompoundInputFormat* format, DbmsSession* session, FormatList* formats) {
  return loadCompound(format, session, formats, InputSide{session, formats});
}

int oraLoadOutCompound(Formatter* formatter, CompoundOutputFormat* format, DbmsSession* session,
                       FormatList* formats) {
  return loadCompound(format, session, formats, OutputSide{formatter, session, formats});
}

int oraLoadOutFlatComponent(Formatter* formatter, FlatOutputFormat* format, DbmsSession* session) {
  if (format == nullptr) return 0;
  if (oraLoadOutputFields(formatter, &format->fields(), session, format->id()) != 1) return 0;
  format->setLoaded(1);
  return 1;
}
