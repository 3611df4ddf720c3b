// Filling the key records of the rule-management calls, in one place for
// the manager, the handle and the tests: a field from a caller's text, a key
// from group, message-type and rule names, and one key from the parts
// another key shares with it.
#ifndef ZQ_RULES_RMGR_RECORDS_RMGRKEYS_H_
#define ZQ_RULES_RMGR_RECORDS_RMGRKEYS_H_

#include <cstddef>
#include <cstring>

#include "formatter/fmgr/FMgrText.h"
#include "rules/rmgr/records/ZQRMgrRecords.h"

namespace rmgr {

// A caller's text into a record field, cut to the field with its NUL inside.
template <size_t N>
void set(char (&field)[N], const char* text) {
  copyText(field, N, text);
}

// A marked key of the group, message-type and rule names.
template <class Key>
Key keyOf(const char* appGroup, const char* msgType, const char* rule) {
  Key key = markedRecord<Key>();
  set(key.appGroup, appGroup);
  set(key.msgType, msgType);
  set(key.ruleName, rule);
  return key;
}

// Copies the parts `from` shares with `to`: group, message type and rule,
// and the subscription and action names where both keys have them.
template <class To, class From>
void copyKeyParts(To& to, const From& from) {
  static_assert(sizeof to.appGroup == sizeof from.appGroup && sizeof to.ruleName == sizeof from.ruleName);
  std::memcpy(to.appGroup, from.appGroup, sizeof to.appGroup);
  std::memcpy(to.msgType, from.msgType, sizeof to.msgType);
  std::memcpy(to.ruleName, from.ruleName, sizeof to.ruleName);
  if constexpr (requires {
                  to.subsName;
                  from.subsName;
                }) {
    static_assert(sizeof to.subsName == sizeof from.subsName);
    std::memcpy(to.subsName, from.subsName, sizeof to.subsName);
  }
  if constexpr (requires {
                  to.actionName;
                  from.actionName;
                }) {
    static_assert(sizeof to.actionName == sizeof from.actionName);
    std::memcpy(to.actionName, from.actionName, sizeof to.actionName);
  }
}

}  // namespace rmgr

#endif  // ZQ_RULES_RMGR_RECORDS_RMGRKEYS_H_
