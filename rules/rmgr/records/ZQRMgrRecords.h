// The parameter records that the rule-management library passes between
// its exported class, its handle, the rule builder and the rules store.
// Each is a plain caller-owned block of fixed-width fields: texts end with a
// NUL inside their field, numbers are 32-bit signed integers, and the block
// ends with a marker word that the caller writes when it clears the record
// (markedRecord<T>()); operations refuse a record whose marker is missing.
#ifndef ZQ_RULES_RMGR_RECORDS_ZQRMGRRECORDS_H_
#define ZQ_RULES_RMGR_RECORDS_ZQRMGRRECORDS_H_

#include <cstdint>

// The one value of every parameter record's marker word.
constexpr uint32_t kRMgrRecordMarker = 0x5A51524D;

// Application groups, message types, rules, field names, actions, options.
constexpr int kRMgrNameSize = 33;
// Subscription names, owners, comments and argument values.
constexpr int kRMgrLongSize = 65;
// The text of a rule's expression.
constexpr int kRMgrExpressionSize = 1025;

// A point in time as read from a DATE column; all zero for NULL.
struct ZQRMgrDate {
  uint8_t century;
  uint8_t year;  // within the century
  uint8_t month;
  uint8_t day;
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t zero;
  uint16_t millisecond;  // 0 as read from the store
};

struct ZQRMgrAppKey {
  char appGroup[kRMgrNameSize];
  uint32_t marker;
};

struct ZQRMgrStamp {
  ZQRMgrDate changeDate;
  int32_t changeAction;
  uint32_t marker;
};

struct ZQRMgrMsgKey {
  char appGroup[kRMgrNameSize];
  char msgType[kRMgrNameSize];
  uint32_t marker;
};

struct ZQRMgrKey {
  char appGroup[kRMgrNameSize];
  char msgType[kRMgrNameSize];
  char ruleName[kRMgrNameSize];
  uint32_t marker;
};

// What a rule holds beside its names and id.
struct ZQRMgrRuleFields {
  ZQRMgrDate changeDate;
  int32_t changeAction;
  int32_t argCount;
  int32_t orCondition;
  int32_t subRuleId;
  int32_t active;  // 0 or 1
  ZQRMgrDate effective;
  ZQRMgrDate expiry;
};

// A rule to add, or one read by its key.
struct ZQRMgrRuleDetails : ZQRMgrRuleFields {
  uint32_t marker;
};

// One rule of a list: its fields with its id and name.
struct ZQRMgrRuleRecord : ZQRMgrRuleFields {
  int32_t ruleId;
  char ruleName[kRMgrNameSize];
  uint32_t marker;
};

struct ZQRMgrRuleUpdate {
  char ruleName[kRMgrNameSize];
  int32_t active;
  uint32_t marker;
};

// One row of the operator catalogue; no marker.
struct ZQRMgrOperator {
  int32_t operatorId;
  char symbol[kRMgrNameSize];
  int32_t operatorType;
};

struct ZQRMgrArgument {
  ZQRMgrDate changeDate;
  int32_t changeAction;
  char fieldName[kRMgrNameSize];
  int32_t operatorId;
  int32_t operatorType;
  char secondFieldName[kRMgrNameSize];
  char value[kRMgrLongSize];
  int32_t active;
  ZQRMgrDate effective;
  ZQRMgrDate expiry;
  int32_t sequence;
  uint32_t marker;
};

// The part of ZQRMgrArgument from the first field name to the active flag.
struct ZQRMgrArgumentDef {
  char fieldName[kRMgrNameSize];
  int32_t operatorId;
  int32_t operatorType;
  char secondFieldName[kRMgrNameSize];
  char value[kRMgrLongSize];
  int32_t active;
  uint32_t marker;
};

// A subscription of a message type; ruleName empty for one of no rule.
struct ZQRMgrSubsKey {
  char appGroup[kRMgrNameSize];
  char msgType[kRMgrNameSize];
  char ruleName[kRMgrNameSize];
  char subsName[kRMgrLongSize];
  uint32_t marker;
};

