/*
 * Turns a password into a salted key and checks one by deriving again with the stored salt and
 * iteration count. Making, matching and the dummy check share one derivation, so their cost
 * depends on the iteration count in the same way.
 */
#include "platform/dbserver/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace zqdb {

namespace {

bool derive(std::string_view password, const std::string& salt, int iterations, std::string* key) {
  key->assign(PasswordHash::kKeyBytes, '\0');
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                           reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                           iterations, EVP_sha256(), static_cast<int>(key->size()),
                           reinterpret_cast<unsigned char*>(key->data())) == 1;
}

}  // namespace

bool PasswordHash::make(std::string_view password, int iterations, PasswordHash* out) {
  PasswordHash hash;
  // A lower count is raised, not refused: 5000 becomes 10000. matches refuses a hash below the
  // minimum, so one made here passes that test.
  hash.iterations = iterations < kMinimumIterations ? kMinimumIterations : iterations;
  hash.salt.assign(kSaltBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(hash.salt.data()), static_cast<int>(kSaltBytes)) != 1) {
    return false;
  }
  // The work is done on a local hash, so *out is unchanged on failure.
  if (!derive(password, hash.salt, hash.iterations, &hash.key)) return false;
  *out = std::move(hash);
  return true;
}

bool PasswordHash::matches(std::string_view password) const {
  // The comparison below reads kKeyBytes from both buffers, so a key of another length must be
  // refused first.
  if (key.size() != kKeyBytes || iterations < kMinimumIterations) return false;
  std::string derived;
  if (!derive(password, salt, iterations, &derived)) return false;
  return CRYPTO_memcmp(derived.data(), key.data(), kKeyBytes) == 0;
}

// Takes as long as a real check only when iterations is the count that stored hashes use.
void PasswordHash::spendCheckTime(std::string_view password, int iterations) {
  std::string ignored;
  derive(password, std::string(kSaltBytes, '\0'), iterations, &ignored);
}

}  // namespace zqdb
