// ZQPermRecord: one permission attribute of a participant on a component,
// as the permission store reads and writes it, and the names and values
// that attributes take.
#ifndef ZQ_RULES_RMGR_PERM_ZQPERMRECORD_H_
#define ZQ_RULES_RMGR_PERM_ZQPERMRECORD_H_

#include <cstdint>

// The participant that stands for every user.
inline constexpr const char* kZQPermPublic = "PUBLIC";

inline constexpr const char* kZQPermOwner = "Owner";
inline constexpr const char* kZQPermRead = "Read";
inline constexpr const char* kZQPermUpdate = "Update";
inline constexpr const char* kZQPermGranted = "Granted";
inline constexpr const char* kZQPermDenyAll = "DenyAll";

// Written into every cleared record.
inline constexpr uint32_t kZQPermRecordMarker = 0x5A515052u;

struct ZQPermRecord {
  int32_t sequence;
  char attrName[33];
  char attrValue[33];
  uint32_t marker;

  // Zeroes the record and writes the marker.
  void clear();
  // A cleared record of sequence 1 with the attribute and value given (each
  // cut to its field).
  static ZQPermRecord of(const char* name, const char* value);
};

#endif  // ZQ_RULES_RMGR_PERM_ZQPERMRECORD_H_
