// The text forms of the rule manager's records: the readable form "_STD"
// and the interface records, whose fields are joined by "," and end with
// "\r\n", in the field order of the input formats "IF_ZQRMgrArgument",
// "IF_ZQRMgrSubscription", "IF_ZQRMgrAction" and "IF_ZQRMgrOption".
#ifndef ZQ_RULES_RMGR_API_RMGRRECORDTEXT_H_
#define ZQ_RULES_RMGR_API_RMGRRECORDTEXT_H_

#include <string>

#include "rules/rmgr/records/ZQRMgrRecords.h"

inline constexpr const char* kRMgrArgumentFormat = "IF_ZQRMgrArgument";
inline constexpr const char* kRMgrSubscriptionFormat = "IF_ZQRMgrSubscription";
inline constexpr const char* kRMgrActionFormat = "IF_ZQRMgrAction";
inline constexpr const char* kRMgrOptionFormat = "IF_ZQRMgrOption";

// "On MM/DD/CCYY @ HH:MI:SS:mmm", each part blank-padded ("%2d", "%3d") and
// written "00" ("000") when zero.
std::string rmgrDateText(const ZQRMgrDate& date);

// The second operand of an argument: its second field name for the
// field-to-field operator types, else its value.
const char* rmgrOperand(const ZQRMgrArgument& argument);

// Readable forms. An argument shows its operator's symbol (empty when
// unknown).
std::string rmgrArgumentText(const ZQRMgrArgument& argument, const char* symbol);
std::string rmgrSubscriptionText(const ZQRMgrSubscription& subscription);
std::string rmgrActionText(const ZQRMgrAction& action);
std::string rmgrOptionText(const ZQRMgrOption& option);

// Interface records.
std::string rmgrArgumentRecord(const ZQRMgrArgument& argument);
std::string rmgrSubscriptionRecord(const ZQRMgrSubscription& subscription);
std::string rmgrActionRecord(const ZQRMgrAction& action);
std::string rmgrOptionRecord(const ZQRMgrOption& option);

#endif  // ZQ_RULES_RMGR_API_RMGRRECORDTEXT_H_
