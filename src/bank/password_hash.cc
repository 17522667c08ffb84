// Hashing and checking passwords through libsodium.
#include "bank/password_hash.h"

#include <sodium.h>

#include "common/run_error.h"

namespace mp {

namespace {

// Argon2id at 19 MiB and two passes (the figures OWASP gives for it): a few tens of milliseconds
// per try, and every node of a full listener hashing at once still fits in well under a gigabyte.
constexpr unsigned long long kPasses = 2;
constexpr size_t kMemoryBytes = size_t{19} << 20;

void StartLibrary() {
  if (sodium_init() < 0) Fail(kErrOutOfMemory);
}

}  // namespace

std::string HashPassword(std::string_view password) {
  StartLibrary();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), kPasses, kMemoryBytes) != 0)
    Fail(kErrOutOfMemory);
  return out;
}

bool PasswordMatches(const std::string& stored, std::string_view password) {
  StartLibrary();
  if (!LooksLikePasswordHash(stored) || stored.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

void WipePassword(std::string& password) {
  if (!password.empty()) sodium_memzero(password.data(), password.size());
  password.clear();
}

bool LooksLikePasswordHash(std::string_view stored) {
  return stored.rfind(crypto_pwhash_argon2id_STRPREFIX, 0) == 0 &&
         stored.size() < crypto_pwhash_STRBYTES;
}

}  // namespace mp
