/*
 * Looks up data type objects by id and owns the simple and decimal-place ones in one process-wide
 * Registry. The getDataType forms hand over to one another: the five-argument form settles
 * date/time ids and passes the rest to the decimal-places form, which falls back to the plain
 * look-up. Date/time types are built over a base from that same look-up but live in a cache of
 * their own. A user count decides when the objects are deleted, and a later look-up builds the
 * shared ones again.
 */
#include "formatter/src/types/DataTypeRegistry.h"

#include <memory>
#include <string>
#include <vector>

#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/types/AsciiNumericType.h"
#include "formatter/src/types/AsciiStringType.h"
#include "formatter/src/types/BinaryDataType.h"
#include "formatter/src/types/DateTimeType.h"
#include "formatter/src/types/DecimalType.h"
#include "formatter/src/types/EbcdicDataType.h"
#include "formatter/src/types/EndianIntegerType.h"
#include "formatter/src/types/NotApplicableType.h"
#include "formatter/src/types/PackedDecimalType.h"
#include "formatter/src/types/ZonedDecimalType.h"

namespace {

struct Registry {
  std::unique_ptr<DataType> shared[kSimpleDataTypeCount];
  // Packed and zoned types with decimal places, one per (id, places).
  std::vector<std::unique_ptr<DataType>> withPlaces;
  // Points into shared and owns nothing, so it has to be reset whenever shared is.
  DataType* hub = nullptr;
  int users = 0;
};

Registry& registry() {
  // Never destroyed: holders that go away during process exit still release
  // their use of it.
  static Registry* instance = new Registry;
  return *instance;
}

// Ids without a case of their own become endian integers, so the caller must keep the id below
// kSimpleDataTypeCount; a date/time id would silently get an integer type.
std::unique_ptr<DataType> makeSimpleType(int id) {
  switch (id) {
    case kNotApplicable:
      return std::make_unique<NotApplicableType>();
    case kAsciiString:
      return std::make_unique<AsciiStringType>();
    case kAsciiNumeric:
      return std::make_unique<AsciiNumericType>();
    case kBinaryData:
      return std::make_unique<BinaryDataType>();
    case kEbcdicData:
      return std::make_unique<EbcdicDataType>();
    case kPackedDecimal:
    case kSignedPackedDecimal:
      return std::make_unique<PackedDecimalType>(id, 0);
    case kZonedDecimal:
    case kSignedZonedDecimal:
      return std::make_unique<ZonedDecimalType>(id, 0);
    case kDecimalInternational:
    case kDecimalUS:
      return std::make_unique<DecimalType>(id);
    default:
      return std::make_unique<EndianIntegerType>(id);
  }
}

// Searches the list and builds on a miss. The vector holds owning pointers, so its growth moves
// the pointers and not the objects, and types handed out earlier stay valid.
DataType* typeWithPlaces(int id, int decimalPlaces) {
  Registry& r = registry();
  for (const std::unique_ptr<DataType>& type : r.withPlaces) {
    if (type->id() == id && type->getDecimalPlaces() == decimalPlaces) return type.get();
  }
  // Whatever is not packed becomes zoned, which holds because the caller lets only ids 5-8
  // through.
  if (id == kPackedDecimal || id == kSignedPackedDecimal)
    r.withPlaces.push_back(std::make_unique<PackedDecimalType>(id, decimalPlaces));
  else
    r.withPlaces.push_back(std::make_unique<ZonedDecimalType>(id, decimalPlaces));
  return r.withPlaces.back().get();
}

bool isDateTimeId(int id) { return id >= kDefaultDateTime && id <= kCustomDateTime; }

void raiseUnresolvedDateTime(int id, const char* reason) {
  std::string idText = std::to_string(id);
  FormatterErrorManager::raise(kFmtUnresolvedDataType, idText.c_str(), reason);
}

// The attribute of a date/time type: fixed for 27-29, the field's for 30.
int dateTimeAttribute(int id, int attributeId) {
  // The given attribute is dropped for 27-29, so a request for 27 with attribute 5 and one with -1
  // search the cache under the same key.
  switch (id) {
    case kDefaultDateTime:
      return -1;
    case kDefaultTime:
      return -2;
    case kDefaultDate:
      return -3;
    default:
      return attributeId;
  }
}

}  // namespace

void createDataTypes() {
  Registry& r = registry();
  for (int id = 0; id < kSimpleDataTypeCount; ++id) {
    // Filled slots are kept, so pointers already handed out survive a repeated call.
    if (!r.shared[id]) r.shared[id] = makeSimpleType(id);
  }
  r.hub = r.shared[kAsciiString].get();
}

DataType* conversionHub() {
  if (registry().hub == nullptr) createDataTypes();
  return registry().hub;
}

void retainDataTypes() { ++registry().users; }

void releaseDataTypes() {
  Registry& r = registry();
  // The count stops at zero, and a release at zero still runs the clearing below.
  if (r.users > 0) --r.users;
  if (r.users > 0) return;
  // Date/time types point at the shared objects: they go first.
  clearDateTimeTypes();
  for (std::unique_ptr<DataType>& type : r.shared) type.reset();
  r.withPlaces.clear();
  r.hub = nullptr;
}

int getDataType(int id, DataType*& out) {
  out = nullptr;
  if (!isValidDataTypeId(id)) {
    FormatterErrorManager::raise(kFmtBadDataType, id);
    return 0;
  }
  if (isDateTimeId(id)) {
    raiseUnresolvedDateTime(id, "Additionally requires Base Data Type, Attribute Id");
    return 0;
  }
  if (!registry().shared[id]) createDataTypes();
  out = registry().shared[id].get();
  return 1;
}

int getDataType(int id, DataType*& out, int decimalPlaces) {
  out = nullptr;
  int result;
  if (!isValidDataTypeId(id)) {
    result = 0;
  } else if (decimalPlaces < 1) {
    result = getDataType(id, out);
  } else if (id >= kPackedDecimal && id <= kSignedZonedDecimal) {
    out = typeWithPlaces(id, decimalPlaces);
    result = 1;
  } else if (isDateTimeId(id)) {
    raiseUnresolvedDateTime(id, "Base Data Type cannot be complex");
    result = 0;
  } else {
    result = getDataType(id, out);
  }
  // A date/time id arrives here with kFmtUnresolvedDataType already raised, so its failure raises
  // two errors in that order.
  if (!result) FormatterErrorManager::raise(kFmtBadDataType, id);
  return result;
}

int getDataType(int id, DataType*& out, int decimalPlaces, int baseTypeId, int attributeId) {
  if (!isDateTimeId(id)) return getDataType(id, out, decimalPlaces);
  out = nullptr;
  int attribute = dateTimeAttribute(id, attributeId);
  DateTimeType* cached = nullptr;
  if (findDateTimeType(baseTypeId, attribute, cached)) {
    out = cached;
    return 1;
  }
  DataType* base = nullptr;
  // The plain look-up refuses ids 27-30, so a date/time type cannot serve as the base of another
  // one.
  if (!getDataType(baseTypeId, base, 0)) return 0;
  // The new type joins the date/time type cache, which owns it.
  out = new DateTimeType(id, base, attribute);
  return 1;
}

int getDataType(int id, DataType*& out, int baseTypeId, int attributeId) {
  return getDataType(id, out, 0, baseTypeId, attributeId);
}
