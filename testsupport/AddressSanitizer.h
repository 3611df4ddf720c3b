// Whether this build runs under the address sanitizer, whose guard bytes
// and held-back blocks make memory and time several times what the plain
// build takes: tests of large inputs or of the process's memory run in the
// plain build only.
#ifndef ZQ_TESTSUPPORT_ADDRESSSANITIZER_H_
#define ZQ_TESTSUPPORT_ADDRESSSANITIZER_H_

namespace zqtest {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitized = true;
#else
constexpr bool kAddressSanitized = false;
#endif
#else
constexpr bool kAddressSanitized = false;
#endif

}  // namespace zqtest

#endif  // ZQ_TESTSUPPORT_ADDRESSSANITIZER_H_
