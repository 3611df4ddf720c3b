// An anonymous block that calls one stored routine:
//   BEGIN [:target :=] [PKG.]NAME [( arg, ... )]; END;
// in any letter case, with blanks and line breaks anywhere between tokens.
// An argument is a placeholder or a literal: NULL, 'text' (with '' for a
// quote), an integer, hextoraw('hex') or to_date('digits','yyyymmddhh24miss').
// Nothing but blanks may follow the final END;.
#ifndef ZQ_PLATFORM_DBSERVER_BLOCKCALL_H_
#define ZQ_PLATFORM_DBSERVER_BLOCKCALL_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/dbserver/DbStatus.h"
#include "platform/dbserver/DbValue.h"

namespace zqdb {

class RoutineRegistry;
struct RoutineDef;

struct BlockArg {
  int placeholder = -1;  // index into BlockCall::placeholders, or -1 for a literal
  DbValue literal;
  size_t offset = 0;  // where the argument starts in the text
};

struct BlockCall {
  const RoutineDef* routine = nullptr;
  int target = -1;  // placeholder that receives the result, -1 when none
  std::vector<BlockArg> args;
  std::vector<std::string> placeholders;  // distinct upper-case names
};

// Parses the block and checks it against the registered routine: its name,
// the number of arguments, and that out and in/out parameters get placeholders.
DbStatus parseBlockCall(std::string_view text, const RoutineRegistry& registry, BlockCall* out);

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_BLOCKCALL_H_
