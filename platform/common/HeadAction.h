// What an operator's head command does with the message a get would take
// next from a queue: shows it, shows and deletes it, or shows and moves it
// to another queue. One type for both stores and their admin programs.
#ifndef ZQ_PLATFORM_COMMON_HEADACTION_H_
#define ZQ_PLATFORM_COMMON_HEADACTION_H_

namespace zqplatform {

enum class HeadAction { kShow, kDelete, kMove };

}  // namespace zqplatform

#endif  // ZQ_PLATFORM_COMMON_HEADACTION_H_
