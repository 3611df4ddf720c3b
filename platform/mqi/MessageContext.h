// What the manager writes into a message descriptor at a put: a new message
// id where the caller gave none, and the context fields that the put's
// context option leaves to the manager.
#ifndef ZQ_PLATFORM_MQI_MESSAGECONTEXT_H_
#define ZQ_PLATFORM_MQI_MESSAGECONTEXT_H_

#include <string_view>

#include "platform/mqi/mqi.h"

namespace zqmq {

// A message id unique across the processes of this machine.
void makeMessageId(char (&msgId)[MQ_MSG_ID_LENGTH]);

// True when every byte of the id is zero (the caller asks for a new one).
bool isNoMessageId(const char (&msgId)[MQ_MSG_ID_LENGTH]);

// Fills the identity context (user, accounting token, identity data) of
// this process.
void setIdentityContext(MQMD* md);

// Fills the origin context (application type and name, put date and time in
// universal time, origin data) of this process and this moment.
void setOriginContext(MQMD* md);

// Clears both contexts (a put without context).
void clearContext(MQMD* md);

// Copies text into a fixed field, blank-padded and cut to the field's width.
void setBlankPadded(char* field, int width, std::string_view text);

// The text of a fixed field: up to its first NUL, trailing blanks dropped.
std::string_view fieldText(const char* field, int width);

}  // namespace zqmq

#endif  // ZQ_PLATFORM_MQI_MESSAGECONTEXT_H_
