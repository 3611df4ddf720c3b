// Password storage: PBKDF2-HMAC-SHA256 with a random salt per user. Only the
// salt, the iteration count and the derived key are ever stored.
#ifndef ZQ_PLATFORM_DBSERVER_PASSWORDHASH_H_
#define ZQ_PLATFORM_DBSERVER_PASSWORDHASH_H_

#include <string>
#include <string_view>

namespace zqdb {

struct PasswordHash {
  static constexpr int kDefaultIterations = 600000;
  static constexpr int kMinimumIterations = 10000;
  static constexpr size_t kSaltBytes = 16;
  static constexpr size_t kKeyBytes = 32;

  std::string salt;  // kSaltBytes random bytes
  std::string key;   // kKeyBytes derived bytes
  int iterations = kDefaultIterations;

  // A new hash of the password with a fresh salt; false when the random
  // source or the key derivation fails.
  static bool make(std::string_view password, int iterations, PasswordHash* out);
  // True when the password derives to the stored key (compared in constant time).
  bool matches(std::string_view password) const;
  // Spends the time of one check, for a user name that does not exist.
  static void spendCheckTime(std::string_view password, int iterations);
};

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_PASSWORDHASH_H_
