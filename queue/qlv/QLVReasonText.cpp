/*
 * Builds the one-line text for a call's outcome from its two codes, giving each number beside its
 * name so that an unnamed code can still be identified.
 */
#include "queue/qlv/QLVReasonText.h"

#include "platform/mqi/mqi.h"

namespace {

const char* completionName(long completionCode) {
  switch (completionCode) {
    case MQCC_OK:
      return "MQCC_OK";
    case MQCC_WARNING:
      return "MQCC_WARNING";
    case MQCC_FAILED:
      return "MQCC_FAILED";
    default:
      return "MQCC_UNKNOWN";
  }
}

const char* reasonName(long reasonCode) {
  // Tested first because 99990 fits the 32-bit range and would otherwise go to the lookup.
  if (reasonCode == kQLVNoMemory) return "new() returned null";
  // Codes outside the interface's 32-bit range name nothing.
  if (reasonCode != static_cast<MQLONG>(reasonCode)) return "MQRC_UNKNOWN";
  const char* name = MQReasonName(static_cast<MQLONG>(reasonCode));
  // The name is appended to a string, which a null pointer would break.
  return name != nullptr ? name : "MQRC_UNKNOWN";
}

}  // namespace

std::string QLVReasonText(long completionCode, long reasonCode) {
  return "CC: " + std::to_string(completionCode) + ", " + completionName(completionCode) +
         " RC: " + std::to_string(reasonCode) + ", " + reasonName(reasonCode);
}