// What a subscription holds beside its names and id.
struct ZQRMgrSubsFields {
  ZQRMgrDate changeDate;
  int32_t changeAction;
  int32_t active;
  ZQRMgrDate effective;
  ZQRMgrDate expiry;
  char owner[kRMgrLongSize];
  char comment[kRMgrLongSize];
};

// A subscription to add.
struct ZQRMgrNewSubs : ZQRMgrSubsFields {
  uint32_t marker;
};

// A stored subscription with its names and id.
struct ZQRMgrSubscription : ZQRMgrSubsFields {
  char appGroup[kRMgrNameSize];
  char msgType[kRMgrNameSize];
  char ruleName[kRMgrNameSize];
  char subsName[kRMgrLongSize];
  int32_t subsId;
  uint32_t marker;
};

struct ZQRMgrActionKey {
  char appGroup[kRMgrNameSize];
  char msgType[kRMgrNameSize];
  char ruleName[kRMgrNameSize];
  char subsName[kRMgrLongSize];
  char actionName[kRMgrNameSize];
  char optionName[kRMgrNameSize];  // the action's first option
  uint32_t marker;
};

// One row of a subscription's actions: an action's name and position with
// the name and value of one of its options.
struct ZQRMgrActionRow {
  ZQRMgrDate changeDate;
  int32_t changeAction;
  char actionName[kRMgrNameSize];
  int32_t actionSeq;
  char optionName[kRMgrNameSize];
  char optionValue[kRMgrNameSize];
};

// An action: the row of its first option, which stands for the action.
struct ZQRMgrAction : ZQRMgrActionRow {
  uint32_t marker;
};

struct ZQRMgrValue {
  ZQRMgrDate changeDate;
  int32_t changeAction;
  char value[kRMgrNameSize];
  uint32_t marker;
};

struct ZQRMgrOptionKey {
  char appGroup[kRMgrNameSize];
  char msgType[kRMgrNameSize];
  char ruleName[kRMgrNameSize];
  char subsName[kRMgrLongSize];
  char actionName[kRMgrNameSize];
  int32_t actionSeq;  // from 1; 0 for every action of the subscription
  char optionName[kRMgrNameSize];
  uint32_t marker;
};

// An option: its action's row with its own position.
struct ZQRMgrOption : ZQRMgrActionRow {
  int32_t optionSeq;
  uint32_t marker;
};

struct ZQRMgrSubsUpdate {
  char subsName[kRMgrLongSize];
  int32_t active;
  char owner[kRMgrLongSize];
  char comment[kRMgrLongSize];
  uint32_t marker;
};

struct ZQRMgrOptionUpdate {
  char optionName[kRMgrNameSize];
  char optionValue[kRMgrNameSize];
  uint32_t marker;
};

// A rule's expression as one line of text; the dates and change fields are
// those of the last argument read. No marker is tested.
struct ZQRMgrExpression {
  ZQRMgrDate changeDate;
  int32_t changeAction;
  int32_t unused;
  ZQRMgrDate effective;
  ZQRMgrDate expiry;
  char text[kRMgrExpressionSize];
};

// Elements of the lists of application groups and message types.
struct ZQRMgrAppRecord {
  char appGroup[kRMgrNameSize];
  ZQRMgrDate changeDate;
  uint8_t unused;
  int32_t changeAction;
  uint32_t last;  // not written
};

struct ZQRMgrMsgRecord {
  char appGroup[kRMgrNameSize];
  char msgType[kRMgrNameSize];
  ZQRMgrDate changeDate;
  int32_t changeAction;
  uint32_t marker;  // not written
};

// An element of a list of rule names.
struct ZQRMgrName {
  char name[kRMgrNameSize];
};

// A zero-filled record with its marker set, ready to hand to an operation.
template <class Record>
Record markedRecord() {
  Record record{};
  record.marker = kRMgrRecordMarker;
  return record;
}

// True for a record that is present and carries the marker.
template <class Record>
bool isMarked(const Record* record) {
  return record != nullptr && record->marker == kRMgrRecordMarker;
}

#endif  // ZQ_RULES_RMGR_RECORDS_ZQRMGRRECORDS_H_
